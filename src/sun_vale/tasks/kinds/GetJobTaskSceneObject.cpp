/*
 * Checks the hero's job on each update instead of waiting for an action, and completes the task
 * while the job fits the wanted name and wage. Completion is not final: the same check reopens the
 * task when the job stops fitting. Nothing is stored beyond the base block, since the answer can
 * be worked out again from the hero and the job catalogue.
 */
#include "sun_vale/tasks/kinds/GetJobTaskSceneObject.h"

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

const logic::GameClassRegistration<GetJobTaskSceneObject, 2>
    get_job_task_scene_object_registration("class orvel::kiln_game::sun_vale::GetJobTaskSceneObject");

} // namespace

void GetJobTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void GetJobTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void GetJobTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("job_name", std::string(), make_value_updater(&job_name_));
    holder()->float_value("min_wage", 0.0f, make_value_updater(&min_wage_));
    offer_picker("job_name", CataloguePicker::job_names);
}

void GetJobTaskSceneObject::on_update(float seconds)
{
    orvel::ProfileScope profile("GetJobTaskSceneObject::on_update");
    BaseTaskSceneObject::on_update(seconds);
    const Scene* town = task_scene();
    const HeroView* hero = town ? hero_view(town) : nullptr;
    const JobsSceneObject* jobs = town ? town->jobs.get() : nullptr;
    if (!hero)
        return;
    const std::string held = hero->job_name();
    const JobsSceneObject::JobPtr job = jobs ? jobs->find_job(held) : nullptr;
    // With a minimum wage of 50, a job paying 60 completes the task, and changing to one paying 45
    // reopens it. Losing a named job reopens it too, but a task without a name stays complete when
    // no job is found.
    if (is_complete()) {
        orvel::ProfileScope inner("GetJobTaskSceneObject::on_update::complete");
        if (!job_name_.empty() && job_name_ != held)
            reopen();
        else if (min_wage_ > 0.0f && job && job->wage < min_wage_)
            reopen();
        return;
    }
    orvel::ProfileScope inner("GetJobTaskSceneObject::on_update::not_complete");
    // No catalogue, or a held job that it does not list, leaves the task open.
    if (!job)
        return;
    if (!job_name_.empty() && job_name_ != held)
        return;
    // With a minimum of 0 any job whose wage is not negative is enough.
    set_complete(job->wage >= min_wage_);
}

std::wstring GetJobTaskSceneObject::text() const
{
    orvel::TextParams params;
    params.set_text(L"%job_name%", task_text("root/job_names/@" + job_name_));
    params.set_float(L"%min_wage%", min_wage_);
    std::string path = "root/tasks/@get_job";
    // The wage text wins when both a wage and a name are set, and it still receives the job name;
    // "_any" is used only when neither is set.
    if (min_wage_ != 0.0f)
        path += "_wage";
    else if (job_name_.empty())
        path += "_any";
    return task_formatted_text(path, params);
}

std::string GetJobTaskSceneObject::target_building() const
{
    return scene_object_name(scene_name(), "get_job", "ratusha");
}

} // namespace orvel::kiln_game::sun_vale
