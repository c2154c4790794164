/*
 * Sets up a creature with a single look and saves only the clickable object's block, adding a
 * version number in front.
 */
#include "sun_vale/creatures/PeasantsSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<PeasantsSceneObject, 2>
    peasants_scene_object_registration("class orvel::kiln_game::sun_vale::PeasantsSceneObject");

} // namespace

PeasantsSceneObject::PeasantsSceneObject()
    : CreatureSceneObject("peasants", Look{"root/gui/peasants", "animations/peasants/peasants_",
                                           "root/common/@peasants_tooltip", {"normal"},
                                           "Attempt to take non-existent peasants animation state", false})
{
}

void PeasantsSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    // Unlike creatures with several pictures, this one writes no state: its list has just
    // "normal". Adding a state or a timer would need a new version here and in read.
    MaterialSceneObject::write(stream);
}

void PeasantsSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", 0);
    MaterialSceneObject::read(stream);
}

} // namespace orvel::kiln_game::sun_vale
