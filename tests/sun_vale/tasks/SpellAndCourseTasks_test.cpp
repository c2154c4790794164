// The learn-spell, apply-spell and learn-skill-course tasks: their
// handlers, the checks at activation, counting only while active, whether
// a spell is within reach, and their texts.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "sun_vale/tasks/kinds/ApplySpellTaskSceneObject.h"
#include "sun_vale/tasks/kinds/LearnSpellTaskSceneObject.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// Covers tasks that finish when a spell or course is learned or a spell is cast. Tests send an
// action with a group and a name, and the task compares both with the filters on its node, where a
// missing attribute matches anything; the numbered nodes drop one filter or both. Learning tasks
// also look at stored progress on activation, so earlier learning can count, while casts count
// only from activation on. The fire group starts with an empty spell list, so blaze is not in the
// catalogue until a test edits it in.
const char* const spell_tasks_xml = R"(
<scene_object_names learn_spell="tower"/>
<spells groups="fire"><fire spells=""><blaze price="20" learn_units="30">
<requirements conditions="enough_skill"><enough_skill skill_name="charm" value="5"/></requirements>
</blaze></fire></spells>
<skill_courses groups="academy"><academy skill_courses="art; war">
    <art price="1" learn_units="10"/><war price="1" learn_units="10"/>
</academy></skill_courses>
<tasks><set1><tasks>
    <learn_spell spell_group="fire" spell_name="blaze"/>
    <learn_spell_2 spell_group="fire"/>
    <learn_spell_3 spell_name="blaze"/>
    <learn_spell_4/>
    <learn_skill_course course_group="academy" course_name="art; law ;war"/>
    <learn_skill_course_2 course_group="academy"/>
    <learn_skill_course_3 course_name="art"/>
    <learn_skill_course_4/>
    <apply_spell spell_name="blaze" count="3" active_after="have_fun"/>
    <apply_spell_2 spell_group="fire" count="2"/>
    <apply_spell_3/>
    <have_fun/>
</tasks></set1></tasks>)";

TEST(LearnSpellTask, TheGroupAndNameFilters)
{
    TaskHarness town(spell_tasks_xml);
    // Every filter present on the node must match: ice/blaze fails learn_spell, which names the
    // fire group, but completes learn_spell_3, which has only the spell name.
    const struct
    {
        const char* task;
        const char* group;
        const char* name;
        bool completes;
    } cases[] = {
        {"learn_spell", "fire", "blaze", true},    {"learn_spell", "ice", "blaze", false},
        {"learn_spell", "fire", "spark", false},   {"learn_spell_2", "fire", "spark", true},
        {"learn_spell_2", "ice", "spark", false},  {"learn_spell_3", "ice", "blaze", true},
        {"learn_spell_3", "fire", "spark", false}, {"learn_spell_4", "any", "thing", true},
    };
    for (const auto& c : cases) {
        auto task = town.add_task(c.task);
        town.send("spell_learned", c.group, c.name);
        EXPECT_EQ(task->is_complete(), c.completes) << c.task << " " << c.group << "/" << c.name;
        // Rows reuse task names, so each row needs a fresh task; a completed one left in the scene
        // would affect the rows after it.
        town.scene->remove_object(task.get());
    }
}

TEST(LearnSpellTask, ASpellLearnedBeforeCompletesAtActivation)
{
    TaskHarness town(spell_tasks_xml);
    // The edit puts blaze into the group's list, and the progress of 30 equals its learn_units of
    // 30, so the spell counts as learned.
    town.edit("root/scenes/main/spells/fire", "spells", "blaze");
    town.spells().learn_progress = {{"fire", {{"blaze", 30.0f}}}};
    auto named = town.add_task("learn_spell");
    auto group_only = town.add_task("learn_spell_2");
    EXPECT_TRUE(named->is_complete());
    // A node with only a group is not completed by earlier learning, even though blaze belongs to
    // that group; it waits for a new spell_learned action.
    EXPECT_FALSE(group_only->is_complete());
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:learn_spell"}));
}

TEST(LearnSpellTask, IsAchievableWhenTheDiscountedPriceIsPaidAndTheRequirementsMet)
{
    TaskHarness town(spell_tasks_xml);
    auto task = town.add_task("learn_spell");
    EXPECT_FALSE(task->is_achievable()); // the catalogue has no such spell
    town.edit("root/scenes/main/spells/fire", "spells", "blaze");
    // The discount of 0.5 turns the price of 20 into 10, so money of 10 is just enough, and charm
    // 5 exactly meets the requirement.
    town.hero().discount = 0.5f;
    town.hero().skills["charm"] = 5.0f;
    town.hero().money_value = 10.0f;
    EXPECT_TRUE(task->is_achievable());
    ASSERT_FALSE(town.hero().discount_calls.empty());
    // The discount is asked for with the full price and the building name tower, which the XML
    // sets as the learn_spell scene object.
    EXPECT_EQ(town.hero().discount_calls.back(), (std::pair<float, std::string>{20.0f, "tower"}));
    town.hero().money_value = 9.0f; // one unit short
    EXPECT_FALSE(task->is_achievable());
    town.hero().money_value = 10.0f;
    town.hero().skills["charm"] = 4.0f; // a requirement not met
    EXPECT_FALSE(task->is_achievable());
    EXPECT_EQ(task->target_building(), "tower");
}

TEST(LearnSpellTask, TextsAndTheDefaultBuilding)
{
    // This XML names no learn_spell scene object and has no learn_spell node, so the second task
    // shows the default building and the text for any spell.
    TaskHarness town("<tasks><set1><tasks><learn_spell_2 spell_group=\"fire\"/></tasks></set1></tasks>");
    auto any = town.add_task("learn_spell_2");
    auto named = town.add_task("learn_spell");
    EXPECT_EQ(any->text(), L"root/tasks/@learn_spell_any");
    EXPECT_EQ(any->short_text(), L"root/tasks_short/@learn_spell_any");
    EXPECT_EQ(named->text(), L"root/tasks/@learn_spell_any"); // no name on its node
    EXPECT_EQ(named->target_building(), "ministerstvo");
}

TEST(LearnSkillCourseTask, ANamedListAGroupOrAnything)
{
    TaskHarness town(spell_tasks_xml);
    // The node's list is written as "art; law ;war", so the law row also checks that spaces around
    // a name are dropped. Law is not among the academy's courses in the XML: the action is matched
    // by name and group alone.
    const struct
    {
        const char* task;
        const char* group;
        const char* name;
        bool completes;
    } cases[] = {
        {"learn_skill_course", "academy", "law", true},
        {"learn_skill_course", "academy", "poems", false},
        {"learn_skill_course", "castle", "law", false},
        {"learn_skill_course_2", "academy", "poems", true},
        {"learn_skill_course_2", "castle", "poems", false},
        {"learn_skill_course_3", "castle", "art", true},
        {"learn_skill_course_3", "castle", "law", false},
        {"learn_skill_course_4", "anything", "at_all", true},
    };
    for (const auto& c : cases) {
        auto task = town.add_task(c.task);
        town.send("skill_course_learned", c.group, c.name);
        EXPECT_EQ(task->is_complete(), c.completes) << c.task << " " << c.group << "/" << c.name;
        town.scene->remove_object(task.get());
    }
}

TEST(LearnSkillCourseTask, OneOfSeveralCoursesFinishedBeforeCompletesAtActivation)
{
    TaskHarness town(spell_tasks_xml);
    // Progress of 9 is one short of the 10 learn_units, so art is not finished.
    town.courses().learn_progress = {{"academy", {{"art", 9.0f}}}};
    auto task = town.add_task("learn_skill_course");
    EXPECT_FALSE(task->is_complete());
    // Stored progress is looked at on activation, so the task is removed and added again to see
    // the change. War at 10 of 10 is then enough, since one finished course of the list completes
    // the task.
    town.scene->remove_object(task.get());
    town.courses().learn_progress["academy"]["war"] = 10.0f;
    task = town.add_task("learn_skill_course");
    EXPECT_TRUE(task->is_complete());
    EXPECT_EQ(task->target_building(), "academy");
}

TEST(LearnSkillCourseTask, TextsJoinTheCoursesOfAList)
{
    TaskHarness town(spell_tasks_xml);
    auto several = town.add_task("learn_skill_course");
    // Three names select the joined wording with capital letters. A node without a name uses the
    // "any" key, and a single name uses the plain key.
    EXPECT_EQ(several->text(), L"Learn one of Art, Law, War");
    EXPECT_EQ(several->short_text(), L"root/tasks_short/@learn_skill_course_one_of");
    auto any = town.add_task("learn_skill_course_2");
    EXPECT_EQ(any->text(), L"root/tasks/@learn_skill_course_any");
    auto one = town.add_task("learn_skill_course_3");
    EXPECT_EQ(one->text(), L"root/tasks/@learn_skill_course");
}

TEST(ApplySpellTask, CountsMatchingCastsOnlyWhileActive)
{
    TaskHarness town(spell_tasks_xml);
    // apply_spell is active_after have_fun, so this open task keeps it waiting.
    auto gate = town.add_task("have_fun");
    auto task = town.add_task<sv::ApplySpellTaskSceneObject>("apply_spell");
    ASSERT_TRUE(task);
    town.update();
    ASSERT_FALSE(task->is_active());
    town.send("spell_applied", "fire", "blaze");
    EXPECT_EQ(task->applied(), 0u); // waiting: not counted
    // Completing the gate activates the waiting task at once, with no update in between.
    gate->set_complete(true);
    ASSERT_TRUE(task->is_active());
    // The node filters by spell name only, so blaze counts from both fire and ice while spark does
    // not: two casts out of three.
    town.send("spell_applied", "fire", "blaze");
    town.send("spell_applied", "fire", "spark"); // re-evaluates, counts nothing
    town.send("spell_applied", "ice", "blaze");
    EXPECT_EQ(task->applied(), 2u);
    EXPECT_FALSE(task->is_complete());
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    // After the reload the task is taken anew from the list. Index 1 is its place because have_fun
    // was added first.
    auto loaded = boost::dynamic_pointer_cast<sv::ApplySpellTaskSceneObject>(town.tasks().tasks[1]);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->applied(), 2u);
    town.update();
    // The saved count goes on from 2, so this single cast reaches the needed 3.
    town.send("spell_applied", "fire", "blaze");
    EXPECT_EQ(loaded->applied(), 3u);
    EXPECT_TRUE(loaded->is_complete());
    EXPECT_EQ(loaded->target_building(), "apply_spell");
}

TEST(ApplySpellTask, TextsWithAndWithoutACount)
{
    TaskHarness town(spell_tasks_xml);
    auto counted = town.add_task("apply_spell");
    // The count of 3 appears in the text with the spell's name; a node with only a group falls
    // back to a key for any spell.
    EXPECT_EQ(counted->text(), L"Cast root/spell_names/@blaze 3 times");
    auto group = town.add_task("apply_spell_2");
    EXPECT_EQ(group->text(), L"root/tasks/@apply_any_spell_count");
    auto once = town.add_task("apply_spell_3");
    EXPECT_EQ(once->text(), L"root/tasks/@apply_any_spell");
    EXPECT_EQ(once->short_text(), once->text());
    // With no filter and no count, one cast of anything completes the task. The group task stays
    // open because it wants fire, twice.
    town.send("spell_applied", "ice", "frost");
    EXPECT_TRUE(once->is_complete());
    EXPECT_FALSE(group->is_complete());
}

} // namespace

} // namespace sun_vale_test
