// Tasks over the real catalogues of a built town: every record comes from
// the level's scene description, the catalogues' own operations move the
// hero's state (owning, learning, working), live edits of the description
// reach the tasks, and the state survives a saved game. Also the scene's
// condition answers that the catalogues, the hero's view and the current
// tasks give.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "sun_vale/tasks/purchases/BuyGoodsTaskSceneObject.h"
#include "sun_vale/tasks/kinds/LearnSpellTaskSceneObject.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <gtest/gtest.h>

namespace sun_vale_test {

namespace {

// The level's description: a school building whose screen shows the
// academy's courses, and one group of each catalogue the tasks read.
const char* const real_catalogues_xml = R"(
<objects><cathedral object_type="material" screen_group="academy" screen_name="skill_courses"/></objects>
<goods groups="mansion"><mansion goods="rug; lamp"><rug price="30"/><lamp price="12"/></mansion></goods>
<spells groups="fire"><fire spells="blaze">
    <blaze price="40" learn_units="20">
        <requirements conditions="skill_course_learned">
            <skill_course_learned group_name="academy" skill_course_name="art"/>
        </requirements>
    </blaze>
</fire></spells>
<skill_courses groups="academy"><academy skill_courses="art; poems; dance">
    <art price="9" learn_units="10"><improved_skills skills="charm"/></art>
    <poems price="3" learn_units="10"><improved_skills skills="intellect; charm"/></poems>
    <dance price="3" learn_units="10"><improved_skills skills="charm"/></dance>
</academy></skill_courses>
<jobs jobs="smith"><smith wage="10" building="forge" times_to_expert="2"/></jobs>
<tasks><set1><tasks>
    <buy_goods goods_group="mansion" goods_name="rug"/>
    <buy_goods_2 goods_group="mansion" goods_name="vase"/>
    <learn_spell spell_group="fire" spell_name="blaze"/>
    <learn_skill_course course_group="academy" course_name="art"/>
    <get_job job_name="smith" min_wage="10"/>
    <job_expert job_name="smith"/>
</tasks></set1></tasks>
)";

class RealCatalogueTasksTest : public ::testing::Test
{
protected:
    TaskHarness town{real_catalogues_xml, {"cathedral"}};
};

TEST_F(RealCatalogueTasksTest, BuyGoodsSeesWhatTheGoodsCatalogueOwns)
{
    town.inventory().slots["mansion_rug"] = 1;
    town.inventory().slots["mansion_vase"] = 1;
    // A goods item without a record is never owned.
    town.goods().add_owned("mansion", "vase");
    auto vase = town.add_task<sv::BuyGoodsTaskSceneObject>("buy_goods_2");
    EXPECT_FALSE(vase->is_complete());
    town.scene->remove_object(vase.get());

    auto before = town.add_task<sv::BuyGoodsTaskSceneObject>("buy_goods");
    EXPECT_FALSE(before->is_complete());
    town.scene->remove_object(before.get());
    town.goods().add_owned("mansion", "rug");
    auto owned = town.add_task<sv::BuyGoodsTaskSceneObject>("buy_goods");
    EXPECT_TRUE(owned->is_complete());
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:buy_goods"}));
}

TEST_F(RealCatalogueTasksTest, LearnSpellReadsTheLearningProgressAndTheRecord)
{
    town.spells().learn_progress["fire"]["blaze"] = 19.0f;
    auto early = town.add_task("learn_spell");
    EXPECT_FALSE(early->is_complete());
    town.scene->remove_object(early.get());
    // Learned at exactly the record's units.
    town.spells().learn_progress["fire"]["blaze"] = 20.0f;
    EXPECT_TRUE(town.add_task("learn_spell")->is_complete());
}

TEST_F(RealCatalogueTasksTest, ASpellIsWithinReachByItsPriceAndItsCourseRequirement)
{
    auto task = town.add_task<sv::LearnSpellTaskSceneObject>("learn_spell");
    town.hero().money_value = 20.0f;
    town.hero().discount = 0.5f;
    EXPECT_FALSE(task->is_achievable()); // art is not learned yet
    town.courses().learn_progress["academy"]["art"] = 10.0f;
    EXPECT_TRUE(task->is_achievable());
    ASSERT_FALSE(town.hero().discount_calls.empty());
    EXPECT_FLOAT_EQ(town.hero().discount_calls.back().first, 40.0f);
    // A live edit of the price reaches the task.
    town.edit("root/scenes/main/spells/fire/blaze", "price", "42");
    EXPECT_FALSE(task->is_achievable());
    // A spell that left the catalogue is out of reach.
    town.edit("root/scenes/main/spells/fire/blaze", "price", "40");
    town.edit("root/scenes/main/spells/fire", "spells", "");
    EXPECT_FALSE(task->is_achievable());
}

TEST_F(RealCatalogueTasksTest, LearnSkillCourseNeedsTheCourseFinishedAndStillListed)
{
    town.courses().learn_progress["academy"]["art"] = 9.5f;
    auto task = town.add_task("learn_skill_course");
    EXPECT_FALSE(task->is_complete());
    town.scene->remove_object(task.get());
    town.courses().learn_progress["academy"]["art"] = 10.0f;
    // Dropped from the group's list, the course is no longer learned.
    town.edit("root/scenes/main/skill_courses/academy", "skill_courses", "poems; dance");
    task = town.add_task("learn_skill_course");
    EXPECT_FALSE(task->is_complete());
    town.scene->remove_object(task.get());
    town.edit("root/scenes/main/skill_courses/academy", "skill_courses", "art; poems; dance");
    EXPECT_TRUE(town.add_task("learn_skill_course")->is_complete());
}

TEST_F(RealCatalogueTasksTest, JobTasksFollowTheWageAndTheWorkDone)
{
    auto job = town.add_task("get_job");
    auto expert = town.add_task("job_expert");
    town.hero().job = "smith";
    town.update();
    EXPECT_TRUE(job->is_complete());
    EXPECT_FALSE(expert->is_complete());
    EXPECT_EQ(expert->target_building(), "forge");
    // A lower wage in the description reopens the job task.
    town.edit("root/scenes/main/jobs/smith", "wage", "9");
    town.update();
    EXPECT_FALSE(job->is_complete());
    town.jobs().add_work("smith", 1);
    town.update();
    EXPECT_FALSE(expert->is_complete());
    town.jobs().add_work("smith", 1);
    town.update();
    EXPECT_TRUE(expert->is_complete());
}

TEST_F(RealCatalogueTasksTest, TheCourseForASkillComesFromTheCourseCatalogue)
{
    using Helper = sv::RequirementsHelperSceneObject;
    // poems and dance cost the same; poems is listed first.
    sv::CourseSuggestion found = Helper::find_course_for_skill("cathedral", *town.scene, "charm");
    EXPECT_EQ(found.group, "academy");
    EXPECT_EQ(found.screen, "skill_courses");
    EXPECT_EQ(found.course, "poems");
    town.courses().learn_progress["academy"]["poems"] = 10.0f;
    EXPECT_EQ(Helper::find_course_for_skill("cathedral", *town.scene, "charm").course, "dance");
    // The scene's list of the group leaves out the courses it names.
    town.scene->scroll_items["academy"] = {"dance"};
    EXPECT_EQ(Helper::find_course_for_skill("cathedral", *town.scene, "charm").course, "art");
    // A cheaper art in the description wins.
    town.scene->scroll_items.clear();
    town.edit("root/scenes/main/skill_courses/academy/art", "price", "1");
    EXPECT_EQ(Helper::find_course_for_skill("cathedral", *town.scene, "charm").course, "art");
    EXPECT_EQ(Helper::find_course_for_skill("cathedral", *town.scene, "intellect").course, "");
}

TEST_F(RealCatalogueTasksTest, TheCataloguesStateSurvivesASavedGame)
{
    town.goods().add_owned("mansion", "rug");
    town.inventory().slots["mansion_rug"] = 1;
    town.spells().learn_progress["fire"]["blaze"] = 20.0f;
    town.courses().learn_progress["academy"]["art"] = 10.0f;
    town.jobs().add_work("smith", 1);
    town.jobs().add_work("smith", 1);
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    ASSERT_TRUE(town.scene);
    ASSERT_TRUE(town.scene->resources_loaded());
    town.inventory().slots["mansion_rug"] = 1; // the fake inventory saves nothing
    for (const char* name : {"buy_goods", "learn_spell", "learn_skill_course"})
        EXPECT_TRUE(town.add_task(name)->is_complete()) << name;
    auto expert = town.add_task("job_expert");
    town.update();
    EXPECT_TRUE(expert->is_complete());
}

TEST_F(RealCatalogueTasksTest, TheScenesConditionAnswers)
{
    town.goods().add_owned("mansion", "lamp");
    town.courses().learn_progress["academy"]["art"] = 10.0f;
    EXPECT_EQ(town.scene->goods_recorded("mansion", "lamp"), std::optional<bool>(true));
    EXPECT_EQ(town.scene->goods_recorded("mansion", "rug"), std::optional<bool>(false));
    EXPECT_EQ(town.scene->skill_course_learned("academy", "art"), std::optional<bool>(true));
    EXPECT_EQ(town.scene->job_expert("smith"), std::optional<bool>(false));
    town.hero().money_value = 12.0f;
    town.hero().skills["charm"] = 3.0f;
    EXPECT_EQ(town.scene->hero_money(), std::optional<float>(12.0f));
    EXPECT_EQ(town.scene->hero_skill("charm"), std::optional<float>(3.0f));
    EXPECT_EQ(town.scene->hero_skill("health"), std::optional<float>(0.0f));
    // The first current task of the name gives its flag; none gives false.
    auto job = town.add_task("get_job");
    EXPECT_EQ(town.scene->task_completed("get_job"), std::optional<bool>(false));
    town.hero().job = "smith";
    town.update();
    EXPECT_EQ(town.scene->task_completed("get_job"), std::optional<bool>(true));
    EXPECT_EQ(town.scene->task_completed("job_expert"), std::optional<bool>(false));
    town.tasks().tasks.insert(town.tasks().tasks.begin(), boost::shared_ptr<sv::BaseTaskSceneObject>());
    EXPECT_EQ(town.scene->task_completed("get_job"), std::optional<bool>(true));
}

TEST(RealCatalogueTasks, WithoutTheHeroOrAListOfCurrentTasksTheSceneDoesNotKnow)
{
    sv::Scene bare("main");
    EXPECT_EQ(bare.hero_money(), std::nullopt);
    EXPECT_EQ(bare.hero_skill("charm"), std::nullopt);
    EXPECT_EQ(bare.task_completed("get_job"), std::nullopt);
    // The first layer's hero offers its view: a new hero has no money.
    bare.hero = boost::make_shared<sv::HeroSceneObject>();
    EXPECT_EQ(bare.hero_money(), std::optional<float>(0.0f));
    // The tasks object of the first layer offers its list: no current task
    // of that name is not complete.
    bare.tasks = boost::make_shared<sv::TasksSceneObject>();
    EXPECT_EQ(bare.task_completed("get_job"), std::optional<bool>(false));
}

} // namespace

} // namespace sun_vale_test
