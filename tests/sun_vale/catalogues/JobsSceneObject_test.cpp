// The jobs catalogue: records and presets, expertise and wages (rounded half
// away from zero), the work counters, its one-level list after deactivation,
// and its saved block.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/JobsSceneObject.h"
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::JobsSceneObject;

// Drives a jobs catalogue inside a small town whose xml leaves attributes out of most jobs, so
// that the presets show through. Each test gets its own town and catalogue and so starts with no
// work done. Calls to add_work fill two counters kept by job name, and expertise and wages are
// worked out from those counters together with the xml records. The later tests take the catalogue
// out of the scene and pass its counters through a byte stream into a separately made one.
const char* const jobs_town_xml = R"(<root><scenes><town>
    <jobs jobs="clerk; baker; up; down; zero; one; clerk; never" slowdown_threshold="0.3" expert_3x_jobs_count="7">
        <baker building="bakery" wage="10.5" time="2" times_to_expert="2" expert_bonus_k="0" morale="-1" mana="1"/>
        <up wage="0.5"/>
        <down wage="-2.5" expert_bonus_k="0"/>
        <zero times_to_expert="0" wage="-0.5"/>
        <one times_to_expert="1"/>
        <never times_to_expert="-1"/>
    </jobs>
</town></scenes></root>)";

class JobsTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the town must stay above the catalogue that add
    // puts into it.
    Town town{jobs_town_xml};
    boost::shared_ptr<JobsSceneObject> jobs = town.add<JobsSceneObject>();
};

TEST_F(JobsTest, RecordsAndPresets)
{
    // The xml lists clerk but gives it no element, so every value checked here is a preset.
    const auto clerk = jobs->find_job("clerk");
    ASSERT_TRUE(clerk);
    EXPECT_TRUE(clerk->building.empty());
    EXPECT_FLOAT_EQ(clerk->wage, 100.0f);
    EXPECT_FLOAT_EQ(clerk->time, 5.0f);
    EXPECT_EQ(clerk->times_to_expert, 5u);
    EXPECT_FLOAT_EQ(clerk->expert_bonus_k, 0.2f);
    EXPECT_FLOAT_EQ(clerk->morale, -5.0f);
    EXPECT_FLOAT_EQ(clerk->mana, 0.0f);
    const auto baker = jobs->find_job("baker");
    ASSERT_TRUE(baker);
    EXPECT_EQ(baker->building, "bakery");
    EXPECT_EQ(baker->times_to_expert, 2u);
    EXPECT_FLOAT_EQ(baker->time, 2.0f);
    EXPECT_FLOAT_EQ(baker->mana, 1.0f);
    EXPECT_FLOAT_EQ(jobs->slowdown_threshold, 0.3f);
    EXPECT_FLOAT_EQ(jobs->slowdown_k, 0.8f);
    EXPECT_FLOAT_EQ(jobs->wage_penalty_k, 0.8f);
    EXPECT_EQ(jobs->expert_3x_jobs_count, 7u);
    // The repeated clerk takes a slot of its own: eight names for seven different jobs, and slots
    // 0 and 6 give the same record.
    EXPECT_EQ(jobs->job_names.size(), 8u);
    EXPECT_EQ(jobs->job_at(0), jobs->job_at(6));
    EXPECT_THROW(jobs->job_at(8), std::out_of_range);
    // Below the range of a count is its lower end, not the largest count.
    EXPECT_EQ(jobs->find_job("never")->times_to_expert, 0u);
    EXPECT_FALSE(jobs->find_job("ghost"));
}

TEST_F(JobsTest, WagesRoundHalfAwayFromZeroAndGrowForExperts)
{
    struct Case
    {
        const char* job;
        float wage;
    };
    // Nobody is an expert yet, so only rounding acts: 10.5 gives 11, -2.5 gives -3 and 0.5 gives
    // 1. A job without a record pays 0.
    for (const Case& c : {Case{"baker", 11.0f}, Case{"down", -3.0f}, Case{"up", 1.0f}, Case{"clerk", 100.0f},
                          Case{"ghost", 0.0f}})
        EXPECT_FLOAT_EQ(jobs->wage(c.job), c.wage) << c.job;
    // With no expertise yet, a wage of -0.5 (times_to_expert 0: expert at once,
    // bonus 0.2) is -0.6, which rounds to -1.
    EXPECT_FLOAT_EQ(jobs->wage("zero"), -1.0f);
    // Experience grows by one per call, whatever the amount. Four calls stay below clerk's preset
    // threshold of 5, and the fifth reaches it, although the amounts add up to 7. Only that fifth
    // call's amount, 3, goes into expert work.
    for (int i = 0; i < 4; ++i)
        jobs->add_work("clerk", 1);
    EXPECT_FALSE(jobs->is_expert("clerk"));
    EXPECT_EQ(jobs->expert_work("clerk"), 0u);
    jobs->add_work("clerk", 3);
    EXPECT_TRUE(jobs->is_expert("clerk"));
    EXPECT_EQ(jobs->experience("clerk"), 5u);
    EXPECT_EQ(jobs->expert_work("clerk"), 3u);
    // The preset bonus of 0.2 raises the wage of 100 by a fifth.
    EXPECT_FLOAT_EQ(jobs->wage("clerk"), 120.0f);
    EXPECT_EQ(town.scene->job_expert("clerk"), std::optional<bool>(true));
    EXPECT_EQ(town.scene->job_expert("baker"), std::optional<bool>(false));
}

TEST_F(JobsTest, ExpertWorkCountsFromTheActionThatReachesTheThreshold)
{
    // Thresholds of 0 and 1 are both met within the first call, so its whole amount counts as
    // expert work. A job with no record gathers experience but cannot become expert.
    jobs->add_work("zero", 2);
    jobs->add_work("one", 4);
    jobs->add_work("ghost", 1);
    EXPECT_EQ(jobs->expert_work("zero"), 2u);
    EXPECT_EQ(jobs->expert_work("one"), 4u);
    EXPECT_EQ(jobs->experience("ghost"), 1u);
    EXPECT_EQ(jobs->expert_work("ghost"), 0u);
    EXPECT_FALSE(jobs->is_expert("ghost"));

    struct Case
    {
        std::vector<std::string> list;
        unsigned n;
        bool result;
    };
    // An n of 0 asks that the whole list be experts, and an empty list fails even then. A name
    // given twice counts twice, so zero listed twice meets an n of 2.
    for (const Case& c :
         {Case{{"zero", "one"}, 0, true}, Case{{"zero", "baker"}, 0, false}, Case{{"zero", "baker"}, 1, true},
          Case{{}, 0, false}, Case{{}, 1, false}, Case{{"zero", "zero"}, 2, true}})
        EXPECT_EQ(jobs->expert_in_jobs(c.list, c.n), c.result) << c.list.size() << " " << c.n;
}

TEST_F(JobsTest, DeactivateKeepsTheNamesAndCounters)
{
    jobs->add_work("baker", 1);
    town.scene->remove_object(jobs.get());
    EXPECT_EQ(jobs->job_names.size(), 8u);
    // The slot is still in range, so the look-up returns an empty pointer and does not throw.
    EXPECT_FALSE(jobs->job_at(1));
    EXPECT_EQ(jobs->experience("baker"), 1u);
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { jobs->write(out); });
    JobsSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.experience_counts, jobs->experience_counts);
}

TEST_F(JobsTest, TheCountersRoundTripAndVersionsAreChecked)
{
    // The ghost entry has no record, which shows that counters are saved by name without being
    // matched against the job list.
    jobs->experience_counts = {{"baker", 3}, {"ghost", 1}};
    jobs->expert_work_counts = {{"baker", 2}};
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { jobs->write(out); });
    JobsSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.experience_counts, jobs->experience_counts);
    EXPECT_EQ(back.expert_work_counts, jobs->expert_work_counts);

    // A version 0 block ends after the experience pairs, here one pair of baker and 9, so the
    // expert work map stays empty.
    const std::string old = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{1});
        out.write_string("baker");
        out.write_raw32(std::uint32_t{9});
    });
    JobsSceneObject target;
    EXPECT_EQ(load_into(target, old), "");
    EXPECT_EQ(target.experience("baker"), 9u);
    EXPECT_TRUE(target.expert_work_counts.empty());
    JobsSceneObject newer;
    EXPECT_EQ(load_into(newer, header_only(2)), newer_text(2, 1));
}

} // namespace
