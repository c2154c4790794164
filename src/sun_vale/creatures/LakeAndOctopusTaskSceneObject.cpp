/*
 * Runs one task with two creatures, handing both to the base class's place and remove steps, the
 * lake first. Saving puts them after the base block as shared references. Loading must take them
 * back in that same order before it reaches the timer.
 */
#include "sun_vale/creatures/LakeAndOctopusTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<LakeAndOctopusTaskSceneObject, 2>
    lake_and_octopus_task_scene_object_registration(
        "class orvel::kiln_game::sun_vale::LakeAndOctopusTaskSceneObject");

} // namespace

void LakeAndOctopusTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    BaseTaskSceneObject::write(stream);
    orvel::io::write_shared_ptr(stream, lake_freeze_);
    orvel::io::write_shared_ptr(stream, octopus_);
    stream.write_float(complete_timer());
}

void LakeAndOctopusTaskSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", 0);
    BaseTaskSceneObject::read(stream);
    orvel::io::read_shared_ptr(stream, lake_freeze_);
    orvel::io::read_shared_ptr(stream, octopus_);
    // Starts from the current timer and stores the result only if the read succeeded, so a block
    // that ends after the octopus leaves the delay as it was.
    float timer = complete_timer();
    stream.read_float(timer);
    if (stream.good())
        set_complete_timer(timer);
}

void LakeAndOctopusTaskSceneObject::place_creatures()
{
    place(lake_freeze_);
    place(octopus_);
}

void LakeAndOctopusTaskSceneObject::remove_creatures()
{
    remove(lake_freeze_);
    remove(octopus_);
}

std::wstring LakeAndOctopusTaskSceneObject::text() const
{
    return task_text("root/tasks/@lake_and_octopus");
}

} // namespace orvel::kiln_game::sun_vale
