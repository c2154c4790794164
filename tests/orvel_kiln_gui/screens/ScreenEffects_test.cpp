// Grey snapshots of covered screens, screen images and the tooltips the
// screen system shows on hover.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <unistd.h>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/screens/InactiveScreenDrawer.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "orvel_kiln_gui/screens/ScreenControl.h"
#include "orvel_kiln_gui/screens/ScreenImages.h"
#include "orvel_kiln_gui/screens/Screen_Impl_.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/TooltipHidden.h"
#include "tests/TestFiles.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"

namespace {

using namespace gui_test;
using namespace orvel::kiln;
using orvel::math::Dimensions2;
using orvel::math::Point2;

// The expected greys fit weights of 0.3, 0.6 and 0.1 for red, green and blue, with the fraction
// cut off: 255 * 0.3 = 76.5 gives 76 (0x4C), and 255 * 0.1 = 25.5 gives 25 (0x19).
TEST(ScreenImages, GreyConversionKeepsAlpha)
{
    struct Case
    {
        uint32_t in;
        uint32_t out;
    };
    const Case cases[] = {
        {0x80FF0000u, 0x804C4C4Cu}, // (255, 0, 0, 128) -> 76
        {0xFF00FF00u, 0xFF999999u}, // (0, 255, 0, 255) -> 153
        {0x000A0A0Au, 0x000A0A0Au}, // (10, 10, 10, 0) stays
        {0xFF0000FFu, 0xFF191919u}, // blue 255 -> 25
    };
    Kiln::MemoryImage image;
    image.Create(4, 1);
    uint32_t* bits = image.GetBits();
    for (int i = 0; i < 4; ++i)
        bits[i] = cases[i].in;
    image.MarkBitsChanged();
    convert_to_grey(image);
    // Fetched again, so the check does not depend on the conversion keeping the same pixel buffer.
    bits = image.GetBits();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bits[i], cases[i].out) << std::hex << cases[i].in;
}

// Gives each test an empty skin state and a folder for its skin file. Skin keeps its instances and
// the common file path in static state, so both are reset around a test or they would reach the
// next one.
class DrawerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Skin::destroy_instances();
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests in one process share the name, so TearDown has to delete the folder.
        folder = std::filesystem::temp_directory_path() / ("gui_drawer_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        Skin::destroy_instances();
        Skin::set_common_values_file("");
        std::filesystem::remove_all(folder);
    }
    // Writes the file, names it as the common values file, then builds the common skin, in that
    // order. Call it before creating a drawer, which depends on these values.
    void common_skin(const std::string& xml)
    {
        test_files::write_file(folder / "properties.xml", xml);
        Skin::set_common_values_file((folder / "properties.xml").string());
        Skin::create_common(nullptr);
    }

    TestApp app;
    std::filesystem::path folder;
    Log log;
};

TEST_F(DrawerTest, ACoveredShownScreenFadesInItsGreySnapshot)
{
    common_skin("<menu><InactiveScreenDrawer><BlackAndWhite enabled=\"true\" alpha_inc_time=\"0.5\"/>"
                "</InactiveScreenDrawer></menu>");
    ScreenSystem system(&app.widgets());
    // The third argument matches the menu element in the skin file, where the drawer's settings
    // stand.
    auto lower = boost::make_shared<LogScreen>(log, "lower", "menu");
    lower->control().set_dimensions({8, 4});
    system.push(lower);
    system.calculate();
    boost::shared_ptr<InactiveScreenDrawer> drawer = create_inactive_screen_drawer(lower.get());
    ASSERT_TRUE(drawer);
    EXPECT_EQ(drawer->dimensions(), Dimensions2<int>(8, 4));
    auto* grey = dynamic_cast<InactiveScreenDrawer_BlackAndWhite*>(drawer.get());
    ASSERT_NE(grey, nullptr);

    // On top: nothing to show.
    grey->on_update(0.125f);
    EXPECT_FALSE(grey->grey_image());

    auto upper = boost::make_shared<LogScreen>(log, "upper");
    system.push(upper);
    system.calculate();
    // Covering a screen hides it, so the shown flag is set by hand only after this pass has run.
    lower->impl().set_shown(true); // an overlay system keeps it shown
    // Alpha grows by 255 * 0.125 / 0.5 = 63.75 per update, reaches 255 after four, and the fifth
    // shows that it stops there.
    const float expected[] = {63.75f, 127.5f, 191.25f, 255.0f, 255.0f};
    for (float alpha : expected) {
        grey->on_update(0.125f);
        EXPECT_FLOAT_EQ(grey->alpha(), alpha);
    }
    ASSERT_TRUE(grey->grey_image());
    EXPECT_EQ(grey->grey_image()->GetWidth(), 8);

    // Closing takes effect in the calculate call that follows; only then is the lower screen on
    // top again.
    upper->close();
    system.calculate();
    grey->on_update(0.125f);
    EXPECT_FALSE(grey->grey_image()) << "dropped once the screen is on top again";
}

TEST_F(DrawerTest, NoEnabledValueNoDrawer)
{
    common_skin("<menu/>");
    auto screen = boost::make_shared<LogScreen>(log, "s", "menu");
    EXPECT_FALSE(create_inactive_screen_drawer(screen.get()));
}

TEST_F(DrawerTest, ScreenImageDrawsAHiddenScreen)
{
    class Painted : public LogScreen
    {
    public:
        using LogScreen::LogScreen;
        // Fills the whole 4 by 4 control with opaque blue, so even the corner pixel (3, 3) proves
        // that the drawing reached the image.
        void draw(Kiln::Graphics* graphics) override
        {
            graphics->SetColor(Kiln::Color(0, 0, 255, 255));
            graphics->FillRect(0, 0, 4, 4);
        }
    };
    Painted screen(log, "p");
    screen.control().set_dimensions({4, 4});
    screen.control().hide();
    boost::shared_ptr<Kiln::MemoryImage> image = create_screen_image(screen);
    EXPECT_EQ(image->GetPixel(3, 3).ToInt(), 0xFF0000FFu);
    EXPECT_FALSE(screen.control().visible()) << "visibility restored";

    // A detached control draws with the application's manager lent to it.
    LogControl lone(log, "lone");
    lone.set_dimensions({3, 2});
    // Drops earlier entries, so the one draw found below must come from the capture.
    log.clear();
    boost::shared_ptr<Kiln::MemoryImage> shot = capture_control(lone);
    EXPECT_EQ(shot->GetWidth(), 3);
    EXPECT_EQ(only(log, ".draw"), (Log{"lone.draw"}));
    // The lent manager must be taken back, or the control would stay tied to the application after
    // the capture.
    EXPECT_EQ(lone.widget()->mManager, nullptr);
}

// Counts how often it is told that it was hidden. The counter is held by reference and must
// outlive the tooltip; the 40 by 20 size feeds the positions expected below.
class Tip : public Control, public TooltipHidden
{
public:
    explicit Tip(int& hidden) : hidden_(hidden) { set_dimensions({40, 20}); }
    void on_hidden() override { ++hidden_; }

private:
    int& hidden_;
};

TEST_F(DrawerTest, HoverShowsTheTooltipAndLeavingHidesIt)
{
    ScreenSystem system(&app.widgets());
    auto screen = boost::make_shared<LogScreen>(log, "s");
    screen->control().set_dimensions({1280, 768});
    system.push(screen);
    system.calculate();
    LogControl button(log, "button", &screen->control());
    button.set_position({100, 100});
    button.set_dimensions({50, 30});
    int hidden = 0;
    auto tip = boost::make_shared<Tip>(hidden);
    button.set_tooltip(tip);

    KilnInputProcessor& input = *system.input_processor();
    input.mouse_hover(10, 10); // over the screen only: nothing
    EXPECT_EQ(system.shown_tooltip(), nullptr);
    input.mouse_hover(110, 110);
    ASSERT_EQ(system.shown_tooltip(), tip.get());
    EXPECT_EQ(app.widgets().TooltipWidget(), tip->widget());
    // x = 110 - 20, y = 110 + 2 - 20.
    EXPECT_EQ(tip->position(), Point2<int>(90, 92));

    // Near the left edge the tooltip stays inside the window.
    input.mouse_hover(101, 101);
    // The tooltip covers x 90 to 130 and y 92 to 112, so (101, 101) lies inside it. Placing it
    // afresh would have given (81, 83).
    EXPECT_EQ(tip->position(), Point2<int>(90, 92)) << "inside the shown tooltip: unchanged";

    // This point is above the button, which starts at y 100, so it is the tooltip's own rectangle
    // that keeps it open.
    input.mouse_moved(100, 95); // still inside the tooltip
    EXPECT_EQ(hidden, 0);
    input.mouse_moved(300, 300);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(system.shown_tooltip(), nullptr);
    EXPECT_EQ(app.widgets().TooltipWidget(), nullptr);

    // The non-client mouse move runs the same leave test.
    input.mouse_hover(125, 125);
    ASSERT_EQ(system.shown_tooltip(), tip.get());
    // The message packs the point into two 16-bit words, so -5 travels as 0xFFFB. The point is
    // outside the tooltip, and the hidden count goes from 1 to 2.
    system.window_message(WM_NCMOUSEMOVE, 0, MAKELPARAM(uint16_t(-5), uint16_t(-5)));
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(system.shown_tooltip(), nullptr);
}

} // namespace
