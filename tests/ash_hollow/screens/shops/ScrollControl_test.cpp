// The paper-scroll window over real design and picture files: tabs added,
// selected and removed, the tooltip zone, the paper rows and the rolls'
// time by scroll position, the scroll bar by page, the exit button.
#include "ash_hollow/screens/shops/ScrollControl.h"

#include "ShopsTestSupport.h"

#include "a3d/AnimationRender.h"
#include "orvel_kiln_gui/widgets/WinPushButton.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::CountingPage;

// The figures the tests compute with: the panel shows 260 by 100 of a page, the rolls run 0.1 per
// unit of scrolling, and the lower roll stands 30 above the bottom. The tab places are handed out
// in the order of adding, not by tab name.
const char* const window_design = R"(<root><gui><game_screens><main_scroll
        scroll_down_bottom_offset="30" tooltip_zone_position="10; 20" tooltip_zone_dimensions="200; 40">
    <back position="0; 0" dimensions="300; 150"/>
    <content_panel position="20; 10" dimensions="260; 100"/>
    <front position="0; 0" dimensions="300; 150" anim_time_per_scroll="0.1" shadow_up_offset="0; 5"/>
    <scrollbar position="280; 0" dimensions="16; 150"/>
    <exit position="270; 0"><icon/></exit>
    <tabs><tab_1 position="0; 160"/><tab_2 position="60; 160"/><tab_3 position="120; 160"/></tabs>
    <tab_button><icon/><icon-checked/></tab_button>
</main_scroll></game_screens></gui></root>)";

const char* const window_texts =
    R"(<root><scroll_control_tabs><tooltips foods="Food" goods="Goods"/></scroll_control_tabs></root>)";

// Each entry is a path, a width and a height. The paper's height of 100 is the step between the
// paper rows. Only foods and goods have button pictures, so tabs under other names get a plain
// button.
const std::vector<ash_hollow_test::ShopScene::Picture> window_pictures = {
    {"gui/interface/scroll/main_paper", 4, 100},
    {"gui/interface/scroll/shadow_up", 4, 4},
    {"gui/interface/scroll/buttons/foods_normal", 40, 20},
    {"gui/interface/scroll/buttons/goods_normal", 40, 20},
};

// A folder holding an animation lists nothing else, so the rolls come
// without the pictures of their folder.
struct Window
{
    // The rolls flag chooses between two exclusive setups: pictures without an animation, or the
    // roll animation without pictures. A window with rolls therefore has no paper and no tab
    // button pictures. Each test passes a folder name of its own.
    explicit Window(const std::string& folder, bool rolls = false)
        : shop(folder, rolls ? std::vector<ash_hollow_test::ShopScene::Picture>() : window_pictures,
               rolls ? std::vector<std::string>{"gui/interface/scroll/scroll_up"}
                     : std::vector<std::string>())
    {
        window = boost::make_shared<ah::ScrollControl>(&host, shop.resources);
        window->init("root/gui/game_screens/main_scroll", "common_property_manager_id");
        window->set_dimensions({300, 150});
    }
    // scroll_bar is the page's own wish for a scroll bar. The default height of 300 against a view
    // of 100 leaves 200 to scroll. The page is sized before it is added.
    boost::shared_ptr<CountingPage> add(const std::string& name, bool scroll_bar = true, int height = 300)
    {
        auto page = boost::make_shared<CountingPage>(scroll_bar);
        page->set_dimensions({200, height});
        window->add_tab(name, page);
        return page;
    }

    // The resources, the design and the host are declared before the window because it is made
    // from them, and so it is also the first to be destroyed.
    ash_hollow_test::ShopScene shop;
    sun_vale_test::ScreensDesign design{window_design, window_texts};
    std::vector<std::string> log;
    ash_hollow_test::RecordingHost host{log};
    boost::shared_ptr<ah::ScrollControl> window;
};

TEST(ScrollControl, AnAddedTabShowsNothingUntilSelectedThenOpensWithItsButtonSelected)
{
    Window scroll("ah_scroll_select");
    const auto foods = scroll.add("foods");
    // Adding gives the page its link to the window but no parent. Only selecting puts it into the
    // content panel.
    EXPECT_EQ(foods->scroll_control, scroll.window.get());
    EXPECT_EQ(foods->parent(), nullptr);
    EXPECT_EQ(scroll.window->current_tab(), "");
    scroll.window->select_tab("foods");
    EXPECT_EQ(foods->parent(), scroll.window->content_panel());
    EXPECT_EQ(foods->opened, 1);
    EXPECT_EQ(scroll.log, (std::vector<std::string>{"tab_selected:foods"}));
    // A cast to a reference throws when the button is of another kind, so this line also proves
    // that the pictures were found and no plain button was made.
    const auto& button =
        dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots&>(*scroll.window->tabs().at("foods")->button);
    EXPECT_TRUE(button.is_selected());
    EXPECT_EQ(button.spot_count(), 2u);
    EXPECT_EQ(button.position(), (orvel::math::Point2<int>{0, 160}));
    // Selecting it again touches nothing.
    scroll.window->scroll_to(40);
    scroll.window->select_tab("foods");
    EXPECT_EQ(foods->opened, 1);
    // The position tells the two cases apart: a real switch of tabs puts it back to 0, so 40 shows
    // that selecting the current tab did nothing.
    EXPECT_EQ(scroll.window->scroll_position(), 40);
    EXPECT_EQ(scroll.log.size(), 1u);
}

// Only the page is cut to the panel: a tab button below it, within the
// window, is hit, while the scroll bar hears the point is not over the page.
TEST(ScrollControl, AButtonOutsideThePageIsHitWithinTheWindow)
{
    Window scroll("ah_scroll_tab_hit");
    // The tab buttons stand at y 160, below the usual window height of 150, so the window has to
    // be taller for the button to lie within it.
    scroll.window->set_dimensions({300, 200});
    scroll.add("foods");
    scroll.window->select_tab("foods");
    orvel::kiln::BasicButton& button = *scroll.window->tabs().at("foods")->button;
    const orvel::math::Point2<int> at = button.absolute_position();
    const orvel::math::Point2<int> point{at.x + 5, at.y + 5};
    EXPECT_TRUE(button.inside(point));
    EXPECT_TRUE(scroll.window->inside(point));
    EXPECT_FALSE(scroll.window->over_page(point));
    // The window has two different answers to inside(): called on the window it means the whole
    // window, called through the scroll bar's callback interface it means only the page. The
    // reference to the base picks the second one.
    orvel::kiln::ScrollBarControl::ScrollCallback& callback = *scroll.window;
    EXPECT_FALSE(callback.inside(point));
    const orvel::math::Point2<int> page = scroll.window->content_panel()->absolute_position();
    EXPECT_TRUE(callback.inside({page.x + 5, page.y + 5}));
}

TEST(ScrollControl, SwitchingTabsMovesThePageAndTheScrollBarFollowsThePagesWish)
{
    Window scroll("ah_scroll_switch");
    const auto foods = scroll.add("foods");
    const auto goods = scroll.add("goods", false);
    EXPECT_EQ(scroll.window->tabs().at("goods")->button->position(), (orvel::math::Point2<int>{60, 160}));
    scroll.window->select_tab("foods");
    scroll.window->scroll_to(30);
    EXPECT_EQ(foods->position().y, -30);
    // Leaving foods takes its page out of the panel, clears its button's mark and resets the
    // position from 30 to 0. The bar disappears because goods was added without the wish for one.
    scroll.window->select_tab("goods");
    EXPECT_EQ(foods->parent(), nullptr);
    EXPECT_EQ(goods->parent(), scroll.window->content_panel());
    EXPECT_EQ(scroll.window->scroll_position(), 0);
    EXPECT_FALSE(scroll.window->scroll_bar()->visible());
    EXPECT_FALSE(
        dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots&>(*scroll.window->tabs().at("foods")->button)
            .is_selected());
    scroll.window->select_tab("foods");
    EXPECT_TRUE(scroll.window->scroll_bar()->visible());
    // A page is opened anew each time its tab is switched to, so work done on opening has to bear
    // being repeated.
    EXPECT_EQ(foods->opened, 2);
    EXPECT_EQ(scroll.log,
              (std::vector<std::string>{"tab_selected:foods", "tab_selected:goods", "tab_selected:foods"}));
}

TEST(ScrollControl, AnUnknownTabLeavesNoCurrentTabButTheOldPageInThePanel)
{
    Window scroll("ah_scroll_unknown");
    const auto foods = scroll.add("foods");
    scroll.window->select_tab("foods");
    // The name and the button's mark are cleared, yet the page stays in the panel and nothing is
    // logged for the unknown tab. An empty current_tab() therefore does not mean that the panel is
    // empty.
    scroll.window->select_tab("spells");
    EXPECT_EQ(scroll.window->current_tab(), "");
    EXPECT_EQ(foods->parent(), scroll.window->content_panel());
    EXPECT_FALSE(
        dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots&>(*scroll.window->tabs().at("foods")->button)
            .is_selected());
    EXPECT_EQ(scroll.log, (std::vector<std::string>{"tab_selected:foods"}));
}

TEST(ScrollControl, FindRemoveNamesAndReadOnly)
{
    Window scroll("ah_scroll_tabs");
    const auto goods = scroll.add("goods");
    const auto foods = scroll.add("foods");
    // A tab without its pictures gets a plain button named after it.
    scroll.add("jobs");
    const auto* plain =
        dynamic_cast<orvel::kiln::WinPushButton*>(scroll.window->tabs().at("jobs")->button.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->caption(), "jobs");
    EXPECT_EQ(scroll.window->find_tab("foods"), foods);
    EXPECT_EQ(scroll.window->find_tab("pets"), nullptr);
    std::string names[5];
    // tab_names() fills the array in the order of adding, which is why goods precedes foods, and
    // returns how many names it wrote. The second argument is the array's capacity: with 1 it
    // writes one name and returns 1, although there are three tabs.
    EXPECT_EQ(scroll.window->tab_names(names, 5), 3u);
    EXPECT_EQ(names[0], "goods");
    EXPECT_EQ(names[1], "foods");
    EXPECT_EQ(names[2], "jobs");
    EXPECT_EQ(scroll.window->tab_names(names, 1), 1u);
    // The flag reaches the tabs present at the time of the call. The one added afterwards is not
    // read-only, so the call has to be repeated after adding.
    scroll.window->set_tabs_read_only(true);
    EXPECT_TRUE(goods->read_only);
    const auto later = scroll.add("pets");
    EXPECT_FALSE(later->read_only);
    scroll.window->select_tab("foods");
    scroll.window->remove_tab("foods");
    EXPECT_EQ(scroll.window->find_tab("foods"), nullptr);
    // Removing the shown tab does not reset the current name, so current_tab() can name a tab that
    // find_tab() no longer knows.
    EXPECT_EQ(scroll.window->current_tab(), "foods");
    // Four tabs less foods leaves goods, jobs and pets, with the later ones moved up by one place.
    EXPECT_EQ(scroll.window->tab_names(names, 5), 3u);
    EXPECT_EQ(names[1], "jobs");
}

TEST(ScrollControl, TheTooltipZoneIsInScreenCoordinates)
{
    Window scroll("ah_scroll_zone");
    scroll.window->set_position({100, 50});
    // The zone's design position 10; 20 is added to the window's 100; 50, giving 110; 70. Adding
    // the size 200; 40 gives the far corner 310; 110.
    EXPECT_EQ(scroll.window->tooltip_zone(), (orvel::math::Box2<int>{110, 70, 310, 110}));
}

// One scroll position with the top of each paper row expected there and the time expected of both
// rolls.
struct PaperCase
{
    int position;
    std::vector<int> rows;
    float roll_time;
};

// The first row starts at minus the remainder of the position by the paper's height of 100, and
// the next follows 100 lower. Position 105 leaves 5, hence -5 and 95. The roll time is not
// wrapped: 105 times 0.1 is 10.5.
const PaperCase paper_cases[] = {
    {0, {0, 100}, 0.0f},
    {30, {-30, 70}, 3.0f},
    {105, {-5, 95}, 10.5f},
};

TEST(ScrollControl, ThePaperFollowsTheScrollPosition)
{
    Window scroll("ah_scroll_paper");
    // A page of 1000 in a view of 100 can scroll by 900, well past the largest case of 105.
    scroll.add("foods", true, 1000);
    scroll.window->select_tab("foods");
    for (const PaperCase& c : paper_cases) {
        scroll.window->scroll_to(c.position);
        EXPECT_EQ(scroll.window->paper_rows(), c.rows) << c.position;
    }
    EXPECT_FALSE(scroll.window->upper_roll());
}

TEST(ScrollControl, TheRollsFollowTheScrollPosition)
{
    Window rolled("ah_scroll_rolls", true);
    rolled.add("foods", true, 1000);
    rolled.window->select_tab("foods");
    for (const PaperCase& c : paper_cases) {
        rolled.window->scroll_to(c.position);
        rolled.window->set_roll_times();
        // An assertion that ends the test, because the next lines dereference the roll.
        ASSERT_TRUE(rolled.window->upper_roll());
        EXPECT_FLOAT_EQ(rolled.window->upper_roll()->time(), c.roll_time);
        EXPECT_FLOAT_EQ(rolled.window->lower_roll()->time(), c.roll_time);
    }
    // This setup has no paper picture, so there are no rows even with the rolls present.
    EXPECT_TRUE(rolled.window->paper_rows().empty());
    // The lower roll stands the design's offset above the bottom edge.
    EXPECT_FLOAT_EQ(rolled.window->lower_roll()->position().second, 120.0f);
    // The lower roll follows a resize at once: 150 less 30 was 120, and 200 less 30 is 170.
    rolled.window->set_dimensions({300, 200});
    EXPECT_FLOAT_EQ(rolled.window->lower_roll()->position().second, 170.0f);
}

TEST(ScrollControl, TheScrollBarMovesThePageButNotThePaper)
{
    Window scroll("ah_scroll_bar");
    const auto foods = scroll.add("foods", true, 300);
    scroll.window->select_tab("foods");
    EXPECT_EQ(scroll.window->view_dimensions(), (orvel::math::Dimensions2<int>{260, 100}));
    EXPECT_EQ(scroll.window->content_dimensions(), (orvel::math::Dimensions2<int>{200, 300}));
    // Clamped so that no gap is left below the page.
    scroll.window->scroll_to(500);
    // The page is 300 high and the view 100, so it stops at -200 although 500 was asked for.
    EXPECT_EQ(foods->position().y, -200);
    scroll.window->set_content_position({0, -50});
    EXPECT_EQ(scroll.window->content_position(), (orvel::math::Point2<int>{0, -50}));
    // Only the page's own position is limited. scroll_position() keeps the requested 500, and
    // moving the page through the scroll bar's interface leaves it unchanged too, so the two
    // values can differ.
    EXPECT_EQ(scroll.window->scroll_position(), 500);
}

TEST(ScrollControl, WithoutAPageTheScrollingAnswersNothing)
{
    Window scroll("ah_scroll_empty");
    EXPECT_EQ(scroll.window->content_position(), (orvel::math::Point2<int>{0, 0}));
    EXPECT_EQ(scroll.window->content_dimensions(), (orvel::math::Dimensions2<int>{0, 0}));
    EXPECT_FALSE(scroll.window->over_page({5, 5}));
    // With no page there is nothing to move, and the call has to return without touching one.
    scroll.window->set_content_position({0, -5});
    // A page released while shown is no content either.
    scroll.add("foods");
    scroll.window->select_tab("foods");
    // The pointer returned by add() was not kept, so the test holds no owner of the page when its
    // tab goes. The window must then report an empty size and not reach for the old page.
    scroll.window->remove_tab("foods");
    EXPECT_EQ(scroll.window->content_dimensions(), (orvel::math::Dimensions2<int>{0, 0}));
}

TEST(ScrollControl, TheExitButtonCallsTheCallbackOnceSet)
{
    Window scroll("ah_scroll_exit");
    // The button has a callback of its own from the start, so it can be pressed while
    // exit_callback is still unset. That press does nothing, and the count of 1 comes from the
    // second press alone.
    scroll.window->exit_button().callback()();
    int closed = 0;
    scroll.window->exit_callback = [&closed] { ++closed; };
    scroll.window->exit_button().callback()();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scroll.window->exit_button().position(), (orvel::math::Point2<int>{270, 0}));
}

// Builds the window by hand because the Window helper brings either pictures or an animation, and
// here both have to be absent.
TEST(ScrollControl, MissingPicturesAndAnimationDrawNoPaperAndNoRolls)
{
    sun_vale_test::LevelFolder level("ah_scroll_bare");
    sun_vale_test::LevelFolder::level("bare");
    sun_vale_test::ScreensDesign design{window_design, window_texts};
    std::vector<std::string> log;
    ash_hollow_test::RecordingHost host{log};
    ah::ScrollControl window(&host, {});
    window.init("root/gui/game_screens/main_scroll", "common_property_manager_id");
    EXPECT_TRUE(window.paper_rows().empty());
    EXPECT_FALSE(window.upper_roll());
    // Without rolls there is no time to set, so this call only has to return.
    window.set_roll_times();
}

} // namespace
