// The task base: waiting for the tasks named in "active_after", the one
// announcement of a completion and the order of the actions it releases,
// the parameters read anew at each activation, and the saved block with its
// versions.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "orvel/Exception.h"
#include "sun_vale/tasks/kinds/CompleteTaskSceneObject.h"
#include "sun_vale/tasks/kinds/HaveFunTaskSceneObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace sun_vale_test {

namespace {

// In this table have_fun_2 waits for have_fun_1 and for "nobody", a name with no task, which must
// not block it. The spaces around the semicolon are not part of the names. The c_active dialog of
// have_fun_3 is there to be noticed if it ever runs.
const char* const base_task_xml = R"(<tasks><set1><tasks>
    <have_fun_1 group_name="north">
        <on_complete actions="show_dialog"><show_dialog name="a_done"/></on_complete>
    </have_fun_1>
    <have_fun_2 active_after="have_fun_1 ; nobody">
        <on_activate actions="show_dialog"><show_dialog name="b_active"/></on_activate>
        <on_complete actions="show_dialog"><show_dialog name="b_done"/></on_complete>
    </have_fun_2>
    <have_fun_3 active_after="Have_fun_1; missing">
        <on_activate actions="show_dialog"><show_dialog name="c_active"/></on_activate>
    </have_fun_3>
    <complete>
        <on_complete actions="show_dialog"><show_dialog name="started"/></on_complete>
    </complete>
    <have_fun_4 active_after="complete"/>
</tasks></set1></tasks>)";

using BaseTaskLog = std::vector<std::string>;

// The steps build on one another and share one town, so their order is part of the test.
TEST(BaseTaskSceneObject, OneTableDrivesTasksThroughActivationCompletionAndALoad)
{
    TaskHarness town(base_task_xml);
    auto first = town.add_task("have_fun_1");
    auto second = town.add_task("have_fun_2");
    auto third = town.add_task("have_fun_3");
    ASSERT_TRUE(first && second && third);

    // After its run, a step's log must match "heard" exactly, including the order, and the three
    // flags must have the values given here.
    struct Step
    {
        const char* what;
        std::function<void()> run;
        BaseTaskLog heard;
        bool first_complete;
        bool second_active;
        bool second_complete;
    };
    // The lambdas capture the task pointers by reference, so once the loading step replaces them,
    // the later steps act on the loaded tasks.
    const Step steps[] = {
        {"activated: the second waits for the first", [] {}, {}, false, false, false},
        {"an update evaluates nothing new", [&] { town.update(); }, {}, false, false, false},
        {"the first completes: its announcement releases the second, whose on-activate actions run before "
         "the "
         "first's on-complete actions",
         [&] { first->set_complete(true); },
         {"task_complete:have_fun_1", "custom:show_dialog=b_active", "custom:show_dialog=a_done"},
         true,
         true,
         false},
        {"completing again announces nothing", [&] { first->set_complete(true); }, {}, true, true, false},
        {"reopened and completed again: the flag follows, nothing is announced",
         [&] {
             // Reopening clears only the complete flag. The task still remembers that its
             // completion was handled, so the second completion is silent.
             first->set_complete(false);
             first->set_complete(true);
         },
         {},
         true,
         true,
         false},
        {"the second completes once",
         [&] { second->set_complete(true); },
         {"task_complete:have_fun_2", "custom:show_dialog=b_done"},
         true,
         true,
         true},
        {"saved and loaded: the completed tasks stay complete and announce nothing",
         [&] {
             // Loading makes new task objects, so the three pointers are taken again, in the order
             // the tasks were added. A failed assertion here leaves only this lambda, not the
             // whole test.
             town.round_trip();
             ASSERT_TRUE(town.loaded_good);
             ASSERT_EQ(town.tasks().tasks.size(), 3u);
             first = town.tasks().tasks[0];
             second = town.tasks().tasks[1];
             third = town.tasks().tasks[2];
             // Gives the loaded tasks an evaluation, which is when a completion announced twice
             // would show.
             town.update();
         },
         {},
         true,
         true,
         true},
        {"a completion after loading runs nothing again",
         [&] { second->set_complete(true); },
         {},
         true,
         true,
         true},
    };
    for (const Step& step : steps) {
        // Cleared before each step, so the comparison covers only what that step caused.
        town.log.clear();
        step.run();
        EXPECT_EQ(town.log, step.heard) << step.what;
        EXPECT_EQ(first->is_complete(), step.first_complete) << step.what;
        EXPECT_EQ(second->is_active(), step.second_active) << step.what;
        EXPECT_EQ(second->is_complete(), step.second_complete) << step.what;
        // Names are compared exactly: "Have_fun_1" holds nothing back, and
        // the third never ran its on-activate actions.
        EXPECT_TRUE(third->is_active()) << step.what;
    }
    // This is the loaded task by now, so the handled mark has survived the saving.
    EXPECT_TRUE(first->completion_handled());
    EXPECT_EQ(first->group_name(), "north");
    EXPECT_EQ(second->active_after(), (std::set<std::string>{"have_fun_1", "nobody"}));
    // The loaded tasks are the ones in the scene's list.
    const auto& objects = town.scene->objects();
    // Compares pointers, so a mere copy with the same name would not pass.
    EXPECT_NE(std::find(objects.begin(), objects.end(), second), objects.end());
}

// The waiting task is added first, so it is already there when the other one completes. Nothing
// calls set_complete: the log is filled while the task is being added.
TEST(BaseTaskSceneObject, TheCompleteTaskCompletesAtActivationAndHoldsNobodyBack)
{
    TaskHarness town(base_task_xml);
    auto later = town.add_task("have_fun_4");
    auto complete = town.add_task<sv::CompleteTaskSceneObject>("complete");
    ASSERT_TRUE(complete && later);
    EXPECT_TRUE(complete->is_complete());
    EXPECT_EQ(town.log, (BaseTaskLog{"task_complete:complete", "custom:show_dialog=started"}));
    EXPECT_TRUE(later->is_active());
    EXPECT_TRUE(complete->text().empty());
    EXPECT_TRUE(complete->short_text().empty());
    EXPECT_TRUE(complete->help_text().empty());
    EXPECT_TRUE(complete->target_building().empty());

    town.log.clear();
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    // Index 1 is the "complete" task, the second one added. It comes back completed, and
    // activating it after the load must not announce it again.
    EXPECT_TRUE(town.tasks().tasks[1]->is_complete());
    EXPECT_TRUE(town.log.empty());
}

// The action lists must still hold one entry after a second activation. Two would mean the table
// had been added to the old lists instead of replacing them.
TEST(BaseTaskSceneObject, EachActivationReadsTheParametersAnewAndReplacesTheLists)
{
    TaskHarness town(base_task_xml);
    auto second = town.add_task("have_fun_2");
    ASSERT_EQ(second->on_complete_actions().size(), 1u);
    ASSERT_EQ(second->on_activate_actions().size(), 1u);
    // Deactivating drops the pending ready state but keeps the parameters, so both names to wait
    // for are still there.
    town.scene->deactivate();
    EXPECT_FALSE(second->ready_pending());
    // Parameters survive deactivation.
    EXPECT_EQ(second->active_after().size(), 2u);
    // Changed while the task is inactive, so the new name can only arrive through the reading at
    // the next activation.
    town.set_property(second->parameters_path(), "active_after", "have_fun_9");
    town.scene->activate();
    EXPECT_EQ(second->on_complete_actions().size(), 1u);
    EXPECT_EQ(second->on_activate_actions().size(), 1u);
    EXPECT_EQ(second->active_after(), (std::set<std::string>{"have_fun_9"}));
    // Live changes reach the task while it is activated.
    town.set_property(second->parameters_path(), "group_name", "south");
    EXPECT_EQ(second->group_name(), "south");
}

// On-activate actions run when a waiting task becomes active. This one waits for names that match
// no task, so it is active at its first evaluation and has no such change to react to.
TEST(BaseTaskSceneObject, ATaskActiveFromItsFirstEvaluationNeverRunsItsActivateActions)
{
    TaskHarness town(base_task_xml);
    auto first = town.add_task("have_fun_1");
    auto third = town.add_task("have_fun_3");
    // Lets the third task be evaluated before the first one completes.
    town.update();
    first->set_complete(true);
    EXPECT_EQ(town.log, (BaseTaskLog{"task_complete:have_fun_1", "custom:show_dialog=a_done"}));
    EXPECT_TRUE(third->is_active());
}

// The base block alone, as a version writes it.
std::string base_task_block(std::int32_t version, bool complete, bool handled, bool active, bool valid)
{
    // The version comes first, then a zero, the set name, the task name and the complete flag. The
    // caller's last three flags are written from version 1 on, so for version 0 they have no
    // effect on the bytes.
    return logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(version);
        out.write_raw32(std::int32_t{0});
        out.write_string("set7");
        out.write_string("have_fun_5");
        out.write_bool(complete);
        if (version >= 1) {
            out.write_bool(handled);
            out.write_bool(active);
            out.write_bool(valid);
        }
    });
}

// Version 0 carries only the complete flag, so the other three keep a new task's values: not
// handled, active and not valid. Version 1 stores the opposite of each, which proves that they
// were really read.
TEST(BaseTaskSceneObject, ReadsBlockVersionsZeroAndOneAndRejectsNewerOnes)
{
    {
        sv::HaveFunTaskSceneObject task;
        logic_test::LoadStream load(base_task_block(0, true, true, false, true));
        // The qualified call runs the base class's reading alone, because the bytes hold only the
        // base block and nothing of the derived task.
        task.BaseTaskSceneObject::read(load.in);
        EXPECT_TRUE(load.in.good());
        EXPECT_EQ(task.task_set_name(), "set7");
        EXPECT_EQ(task.task_name(), "have_fun_5");
        EXPECT_TRUE(task.is_complete());
        EXPECT_FALSE(task.completion_handled());
        EXPECT_TRUE(task.active_cached());
        EXPECT_FALSE(task.active_valid());
    }
    {
        sv::HaveFunTaskSceneObject task;
        logic_test::LoadStream load(base_task_block(1, true, true, false, true));
        task.BaseTaskSceneObject::read(load.in);
        EXPECT_TRUE(load.in.good());
        EXPECT_TRUE(task.completion_handled());
        EXPECT_FALSE(task.active_cached());
        EXPECT_TRUE(task.active_valid());
    }
    {
        sv::HaveFunTaskSceneObject task;
        logic_test::LoadStream load(base_task_block(2, true, true, false, true));
        // Caught by hand so that the message can be checked too. The version is tested before any
        // field is read, which is why the task name is still empty afterwards.
        try {
            task.BaseTaskSceneObject::read(load.in);
            ADD_FAILURE() << "a version 2 block was read";
        } catch (const orvel::io::IOVersionException& e) {
            EXPECT_STREQ(e.what(), "Attempt to load a newer version (2) of io-block IO. "
                                   "The maximum supported loadable version: 1");
        }
        EXPECT_TRUE(task.task_name().empty());
    }
}

TEST(BaseTaskSceneObject, AShortBlockLeavesTheUnreadFieldsAsTheyWere)
{
    std::string bytes = base_task_block(1, true, true, false, true);
    // Cuts off the last two flags, active and valid, and leaves the handled flag as the last one
    // present.
    bytes.resize(bytes.size() - 2);
    sv::HaveFunTaskSceneObject task;
    logic_test::LoadStream load(bytes);
    // With exceptions off, the failed read returns and marks the stream as bad, so the task can be
    // inspected afterwards.
    load.in.set_exceptions(0);
    task.BaseTaskSceneObject::read(load.in);
    EXPECT_FALSE(load.in.good());
    EXPECT_TRUE(task.is_complete());
    EXPECT_TRUE(task.completion_handled());
    // The full block would have stored false for active and true for valid. Seeing the opposite
    // shows that the missing flags kept their starting values.
    EXPECT_TRUE(task.active_cached());
    EXPECT_FALSE(task.active_valid());
}

} // namespace

} // namespace sun_vale_test
