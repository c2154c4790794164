/*
 * Polls the scene's marks on every update and completes the task once the wanted one is there.
 * Activation binds the mark and a building from the property node. Only the mark decides
 * completion; the building serves the text and the task's marker.
 */
#include "sun_vale/tasks/kinds/WaitForMarkTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<WaitForMarkTaskSceneObject, 2>
    wait_for_mark_task_registration("class orvel::kiln_game::sun_vale::WaitForMarkTaskSceneObject");

} // namespace

WaitForMarkTaskSceneObject::~WaitForMarkTaskSceneObject() = default;

void WaitForMarkTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void WaitForMarkTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void WaitForMarkTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("building", std::string(), make_value_updater(&building_));
    holder()->value("mark", std::string(), make_value_updater(&mark_));
    offer_picker("building", CataloguePicker::buildings);
}

void WaitForMarkTaskSceneObject::on_update(float seconds)
{
    orvel::ProfileScope profile("WaitForMarkTaskSceneObject::on_update");
    BaseTaskSceneObject::on_update(seconds);
    if (is_complete())
        return;
    const Scene* town = task_scene();
    // Tests presence, not the moment of setting, so a mark that is set and removed between two
    // updates goes unnoticed.
    if (town && town->has_mark(mark_))
        set_complete(true);
}

std::wstring WaitForMarkTaskSceneObject::text() const
{
    orvel::TextParams params;
    params.set_text(L"%building_name%", task_text("root/building_names/@" + building_));
    // The mark is part of the key, so each mark used needs its own text entry: "fair" reads
    // "root/tasks/@wait_for_mark_fair".
    return task_formatted_text("root/tasks/@wait_for_mark_" + mark_, params);
}

} // namespace orvel::kiln_game::sun_vale
