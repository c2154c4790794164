// The shops' interface previews: the hero's morale and magic units after an
// action, clamped to 0 and their maxima, on the scene's previewing
// interface; nothing without one.
#include "ash_hollow/hud/ParamPreviews.h"

#include "../screens/shops/FoodShopTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
using Log = std::vector<std::string>;

// Builds the log line expected for one previewed value. Default stream formatting drops a zero
// fraction, so 13.0f reads "preview:morale=13"; the text must match the log exactly.
std::string preview(const char* param, float value)
{
    std::ostringstream text;
    text << "preview:" << param << "=" << value;
    return text.str();
}

TEST(ParamPreviews, ClampTheValuesToZeroAndTheirMaxima)
{
    struct Case
    {
        float morale_change, magic_change;
        float morale, magic;
    };
    ash_hollow_test::FoodShop shop;
    auto& hero = shop.hero();
    hero.params.morale = 10;
    hero.params.magic_units = 5;
    // The maxima are asked of the hero instead of written as numbers, so the expectations follow
    // however they are worked out.
    const float morale_top = hero.effective_max_morale();
    const float magic_top = hero.effective_max_magic_units();
    // From morale 10 and magic 5: +3 and +2 give 13 and 7; -20 and -9 would give -10 and -4, so
    // both stop at 0; +1000 stops at each maximum. The hero is not reset between cases, so the
    // numbers also rely on a preview leaving the parameters unchanged.
    const Case cases[] = {{3, 2, 13, 7}, {-20, -9, 0, 0}, {1000, 1000, morale_top, magic_top}};
    for (const Case& c : cases) {
        // Empties the log so that the comparison sees this call's entries alone.
        shop.take_log();
        ah::show_work_preview(*shop.town.scene, c.morale_change, c.magic_change);
        EXPECT_EQ(shop.take_log(), (Log{preview("morale", c.morale), preview("magic_units", c.magic)}))
            << c.morale_change;
    }
    sv::FoodsSceneObject::FoodDataProp food;
    food.morale = 1000;
    ah::show_morale_preview(*shop.town.scene, food);
    // Food previews morale alone; a magic entry here would fail the test.
    EXPECT_EQ(shop.take_log(), Log{preview("morale", morale_top)});
    sv::JobsSceneObject::JobDataProp job;
    job.morale = -4;
    job.mana = 1;
    ah::show_job_preview(*shop.town.scene, job);
    // 10 - 4 and 5 + 1 both come to 6; the job's mana goes to the magic units.
    EXPECT_EQ(shop.take_log(), (Log{preview("morale", 6), preview("magic_units", 6)}));
}

TEST(ParamPreviews, DoNothingWithoutAPreviewingInterface)
{
    ash_hollow_test::FoodShop shop;
    shop.town.scene->remove_object(shop.interface.get());
    EXPECT_EQ(ah::param_preview_view(*shop.town.scene), nullptr);
    shop.take_log();
    ah::show_work_preview(*shop.town.scene, 1, 1);
    EXPECT_TRUE(shop.take_log().empty());
}

} // namespace

namespace {

// A course and a spell that need charm 5, besides the food shop's town.
std::string lesson_town_xml()
{
    // Both lessons take 20 time units and need charm 5, so one table of cases can drive them. They
    // differ in length, 10 units to learn against 30.
    return std::string(ash_hollow_test::food_town_xml()) +
           R"(<skill_courses groups="academy"><academy skill_courses="art">
                <art time="20" learn_units="10" morale_bonus="-4" mana_bonus="3">
                <requirements conditions="enough_skill"><enough_skill skill_name="charm" value="5"/></requirements>
                </art></academy></skill_courses>
              <spells groups="fire"><fire spells="blaze">
                <blaze learn_time="20" learn_units="30" spend_morale="-30" spend_magic_units="2">
                <requirements conditions="enough_skill"><enough_skill skill_name="charm" value="5"/></requirements>
                </blaze></fire></spells>)";
}

TEST(ParamPreviews, ALessonIsPreviewedOnlyWithTimeLeftItsConditionsMetAndNotYetLearned)
{
    ash_hollow_test::FoodShop shop(lesson_town_xml());
    auto& hero = shop.hero();
    hero.params.morale = 10;
    hero.params.magic_units = 5;
    // Leaves room for the charm values 4 and 5 set in the loop.
    hero.set_skill_max("charm", 10);
    const sv::Scene& scene = *shop.town.scene;
    ASSERT_TRUE(scene.skill_courses && scene.spells);
    const auto course = scene.skill_courses->find_item("academy", "art");
    const auto spell = scene.spells->find_item("fire", "blaze");
    ASSERT_TRUE(course && spell);
    struct Case
    {
        const char* what;
        float time_units, charm, progress;
        bool shown;
    };
    // Each refused case breaks a single condition and meets the others, so a failure points at the
    // check concerned. Time equal to the lesson's 20 is enough.
    const Case cases[] = {
        {"time left exactly", 20, 5, 0, true},  {"one unit short", 19, 5, 0, false},
        {"conditions unmet", 50, 4, 0, false}, {"learned", 50, 5, 100, false},
        {"partly learned", 50, 5, 9.5f, true},
    };
    for (const Case& c : cases) {
        hero.params.time_units = c.time_units;
        hero.set_skill_value("charm", c.charm);
        // Progress is capped at each lesson's own length: 100 becomes 10 for the course and 30 for
        // the spell, which counts as learned, while 9.5 stays below both. The keys must match the
        // group and item names in the town's description.
        scene.skill_courses->learn_progress["academy"]["art"] = std::min(c.progress, 10.0f);
        scene.spells->learn_progress["fire"]["blaze"] = std::min(c.progress, 30.0f);
        shop.take_log();
        ah::show_param_previews_for_course(scene, "academy", *course);
        // 10 - 4 = 6 and 5 + 3 = 8.
        const Log course_previews = {preview("morale", 6), preview("magic_units", 8)};
        EXPECT_EQ(shop.take_log(), c.shown ? course_previews : Log{}) << c.what;
        ah::preview_spell_lesson(scene, *spell, "fire");
        // The spell's "spend" values are added as signed changes: 10 - 30 is clamped to 0, and 5 +
        // 2 gives 7.
        const Log spell_previews = {preview("morale", 0), preview("magic_units", 7)};
        EXPECT_EQ(shop.take_log(), c.shown ? spell_previews : Log{}) << c.what;
    }
}

} // namespace
