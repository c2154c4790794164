// The list of buildings with newly enabled shop items: its lines, the
// "max_rows" limit, the close button beside the widest line, collapsing and
// the presses, from real design and language files.
#include "ash_hollow/screens/ScrollItemsEnabledControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using orvel::math::Point2;

// The argument is a whole attribute such as max_rows="2", not a bare number, and an empty string
// leaves the attribute out. The start 10; 20, the gap 5 and the close offset 8; 2 come back as
// plain numbers in the expected positions below.
std::string items_design(const std::string& max_rows)
{
    return R"(<root><gui><enable_scroll_items><content )" + max_rows +
           R"( button_start_position="10; 20" button_dy="5" close_button_offset="8; 2">
        <close position="300; 0"><back normal_image="close" normal_position="0; 0"/></close>
        <activate position="0; 0"><back normal_image="open" normal_position="0; 0"/></activate>
        <button><text position="0; 0" dimensions="100; 20"/></button>
    </content></enable_scroll_items></gui></root>)";
}

// Must match the nesting of the design above. The control reads its layout from this path, and the
// last test writes to the same path.
const std::string path = "root/gui/enable_scroll_items/content";

// Members are built in the order of declaration: the pictures and the design have to exist before
// the control that reads them. The callbacks capture this object, so it must stay where it was
// built.
struct ItemsWindow
{
    // The picture sizes matter to the tests: 16 by 16 becomes the size of the close button, and
    // the height 12 of "open" is the height of the collapsed window.
    explicit ItemsWindow(const std::string& max_rows = "")
        : town("", "", "",
               [] {
                   sun_vale_test::LevelFolder::picture("main", "close", sun_vale_test::solid(16, 16));
                   sun_vale_test::LevelFolder::picture("main", "open", sun_vale_test::solid(30, 12));
               }),
          design(items_design(max_rows), R"(<root><building_desc mill="Mill" taverna="Taverna"/></root>)")
    {
        // The buttons get the scene first; the callbacks are then set, and all three write to one
        // list, so their order can be checked too.
        control->init_buttons(town.scene.get());
        control->set_on_item_pressed([this](const std::string& name) { pressed.push_back(name); });
        control->set_on_close_pressed([this] { pressed.push_back("close"); });
        // Records the height at the moment of the call, which shows whether the window has already
        // opened when the listener hears of it.
        control->set_on_activate_pressed(
            [this] { pressed.push_back("activate:" + std::to_string(control->dimensions().height)); });
    }
    // A line's size is its text spot's, which the test sets.
    void resize_line(const std::string& name, int width, int height)
    {
        // The line must be in the list, as the button is used without a check. The new size
        // reaches the layout only with a later change.
        control->item_button(name)->set_dimensions({width, height});
    }
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design;
    boost::shared_ptr<ah::ScrollItemsEnabledControl> control =
        boost::make_shared<ah::ScrollItemsEnabledControl>(path);
    std::vector<std::string> pressed;
};

// A line is added and removed so that the layout runs on an emptied list. The button then stands
// at 8; 2, the bare offset, without the start of 10 that is added when there are lines.
TEST(ScrollItemsEnabled, WithoutLinesTheCloseButtonStandsAtItsOffset)
{
    ItemsWindow window;
    EXPECT_TRUE(window.control->items().empty());
    window.control->add_item("mill");
    window.control->remove_item("mill");
    EXPECT_EQ(window.control->close_button().position(), (Point2<int>{8, 2}));
    EXPECT_EQ(window.control->close_button().dimensions(), (orvel::math::Dimensions2<int>{16, 16}));
}

TEST(ScrollItemsEnabled, TheOldestLineGivesWayAtMaxRowsAndTheOthersMoveUp)
{
    ItemsWindow window(R"(max_rows="2")");
    window.control->add_item("mill");
    window.control->add_item("taverna");
    // A copy, taken while "mill" still stands above; the next line added moves "taverna" up.
    const Point2<int> second = window.control->item_button("taverna")->position();
    window.control->add_item("home");
    EXPECT_EQ(window.control->items(), (std::vector<std::string>{"taverna", "home"}));
    EXPECT_EQ(window.control->item_button("taverna")->position(), (Point2<int>{10, 20}));
    // The second line stood at 20 + the first line's height + 5. The height is read from "taverna"
    // because "mill" is gone by now, which relies on both lines being equally high.
    EXPECT_EQ(second.y - 20, window.control->item_button("taverna")->dimensions().height + 5);
    // A listed name changes nothing.
    window.control->add_item("taverna");
    // The repeated name neither moves to the end nor pushes out another line.
    EXPECT_EQ(window.control->items(), (std::vector<std::string>{"taverna", "home"}));
}

// Seven lines with a limit of 0 all stay, so zero does not mean an empty list.
TEST(ScrollItemsEnabled, AMaxRowsBelowOneSetsNoLimit)
{
    ItemsWindow window(R"(max_rows="0")");
    for (int i = 0; i < 7; ++i)
        window.control->add_item("building_" + std::to_string(i));
    EXPECT_EQ(window.control->items().size(), 7u);
}

// The x is the start, the widest line and the offset: 10 + 120 + 8 = 138, then 10 + 60 + 8 = 78
// once "mill" is gone. The y stays at the offset's 2 and does not include the start of 20.
TEST(ScrollItemsEnabled, TheCloseButtonFollowsTheWidestLine)
{
    ItemsWindow window;
    window.control->add_item("mill");
    window.control->add_item("taverna");
    window.resize_line("mill", 120, 20);
    window.resize_line("taverna", 60, 20);
    // Another change lays the lines out again.
    window.control->add_item("home");
    window.resize_line("home", 40, 20);
    // An unknown name is accepted and leaves the list as it is.
    window.control->remove_item("nothing");
    window.control->remove_item("home");
    EXPECT_EQ(window.control->close_button().position(), (Point2<int>{10 + 120 + 8, 2}));
    window.control->remove_item("mill");
    EXPECT_EQ(window.control->close_button().position(), (Point2<int>{10 + 60 + 8, 2}));
}

TEST(ScrollItemsEnabled, ACollapsedWindowEndsAtTheActivateButtonUntilItIsPressed)
{
    ItemsWindow window;
    window.control->add_item("mill");
    window.resize_line("mill", 100, 40);
    // Added after the resize, so that this change brings the height of 40 into the layout before
    // the full height is read.
    window.control->add_item("taverna");
    const int full = window.control->dimensions().height;
    EXPECT_GT(full, 12);
    window.control->set_collapsed(true);
    EXPECT_EQ(window.control->dimensions().height, 12);
    window.control->activate_button().callback()();
    EXPECT_EQ(window.control->dimensions().height, full);
    // The recorded height is the full one, so the window opens before the callback is called.
    EXPECT_EQ(window.pressed, (std::vector<std::string>{"activate:" + std::to_string(full)}));
}

TEST(ScrollItemsEnabled, PressesGoToTheCallbacks)
{
    ItemsWindow window;
    window.control->add_item("mill");
    window.control->item_button("mill")->callback()();
    window.control->close_button().callback()();
    EXPECT_EQ(window.pressed, (std::vector<std::string>{"mill", "close"}));
    // Only the enabled state is checked here; the button is not pressed.
    window.control->set_activate_enabled(false);
    EXPECT_FALSE(window.control->activate_button().enabled());
    // Emptied: the size stays until the next change.
    const auto size = window.control->dimensions();
    window.control->clear_items();
    EXPECT_TRUE(window.control->items().empty());
    EXPECT_EQ(window.control->dimensions(), size);
}

// No method of the control is called between the write and the check, so the control itself has to
// react to the changed property. With the new gap the second line stands at 20 + height + 30.
TEST(ScrollItemsEnabled, AChangedLineGapLaysTheLinesOutAtOnce)
{
    ItemsWindow window;
    window.control->add_item("mill");
    window.control->add_item("taverna");
    const int height = window.control->item_button("mill")->dimensions().height;
    orvel::kiln::KilnPropertyHolder(path, "common_property_manager_id").write("button_dy", "30");
    EXPECT_EQ(window.control->item_button("taverna")->position().y, 20 + height + 30);
}

} // namespace
