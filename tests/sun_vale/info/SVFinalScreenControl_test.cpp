// The won game's final screen: the credits picture scrolling up from the
// window's bottom once the credits have played their start time and coming
// back after leaving the top, its drawing, the high-scores window brought
// by a select press (never by a key) sliding in and out, the on-close call
// once and the fade-out to closed, and the default task-window set making
// the screen.

#include "sun_vale/tasks/TasksTown.h"

#include "a3d/AnimationRender.h"
#include "game/gui/resources/GameResources.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/app/HighScoresWindowView.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/SVFinalScreenControl.h"
#include "sun_vale/info/TaskWindows.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace sun_vale_test {

namespace {

// The test application's window size.
struct FinalScreenWindow : app_test::ClockApp
{
    // Forming the member pointers through the derived class passes the access check even for
    // protected members. Their type belongs to the base that declares them, so they can be applied
    // to an app object that is not a FinalScreenWindow.
    static void size(app_test::ClockApp& app, int width, int height)
    {
        app.*(&FinalScreenWindow::mWidth) = width;
        app.*(&FinalScreenWindow::mHeight) = height;
    }
};

// The screen polls exit_pressed() from its update instead of being called back, so a test ends the
// window by setting `exit` and updating once more. The height of 300 decides where the slide
// begins, and layout_position() is where it ends.
class FakeHighScoresWindow : public sv::HighScoresWindowView
{
public:
    FakeHighScoresWindow()
    {
        set_position({100, 50});
        set_dimensions({400, 300});
    }
    bool exit_pressed() const override { return exit; }
    orvel::math::Point2<int> layout_position() const override { return {100, 50}; }
    bool exit = false;
};

// A town whose session has game resources with a credits picture of
// `width` x `height` in one colour, in a 1024 x 768 window.
struct FinalScreenTown
{
    // The order matters: the window size is set before a test builds the screen that reads it, and
    // the picture is on disk before the resources are filled and loaded. A width of 0 or less
    // writes no picture.
    explicit FinalScreenTown(int width = 10, int height = 2000) : town("<opponents opponents=\"ann; bob\"/>")
    {
        FinalScreenWindow::size(town.level.app, 1024, 768);
        if (width > 0) {
            std::filesystem::create_directories("data/gui/credits");
            // A single opaque red lets the drawing test recognise the picture from one pixel: red
            // high, green and blue zero.
            fixtures::write_png("data/gui/credits/credits_image.png", solid(width, height, 0xffff0000u), 6);
        }
        resources = boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->fill();
        resources->load_all();
        town.session->set_game_resources(resources);
        // The maker is process-wide and captures `this`, so the destructor has to take it out
        // again. Keeping the made window in `made` lets a test drive the same object that the
        // screen holds.
        sv::set_high_scores_window_maker([this](sv::GameSession&) {
            made = boost::make_shared<FakeHighScoresWindow>();
            return made;
        });
    }
    ~FinalScreenTown() { sv::set_high_scores_window_maker({}); }
    // A copy would leave the installed maker pointing at the first object, and the destructor of
    // either one would remove it.
    FinalScreenTown(const FinalScreenTown&) = delete;
    FinalScreenTown& operator=(const FinalScreenTown&) = delete;

    TasksTown town;
    boost::shared_ptr<orvel::kiln_game::GameResources> resources;
    boost::shared_ptr<FakeHighScoresWindow> made;
};

TEST(SVFinalScreenControl, CreditsScrollFromTheBottomAndComeBack)
{
    struct Case
    {
        float step;
        int height;
    };
    // Steps of 0.25 and 0.125 are exact in binary, so the summed times carry no rounding error and
    // the bounds below can be tight. The heights show that the scroll's length depends on the
    // picture.
    for (const Case& c : {Case{0.25f, 2000}, Case{0.125f, 2000}, Case{0.25f, 100}}) {
        SCOPED_TRACE(c.step);
        FinalScreenTown final_town(10, c.height);
        sv::SVFinalScreenControl screen(*final_town.town.scene);
        ASSERT_TRUE(screen.credits_image());
        EXPECT_EQ(screen.dimensions(), (orvel::math::Dimensions2<int>(1024, 768)));
        EXPECT_FALSE(screen.credits_player().has_animation()) << "no credits animation in the resources";
        EXPECT_EQ(screen.credits_image_y(), 768.0f);
        // Nothing moves before 10 s of credits time.
        float time = 0;
        // With a step of 0.25 this is 40 updates that land on exactly 10 s, and the picture must
        // still be at its start after the last of them.
        while (time < 10.0f) {
            screen.on_update(c.step);
            time += c.step;
        }
        EXPECT_EQ(screen.credits_image_y(), 768.0f);
        // Then 50 px/s until the picture has left the top: (768 + h) / 50 s.
        float scrolled = 0;
        float last_y = screen.credits_image_y();
        // The y falls while the picture climbs, so the first rise marks its return to the bottom.
        // The count bounds the loop in case it never comes back.
        for (int i = 0; i < 100000; ++i) {
            screen.on_update(c.step);
            scrolled += c.step;
            if (screen.credits_image_y() > last_y)
                break;
            last_y = screen.credits_image_y();
        }
        // For height 2000 this is 2768 / 50 = 55.36 s. With steps of 0.25 the return is seen at
        // 55.5 s, less than one step late. For height 100 it is 17.36 s, seen at 17.5 s.
        const float expected = (768.0f + float(c.height)) / 50.0f;
        EXPECT_GE(scrolled, expected);
        EXPECT_LT(scrolled, expected + c.step);
        EXPECT_EQ(screen.credits_image_y(), 768.0f) << "enters again from the bottom";
    }
}

TEST(SVFinalScreenControl, TheCreditsPictureIsDrawnCentredOnceItScrolls)
{
    FinalScreenTown final_town(10, 2000);
    sv::SVFinalScreenControl screen(*final_town.town.scene);
    Kiln::MemoryImage target;
    target.Create(1024, 768);
    // Clearing before each draw keeps pixels of an earlier position from being read as the current
    // one. A pixel that stays 0 was not drawn on.
    const auto drawn_at = [&](int x, int y) {
        target.ClearBits();
        Kiln::Graphics graphics(&target);
        screen.on_draw(&graphics);
        return target.GetBits()[y * 1024 + x];
    };
    // 40 steps of 0.25 s use up the 10 s start time exactly, so the next update is the first to
    // move the picture, by 50 * 0.25 = 12.5 px.
    for (int i = 0; i < 40; ++i)
        screen.on_update(0.25f);
    EXPECT_EQ(drawn_at(507, 767), 0u) << "just below the window";
    screen.on_update(0.25f);
    // (1024 - 10) / 2 = 507; y = 768 - 12.5 truncated = 755.
    const std::uint32_t drawn = drawn_at(507, 755);
    // The red byte is held to a lower bound, not to 0xff, which leaves room for rounding in the
    // drawing.
    EXPECT_GE((drawn >> 16) & 0xffu, 0xf0u) << std::hex << drawn;
    EXPECT_EQ(drawn & 0xffffu, 0u) << std::hex << drawn;
    // The pixels just left of and just above the corner are clear, which pins the picture's left
    // edge to 507 and its top edge to 755.
    EXPECT_EQ(drawn_at(506, 755), 0u);
    EXPECT_EQ(drawn_at(507, 754), 0u);
}

TEST(SVFinalScreenControl, ASelectPressBringsTheHighScoresAndItsExitEndsTheScreen)
{
    FinalScreenTown final_town;
    sv::SVFinalScreenControl screen(*final_town.town.scene);
    int closes = 0;
    screen.set_on_close([&] { ++closes; });
    orvel::kiln::Input input;
    input.set_cursor_position(10, 10);

    // The key is accepted and reported as handled although it does nothing here, so taking an
    // event and opening the window are separate decisions.
    EXPECT_TRUE(bool(screen.accepts(orvel::kiln::KeyPressEvent(input, 13))));
    EXPECT_TRUE(bool(screen.handle(orvel::kiln::KeyPressEvent(input, 13))));
    EXPECT_FALSE(screen.high_scores_window()) << "a key never opens it";
    EXPECT_TRUE(bool(screen.handle(orvel::kiln::SelectPressEvent(input))));
    ASSERT_TRUE(screen.high_scores_window());
    EXPECT_EQ(screen.high_scores_window(), final_town.made);
    EXPECT_EQ(final_town.made->parent(), &screen);
    // The start y is minus the window's height, so its lower edge touches the top of the screen.
    // The x is already the final one.
    EXPECT_EQ(final_town.made->position(), (orvel::math::Point2<int>(100, -300))) << "starts above the window";
    // A second press while it is held makes no other.
    const auto first = final_town.made;
    screen.handle(orvel::kiln::SelectPressEvent(input));
    EXPECT_EQ(final_town.made, first);

    for (int i = 0; i < 10000 && !screen.arrive_controller().is_shown(sv::SVFinalScreenControl::high_scores_name); ++i)
        screen.on_update(0.05f);
    EXPECT_EQ(first->position(), (orvel::math::Point2<int>(100, 50)));
    EXPECT_EQ(screen.opacity(), 1.0f);

    // The flag has no effect until the next update reads it, and that update starts the slide out.
    first->exit = true;
    screen.on_update(0.05f);
    EXPECT_TRUE(screen.arrive_controller().is_hiding(sv::SVFinalScreenControl::high_scores_name));
    // The count is checked before each update, so the close call must come in the same update that
    // drops the window, not when the exit is pressed.
    for (int i = 0; i < 10000 && screen.high_scores_window(); ++i) {
        EXPECT_EQ(closes, 0);
        screen.on_update(0.05f);
    }
    EXPECT_FALSE(screen.high_scores_window());
    // `first` still owns the fake after the screen has let go of it, which makes it possible to
    // check that it was detached.
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(screen.fading_out());
    EXPECT_FALSE(screen.closed());
    // One second from opacity 1: the callback's update took the first
    // 0.05 s, 19 more end it.
    EXPECT_NEAR(screen.opacity(), 0.95f, 1e-6f);
    int fading = 0;
    for (; fading < 100 && !screen.closed(); ++fading)
        screen.on_update(0.05f);
    // 0.95 / 0.05 = 19 further updates bring the opacity to 0, and the screen counts as closed in
    // the update that reaches it.
    EXPECT_EQ(fading, 19);
    EXPECT_TRUE(screen.closed());
    EXPECT_EQ(screen.opacity(), 0.0f);
    EXPECT_EQ(closes, 1);
}

TEST(SVFinalScreenControl, WithoutAHighScoresWindowAClickChangesNothing)
{
    FinalScreenTown final_town;
    // This replaces the maker that the fixture has just installed. The press is still taken, but
    // the fade follows the closing of a high-scores window, so without one the screen stays up.
    sv::set_high_scores_window_maker({});
    sv::SVFinalScreenControl screen(*final_town.town.scene);
    orvel::kiln::Input input;
    EXPECT_TRUE(bool(screen.handle(orvel::kiln::SelectPressEvent(input))));
    EXPECT_FALSE(screen.high_scores_window());
    screen.on_update(0.5f);
    EXPECT_FALSE(screen.fading_out());
}

TEST(SVFinalScreenControl, TheDefaultWindowSetMakesTheScreen)
{
    FinalScreenTown final_town;
    sv::TaskWindowMakers makers;
    const auto screen = makers.make_final_screen(*final_town.town.scene);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(dynamic_cast<sv::SVFinalScreenControl*>(screen.get()));
    // A plain base scene gives a null result, so a caller has to check the pointer.
    orvel::kiln_game::logic::BaseScene other;
    EXPECT_FALSE(makers.make_final_screen(other)) << "a scene of another layer";
}

TEST(SVFinalScreenControl, TextureImages)
{
    auto picture = boost::make_shared<Kiln::MemoryImage>();
    picture->Create(4, 4);
    std::fill(picture->GetBits(), picture->GetBits() + 16, 0xff00ff00u);
    // The picture is placed at (2, 3) on a clear 10 x 8 image, and pixels are indexed as y * 10 +
    // x. The corner (2, 3) is green, while its left and upper neighbours stay 0.
    const auto texture = sv::SVFinalScreenControl::make_texture_image(picture, {10, 8}, {2, 3}, 1.0f);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 10);
    EXPECT_EQ(texture->GetHeight(), 8);
    auto* bits = static_cast<Kiln::MemoryImage*>(texture.get())->GetBits();
    const auto green = [](std::uint32_t pixel) { return (pixel >> 24) == 0xffu && ((pixel >> 8) & 0xffu) >= 0xf0u; };
    EXPECT_TRUE(green(bits[3 * 10 + 2])) << std::hex << bits[3 * 10 + 2];
    EXPECT_EQ(bits[3 * 10 + 1], 0u);
    EXPECT_EQ(bits[2 * 10 + 2], 0u);
    // At half scale the 4 x 4 picture covers 2 x 2 pixels from the origin: (1, 1) is the last one
    // covered and (2, 2) is clear.
    const auto half = sv::SVFinalScreenControl::make_texture_image(picture, {10, 8}, {0, 0}, 0.5f);
    auto* half_bits = static_cast<Kiln::MemoryImage*>(half.get())->GetBits();
    EXPECT_TRUE(green(half_bits[1 * 10 + 1])) << std::hex << half_bits[1 * 10 + 1];
    EXPECT_EQ(half_bits[2 * 10 + 2], 0u);
}

} // namespace

} // namespace sun_vale_test
