/*
 * Saves and loads the home-upgrade object as an empty block; write and read must stay a matching
 * pair, or whatever follows in the stream is read from the wrong place.
 */
#include "ash_hollow/hero/AHHomeUpgradeSceneObject.h"

#include "ash_hollow/scene/EmptyBlock.h"
#include "game/logic/GameClassFactories.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHHomeUpgradeSceneObject, 3>
    ah_home_upgrade_scene_object_registration("class orvel::kiln_game::ash_hollow::AHHomeUpgradeSceneObject");

} // namespace

void AHHomeUpgradeSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_block(stream);
}

void AHHomeUpgradeSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_block(stream);
}

} // namespace orvel::kiln_game::ash_hollow
