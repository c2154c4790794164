/*
 * Completes a task when the hero's experience in one named job reaches the count that the job
 * itself asks for. The job name comes from the property holder at activation; the threshold, the
 * experience and the building are looked up in the scene's jobs catalogue whenever they are
 * needed, so none of them is kept here.
 */
#include "sun_vale/tasks/kinds/JobExpertTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<JobExpertTaskSceneObject, 2>
    job_expert_task_scene_object_registration("class orvel::kiln_game::sun_vale::JobExpertTaskSceneObject");

} // namespace

void JobExpertTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void JobExpertTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void JobExpertTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    holder()->value("job_name", std::string(), orvel::properties::make_value_updater(&job_name_));
    offer_picker("job_name", CataloguePicker::job_names);
}

void JobExpertTaskSceneObject::on_update(float seconds)
{
    orvel::ProfileScope profile("JobExpertTaskSceneObject::on_update");
    BaseTaskSceneObject::on_update(seconds);
    // This return is what keeps the task complete: the last line of the method passes its test
    // result straight to set_complete(), which could otherwise be given false for a finished task.
    if (is_complete())
        return;
    const Scene* town = task_scene();
    const JobsSceneObject* jobs = town ? town->jobs.get() : nullptr;
    if (!jobs)
        return;
    const JobsSceneObject::JobPtr job = jobs->find_job(job_name_);
    // An unknown job gives false and the task stays open. For a job with times_to_expert 10,
    // experience 9 gives false and 10 gives true.
    set_complete(job && jobs->experience(job_name_) >= job->times_to_expert);
}

std::wstring JobExpertTaskSceneObject::text() const
{
    orvel::TextParams params;
    params.set_text(L"%job_name%", task_text("root/job_names/@" + job_name_));
    return task_formatted_text("root/tasks/@job_expert", params);
}

// Needs the scene and its jobs catalogue as well as a known job; if any of them is missing the
// name is empty, so callers must accept an empty building.
std::string JobExpertTaskSceneObject::target_building() const
{
    const Scene* town = task_scene();
    const JobsSceneObject* jobs = town ? town->jobs.get() : nullptr;
    const JobsSceneObject::JobPtr job = jobs ? jobs->find_job(job_name_) : nullptr;
    return job ? job->building : std::string();
}

} // namespace orvel::kiln_game::sun_vale
