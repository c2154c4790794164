// The saved form of the tasks object.
#include "sun_vale/tasks/TasksSceneObject.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

// Saves and restores the progress of the task chain as one flat run of values after the base class
// block. Nothing but the order of the calls tells the fields apart, so write and read have to
// agree on it. The version written first lets read stop early on a shorter, older block. A new
// field therefore belongs at the end, with a higher io_version and its own version test.
void TasksSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    SceneObject::write(stream);
    stream.write_raw32(static_cast<std::int32_t>(activations_.size()));
    for (const TaskSetActivation& activation : activations_) {
        stream.write_raw32(std::int32_t{1});
        stream.write_string(activation.name);
        stream.write_float(activation.start_day);
        stream.write_raw32(activation.place);
    }
    stream.write_raw32(static_cast<std::int32_t>(current_tasks_.size()));
    // An expired task locks to a null pointer and is still written, which keeps the number of
    // entries equal to the count before them.
    for (const auto& task : current_tasks_)
        orvel::io::write_shared_ptr(stream, task.lock());
    stream.write_bool(set_finished_);
    stream.write_bool(tasks_screen_shown_);
    stream.write_raw32(static_cast<std::int32_t>(opponent_days_.size()));
    for (const float days : opponent_days_)
        stream.write_float(days);
    stream.write_bool(rewards_given_);
    stream.write_bool(start_pending_);
    write_trophies(stream, trophies_);
    stream.write_bool(final_set_reached_);
}

void TasksSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    SceneObject::read(stream);
    // Every list grows as its entries arrive, so a damaged count fails the
    // stream at its end instead of asking for room up front.
    activations_.clear();
    std::int32_t count = stream.read_count();
    // An entry cut short by a failing stream is dropped, and the loop ends there with the complete
    // entries kept.
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::int32_t record_version = 0;
        TaskSetActivation activation;
        stream.read_raw32(record_version);
        stream.read_string(activation.name);
        stream.read_float(activation.start_day);
        // A record of version 0 holds no place, so it loads as place 0.
        activation.place = 0;
        if (record_version >= 1)
            stream.read_raw32(activation.place);
        if (stream.good())
            activations_.push_back(activation);
    }
    current_tasks_.clear();
    count = stream.read_count();
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        // The list keeps weak references, so once this local pointer is gone an entry stays live
        // only while something else owns the task.
        boost::shared_ptr<BaseTaskSceneObject> task;
        orvel::io::read_shared_ptr(stream, task);
        if (stream.good())
            current_tasks_.push_back(task);
    }
    stream.read_bool(set_finished_);
    if (version >= 1)
        stream.read_bool(tasks_screen_shown_);
    if (version >= 2) {
        opponent_days_.clear();
        count = stream.read_count();
        for (std::int32_t i = 0; i < count && stream.good(); ++i) {
            float days = 0;
            stream.read_float(days);
            if (stream.good())
                opponent_days_.push_back(days);
        }
    }
    if (version >= 3)
        stream.read_bool(rewards_given_);
    // A version 3 block ends before this field; reading it regardless would consume bytes that
    // belong to whatever was saved next.
    if (version >= 4)
        stream.read_bool(start_pending_);
    if (version >= 5) {
        std::int32_t block_version = 0;
        stream.read_raw32(block_version);
        // The trophy list's leading word is this block's field.
        read_trophies(stream, trophies_);
    }
    if (version >= 6)
        stream.read_bool(final_set_reached_);
}

} // namespace orvel::kiln_game::sun_vale
