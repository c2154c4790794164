/*
 * Counts down stored action records and dispatches each one when its time runs out, in list order
 * rather than by remaining delay. add() appends a record, update() lowers the delays and sends
 * what is due, and write() and read() carry the list through a stream with the time still left.
 */
#include "game/logic/DelayedActions.h"

#include "game/core/ActionDispatcher.h"
#include "game/logic/CustomAction.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"


namespace orvel::kiln_game::sun_vale {

void DelayedActions::add(float delay, const NamedProperties& action)
{
    entries_.emplace_back(delay, action);
}

void DelayedActions::update(float seconds, logic::ActionDispatcher& dispatcher)
{
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        entry->first -= seconds;
        // A delay of 0.5 under frames of 0.2 falls to 0.3, 0.1 and then -0.1, so it fires on the
        // third update.
        if (entry->first > 0.0f) {
            ++entry;
            continue;
        }
        const NamedProperties action = entry->second;
        dispatcher.dispatch(CustomAction(action));
        // Erasing comes after the dispatch because appending to a std::list leaves this iterator
        // valid, and erase then yields whatever entry now follows.
        entry = entries_.erase(entry);
    }
}

void DelayedActions::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(static_cast<std::int32_t>(entries_.size()));
    for (const Entry& entry : entries_) {
        stream.write_raw32(std::int32_t{0});
        stream.write_float(entry.first);
        write_named_properties(stream, entry.second);
    }
}

void DelayedActions::read(orvel::io::IStream& stream)
{
    entries_.clear();
    const std::int32_t count = stream.read_count(true);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        Entry entry;
        std::int32_t version = 0;
        stream.read_raw32(version);
        stream.read_float(entry.first);
        read_named_properties(stream, entry.second);
        // An entry cut short by a stream failure is dropped, while the ones read before it stay.
        if (stream.good())
            entries_.push_back(std::move(entry));
    }
}

} // namespace orvel::kiln_game::sun_vale
