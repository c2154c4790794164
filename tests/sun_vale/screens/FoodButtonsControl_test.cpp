// The food shop: the eaten rule with the eat-food task exception, the free
// meal, time units and money, the order of its actions, the HUD preview,
// and the panel opened through the factory and bought from by clicks.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/screens/FoodButtonsControl.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TaskFactory.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Buying tests compare against the values here, so tasty, relaxy, already_eaten and the two
// refusals are kept distinct: the last message alone tells which branch buy() took.
const char* const food_shop_texts = R"(<root>
    <common already_eaten="Eaten" not_enough_money="No money" not_enough_time_units="No time"
            tasty="Tasty" relaxy="Relaxy" price="$%price%" price_text="Price %price%" food_desc="+%morale%"/>
    <food_names soup="Soup" tea="Tea" cards="Cards"/>
    <food_button_names tea="T"/>
    <messages free_food="Free %food_name%"/>
</root>)";

// The layout test derives its numbers from this fragment: two columns, a gap of 2 across and 3
// down, and a first button at (10, 20). Changing one of them means recomputing the expected
// positions and content size.
const char* const food_shop_design = R"(<root><gui><game_screens><food cols="2" button_offset="2; 3">
    <panel first_position="10; 20" position="0; 0" dimensions="300; 200"/>
    <button><back normal_image="taverna" active_image="taverna" selected_image="taverna"/></button>
    <button_not_food><back normal_image="mill"/></button_not_food>
</food></game_screens></gui></root>)";

// Cards carry food="false", which gives the tests a pastime beside two meals. The group named
// empty is declared with no foods for the test without buttons, and eat_food_2 names a group other
// than taverna, so it must not help there.
const char* const food_shop_catalogue = R"(
    <foods groups="taverna; empty"><taverna foods="soup; tea; cards">
        <soup price="5" time="5" morale="10"/>
        <tea price="2" time="1" morale="1"/>
        <cards price="3" time="2" morale="4" food="false"/>
    </taverna><empty foods=""/></foods>
    <tasks><set1><tasks>
        <eat_food food_group="taverna" food_name="tea"/>
        <eat_food_2 food_group="bakery"/>
    </tasks></set1></tasks>)";

// Stands in for the scene's task list, with the vector left public so that a test can put open
// tasks in directly.
class FoodShopTasks : public sv::TasksSceneObject
{
public:
    // Hands out the live vector by reference, so a task pushed after the panel was built is still
    // seen by the next purchase.
    const TaskList& current_tasks() const override { return tasks; }
    TaskList tasks;
};

// Members are built in declaration order and destroyed in reverse. The panel is given a raw
// pointer to the town's scene, so the town stays declared before it and outlives it.
struct FoodShop
{
    // The extra text is appended to the catalogue as it stands, so it has to be a complete sibling
    // element such as a discounts block, or empty.
    explicit FoodShop(const std::string& discounts = "")
        : town("", "", std::string(food_shop_catalogue) + discounts)
    {
        town.scene->add_object(foods);
        town.scene->add_object(tasks);
        // Both objects join the scene before this update, and the hero's numbers are set after it,
        // so the tests start from the values below whatever the update does to the hero.
        town.update();
        town.hero->set_skill_max("charm", 100);
        // With charm at zero the tests expect the catalogue's prices in full: soup at 5 takes 100
        // money down to 95.
        town.hero->set_skill_value("charm", 0);
        town.hero->params.money = 100;
        town.hero->params.time_units = 50;
        town.hero->params.morale = 10;
        // Just these five ids are recorded, so the exact comparisons of actions in the tests say
        // nothing about other actions the shop may send.
        sun_vale_test::record_actions(town.running.session->dispatcher(),
                                      {"get_stat_param_effect", "spend_stat_param_effect", "money_spent",
                                       "food_eaten", "relaxed"},
                                      actions);
        // The panel has its buttons as soon as it is constructed, as the layout test reads them
        // without an update. The foods must therefore be in the scene by now.
        panel = boost::make_shared<sv::FoodButtonsControl>("taverna", town.scene.get());
        host.bind(*panel);
    }
    // A failed ASSERT returns from this helper, not from the test that called it, and leaves both
    // the list and the scene without the task.
    void add_task(const std::string& name)
    {
        auto task = sv::create_task(name, "set1");
        ASSERT_TRUE(task) << name;
        tasks->tasks.push_back(task);
        // The same object goes into the list and the scene, so completing it through one is
        // visible through the other.
        town.scene->add_object(task);
    }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{food_shop_design, food_shop_texts};
    boost::shared_ptr<sv::FoodsSceneObject> foods = boost::make_shared<sv::FoodsSceneObject>();
    boost::shared_ptr<FoodShopTasks> tasks = boost::make_shared<FoodShopTasks>();
    std::vector<std::string> actions;
    boost::shared_ptr<sv::FoodButtonsControl> panel;
    sun_vale_test::RecordingHost host;
};

using FoodActions = std::vector<std::string>;

} // namespace

// Runs buy() over a table of starting states. It pins three things at once: the hero's numbers
// afterwards, the last message with the count of sleep offers, and the exact order of the recorded
// actions.
TEST(FoodShop, BuysFoodAndPastimesInTheirOrder)
{
    struct Case
    {
        const char* item;
        // Starting values, written over the fixture's defaults before the purchase. The matching
        // _after fields hold the absolute results, not the differences.
        float money, time_units, morale;
        bool ate_before;
        float money_after, time_after, morale_after;
        bool ate_after;
        const wchar_t* message;
        // Counts offers to sleep, which come both with a purchase that runs short of time and with
        // one refused for having none.
        int sleeps;
        FoodActions actions;
    };
    // The first row traces as 100 - 5 = 95 money, 50 - 5 = 45 time units and 10 + 10 = 20 morale.
    // The cards row starts with the meal already eaten and still succeeds, since the eaten rule
    // does not hold for a pastime.
    const Case cases[] = {
        {"soup", 100, 50, 10, false, 95, 45, 20, true, L"Tasty", 0,
         {"get_stat_param_effect", "spend_stat_param_effect", "money_spent", "food_eaten"}},
        {"cards", 100, 50, 10, true, 97, 48, 14, true, L"Relaxy", 0,
         {"get_stat_param_effect", "spend_stat_param_effect", "money_spent", "relaxed"}},
        // Morale at its top: no gain announced, and it stays at the top.
        {"tea", 10, 50, 100, false, 8, 49, 100, true, L"Tasty", 0,
         {"spend_stat_param_effect", "money_spent", "food_eaten"}},
        // Three time units for a cost of five: sleep is offered, the meal goes on.
        {"soup", 100, 3, 10, false, 95, 0, 20, true, L"Tasty", 1,
         {"get_stat_param_effect", "spend_stat_param_effect", "money_spent", "food_eaten"}},
        // No time units at all, or fewer than none: the offer and a refusal.
        {"soup", 100, 0, 10, false, 100, 0, 10, false, L"No time", 1, {}},
        {"soup", 100, -2, 10, false, 100, -2, 10, false, L"No time", 1, {}},
        {"cards", 100, -0.5f, 10, false, 100, -0.5f, 10, false, L"No time", 1, {}},
        // Exactly the price is enough.
        {"soup", 5, 50, 10, false, 0, 45, 20, true, L"Tasty", 0,
         {"get_stat_param_effect", "spend_stat_param_effect", "money_spent", "food_eaten"}},
        {"soup", 4.5f, 50, 10, false, 4.5f, 50, 10, false, L"No money", 0, {}},
        // Already eaten, no task asks for more.
        {"soup", 100, 50, 10, true, 100, 50, 10, true, L"Eaten", 0, {}},
    };
    // A fresh shop for each row keeps messages, sleep offers and recorded actions from running
    // over into the next one.
    for (const Case& c : cases) {
        FoodShop shop;
        auto& hero = *shop.town.hero;
        // These are written after the panel was built, so the table also relies on buy() reading
        // the hero's current values.
        hero.params.money = c.money;
        hero.params.time_units = c.time_units;
        hero.params.morale = c.morale;
        hero.params.ate_today = c.ate_before;
        shop.panel->buy(c.item);
        SCOPED_TRACE(std::string(c.item) + " money " + std::to_string(c.money));
        EXPECT_FLOAT_EQ(hero.params.money, c.money_after);
        EXPECT_FLOAT_EQ(hero.params.time_units, c.time_after);
        EXPECT_FLOAT_EQ(hero.params.morale, c.morale_after);
        EXPECT_EQ(hero.params.ate_today, c.ate_after);
        // Calling back() on an empty vector is undefined, so this stops the test first.
        ASSERT_FALSE(shop.host.messages.empty());
        EXPECT_EQ(shop.host.messages.back(), c.message);
        EXPECT_EQ(shop.host.sleeps, c.sleeps);
        // For a refused purchase the expected list is empty: none of the recorded actions may be
        // sent, not even ahead of the refusal.
        EXPECT_EQ(shop.actions, c.actions);
    }
}

// The hero has already eaten in each row, so a purchase can succeed only through the open task,
// which must match both the group and the food.
TEST(FoodShop, AnOpenEatFoodTaskLiftsTheEatenRuleForItsFood)
{
    struct Case
    {
        const char* task;
        const char* item;
        bool bought;
    };
    const Case cases[] = {
        {"eat_food", "tea", true},     // this group and this food
        {"eat_food", "soup", false},   // another food
        {"eat_food_2", "tea", false},  // another group
        {nullptr, "tea", false},       // no task
    };
    for (const Case& c : cases) {
        FoodShop shop;
        if (c.task)
            shop.add_task(c.task);
        shop.town.hero->params.ate_today = true;
        shop.panel->buy(c.item);
        // Success is read from the money: tea brings 100 down to 98, while a refusal leaves it at
        // 100.
        EXPECT_EQ(shop.town.hero->params.money < 100, c.bought) << (c.task ? c.task : "none") << " " << c.item;
        EXPECT_EQ(shop.host.messages.back(), c.bought ? L"Tasty" : L"Eaten");
    }
    // A completed task lifts nothing.
    FoodShop shop;
    shop.add_task("eat_food");
    // This purchase completes the task and marks the day's meal as eaten, so the next one meets
    // the eaten rule with no open task to lift it.
    shop.panel->buy("tea");
    EXPECT_TRUE(shop.tasks->tasks.front()->is_complete());
    shop.panel->buy("tea");
    EXPECT_EQ(shop.host.messages.back(), L"Eaten");
}

// Follows one free soup through a refusal, a successful claim and a later paid meal, all in the
// same shop, so the recorded actions accumulate.
TEST(FoodShop, TheFreeMealIsClaimedOnlyWhenItGoesThroughAndSpendsNoMoney)
{
    const std::string discounts = R"(<discounts discounts="d"><d place="taverna" probability="1" free_food="soup"/></discounts>)";
    FoodShop shop(discounts);
    // The discount in the catalogue is switched on by this event, sent before the first purchase.
    shop.town.custom("enable_discounts", {{"enable", "true"}});
    auto& hero = *shop.town.hero;
    // Refused for time: the free meal stays for later.
    hero.params.time_units = 0;
    // Zero time units cause the refusal. The bonus must stay unused and no box may announce a free
    // meal that was not served.
    shop.panel->buy("soup");
    EXPECT_FALSE(shop.town.discounts->bonus_used);
    EXPECT_FALSE(shop.panel->message_box());
    hero.params.time_units = 50;
    hero.params.money = 0;
    // With no money at all, a soup charged at 5 would be refused, so going through proves that the
    // price was dropped.
    shop.panel->buy("soup");
    EXPECT_TRUE(shop.town.discounts->bonus_used);
    EXPECT_FLOAT_EQ(hero.params.money, 0.0f);
    ASSERT_TRUE(shop.panel->message_box());
    // The list still spans the refused attempt, so the exact match also shows that the refusal
    // reported nothing.
    EXPECT_EQ(shop.actions, (FoodActions{"get_stat_param_effect", "spend_stat_param_effect", "food_eaten"}))
        << "a free meal reports no money spent";
    shop.panel->message_box()->button("ok")->callback()();
    // An update runs between the press and the check, so the test holds that the box is gone by
    // then, not that the press itself removes it.
    shop.panel->on_update(0.1f);
    EXPECT_FALSE(shop.panel->message_box());
    // The second meal of the day pays.
    hero.params.ate_today = false;
    hero.params.money = 10;
    // The bonus is used up, so soup costs its full 5 and 10 becomes 5.
    shop.panel->buy("soup");
    EXPECT_FLOAT_EQ(hero.params.money, 5.0f);
    EXPECT_EQ(shop.actions.back(), "food_eaten");
    EXPECT_EQ(shop.actions[shop.actions.size() - 2], "money_spent");
}

TEST(FoodShop, LaysItsButtonsOutInTheGridAndPreviewsTheHud)
{
    FoodShop shop;
    ASSERT_EQ(shop.panel->buttons().size(), 3u);
    EXPECT_EQ(shop.panel->building_name(), "taverna");
    // Cells of 8 x 8 (the back picture), two columns, offset (2, 3).
    const orvel::math::Point2<int> expected[] = {{10, 20}, {20, 20}, {10, 31}};
    // The second button sits at 10 + 8 + 2 = 20 across. The third wraps to the next row, at 20 + 8
    // + 3 = 31 down.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(shop.panel->buttons()[i]->button->position(), expected[i]) << i;
    // The right edge is 20 + 8 = 28 and the bottom edge 31 + 8 = 39. The first position is then
    // added once more as the closing margin.
    EXPECT_EQ(shop.panel->content().dimensions().width, 28 + 10);
    EXPECT_EQ(shop.panel->content().dimensions().height, 39 + 20);

    shop.town.hero->params.time_units = 3;
    shop.town.hero->params.morale = 95;
    // The preview is limited as the purchase is: 3 - 5 stops at 0, and 95 + 10 stops at the hero's
    // effective maximum.
    shop.panel->show_preview(*shop.foods->find_item("taverna", "soup"));
    EXPECT_FLOAT_EQ(shop.town.hud().previews.at("time_units"), 0.0f);
    EXPECT_FLOAT_EQ(shop.town.hud().previews.at("morale"), shop.town.hero->effective_max_morale());
    // Values from the first preview would otherwise remain and hide whether the next call adds
    // any.
    shop.town.hud().previews.clear();
    shop.town.hero->params.ate_today = true;
    shop.panel->show_preview(*shop.foods->find_item("taverna", "soup"));
    EXPECT_TRUE(shop.town.hud().previews.empty()) << "no preview of food the hero may not eat";
    // Cards are a pastime, so the eaten rule does not suppress their preview.
    shop.panel->show_preview(*shop.foods->find_item("taverna", "cards"));
    EXPECT_FALSE(shop.town.hud().previews.empty());
}

TEST(FoodShop, AGroupWithoutItemsBuildsNoButtons)
{
    FoodShop shop;
    // With no buttons the content shrinks to the closing margin alone, 0 + 10 by 0 + 20. Asking
    // for an item the group lacks must be harmless as well.
    sv::FoodButtonsControl empty("empty", shop.town.scene.get());
    EXPECT_TRUE(empty.buttons().empty());
    EXPECT_EQ(empty.content().dimensions().width, 10);
    EXPECT_EQ(empty.content().dimensions().height, 20);
    EXPECT_NO_THROW(empty.buy("soup"));
}

// Covers the route from the factory to a purchase by mouse, where the other tests call buy()
// directly.
TEST(FoodShop, OpensThroughTheFactoryAndBuysByClicks)
{
    FoodShop shop;
    sv::SNBuildingScreensFactory factory;
    const auto screen = boost::dynamic_pointer_cast<sv::MainBuildingScreenControl>(
        factory.create_building_screen("foods", "taverna", shop.town.scene.get(), false, 0));
    ASSERT_TRUE(screen);
    const auto panel = boost::dynamic_pointer_cast<sv::FoodButtonsControl>(screen->panel());
    ASSERT_TRUE(panel);
    // Where the host slides it in, on a screen covering the window.
    screen->set_position({0, 0});
    screen->set_dimensions({1024, 768});
    panel->set_position({0, 0});
    panel->set_dimensions({400, 300});
    // The factory made a panel of its own, separate from the fixture's bound one, so its messages
    // are forwarded to the same recorder by hand.
    panel->message_callback = [&shop](const std::wstring& text) { shop.host.messages.push_back(text); };
    ASSERT_EQ(panel->buttons().size(), 3u);
    orvel::kiln::Control* tea = panel->buttons()[1]->button.get();
    const orvel::math::Point2<int> at = tea->absolute_position();
    orvel::kiln::Input input;
    // Two pixels inside the button's corner, well within its 8 x 8 picture. The same input serves
    // the move, the press and the release.
    input.set_cursor_position(at.x + 2, at.y + 2);
    // Offers an event to the button first and then to the panel behind it. The first control to
    // take it is recorded as its handler, and the panel is still asked whether it accepts an event
    // already handled.
    const auto deliver = [&](const orvel::kiln::events::Event& event) {
        for (orvel::kiln::Control* control : {tea, static_cast<orvel::kiln::Control*>(panel.get())})
            if (control->accepts_event(event) && control->handle_event(event) && !event.handled())
                event.set_handled(orvel::kiln::control_id(control));
    };
    deliver(orvel::kiln::PositionEvent(input, {1, 1}));
    EXPECT_EQ(panel->hovered_name(), "tea");
    // Hovering alone shows the cost: 50 time units less 1 for tea.
    EXPECT_FLOAT_EQ(shop.town.hud().previews.at("time_units"), 49.0f);
    // The purchase is checked after the whole press and release pair, so both events have to reach
    // the controls.
    deliver(orvel::kiln::SelectPressEvent(input));
    deliver(orvel::kiln::SelectReleaseEvent(input));
    EXPECT_FLOAT_EQ(shop.town.hero->params.money, 98.0f);
    EXPECT_EQ(shop.actions.back(), "food_eaten");
    EXPECT_EQ(shop.host.messages.back(), L"Tasty");
    EXPECT_FALSE(panel->info_tooltip()) << "a press hides the tooltip while the cursor stays";
}
