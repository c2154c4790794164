/*
 * Completes a task when the hero stands still at the subject point of a named building. Activation
 * binds the building's name; every update then finds that building in the scene and compares its
 * point with the walker's current one. The position is polled, so a hero already standing there
 * completes the task without a new walk.
 */
#include "sun_vale/tasks/kinds/VisitBuildingTaskSceneObject.h"

#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<VisitBuildingTaskSceneObject, 2>
    visit_building_task_registration("class orvel::kiln_game::sun_vale::VisitBuildingTaskSceneObject");

} // namespace

VisitBuildingTaskSceneObject::~VisitBuildingTaskSceneObject() = default;

void VisitBuildingTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void VisitBuildingTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void VisitBuildingTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    holder()->value("building_name", std::string(), orvel::properties::make_value_updater(&building_name_));
    offer_picker("building_name", CataloguePicker::buildings);
}

void VisitBuildingTaskSceneObject::on_update(float seconds)
{
    orvel::ProfileScope profile("VisitBuildingTaskSceneObject::on_update");
    BaseTaskSceneObject::on_update(seconds);
    if (is_complete())
        return;
    const Scene* town = task_scene();
    if (!town || !town->hero)
        return;
    // Looked up by name on each update, so a changed name or a building added later is picked up.
    // The locked pointer keeps the building alive during the comparison.
    const boost::shared_ptr<BuildingSceneObject> building = town->find_building(building_name_).lock();
    if (!building)
        return;
    const gui::WayWalkController& walker = town->hero->subject_walker();
    // Both halves are needed: the point alone would also match a hero passing through, and a stop
    // alone would match any place.
    if (walker.is_stopped() && walker.current_point() == building->subject_point)
        set_complete(true);
}

std::wstring VisitBuildingTaskSceneObject::text() const
{
    orvel::TextParams params;
    params.set_text(L"%building_name%", task_text("root/building_names/@" + building_name_));
    return task_formatted_text("root/tasks/@visit_building", params);
}

// Uses the same parameter as text(), with the entry from the short texts.
std::wstring VisitBuildingTaskSceneObject::short_text() const
{
    orvel::TextParams params;
    params.set_text(L"%building_name%", task_text("root/building_names/@" + building_name_));
    return task_formatted_text("root/tasks_short/@visit_building", params);
}

} // namespace orvel::kiln_game::sun_vale
