/*
 * Completes a task when the hero holds at least a set sum of money. activate() reads the sum,
 * on_update() compares it with the hero's balance on each update until it is reached, and the text
 * shows the same sum. The target building follows the hero's current job, so it can change while
 * the task is open.
 */
#include "sun_vale/tasks/kinds/MoneyTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<MoneyTaskSceneObject, 2>
    money_task_scene_object_registration("class orvel::kiln_game::sun_vale::MoneyTaskSceneObject");

} // namespace

void MoneyTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void MoneyTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void MoneyTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    holder()->float_value("value", 0.0f, orvel::properties::make_value_updater(&value_));
}

void MoneyTaskSceneObject::on_update(float seconds)
{
    orvel::ProfileScope profile("MoneyTaskSceneObject::on_update");
    BaseTaskSceneObject::on_update(seconds);
    // Completion is final in this method: spending the money afterwards does not reopen the task.
    if (is_complete())
        return;
    const Scene* town = task_scene();
    const HeroView* hero = town ? hero_view(town) : nullptr;
    // No scene or hero means no decision this frame. With value_ 500, a balance of 499 waits and
    // 500 completes; with the default of 0, any balance that is not negative completes at once.
    if (hero && hero->money() >= value_)
        set_complete(true);
}

std::wstring MoneyTaskSceneObject::text() const
{
    orvel::TextParams params;
    params.set_float(L"%money%", value_);
    return task_formatted_text("root/tasks/@money", params);
}

std::string MoneyTaskSceneObject::target_building() const
{
    const Scene* town = task_scene();
    const HeroView* hero = town ? hero_view(town) : nullptr;
    const JobsSceneObject* jobs = town ? town->jobs.get() : nullptr;
    if (hero && jobs) {
        // A hero whose job name is not in the catalogue gets the fallback below, as happens when
        // the scene, hero or catalogue is missing, so the result is never a null job's building.
        if (const JobsSceneObject::JobPtr job = jobs->find_job(hero->job_name()))
            return job->building;
    }
    return "cityhall";
}

} // namespace orvel::kiln_game::sun_vale
