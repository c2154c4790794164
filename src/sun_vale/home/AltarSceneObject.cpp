/*
 * Turns a move request into a walk and the arrival into a visit. on_move stores the target point
 * and starts the walker; on_update compares that target with the walker's current point, and a
 * match clears it and reports the visit. An empty target means that no visit is pending.
 */
#include "sun_vale/home/AltarSceneObject.h"

#include "game/gui/ways/WayWalkController.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "sun_vale/hero/HeroSceneObject.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<AltarSceneObject, 2>
    altar_registration("class orvel::kiln_game::sun_vale::AltarSceneObject");

} // namespace

AltarSceneObject::AltarSceneObject() : BaseAltarSceneObject("altar", io_version) {}

AltarSceneObject::~AltarSceneObject() = default;

void AltarSceneObject::on_move(const AltarMoveRequest& request)
{
    if (request.building != name()) {
        saved_.target_point.clear();
        return;
    }
    saved_.target_point = subject_point_;
    // Without a subject point no walk starts, and the empty target keeps on_update from seeing an
    // arrival.
    if (saved_.target_point.empty())
        return;
    if (HeroSceneObject* hero = town_hero())
        hero->subject_walker().go_to_point(saved_.target_point, request.instantly);
}

void AltarSceneObject::on_update(float seconds)
{
    BaseAltarSceneObject::on_update(seconds);
    if (saved_.target_point.empty())
        return;
    HeroSceneObject* hero = town_hero();
    if (!hero || hero->subject_walker().current_point() != saved_.target_point)
        return;
    // Cleared before the report, so one arrival is reported once and later updates stop at the
    // empty check.
    saved_.target_point.clear();
    report_visit(true);
}

void AltarSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    read_block(stream, version);
}

} // namespace orvel::kiln_game::sun_vale
