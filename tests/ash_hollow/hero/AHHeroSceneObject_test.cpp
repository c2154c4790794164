// The second layer's hero in the first layer's town: the walk speed formula
// with and without a timed bonus and its switches, relaxing, the short end
// of the day (and a potion drunk on two days), its renderable and its saved
// block.
#include "ash_hollow/hero/AHHeroSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "ash_hollow/characters/AHSubjectRenderable.h"
#include "ash_hollow/hero/AHHeroWalkListener.h"
#include "ash_hollow/hero/BonusTown.h"
#include "ash_hollow/scene/AHScene.h"

#include "ash_hollow/home/SuperMarketInventoryItemSceneObject.h"
#include "orvel/Exception.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/tasks/TaskActions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace ash_hollow_test;
using orvel::kiln_game::ash_hollow::AHHeroSceneObject;

// The bonus town whose first-layer hero is replaced by the one the second
// layer's scene makes.
class AHHeroTown : public BonusTown
{
public:
    // BonusTown has already built the town, added the bonuses object and given 100 time units to
    // the first layer's hero, so what is left here is to swap that hero and set the same values on
    // its replacement.
    explicit AHHeroTown(const std::string& more = bonuses_xml()) : BonusTown(more)
    {
        town.scene->remove_object(town.hero.get());
        // The hero comes from the scene's own create_hero, so the fixture also checks which class
        // that method makes; a null from the cast stops the test with an exception before anything
        // uses it.
        hero = boost::dynamic_pointer_cast<AHHeroSceneObject>(
            orvel::kiln_game::ash_hollow::AHScene().create_hero());
        if (!hero)
            throw std::logic_error("the second layer's scene made another hero");
        // The start values are the test's own: a full day of 100 units at
        // the walker's default speed on the first point.
        hero->start_pending = false;
        hero->params.max_time_units = 100;
        hero->params.time_units = 100;
        // The town's pointer is replaced as well, so code that goes through town.hero reaches the
        // same object as t.hero.
        town.hero = hero;
        town.scene->add_object(hero);
        hero->subject_walker().go_to_point("point_1", true);
        // The town's log counts events by their text, and this handler adds each relax event to it
        // as "relaxed:" plus the action's name, for example "relaxed:cityhall".
        town.running.session->dispatcher().register_handler(
            orvel::kiln_game::logic::ActionId("relaxed"), [this](const orvel::kiln_game::logic::BaseAction& a) {
                town.log.push_back("relaxed:" + static_cast<const orvel::kiln_game::sun_vale::NameAction&>(a).name);
            });
    }
    float speed() const { return hero->subject_walker().speed(); }
    boost::shared_ptr<AHHeroSceneObject> hero;
};

// The first update takes the walker's current speed as the base; after that an update sets speed =
// base x discipline factor x bonus, cut at the walker's ceiling.
TEST(AHHero, TheWalkSpeedIsTheFirstSpeedTimesDisciplineAndBonus)
{
    AHHeroTown t;
    AHHeroSceneObject& hero = *t.hero;
    EXPECT_FALSE(hero.base_speed_known());
    const float first = t.speed();
    t.town.update();
    EXPECT_TRUE(hero.base_speed_known());
    EXPECT_FLOAT_EQ(hero.base_speed(), first);
    EXPECT_FLOAT_EQ(t.speed(), first) << "discipline 0, no bonus";

    t.bonuses->activate_bonus("fast");
    t.town.update();
    EXPECT_FLOAT_EQ(t.speed(), 1.5f * first);

    hero.set_skill_max("discipline", 10);
    hero.set_skill_value("discipline", 10);
    const float factor = hero.skill_bonus_factor("discipline", "hero_speed_max_percent");
    EXPECT_GT(factor, 1.0f);
    t.town.update();
    EXPECT_FLOAT_EQ(t.speed(), 1.5f * (first * factor));

    // The walker's ceiling holds.
    t.hero->subject_walker().set_speed(2400);
    // The event makes the next update take the walker's present speed, 2400, as the new base. With
    // the 1.5 bonus and a factor above 1 the product passes 3600, so the ceiling of 2500 is what
    // remains.
    t.town.send("vehicle_buyed");
    t.town.update();
    EXPECT_FLOAT_EQ(hero.base_speed(), 2400.0f) << "the new vehicle's speed is the base";
    EXPECT_FLOAT_EQ(t.speed(), 2500.0f);
}

TEST(AHHero, TheSpeedSwitchesFreezeTheFormula)
{
    AHHeroTown t;
    AHHeroSceneObject& hero = *t.hero;
    t.town.update();
    const float first = t.speed();
    t.bonuses->activate_bonus("fast");
    // The bonus is already running, but with control off the update leaves the walker alone; once
    // control is on again, the next update catches up to 1.5 x the base.
    hero.enable_speed_control(false);
    t.town.update();
    EXPECT_FLOAT_EQ(t.speed(), first) << "frozen";
    hero.enable_speed_control(true);
    t.town.update();
    EXPECT_FLOAT_EQ(t.speed(), 1.5f * first);

    // The first layer doubles the speed, and the formula stays off for good.
    t.town.send("increase_hero_speed");
    // The doubling works on the speed with the bonus in it: 1.5 x 2 = 3 times the first speed, at
    // once and without an update.
    EXPECT_FLOAT_EQ(t.speed(), 3.0f * first);
    EXPECT_FALSE(hero.speed_formula_on());
    // Speed control and the formula are separate switches: were the formula still on, this update
    // would bring the speed back to 1.5 x first.
    hero.enable_speed_control(true);
    t.town.update();
    EXPECT_FLOAT_EQ(t.speed(), 3.0f * first);
    t.town.send("decrease_hero_speed");
    t.town.update();
    EXPECT_FLOAT_EQ(t.speed(), 1.5f * first);

    // A new hero object starts with the formula on.
    EXPECT_TRUE(AHHeroSceneObject().speed_formula_on());
}

TEST(AHHero, RelaxingSpendsTheCostAndEndsTheDayWhenItDoesNotReach)
{
    struct Case
    {
        const char* cost;
        float before;
        float after;
        std::size_t days;
    };
    // Traced: 50 - 20 = 30. 5 - 20 is 15 short, so the day ends and the 15 come off the next 100,
    // leaving 85. 20 - 20 = 0 is enough and ends no day. 90 + 30 is cut to 100. 5 - 250 is 245
    // short, more than a full day, yet one day ends and the units stop at 0.
    const Case cases[] = {
        {"-20", 50, 30, 0}, {"-20", 5, 85, 1}, {"-20", 20, 0, 0}, {"30", 90, 100, 0}, {"-250", 5, 0, 1},
    };
    for (const Case& c : cases) {
        AHHeroTown t(std::string(bonuses_xml()) + R"(<hero><relax time_units=")" + c.cost + R"("/></hero>)");
        t.hero->params.time_units = c.before;
        t.town.log.clear();
        t.hero->relax();
        EXPECT_FLOAT_EQ(t.hero->params.time_units, c.after) << c.cost << " from " << c.before;
        EXPECT_EQ(t.town.count("new_day"), c.days) << c.cost << " from " << c.before;
        EXPECT_EQ(t.town.count("relaxed:cityhall"), 1u);
    }
}

TEST(AHHero, RelaxingAppliesTheOwnedPetsSkillsAgain)
{
    AHHeroTown t(std::string(bonuses_xml()) +
                 R"(<pets groups="cats"><cats pets="tom"><tom><skills charm="2"/></tom></cats></pets>)");
    ASSERT_TRUE(t.town.pets->find_item("cats", "tom"));
    t.town.pets->find_item("cats", "tom")->skills["charm"] = 2.0f;
    t.town.pets->add_pet("cats", "tom");
    t.hero->set_skill_max("charm", 100);
    // Read after add_pet, so whatever owning the pet already gave is in this number and the
    // difference of 2 comes from relax() alone.
    const float before = t.hero->skill_value("charm");
    t.hero->relax();
    EXPECT_FLOAT_EQ(t.hero->skill_value("charm"), before + 2.0f);
}

TEST(AHHero, TheShortEndOfDayFillsTheUnitsAndShowsNoSleep)
{
    AHHeroTown t;
    AHHeroSceneObject& hero = *t.hero;
    hero.params.time_units = 0;
    EXPECT_FALSE(hero.time_units_exhausted()) << "even with 0 units left";
    // Since the check answers false at 0 units, the update does not end the day; in this test the
    // end comes from the direct call below.
    t.town.update();
    EXPECT_EQ(t.town.count("new_day"), 0u);

    // Both speeds are set by hand: the end of the day must give the walker the 70, not the 140,
    // and then zero both fields. No update runs before the check, so the formula cannot change the
    // speed first.
    hero.speed_before_bonus = 70;
    hero.bonus_speed = 140;
    const float morale = hero.params.morale = 5;
    hero.on_time_units_exhausted();
    EXPECT_FLOAT_EQ(hero.params.time_units, 100.0f);
    EXPECT_FLOAT_EQ(t.speed(), 70.0f) << "the pending walk speed";
    EXPECT_EQ(hero.speed_before_bonus, 0.0f);
    EXPECT_EQ(hero.bonus_speed, 0.0f);
    EXPECT_EQ(t.town.count("new_day"), 1u);
    EXPECT_FLOAT_EQ(hero.params.morale, morale) << "nothing drained";
    EXPECT_FALSE(hero.sleep_screen);
    EXPECT_EQ(t.town.count("custom:close_screen"), 0u);
}

TEST(AHHero, TheShortEndOfDayClearsTheMealSoAPotionCountsOnTheNextDay)
{
    AHHeroTown t(bonuses_xml() + std::string(R"(<super_market groups="alchim">
        <alchim items="blue_potion"><blue_potion magic_units="5" time_units="1"/></alchim>
    </super_market>)"));
    auto market = boost::make_shared<orvel::kiln_game::sun_vale::SuperMarketSceneObject>();
    auto inventory = boost::make_shared<orvel::kiln_game::sun_vale::InventorySceneObject>();
    t.town.scene->add_object(market);
    t.town.scene->add_object(inventory);
    AHHeroSceneObject& hero = *t.hero;
    hero.params.magic_units = 0;
    const auto potion = [&] {
        auto item = boost::make_shared<orvel::kiln_game::ash_hollow::SuperMarketInventoryItemSceneObject>(
            "alchim_blue_potion", "blue_potion");
        inventory->add_item(item, false);
        return item;
    };

    // The day's meal first, as a player has it at the tavern.
    hero.params.ate_today = true;
    const auto first = potion();
    first->use();
    EXPECT_FLOAT_EQ(hero.params.magic_units, 0.0f) << "after the meal the potion waits";
    hero.on_time_units_exhausted();
    EXPECT_FALSE(hero.params.ate_today);
    // The same item is used again: the attempt after the meal did not spend it and added nothing,
    // so 0 + 5 = 5.
    first->use();
    EXPECT_FLOAT_EQ(hero.params.magic_units, 5.0f) << "drunk on the next day";
    EXPECT_FALSE(inventory->contains_item("alchim_blue_potion"));

    hero.on_time_units_exhausted();
    potion()->use();
    EXPECT_FLOAT_EQ(hero.params.magic_units, 10.0f) << "and on the day after";
}

TEST(AHHero, WalkingPastTheUnitsLeftEndsTheDayTheShortWay)
{
    AHHeroTown t;
    AHHeroSceneObject& hero = *t.hero;
    ASSERT_EQ(hero.walk_listener, hero.hero_walk_listener());
    // Half a unit runs out during the three half-second steps: the day ends once, the units are
    // filled to 100, and a net 1 unit is charged against the new day.
    hero.params.time_units = 0.5f;
    hero.subject_walker().go_to_point("point_3", false);
    for (int i = 0; i < 3; ++i)
        t.town.update(0.5f);
    EXPECT_EQ(t.town.count("new_day"), 1u);
    EXPECT_FLOAT_EQ(hero.params.time_units, 100.0f - 1.0f);
    EXPECT_FALSE(hero.sleep_screen);

    hero.hero_walk_listener()->enabled = false;
    t.town.update(0.5f);
    EXPECT_FLOAT_EQ(hero.params.time_units, 100.0f - 1.0f) << "switched off, walking costs nothing";
}

TEST(AHHero, ItsRenderableIsTheWalkingCharacter)
{
    AHHeroTown t;
    EXPECT_TRUE(boost::dynamic_pointer_cast<orvel::kiln_game::ash_hollow::AHSubjectRenderable>(
        t.hero->subject_renderable()));
}

TEST(AHHero, TheBlockIsTheVersionTheFirstLayersThenTheVehicleGainsAndANewerIsRefused)
{
    AHHeroTown t;
    t.hero->params.time_units = 42;
    t.hero->vehicle_gains_owner = "garage/bike";
    t.hero->vehicle_gains = {{"charm", 1.0f}, {"zeal", 2.5f}};
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { t.hero->write(out); });
    // The qualified call skips the override and writes just the first layer's part, the reference
    // for the comparison.
    const std::string first = logic_test::saved([&](orvel::io::OStream& out) {
        t.hero->orvel::kiln_game::sun_vale::HeroSceneObject::write(out);
    });
    // Saving nothing gives the stream's own header, whose length tells where the hero's block
    // begins.
    const std::size_t header = logic_test::saved([](orvel::io::OStream&) {}).size();
    // Expected layout: the stream header, a 4-byte version 1, the first layer's block, then the
    // vehicle gains. The + 4 covers the version and ends the comparison before the gains.
    EXPECT_EQ(bytes.substr(0, first.size() + 4), first.substr(0, header) + raw32(1) + first.substr(header));
    {
        logic_test::LoadStream load(bytes);
        AHHeroSceneObject back;
        back.read(load.in);
        EXPECT_FLOAT_EQ(back.params.time_units, 42.0f);
        EXPECT_EQ(back.vehicle_gains_owner, "garage/bike");
        EXPECT_EQ(back.vehicle_gains, (std::map<std::string, float>{{"charm", 1.0f}, {"zeal", 2.5f}}));
    }
    {
        // A game saved before the gains were kept: none, and nothing more read.
        logic_test::LoadStream load(first.substr(0, header) + raw32(0) + first.substr(header));
        AHHeroSceneObject back;
        // A value set beforehand shows that reading an old block clears the owner instead of
        // leaving what the object held.
        back.vehicle_gains_owner = "stale";
        back.read(load.in);
        EXPECT_FLOAT_EQ(back.params.time_units, 42.0f);
        EXPECT_EQ(back.vehicle_gains_owner, "");
        EXPECT_TRUE(back.vehicle_gains.empty());
    }
    // These are the bytes of the old block above except for the version, so the refusal comes from
    // the number 2.
    const std::string newer = first.substr(0, header) + raw32(2) + first.substr(header);
    logic_test::LoadStream load(newer);
    AHHeroSceneObject back;
    try {
        back.read(load.in);
        ADD_FAILURE() << "a version 2 block was read";
    } catch (const orvel::io::IOVersionException& error) {
        EXPECT_STREQ(error.what(),
                     "Attempt to load a newer version (2) of io-block IO. The maximum supported loadable version: 1");
    }
}

} // namespace
