// The credits window: the picture scrolls up and comes in again from the
// bottom once it has left the window, fades in over a second and out over
// a second after the first press (then finished), the logo drawn opaque on
// top whatever the fade, the centring rounding toward zero, design changes
// taking effect at once, and the whole drawn through the software device.
#include "ash_hollow/menu/AHCreditsScreenControl.h"

#include "MenuWindowsTestSupport.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "properties/KilnPropertyHolder.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using orvel::math::Point2;

constexpr std::uint32_t credits_colour = 0xff20a040u;
constexpr std::uint32_t logo_colour = 0xffe03020u;

// An 800 x 600 application, the credits picture 200 x 1000 and the logo
// 40 x 20, the same design under "root/common/credits" and its wide name.
struct CreditsWindow
{
    explicit CreditsWindow(bool with_picture = true, const std::string& credits_design = "")
    {
        level.app.mWidth = 800;
        level.app.mHeight = 600;
        if (with_picture)
            ah_menu_test::write_picture("credits/credits_image", 200, 1000, credits_colour);
        ah_menu_test::write_picture("credits/logo", 40, 20, logo_colour);
        resources = ah_menu_test::picture_resources();
        // A window that is not 4:3 reads the "_wide" design.
        const std::string node = credits_design + "><logo position=\"10; 20\"/>";
        design = std::make_unique<sun_vale_test::ScreensDesign>("<root><common><credits " + node +
                                                                    "</credits><credits_wide " + node +
                                                                    "</credits_wide></common></root>",
                                                                "<root/>");
    }

    void press(ah::AHCreditsScreenControl& window)
    {
        input.set_cursor_position(100, 100);
        EXPECT_TRUE(bool(window.handle(orvel::kiln::SelectPressEvent(input))));
    }

    sun_vale_test::LevelFolder level{"ah_credits_window"};
    boost::shared_ptr<orvel::kiln_game::GameResources> resources;
    std::unique_ptr<sun_vale_test::ScreensDesign> design;
    orvel::kiln::Input input;
};

TEST(AHCreditsScreenControl, ThePictureStartsBelowAndLoopsAfterLeavingTheTop)
{
    CreditsWindow test;
    ah::AHCreditsScreenControl window(test.resources);
    EXPECT_EQ(window.dimensions(), (orvel::math::Dimensions2<int>(800, 600)));
    EXPECT_FLOAT_EQ(window.top(), 600.0f);
    EXPECT_FLOAT_EQ(window.scroll_speed(), 50.0f);
    EXPECT_EQ(window.logo_position(), (Point2<int>(10, 20)));
    // (600 + 1000) / 50 = 32 seconds to the loop point, in steps of a second.
    for (int second = 0; second < 31; ++second)
        window.on_update(1.0f);
    EXPECT_FLOAT_EQ(window.top(), -950.0f);
    window.on_update(1.0f);
    EXPECT_FLOAT_EQ(window.top(), 600.0f) << "in again from the bottom";
    window.on_update(0.5f);
    EXPECT_FLOAT_EQ(window.top(), 575.0f);
    EXPECT_FALSE(window.finished());
}

TEST(AHCreditsScreenControl, FadesInAndAPressFadesOutFromWhereItStood)
{
    CreditsWindow test;
    ah::AHCreditsScreenControl window(test.resources);
    EXPECT_FLOAT_EQ(window.opacity(), 0.0f);
    window.on_update(0.4f);
    EXPECT_FLOAT_EQ(window.opacity(), 0.4f);
    test.press(window);
    EXPECT_TRUE(window.closing());
    window.on_update(0.25f);
    EXPECT_NEAR(window.opacity(), 0.15f, 1e-6f);
    EXPECT_FALSE(window.finished());
    test.press(window);
    window.on_update(0.25f);
    EXPECT_FLOAT_EQ(window.opacity(), 0.0f);
    EXPECT_TRUE(window.finished());
}

TEST(AHCreditsScreenControl, FullyShownAfterASecondAndEveryEventIsSwallowed)
{
    CreditsWindow test;
    ah::AHCreditsScreenControl window(test.resources);
    for (int i = 0; i < 3; ++i)
        window.on_update(0.5f);
    EXPECT_FLOAT_EQ(window.opacity(), 1.0f);
    EXPECT_TRUE(bool(window.accepts(orvel::kiln::KeyPressEvent(test.input, 13))));
    EXPECT_TRUE(bool(window.handle(orvel::kiln::KeyPressEvent(test.input, 13))));
    EXPECT_FALSE(window.closing()) << "only a press or Escape closes";
}

// Escape leaves the credits as a press does.
TEST(AHCreditsScreenControl, EscapeFadesOutAsAPressDoes)
{
    CreditsWindow test;
    ah::AHCreditsScreenControl window(test.resources);
    window.on_update(1.0f);
    EXPECT_TRUE(bool(window.handle(orvel::kiln::KeyPressEvent(test.input, 27))));
    EXPECT_TRUE(window.closing());
    window.on_update(1.0f);
    EXPECT_TRUE(window.finished());
}

TEST(AHCreditsScreenControl, WithoutAPictureOnlyTheFadeRunsAndAPressStillEndsIt)
{
    CreditsWindow test(false);
    ah::AHCreditsScreenControl window(test.resources);
    window.on_update(0.3f);
    test.press(window);
    window.on_update(0.3f);
    EXPECT_TRUE(window.finished());
}

TEST(AHCreditsScreenControl, CentringRoundsTowardZeroBeforeTheOffset)
{
    struct Case
    {
        int window_width;
        std::string design;
        int x;
    };
    // The picture is 200 wide.
    const Case cases[] = {
        {301, "", 50},
        {99, "", -50},
        {301, "credits_image_x_offset=\"7\"", 57},
    };
    for (const Case& c : cases) {
        CreditsWindow test(true, c.design);
        test.level.app.mWidth = c.window_width;
        ah::AHCreditsScreenControl window(test.resources);
        EXPECT_EQ(window.image_position().x, c.x) << c.window_width << " " << c.design;
    }
}

TEST(AHCreditsScreenControl, DesignChangesTakeEffectAtOnce)
{
    CreditsWindow test;
    ah::AHCreditsScreenControl window(test.resources);
    orvel::kiln::KilnPropertyHolder credits("root/common/credits", "common_property_manager_id");
    credits.write("scroll_speed", "100");
    credits.write("credits_image_x_offset", "-3");
    orvel::kiln::KilnPropertyHolder logo("root/common/credits/logo", "common_property_manager_id");
    logo.write("position", "30; 40");
    EXPECT_FLOAT_EQ(window.scroll_speed(), 100.0f);
    EXPECT_EQ(window.x_offset(), -3);
    EXPECT_EQ(window.logo_position(), (Point2<int>(30, 40)));
    window.on_update(1.0f);
    EXPECT_FLOAT_EQ(window.top(), 500.0f);
}

TEST(AHCreditsScreenControl, DrawsThePictureFadedAndTheLogoOpaqueThroughTheDevice)
{
    CreditsWindow test;
    ah::AHCreditsScreenControl window(test.resources);
    // Half faded in, the picture's top at 600 - 0.5 * 50 = 575 - then 100 px
    // higher after two more seconds, fully shown.
    window.on_update(0.5f);
    ah_menu_test::DeviceFrame frame(800, 600);
    ASSERT_TRUE(frame.ok());
    frame.draw(window);
    const std::uint32_t half = frame.at(400, 590);
    EXPECT_NEAR(static_cast<int>((half >> 8) & 0xff), 0xa0 / 2, 3) << std::hex << half;
    EXPECT_EQ(frame.at(400, 570), 0u) << "above the picture";
    EXPECT_EQ(frame.at(299, 590), 0u) << "left of the centred picture";
    EXPECT_EQ(frame.at(15, 25), logo_colour & 0xffffffu) << "the logo unfaded";
    window.on_update(1.0f);
    window.on_update(1.0f);
    frame.draw(window);
    EXPECT_EQ(frame.at(300, 480), credits_colour & 0xffffffu);
    EXPECT_EQ(frame.at(499, 599), credits_colour & 0xffffffu);
    EXPECT_EQ(frame.at(500, 480), 0u);
}

// A design speed that is no number scrolls at the default speed, a huge one
// at most 100000 pixels a second, a negative one not at all: the top stays
// within the window's height and the loop point, with or without a picture,
// and never reaches its int conversion out of range (the sanitizer stops
// the program on such a conversion).
TEST(AHCreditsScreenControl, ASpeedThatIsNoNumberOrHugeKeepsTheTopInRange)
{
    const struct
    {
        const char* speed;
        float top_after_a_second;
    } cases[] = {{"nan", 550.0f}, {"inf", 600.0f}, {"1e39", 600.0f}, {"1e30", 600.0f},
                 {"-inf", 600.0f}, {"-1e30", 600.0f}, {"-20", 600.0f}};
    for (const auto& c : cases)
        for (const bool with_picture : {true, false}) {
            CreditsWindow test(with_picture, std::string("scroll_speed=\"") + c.speed + "\"");
            ah::AHCreditsScreenControl window(test.resources);
            for (int frame = 0; frame < 3; ++frame) {
                window.on_update(1.0f);
                EXPECT_GE(window.top(), -1000.0f) << c.speed;
                EXPECT_LE(window.top(), 600.0f) << c.speed;
                EXPECT_GE(window.image_position().y, -1000) << c.speed;
            }
            if (with_picture) {
                CreditsWindow again(with_picture, std::string("scroll_speed=\"") + c.speed + "\"");
                ah::AHCreditsScreenControl fresh(again.resources);
                fresh.on_update(1.0f);
                EXPECT_FLOAT_EQ(fresh.top(), c.top_after_a_second) << c.speed;
            }
        }
}

} // namespace
