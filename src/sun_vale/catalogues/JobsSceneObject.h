#pragma once
// The jobs catalogue of a scene: one list of jobs ("root/scenes/<scene>/jobs",
// key "jobs"), the hero's experience per job and the units worked as an
// expert. It computes wages (rounded half away from zero), expertise and a
// job's conditions. Deactivation drops the records but keeps job_names until
// the next activation, so job_at then answers null below their count.
//
// Saved (block version 1; a newer block throws): experience_counts, from 1
// expert_work_counts.
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/scene/SceneObject.h"

namespace orvel::kiln_game::sun_vale {

class JobsSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    struct JobDataProp
    {
        std::string name;
        std::string building;
        float wage = 100.0f;
        float time = 5.0f;
        std::uint32_t times_to_expert = 5;
        float expert_bonus_k = 0.2f;
        float morale = -5.0f;
        float mana = 0.0f;
        HolderPtr holder;
    };
    using JobPtr = boost::shared_ptr<JobDataProp>;

    ~JobsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    JobPtr find_job(const std::string& job) const;
    // Throws std::out_of_range ("invalid vector<T> subscript") past job_names.
    JobPtr job_at(unsigned index) const;
    unsigned experience(const std::string& job) const;
    unsigned expert_work(const std::string& job) const;
    bool is_expert(const std::string& job) const;
    // The pay for one unit of work: a whole number, 0 for an unknown job.
    float wage(const std::string& job) const;
    // Counts one work action of `units` units.
    void add_work(const std::string& job, unsigned units);
    bool conditions_met(const std::string& job) const;
    // Expert in at least n of the jobs (0: all); false for an empty list.
    bool expert_in_jobs(const std::vector<std::string>& jobs, unsigned n) const;

    std::map<std::string, std::uint32_t> experience_counts;
    std::map<std::string, std::uint32_t> expert_work_counts;
    std::vector<std::string> job_names;
    std::map<std::string, JobPtr> jobs;
    HolderPtr holder;
    float slowdown_threshold = 0.5f;
    float slowdown_k = 0.8f;
    float wage_penalty_k = 0.8f;
    std::uint32_t expert_3x_jobs_count = 5;

private:
    void on_jobs_changed(const std::string& text);
};

} // namespace orvel::kiln_game::sun_vale
