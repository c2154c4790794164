// The standard controls on a shown screen, driven through the input
// processor and the screen system as the framework's input reaches them.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "orvel_kiln_gui/widgets/ImagePushButton.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"

namespace {

using namespace gui_test;
using namespace orvel::kiln;

// Scrollable content held in memory: 1000 high in a view of 200. The position is the offset of the
// content, so scrolling down makes y negative. It is stored as given, which means a limit would
// have to come from the scroll bar.
class Content : public ScrollBarControl::ScrollCallback
{
public:
    orvel::math::Point2<int> content_position() override { return position; }
    orvel::math::Dimensions2<int> content_dimensions() override { return {100, 1000}; }
    orvel::math::Dimensions2<int> view_dimensions() override { return {100, 200}; }
    void set_content_position(const orvel::math::Point2<int>& p) override { position = p; }
    bool inside(const orvel::math::Point2<int>& p) override
    {
        // Right and bottom edges are outside, so this area ends at x = 500, where the bar begins.
        return p.x >= 400 && p.x < 500 && p.y >= 100 && p.y < 300;
    }
    orvel::math::Point2<int> position{0, 0};
};

// The app is declared before the screen system because the system is built from the app's widget
// manager.
class ControlsThroughScreens : public testing::Test
{
protected:
    ControlsThroughScreens() : system(&app.widgets())
    {
        screen = boost::make_shared<LogScreen>(log, "s");
        system.push(screen);
        // A pushed screen waits in a queue until calculate runs, so this must come before input is
        // sent.
        system.calculate();
        screen->control().set_dimensions({1280, 768});
    }
    KilnInputProcessor& input() { return *system.input_processor(); }

    TestApp app;
    Log log;
    ScreenSystem system;
    boost::shared_ptr<LogScreen> screen;
};

TEST_F(ControlsThroughScreens, ButtonClickThenDisabled)
{
    Log trace;
    ImagePushButton button;
    screen->control().attach(&button);
    button.set_position({100, 100});
    button.set_dimensions({40, 20});
    // Three separate images, because the checks compare pointers to tell the button states apart.
    const auto normal = controls_test::solid_image(4, 4), active = controls_test::solid_image(4, 4),
               selected = controls_test::solid_image(4, 4);
    button.set_normal_image(normal);
    button.set_active_image(active);
    button.set_selected_image(selected);
    button.set_activation_callback([&trace](bool on) { trace.push_back(on ? "activated" : "deactivated"); });
    button.set_callback([&trace] { trace.push_back("press"); });

    input().mouse_moved(110, 105);
    EXPECT_EQ(button.current_image(), active);
    input().mouse_pressed(110, 105, 1);
    EXPECT_EQ(button.current_image(), selected);
    input().mouse_released(110, 105, 1);
    // Leaving the button after the release ends the hover and brings the normal image back.
    input().mouse_moved(300, 300);
    EXPECT_EQ(trace, (Log{"activated", "press", "deactivated"}));
    EXPECT_EQ(button.current_image(), normal);

    // A disabled button hears nothing.
    button.disable();
    input().mouse_moved(110, 105);
    input().mouse_pressed(110, 105, 1);
    input().mouse_released(110, 105, 1);
    EXPECT_EQ(trace.size(), 3u);
}

TEST_F(ControlsThroughScreens, ScrollBarTakesTheWheelOverItsContent)
{
    Content content;
    // Starts in mid-range to leave room for scrolling both ways.
    content.position = {0, -400};
    ScrollBarControl bar(ScrollBarControl::vertical);
    screen->control().attach(&bar);
    bar.set_default_images();
    bar.set_position({500, 100});
    bar.set_dimensions({16, 200});
    bar.set_scrollable(&content);
    // Puts the cursor over the content and left of the bar, so the wheel reaches the bar only
    // through the content's inside check.
    input().mouse_moved(450, 150);
    input().wheel(2);
    // Each wheel step moves the content by 20 here: two steps up take -400 to -360, and one down
    // gives -380.
    EXPECT_EQ(content.position.y, -360);
    input().wheel(-1);
    EXPECT_EQ(content.position.y, -380);
}

} // namespace
