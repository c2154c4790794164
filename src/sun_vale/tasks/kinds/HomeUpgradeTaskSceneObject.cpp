/*
 * Completes a task once the home has reached a required level. activate() reads that level from
 * the property holder, and on_update() then polls the scene's home level until the condition
 * holds. The same number picks the level name shown in the text.
 */
#include "sun_vale/tasks/kinds/HomeUpgradeTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<HomeUpgradeTaskSceneObject, 2> home_upgrade_task_scene_object_registration(
    "class orvel::kiln_game::sun_vale::HomeUpgradeTaskSceneObject");

} // namespace

void HomeUpgradeTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void HomeUpgradeTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void HomeUpgradeTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    holder()->int_value("need_level", 1, orvel::properties::make_value_updater(&need_level_));
}

void HomeUpgradeTaskSceneObject::on_update(float seconds)
{
    orvel::ProfileScope profile("HomeUpgradeTaskSceneObject::on_update");
    BaseTaskSceneObject::on_update(seconds);
    // The base update has already run by now, for finished tasks too; only the level test stops
    // after completion.
    if (is_complete())
        return;
    const Scene* town = task_scene();
    const HomeLevel* home = town ? find_home_level(*town) : nullptr;
    // A missing scene or home level leaves the task open for the next frame. With need_level_ 3,
    // level 2 keeps waiting, while 3 or a jump straight to 4 completes it.
    if (home && home->current_level() >= need_level_)
        set_complete(true);
}

std::wstring HomeUpgradeTaskSceneObject::text() const
{
    orvel::TextParams params;
    // The level becomes part of the text key, so need_level_ 3 looks up
    // "root/home_upgrade_names/@level_3".
    params.set_text(L"%level_name%",
                    task_text("root/home_upgrade_names/@level_" + std::to_string(need_level_)));
    return task_formatted_text("root/tasks/@home_upgrade", params);
}

} // namespace orvel::kiln_game::sun_vale
