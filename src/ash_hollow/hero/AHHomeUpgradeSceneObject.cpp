#include "ash_hollow/hero/AHHomeUpgradeSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHHomeUpgradeSceneObject, 3>
    ah_home_upgrade_scene_object_registration("class orvel::kiln_game::ash_hollow::AHHomeUpgradeSceneObject");

} // namespace

void AHHomeUpgradeSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(std::int32_t{0});
}

void AHHomeUpgradeSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t ignored = 0;
    stream.read_raw32(ignored);
    stream.read_raw32(ignored);
}

} // namespace orvel::kiln_game::ash_hollow
