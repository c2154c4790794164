// The get-job and job-expert tasks: completion by the hero's job and the
// catalogue's wage, the silent reopening of get_job, expertise, texts and
// targets.

#include "sun_vale/tasks/TaskTestHarness.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// Sets the hero's job, the job catalogue's wages and the experience gained, runs a frame and looks
// at what the tasks made of it. Completion is tested on update, not on an action. A get_job task
// can open again when its condition fails, whereas job_expert stays complete once reached. The log
// shows which completions were announced.
const char* const job_tasks_xml = R"(<tasks><set1><tasks>
    <get_job>
        <on_complete actions="show_dialog"><show_dialog name="hired"/></on_complete>
    </get_job>
    <get_job_2 job_name="smith"/>
    <get_job_3 min_wage="10"/>
    <get_job_4 job_name="baker" min_wage="9"/>
    <job_expert job_name="smith"/>
    <job_expert_2 job_name="juggler"/>
</tasks></set1></tasks>)";

// Gives each test its own harness with two jobs in the catalogue. The harness is built together
// with the fixture, so SetUp can fill in the jobs before a test adds its tasks.
class JobTasksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An entry holds the wage, the building and the experience that makes an expert: the smith
        // earns 10, works in the forge and needs 3.
        town.jobs->jobs = {{"smith", {10.0f, "forge", 3}}, {"baker", {8.0f, "bakery", 2}}};
    }
    TaskHarness town{job_tasks_xml};
};

TEST_F(JobTasksTest, GetJobCompletesByTheHeroesJobAndItsWage)
{
    const struct
    {
        const char* task;
        const char* job;
        bool completes;
    } cases[] = {
        {"get_job", "", false},        {"get_job", "juggler", false}, {"get_job", "baker", true},
        {"get_job_2", "baker", false}, {"get_job_2", "smith", true},  {"get_job_3", "baker", false},
        {"get_job_3", "smith", true}, // the wage equals the minimum
        {"get_job_4", "baker", false},
    };
    for (const auto& c : cases) {
        // The catalogue decides as well as the hero: a juggler has a job but no entry, so it does
        // not count. The baker's wage of 8 fails the minimums of 10 and 9, even where the job name
        // is right.
        town.hero().job = c.job;
        auto task = town.add_task(c.task);
        town.update();
        EXPECT_EQ(task->is_complete(), c.completes) << c.task << " as " << c.job;
        town.scene->remove_object(task.get());
    }
}

TEST_F(JobTasksTest, GetJobReopensSilentlyAndCompletesAgainSilently)
{
    town.hero().job = "smith";
    auto task = town.add_task("get_job_2");
    town.update();
    EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:get_job_2"}));
    town.hero().job = "baker";
    town.update();
    EXPECT_FALSE(task->is_complete());
    // Reopening clears the completion but not the mark that it was handled, which is why the
    // second completion adds nothing to the log.
    EXPECT_TRUE(task->completion_handled());
    town.hero().job = "smith";
    town.update();
    EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:get_job_2"}));
}

TEST_F(JobTasksTest, GetJobReopensWhenTheWageFallsBelowTheMinimum)
{
    town.hero().job = "smith";
    auto wage = town.add_task("get_job_3");
    auto any = town.add_task("get_job");
    town.update();
    EXPECT_TRUE(wage->is_complete());
    EXPECT_TRUE(any->is_complete());
    // The element's on_complete action runs after the task's own announcement.
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:get_job_3", "task_complete:get_job",
                                                  "custom:show_dialog=hired"}));
    // 9.5 is below the minimum of 10, so the task reopens although the hero still holds the same
    // job.
    town.jobs->jobs["smith"].wage = 9.5f;
    town.update();
    EXPECT_FALSE(wage->is_complete());
    // Quitting: without a job name the wage rule needs a job, so it stays.
    town.hero().job.clear();
    town.update();
    EXPECT_TRUE(any->is_complete());
}

TEST_F(JobTasksTest, JobExpertCompletesByExperienceWhateverTheHeroHolds)
{
    auto task = town.add_task("job_expert");
    auto unknown = town.add_task("job_expert_2");
    town.hero().job = "baker";
    town.jobs->worked["smith"] = 2;
    town.update();
    EXPECT_FALSE(task->is_complete());
    town.jobs->worked["smith"] = 3;
    town.update();
    EXPECT_TRUE(task->is_complete());
    // Losing the experience does not reopen this task, unlike get_job.
    town.jobs->worked["smith"] = 0;
    town.update();
    EXPECT_TRUE(task->is_complete());
    EXPECT_FALSE(unknown->is_complete());
    EXPECT_EQ(task->target_building(), "forge");
    // The juggler is not in the catalogue, so there is no building to point to and no level of
    // experience to reach.
    EXPECT_EQ(unknown->target_building(), "");
}

TEST_F(JobTasksTest, TextsAndTargets)
{
    const struct
    {
        const char* task;
        const wchar_t* text;
    } cases[] = {
        {"get_job", L"root/tasks/@get_job_any"},       {"get_job_2", L"root/tasks/@get_job"},
        {"get_job_3", L"Earn 10 as root/job_names/@"}, {"get_job_4", L"Earn 9 as Baker"},
        {"job_expert", L"root/tasks/@job_expert"},
    };
    // A minimum wage selects the "Earn" text even when no job is named; the name's path then ends
    // in an empty key. The short text is the same as the long one.
    for (const auto& c : cases) {
        auto task = town.add_task(c.task);
        EXPECT_EQ(task->text(), c.text) << c.task;
        EXPECT_EQ(task->short_text(), c.text) << c.task;
    }
    // Without a job name there is no workplace to show, and the target is a fixed building.
    EXPECT_EQ(town.add_task("get_job")->target_building(), "ratusha");
}

} // namespace

} // namespace sun_vale_test
