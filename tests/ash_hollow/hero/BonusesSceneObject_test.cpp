// Timed bonuses from the scene's property file: their multipliers, the end
// time in game time and the end at the first update that reaches it, one
// bonus at a time, live edits of "names", the icon, the saved block and the
// property window's pick list.
#include "ash_hollow/hero/BonusesSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "ash_hollow/hero/BonusSkillsPropertyValueSelecter.h"
#include "ash_hollow/hero/BonusTown.h"

#include "orvel/Exception.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace ash_hollow_test;
using orvel::kiln_game::ash_hollow::BonusesSceneObject;

// Two kinds of missing value differ here: a skill listed without a value counts as 0, while a
// skill the running bonus does not list gives back the caller's default, here 1, as happens when
// no bonus runs.
TEST(Bonuses, TheDefinitionsGiveTheirMultipliersOnlyWhileTheirBonusRuns)
{
    BonusTown t;
    BonusesSceneObject& bonuses = *t.bonuses;
    EXPECT_EQ(BonusesSceneObject::find(*t.town.scene), t.bonuses);
    EXPECT_EQ(bonuses.bonus_count(), 2u) << "no empty last name";
    EXPECT_FLOAT_EQ(bonuses.lifetime("fast"), 2.0f);
    EXPECT_FLOAT_EQ(bonuses.lifetime("wise"), 1.0f);
    EXPECT_EQ(bonuses.bonus_skills("fast"), (std::map<std::string, float>{{"hero_speed_k", 1.5f}, {"work_mana_k", 0.0f}}));
    EXPECT_TRUE(bonuses.bonus_skills("slow").empty());

    EXPECT_FLOAT_EQ(bonuses.bonus_value("hero_speed_k", 1.0f), 1.0f) << "no bonus runs";
    bonuses.activate_bonus("slow");
    EXPECT_TRUE(bonuses.current_bonus().empty()) << "an unknown name does nothing";
    bonuses.activate_bonus("fast");
    EXPECT_EQ(bonuses.current_bonus(), "fast");
    EXPECT_FLOAT_EQ(bonuses.bonus_value("hero_speed_k", 1.0f), 1.5f);
    EXPECT_FLOAT_EQ(bonuses.bonus_value("work_mana_k", 1.0f), 0.0f) << "listed without a value";
    EXPECT_FLOAT_EQ(bonuses.bonus_value("cources_speed_k", 1.0f), 1.0f) << "not listed";
}

// An end time is the game time at the start plus lifetime x the units of a full day, where game
// time is days x 100 plus the units already spent today: "fast" started at 0 gives 0 + 2 x 100 =
// 200.
TEST(Bonuses, ABonusEndsAtTheFirstUpdateThatReachesItsEndTime)
{
    BonusTown t;
    BonusesSceneObject& bonuses = *t.bonuses;
    auto& hero = *t.town.hero;
    EXPECT_FLOAT_EQ(bonuses.game_time(), 0.0f) << "the start of day 0";
    bonuses.activate_bonus("fast");
    EXPECT_FLOAT_EQ(bonuses.end_time(), 200.0f);

    t.town.scene->days = 1;
    // Day 1 with 1 unit left is 100 + 99 = 199; with 0 left it is exactly 200, which is enough, as
    // the comparison includes the end. The 0.1 passed to on_update plays no part in this.
    hero.params.time_units = 1;
    bonuses.on_update(0.1f);
    EXPECT_EQ(bonuses.current_bonus(), "fast") << "199 of 200";
    hero.params.time_units = 0;
    bonuses.on_update(0.1f);
    EXPECT_TRUE(bonuses.current_bonus().empty());
    EXPECT_FLOAT_EQ(bonuses.bonus_value("hero_speed_k", 1.0f), 1.0f);

    // Started later in a day: the lifetime counts from now.
    t.town.scene->days = 3;
    // Day 3 with 40 units left is 300 + 60 = 360, to which one day of 100 is added.
    hero.params.time_units = 40;
    bonuses.activate_bonus("wise");
    EXPECT_FLOAT_EQ(bonuses.end_time(), 360.0f + 100.0f);
}

TEST(Bonuses, ASecondBonusReplacesTheFirstAndItsIcon)
{
    BonusTown t;
    BonusesSceneObject& bonuses = *t.bonuses;
    bonuses.activate_bonus("fast");
    ASSERT_EQ(t.maker.made.size(), 1u);
    {
        // The inner block matters: this locked pointer must be gone before the second bonus
        // starts, or it would keep the old icon alive and the expired() check below would fail.
        const auto first = t.maker.made[0].lock();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->bonus, "fast");
        EXPECT_FLOAT_EQ(first->end_time, 200.0f);
        EXPECT_EQ(first->position(), orvel::math::Point2<int>(10, 20)) << "moved by the game area's offset (0, 0)";
        ASSERT_EQ(t.town.attached.size(), 1u);
        EXPECT_EQ(t.town.attached[0], first.get());
    }

    // 50 units spent plus one day of 100 gives the new end, 150; nothing of the first bonus's 200
    // is carried over.
    t.town.hero->params.time_units = 50;
    bonuses.activate_bonus("wise");
    EXPECT_EQ(bonuses.current_bonus(), "wise");
    EXPECT_FLOAT_EQ(bonuses.end_time(), 150.0f);
    EXPECT_TRUE(t.maker.made[0].expired()) << "the old icon goes when the new one is stored";
    ASSERT_EQ(t.maker.made.size(), 2u);

    // The icon's expiry drops it at the next update; the bonus runs on.
    t.maker.made[1].lock()->on_expired();
    // The callback leaves the icon in place, so it is not destroyed while its own callback is
    // running; on_update does the dropping.
    EXPECT_TRUE(bonuses.control());
    bonuses.on_update(0.1f);
    EXPECT_FALSE(bonuses.control());
    EXPECT_EQ(bonuses.current_bonus(), "wise");
}

TEST(Bonuses, TheIconFollowsTheGameAreaWhenTheWindowIsMadeAgain)
{
    BonusTown t;
    POINT& offset = t.town.level.app.GameAreaOffset();
    offset = POINT{5, 7};
    t.bonuses->activate_bonus("fast");
    // Held to the end of the test, so the later position shows this same icon being moved, not a
    // new one being made: first (10 + 5, 20 + 7), then shifted by the offset's change of (100,
    // 10).
    const auto icon = t.maker.made.at(0).lock();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->position(), orvel::math::Point2<int>(15, 27));
    offset = POINT{105, 17};
    t.town.send("make_app_window");
    EXPECT_EQ(icon->position(), orvel::math::Point2<int>(115, 37));
    offset = POINT{0, 0};
}

TEST(Bonuses, EditingTheNamesRebuildsTheDefinitionsAndKeepsTheRunningBonus)
{
    BonusTown t;
    BonusesSceneObject& bonuses = *t.bonuses;
    bonuses.activate_bonus("fast");
    orvel::kiln::KilnPropertyHolder node("root/scenes/main/bonuses", "main");
    node.write("names", "wise");
    EXPECT_EQ(bonuses.bonus_count(), 1u);
    // The running bonus's name and end time are kept apart from the definitions: without a
    // definition the bonus just yields the default, and its multiplier returns once the name is
    // listed again.
    EXPECT_EQ(bonuses.current_bonus(), "fast");
    EXPECT_FLOAT_EQ(bonuses.end_time(), 200.0f);
    EXPECT_FLOAT_EQ(bonuses.bonus_value("hero_speed_k", 1.0f), 1.0f) << "not among the bonuses now";
    node.write("names", "wise; fast");
    EXPECT_FLOAT_EQ(bonuses.bonus_value("hero_speed_k", 1.0f), 1.5f);
    node.write("names", "");
    EXPECT_EQ(bonuses.bonus_count(), 0u);

    // A bonus's own values follow their edits too.
    node.write("names", "fast");
    orvel::kiln::KilnPropertyHolder fast("root/scenes/main/bonuses/fast", "main");
    fast.write("lifetime", "3");
    fast.write("skills", "hero_speed_k");
    EXPECT_FLOAT_EQ(bonuses.lifetime("fast"), 3.0f);
    EXPECT_EQ(bonuses.bonus_skills("fast").size(), 1u);

    // Deactivated, the definitions are forgotten and edits reach nothing.
    t.town.scene->remove_object(t.bonuses.get());
    EXPECT_EQ(bonuses.bonus_count(), 0u);
    node.write("names", "wise");
    EXPECT_EQ(bonuses.bonus_count(), 0u);
}

TEST(Bonuses, ASavedBonusComesBackWithItsEndTimeAndIcon)
{
    logic_test::WorkingFolder folder("ash_hollow_bonuses_file");
    // Made absolute here, so saving and loading use one file even if the current folder changes in
    // between.
    const std::filesystem::path file = std::filesystem::absolute("bonuses.dat");
    std::string bytes;
    {
        BonusTown t;
        t.town.hero->params.time_units = 75;
        t.bonuses->activate_bonus("wise");
        // 25 units spent plus one day of 100: the saved end time is 125.
        bytes = saved_file(file, [&](orvel::io::OStream& out) { t.bonuses->write(out); });
    }
    // The block starts with two zero integers, then the name as its length, 4, and its letters.
    EXPECT_NE(bytes.find(raw32(0) + raw32(0) + raw32(4) + "wise"), std::string::npos);

    BonusTown t;
    // The object is read before it joins a scene, so the name and end time come from the file
    // alone; joining the scene then supplies the definitions and makes the icon.
    auto loaded = boost::make_shared<BonusesSceneObject>();
    {
        FileLoad load(file);
        loaded->read(load.in);
    }
    EXPECT_EQ(loaded->current_bonus(), "wise");
    EXPECT_FLOAT_EQ(loaded->end_time(), 125.0f);
    t.town.scene->add_object(loaded);
    ASSERT_EQ(t.maker.made.size(), 1u);
    EXPECT_FLOAT_EQ(t.maker.made[0].lock()->end_time, 125.0f);
    EXPECT_FLOAT_EQ(loaded->bonus_value("cources_speed_k", 1.0f), 3.0f);
    // Day 1 with nothing left is 200, past 125, so even an update of 0 seconds ends the bonus.
    t.town.hero->params.time_units = 0;
    t.town.scene->days = 1;
    loaded->on_update(0);
    EXPECT_TRUE(loaded->current_bonus().empty()) << "counted against the loaded game's time";
}

// The end time starts at 0, so a new scene's block is defined bytes.
TEST(Bonuses, ANewObjectSavesAZeroEndTimeAndANewerBlockIsRefused)
{
    const BonusesSceneObject fresh;
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { fresh.write(out); });
    // The last 16 bytes are four zero words: two integers, the length of the empty name, and the
    // end time, since a float 0 is all zero bits.
    EXPECT_EQ(bytes.substr(bytes.size() - 16), raw32(0) + raw32(0) + raw32(0) + raw32(0));

    // A complete block in the known layout with the first integer, the version, raised to 1. The
    // name "fast" must not arrive in the object, so the version has to be checked before the name
    // is stored.
    const std::string newer = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{1});
        out.write_raw32(std::int32_t{0});
        out.write_string("fast");
        out.write_float(5.0f);
    });
    logic_test::LoadStream load(newer);
    BonusesSceneObject read;
    try {
        read.read(load.in);
        ADD_FAILURE() << "a version 1 block was read";
    } catch (const orvel::io::IOVersionException& error) {
        EXPECT_STREQ(error.what(),
                     "Attempt to load a newer version (1) of io-block IO. The maximum supported loadable version: 0");
    }
    EXPECT_TRUE(read.current_bonus().empty());
}

TEST(Bonuses, ThePickListOffersTheFourSkills)
{
    orvel::kiln_game::ash_hollow::BonusSkillsPropertyValueSelecter picks;
    EXPECT_THROW(picks.value_at(0), std::out_of_range) << "filled by count";
    ASSERT_EQ(picks.count(), 4u);
    ASSERT_EQ(picks.count(), 4u) << "filled afresh";
    const char* expected[] = {"work_morale_k", "work_mana_k", "hero_speed_k", "cources_speed_k"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_STREQ(picks.value_at(i), expected[i]);
    EXPECT_THROW(picks.value_at(4), std::out_of_range);
    EXPECT_FALSE(picks.option1());
    EXPECT_TRUE(picks.option2());
    EXPECT_TRUE(picks.option3());

    // In design mode every bonus registers one for its "skills".
    orvel::properties::create_value_selecters();
    {
        // The selecters are created before the town, since the bonuses register theirs while the
        // town is set up, and the inner block removes the town before the selecters are destroyed.
        BonusTown t;
        EXPECT_TRUE(dynamic_cast<orvel::kiln_game::ash_hollow::BonusSkillsPropertyValueSelecter*>(
            orvel::properties::value_selecter("root/scenes/main/bonuses/fast", "skills")));
    }
    orvel::properties::destroy_value_selecters();
}

} // namespace

namespace {

// A NaN end time never fell due, so the bonus ran for ever; a NaN from the
// design reached the hero's multipliers and the end time.
TEST(BonusesDamagedValues, ABonusWithAnEndThatIsNoNumberEndsAndNaNsInTheDesignCountAsDefaults)
{
    // An ordered comparison with NaN is false and infinity is not reached, so neither could end a
    // bonus. Reading turns both into 0, and the first update, at game time 0, ends the bonus
    // because reaching the end is enough.
    for (const float end : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t{0});
            out.write_raw32(std::int32_t{0});
            out.write_string("fast");
            out.write_float(end);
        });
        BonusTown t;
        auto loaded = boost::make_shared<BonusesSceneObject>();
        {
            logic_test::LoadStream load(bytes);
            loaded->read(load.in);
        }
        EXPECT_EQ(loaded->end_time(), 0.0f) << end;
        t.town.scene->add_object(loaded);
        loaded->on_update(0.1f);
        EXPECT_TRUE(loaded->current_bonus().empty()) << end;
    }

    // Each bad value has its own outcome: a NaN lifetime becomes one day, a NaN multiplier becomes
    // 0, and a multiplier of minus infinity becomes the lowest finite float.
    BonusTown t(R"(<bonuses names="odd">
        <odd lifetime="nan" skills="hero_speed_k; work_mana_k">
            <skills><hero_speed_k value="nan"/><work_mana_k value="-inf"/></skills>
        </odd></bonuses>)");
    t.bonuses->activate_bonus("odd");
    EXPECT_EQ(t.bonuses->current_bonus(), "odd");
    EXPECT_FLOAT_EQ(t.bonuses->end_time(), 100.0f) << "one day of 100 units";
    EXPECT_EQ(t.bonuses->bonus_value("hero_speed_k", 1.0f), 0.0f);
    EXPECT_EQ(t.bonuses->bonus_value("work_mana_k", 1.0f), -std::numeric_limits<float>::max());
}

} // namespace
