// The performance tab: its buttons and selection, watching against the
// ordered log of the building screen, the dispatcher and the statistics
// service, and the day's rewards at their counts.
#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"

#include "PerformanceShopTestSupport.h"

#include "ash_hollow/catalogues/AHPerformancesSceneObject.h"

#include <gtest/gtest.h>

namespace {

using ash_hollow_test::PerformanceShop;
using Log = std::vector<std::string>;

TEST(PerformanceShop, ASubGroupThatNamesNoPerformanceListsAtTheTop)
{
    PerformanceShop shop;
    const auto& clowns = *shop.shop->buttons().at("clowns")->button;
    const auto& zebras = *shop.shop->buttons().at("zebras")->button;
    EXPECT_TRUE(zebras.visible());
    EXPECT_GT(zebras.position().y, clowns.position().y);
}

TEST(PerformanceShop, SelectsTheRememberedOrTheFirstPerformance)
{
    PerformanceShop shop;
    EXPECT_EQ(shop.shop->buttons().size(), 3u);
    EXPECT_EQ(shop.shop->selected_item_name(), "clowns");
    EXPECT_FLOAT_EQ(shop.shop->selected_item_price(), 7);
    shop.shop->on_select("lions");
    EXPECT_FLOAT_EQ(shop.shop->selected_item_price(), 20);
    // The catalogue remembers the choice for the next visit.
    shop.window.remove_tab("performances");
    shop.make_shop();
    EXPECT_EQ(shop.shop->selected_item_name(), "lions");
    // A name the catalogue lacks is selected but has no price.
    shop.shop->on_select("tigers");
    EXPECT_FLOAT_EQ(shop.shop->selected_item_price(), 0);
}

struct WatchCase
{
    const char* name;
    float money, time_units;
    Log log;
    float money_after, time_after, morale_after;
};

TEST(PerformanceShop, WatchesInTheOrderTheInterfaceAndTheTasksExpect)
{
    const Log watched = {"message:Viewed",
                         "animation:circus",
                         "get_stat_param_effect:morale",
                         "spend_stat_param_effect:time_units:2",
                         "money_spent:big_top:7",
                         "performance_viewed:circus:clowns"};
    auto after = [](Log head, const Log& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const WatchCase cases[] = {
        {"plain", 100, 50, after({"stat:buy&name=clowns"}, watched), 93, 48, 13},
        // Money equal to the price is enough.
        {"exact money", 7, 50, after({"stat:buy&name=clowns"}, watched), 0, 48, 13},
        // Two time units for one: a new day, the shortfall taken from it.
        {"new day", 100, 1, after({"stat:buy&name=clowns", "new_day"}, watched), 93, 99, 13},
        // Refused for money; the new day stays.
        {"short money",
         6,
         1,
         {"stat:buy&name=clowns", "new_day", "message_path:root/common/@not_enough_money", "no_money_help"},
         6,
         100,
         10},
    };
    for (const WatchCase& c : cases) {
        PerformanceShop shop;
        shop.hero().params.money = c.money;
        shop.hero().params.time_units = c.time_units;
        shop.take_log();
        shop.shop->on_buy();
        EXPECT_EQ(shop.take_log(), c.log) << c.name;
        EXPECT_FLOAT_EQ(shop.hero().params.money, c.money_after) << c.name;
        EXPECT_FLOAT_EQ(shop.hero().params.time_units, c.time_after) << c.name;
        EXPECT_FLOAT_EQ(shop.hero().params.morale, c.morale_after) << c.name;
    }
}

TEST(PerformanceShop, TooLittleTimeEvenAfterANewDayShowsTheGoSleepButton)
{
    PerformanceShop shop;
    shop.hero().params.max_time_units = 1;
    shop.hero().params.time_units = 0.5f;
    shop.take_log();
    shop.shop->on_buy();
    EXPECT_EQ(shop.take_log(), (Log{"stat:buy&name=clowns", "new_day", "message:No time", "go_sleep"}));
    EXPECT_FLOAT_EQ(shop.hero().params.money, 100);
}

TEST(PerformanceShop, RewardsComeOnlyAtTheirCountsOnceADay)
{
    PerformanceShop shop;
    std::vector<float> charm;
    std::vector<float> spell;
    std::vector<bool> box;
    for (int day = 0; day < 2; ++day) {
        if (day == 1) {
            shop.town.send(orvel::kiln_game::logic::BaseAction(orvel::kiln_game::logic::ActionId("new_day")));
            shop.town.scene->spells->learn_progress["fun"]["laugh"] = 0;
        }
        for (int watch = 0; watch < 4; ++watch) {
            shop.take_log();
            shop.shop->on_buy();
            const Log log = shop.take_log();
            // The spell is taught without "spell_learned": a task waiting
            // for that spell does not complete from a performance.
            EXPECT_EQ(std::count(log.begin(), log.end(), "spell_learned"), 0);
            box.push_back(std::count(log.begin(), log.end(), "attach_control:2") == 1);
            charm.push_back(shop.hero().skill_value("art"));
            spell.push_back(shop.spell_progress());
        }
    }
    // Skill points at the second watch of each day, the spell at the third.
    EXPECT_EQ(box, (std::vector<bool>{false, true, false, false, false, true, false, false}));
    EXPECT_EQ(charm, (std::vector<float>{0, 2, 2, 2, 2, 4, 4, 4}));
    EXPECT_EQ(spell, (std::vector<float>{-1, -1, 10, 10, 0, 0, 10, 10}));
}

TEST(PerformanceShop, ZeroCountsNeverReward)
{
    PerformanceShop shop(R"(learn_spell_views_count="0" skill_views_count="0")");
    shop.shop->on_buy();
    shop.shop->on_buy();
    EXPECT_FLOAT_EQ(shop.hero().skill_value("art"), 0);
    EXPECT_FLOAT_EQ(shop.spell_progress(), -1);
}

TEST(PerformanceShop, SkillPointsStopAtTheMaximumButTheMessageSaysTheConfiguredValue)
{
    PerformanceShop shop(R"(learn_spell_views_count="9" skill_views_count="1")");
    shop.hero().set_skill_value("art", 9);
    shop.shop->on_buy();
    EXPECT_FLOAT_EQ(shop.hero().skill_value("art"), 10);
    ASSERT_TRUE(shop.shop->message_box());
}

} // namespace
