/*
 * Loads a scene's job records from its properties, counts the hero's work on each job and turns
 * those counts into expertise and pay. Activation binds the tuning values and listens to the job
 * list, and a change of that list rebuilds the records. Each work action raises the experience
 * that the expertise and wage queries compare with the record's threshold. The counts are keyed by
 * job name apart from the records, so deactivation and a rebuilt list leave them alone.
 */
#include "sun_vale/catalogues/JobsSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/logic/CataloguePickers.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/scene/ScenePaths.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<JobsSceneObject, 2>
    jobs_scene_object_registration("class orvel::kiln_game::sun_vale::JobsSceneObject");

// Half away from zero, as the saved wages and the money texts have it.
float round_half_away(float value)
{
    // The cast cuts toward zero, so a half is first added on the value's own side of zero: 2.5
    // becomes 3.0 and gives 3, while -2.5 becomes -3.0 and gives -3.
    return value >= 0.0f ? static_cast<float>(static_cast<long long>(value + 0.5f))
                         : static_cast<float>(static_cast<long long>(value - 0.5f));
}

} // namespace

JobsSceneObject::~JobsSceneObject() = default;

void JobsSceneObject::activate()
{
    SceneObject::activate();
    const std::string scene_name = scene() ? scene()->name() : std::string();
    holder = HolderPtr(new orvel::kiln::KilnPropertyHolder(jobs_path(scene_name), scene_name));
    // Set again on each activation, so values bound during an earlier one do not carry over.
    slowdown_threshold = 0.5f;
    slowdown_k = 0.8f;
    wage_penalty_k = 0.8f;
    expert_3x_jobs_count = 5;
    bind_float(*holder, "slowdown_threshold", slowdown_threshold);
    bind_float(*holder, "slowdown_k", slowdown_k);
    bind_float(*holder, "wage_penalty_k", wage_penalty_k);
    // A float property whose text the unsigned updater converts.
    holder->float_value("expert_3x_jobs_count", 5.0f,
                        orvel::properties::make_value_updater<unsigned int>(&expert_3x_jobs_count));
    // Needs holder to be set already, since on_jobs_changed makes the records' child holders from
    // it.
    listen_list(*holder, "jobs", [this](const std::string& text) { on_jobs_changed(text); });
}

void JobsSceneObject::deactivate()
{
    SceneObject::deactivate();
    jobs.clear();
    holder.reset();
}

void JobsSceneObject::on_jobs_changed(const std::string& text)
{
    job_names.clear();
    jobs.clear();
    // After deactivate there is no holder to make records from, so a call then only empties both
    // lists.
    if (!holder)
        return;
    orvel::split_list(job_names, text);
    // Binding a record calls code outside this loop; walking a copy keeps the iteration valid even
    // if job_names changes meanwhile.
    const std::vector<std::string> names = job_names;
    for (const std::string& name : names) {
        JobPtr job(new JobDataProp);
        job->name = name;
        job->holder = make_child_holder(*holder, name);
        orvel::kiln::KilnPropertyHolder& record = *job->holder;
        bind_float(record, "wage", job->wage);
        bind_float(record, "time", job->time);
        bind_unsigned(record, "times_to_expert", job->times_to_expert);
        bind_float(record, "expert_bonus_k", job->expert_bonus_k);
        bind_float(record, "morale", job->morale);
        bind_float(record, "mana", job->mana);
        bind_string(record, "building", job->building);
        offer_catalogue_picker(holder_path(record), "building", CataloguePicker::buildings,
                               record.manager_id());
        // Should a name come twice, the later record replaces the earlier one.
        jobs[name] = job;
    }
}

JobsSceneObject::JobPtr JobsSceneObject::find_job(const std::string& job) const
{
    const auto found = jobs.find(job);
    return found == jobs.end() ? JobPtr() : found->second;
}

JobsSceneObject::JobPtr JobsSceneObject::job_at(unsigned index) const
{
    if (index >= job_names.size())
        throw_invalid_subscript();
    return find_job(job_names[index]);
}

unsigned JobsSceneObject::experience(const std::string& job) const
{
    const auto found = experience_counts.find(job);
    // Using find instead of operator[] adds no zero entry, so asking about an untried job does not
    // grow what write saves.
    return found == experience_counts.end() ? 0u : found->second;
}

unsigned JobsSceneObject::expert_work(const std::string& job) const
{
    const auto found = expert_work_counts.find(job);
    return found == expert_work_counts.end() ? 0u : found->second;
}

bool JobsSceneObject::is_expert(const std::string& job) const
{
    const JobPtr record = find_job(job);
    return record && experience(job) >= record->times_to_expert;
}

float JobsSceneObject::wage(const std::string& job) const
{
    float pay = 0.0f;
    if (const JobPtr record = find_job(job)) {
        pay = record->wage;
        // With the default record, pay is 100 up to four works and 100 * (1 + 0.2) = 120 from the
        // fifth. Rounding comes after the bonus, so a wage of 102 gives 122.4 and then 122.
        if (experience(job) >= record->times_to_expert)
            pay = pay * (1.0f + record->expert_bonus_k);
    }
    return round_half_away(pay);
}

void JobsSceneObject::add_work(const std::string& job, unsigned units)
{
    // Counted before the test, so the work that reaches the threshold already counts as expert
    // work: with times_to_expert 5, the fifth call adds its units and the first four add none.
    // Experience grows by one per call, whatever the units.
    ++experience_counts[job];
    if (is_expert(job))
        expert_work_counts[job] += units;
}

bool JobsSceneObject::conditions_met(const std::string& job) const
{
    const std::string scene_name = scene() ? scene()->name() : std::string();
    // Without a holder the scene name stands in, the same name activate passes when it makes the
    // holder.
    const std::string manager = holder ? holder->manager_id() : scene_name;
    return node_conditions_met(scene(), job_properties_path(scene_name, job), manager);
}

bool JobsSceneObject::expert_in_jobs(const std::vector<std::string>& list, unsigned n) const
{
    // From here n is the number of experts still wanted. With three jobs and n = 2, the second
    // expert found brings it to 0 and ends the search; a job listed twice counts twice.
    if (n == 0)
        n = static_cast<unsigned>(list.size());
    for (const std::string& job : list) {
        if (is_expert(job)) {
            --n;
            if (n == 0)
                return true;
        }
    }
    return false;
}

void JobsSceneObject::write(orvel::io::OStream& stream) const
{
    write_catalogue_header(stream, io_version);
    write_number_map(stream, experience_counts);
    write_number_map(stream, expert_work_counts);
}

void JobsSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = read_catalogue_header(stream, io_version);
    read_number_map(stream, experience_counts);
    if (version >= 1)
        read_number_map(stream, expert_work_counts);
}

} // namespace orvel::kiln_game::sun_vale
