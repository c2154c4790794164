/*
 * Adds a version number in front of the base object's saved block and swaps in another duel screen
 * when a maker for it is installed.
 */
#include "ash_hollow/duel/AHDuelOpponentsSceneObject.h"

#include "ash_hollow/scene/LayerScreenMakers.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "sun_vale/scene/Scene.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHDuelOpponentsSceneObject, 2>
    ah_duel_opponents_scene_object_registration("class orvel::kiln_game::ash_hollow::AHDuelOpponentsSceneObject");

} // namespace

AHDuelOpponentsSceneObject::~AHDuelOpponentsSceneObject() = default;

void AHDuelOpponentsSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    DuelOpponentsSceneObject::write(stream);
}

void AHDuelOpponentsSceneObject::read(orvel::io::IStream& stream)
{
    // The returned version is not needed, as there is only one layout so far; the call still has
    // to consume the number before the base block.
    orvel::io::read_version(stream, "IO", io_version);
    DuelOpponentsSceneObject::read(stream);
}

boost::shared_ptr<orvel::kiln::Control> AHDuelOpponentsSceneObject::create_screen_control()
{
    const sun_vale::DuelScreenMaker& maker = layer_duel_screen_maker();
    if (!maker)
        return DuelOpponentsSceneObject::create_screen_control();
    // The cast gives null when the owner is not a sun_vale::Scene, and the maker receives that
    // null.
    return maker(dynamic_cast<sun_vale::Scene*>(scene()));
}

} // namespace orvel::kiln_game::ash_hollow
