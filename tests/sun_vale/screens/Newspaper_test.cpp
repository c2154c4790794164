// The newspaper office: subscriptions, the page that slides in and out, and
// the day's news on the page.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/hud/NewsControl.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/NewsPaperScreenControl.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Checks the newspaper office panel and the page of news it opens, against a town built in memory.
// The office tests press the panel's buttons by calling its methods, answer the message box
// through the box's own callbacks, and step on_update so that the closing takes effect. The page
// tests leave the panel out: they build a NewsControl straight on the scene and compare its text
// with the strings below. In both groups the texts are registered before the control is built.
const char* const news_texts = R"(<root>
    <common news_subscribed="Subscribed" not_enough_money="No money" back="Back"/>
    <messages subscribe_news="Pay %price%?" news_subscribed="Already"/>
    <food_names soup="Soup"/>
    <discounts mill="Sale %discount%">
        <free_food mill="Free %food_name%"/>
        <visit_morale_bonus mill="Morale"/>
        <visit_time_units_bonus mill="Time"/>
        <visit_magic_units_bonus mill="Magic"/>
        <visit_dayly_speed_k_bonus mill="Speed"/>
    </discounts>
</root>)";

struct NewsOffice
{
    explicit NewsOffice(const std::string& discounts = "") : town("", "", discounts)
    {
        // The body runs after all members are built, so the panel already exists when discounts
        // are switched on here. The tests therefore call on_subscribe_button directly and don't
        // rely on what the panel read at construction.
        town.update();
        town.hero->set_skill_max("charm", 100);
        // The money checks expect the full price of 10 with charm at 0; another value here could
        // shift the sums.
        town.hero->set_skill_value("charm", 0);
        town.discounts->enabled = true;
        town.discounts->first_subscribe_bonus = 3;
        town.discounts->subscribe_price = 10;
    }
    // Opens the box, answers it and lets the panel drop it. A failed ASSERT leaves only this
    // helper, so the calling test carries on with its own checks.
    void subscribe(bool yes)
    {
        panel->on_subscribe_button();
        ASSERT_TRUE(panel->message_box());
        const auto button = panel->message_box()->button(yes ? "yes" : "no");
        ASSERT_TRUE(button);
        button->callback()();
        // The callback alone doesn't finish the job: the tests look for the box to be gone only
        // after this update.
        panel->on_update(0.1f);
    }

    // Members are built from top to bottom and destroyed in reverse. The panel holds a raw pointer
    // to the scene, so the town must stay above it, and the design must be registered before the
    // panel is made.
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{"<root/>", news_texts};
    boost::shared_ptr<sv::NewsPaperScreenControl> panel =
        boost::make_shared<sv::NewsPaperScreenControl>(town.scene.get());
    sun_vale_test::RecordingHost host;
};

} // namespace

TEST(NewspaperOffice, AFirstSubscriptionAddsItsBonusDays)
{
    NewsOffice office;
    office.host.bind(*office.panel);
    EXPECT_EQ(office.panel->building_name(), "gazeta");
    office.town.scene->days = 10;
    office.town.hero->params.money = 10;
    office.subscribe(true);
    // Day 10 plus a 7-day term plus the 3 bonus days gives 20.
    EXPECT_EQ(office.town.discounts->subscribed_until, 20);
    EXPECT_FLOAT_EQ(office.town.hero->params.money, 0.0f) << "exactly the price subscribes";
    EXPECT_EQ(office.town.count("money_spent"), 1u);
    EXPECT_EQ(office.host.messages.back(), L"Subscribed");
    // Back is switched off while the box is open and on again once it has gone.
    EXPECT_EQ(office.host.back_states, (std::vector<bool>{false, true}));
    EXPECT_FALSE(office.panel->message_box());

    // Within the subscription only the "ok" box opens.
    for (int day : {10, 20}) {
        // Day 20 equals subscribed_until and still counts as subscribed, so the last day is
        // inclusive; on day 21 the office sells again.
        office.town.scene->days = day;
        office.panel->on_subscribe_button();
        ASSERT_TRUE(office.panel->message_box());
        EXPECT_TRUE(office.panel->message_box()->button("ok")) << day;
        EXPECT_FALSE(office.panel->message_box()->button("yes")) << day;
        office.panel->message_box()->button("ok")->callback()();
        office.panel->on_update(0.1f);
    }

    // A later subscription gets no bonus.
    office.town.scene->days = 21;
    office.town.hero->params.money = 100;
    office.subscribe(true);
    // Day 21 plus 7 is 28; with the bonus it would have been 31.
    EXPECT_EQ(office.town.discounts->subscribed_until, 28);
    EXPECT_FLOAT_EQ(office.town.hero->params.money, 90.0f);
}

TEST(NewspaperOffice, TooLittleMoneyOrNoChangesNothing)
{
    NewsOffice office;
    office.host.bind(*office.panel);
    office.town.scene->days = 4;
    office.town.hero->params.money = 9;
    office.subscribe(true);
    // -1 is the value before any subscription, so a refused purchase must leave it as it was.
    EXPECT_EQ(office.town.discounts->subscribed_until, -1);
    EXPECT_FLOAT_EQ(office.town.hero->params.money, 9.0f);
    EXPECT_EQ(office.host.messages.back(), L"No money");
    // With 50 the hero could pay, so only the "no" answer can stop the purchase here.
    office.town.hero->params.money = 50;
    office.subscribe(false);
    EXPECT_EQ(office.town.discounts->subscribed_until, -1);
    EXPECT_EQ(office.town.count("money_spent"), 0u);
}

TEST(NewspaperOffice, WithoutAHostTheOfficeStillWorks)
{
    NewsOffice office;
    office.town.scene->days = 1;
    office.town.hero->params.money = 10;
    EXPECT_NO_THROW(office.subscribe(true));
    // Day 1 plus 7 plus the bonus of 3.
    EXPECT_EQ(office.town.discounts->subscribed_until, 11);
}

TEST(NewspaperOffice, ThePageSlidesInAndIsTakenAwayOnceClosed)
{
    NewsOffice office;
    office.host.bind(*office.panel);
    office.panel->on_read_news_button();
    ASSERT_EQ(office.town.makers->news.size(), 1u);
    EXPECT_EQ(office.town.makers->news_paths.front(), sv::game_screen_path("news_paper") + "/news_screen");
    EXPECT_EQ(office.host.back_states, (std::vector<bool>{false}));
    // Five half-second steps give the page time to slide in; it must still be there afterwards,
    // since nothing has closed it.
    for (int i = 0; i < 5; ++i)
        office.panel->on_update(0.5f);
    EXPECT_TRUE(office.panel->page());
    office.town.makers->news.front()->closed = true;
    // The page outlives its closed flag while it slides out. The loop stops as soon as it is gone,
    // and the limit of 20 steps keeps a stuck page from hanging the test.
    for (int i = 0; i < 20 && office.panel->page(); ++i)
        office.panel->on_update(0.5f);
    EXPECT_FALSE(office.panel->page());
    EXPECT_EQ(office.host.back_states, (std::vector<bool>{false, true}));
}

TEST(NewspaperOffice, WithDiscountsOffOnlyReadingIsOffered)
{
    // A plain HeroTown is used because NewsOffice would switch discounts on.
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{"<root/>", news_texts};
    sv::NewsPaperScreenControl panel(town.scene.get());
    ASSERT_TRUE(panel.read_news_button());
    EXPECT_TRUE(panel.read_news_button()->visible());
    EXPECT_FALSE(panel.subscribe_news_button()->visible());
}

TEST(NewspaperPage, PicksTheNewsByTheRuleOrder)
{
    struct Case
    {
        const char* record;
        const wchar_t* text;
        bool sales;
    };
    // Each of the first four records also carries a bonus of lower rank, so its text shows which
    // rule wins: food, morale, time, magic, speed, then the plain discount. A discount of 0.125 is
    // 12.5 percent and shows as 13. Sales are shown for free food and for a discount above zero,
    // but not for a discount of 0.
    const Case cases[] = {
        {R"(free_food="soup" visit_morale_bonus="5" discount="0.2")", L"Free Soup", true},
        {R"(visit_morale_bonus="5" time_units_bonus="3")", L"Morale", false},
        {R"(time_units_bonus="3" magic_units_bonus="4")", L"Time", false},
        {R"(magic_units_bonus="4" dayly_speed_k="1.5")", L"Magic", false},
        {R"(dayly_speed_k="1.5")", L"Speed", false},
        {R"(discount="0.125")", L"Sale 13", true},
        {R"(discount="0")", L"Sale 0", false},
    };
    for (const Case& c : cases) {
        // One place with probability 1 leaves the day's draw no other choice than the mill, whose
        // name also keys the texts.
        sun_vale_test::HeroTown town("", "",
                                     std::string(R"(<discounts discounts="d"><d place="mill" probability="1" )") +
                                         c.record + "/></discounts>");
        sun_vale_test::ScreensDesign design{"<root/>", news_texts};
        town.update();
        town.custom("enable_discounts", {{"enable", "true"}});
        sv::NewsControl page(*town.scene, sv::game_screen_path("news_paper") + "/news_screen",
                             "common_property_manager_id");
        EXPECT_EQ(page.news_text(), c.text) << c.record;
        EXPECT_EQ(page.shows_sales(), c.sales) << c.record;
        EXPECT_FALSE(page.is_closed());
        page.exit_button()->callback()();
        EXPECT_TRUE(page.is_closed());
    }
}

TEST(NewspaperPage, ADayWithoutADiscountShowsNoNews)
{
    // No discount record: the day's discount names no place.
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{"<root/>", news_texts};
    town.update();
    sv::NewsControl page(*town.scene, sv::game_screen_path("news_paper") + "/news_screen",
                         "common_property_manager_id");
    EXPECT_EQ(page.news_text(), L"");
    EXPECT_FALSE(page.news_image());
    EXPECT_FALSE(page.shows_sales());
}

TEST(NewspaperPage, EscapeClosesIt)
{
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{"<root/>", news_texts};
    town.update();
    sv::NewsControl page(*town.scene, sv::game_screen_path("news_paper") + "/news_screen",
                         "common_property_manager_id");
    orvel::kiln::Input input;
    // Enter (13) is accepted by the page and yet doesn't close it; Escape is 27.
    EXPECT_TRUE(bool(page.accepts(orvel::kiln::KeyPressEvent(input, 13))));
    page.handle(orvel::kiln::KeyPressEvent(input, 13));
    EXPECT_FALSE(page.is_closed()) << "only Escape closes the page";
    EXPECT_TRUE(bool(page.handle(orvel::kiln::KeyPressEvent(input, 27))));
    EXPECT_TRUE(page.is_closed());
}
