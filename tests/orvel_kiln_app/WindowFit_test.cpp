// Fitting the main window into the desktop work area: the arithmetic on
// rectangles, and the application's window fitted on the work area the
// platform reports.

#include "orvel_kiln_app/WindowFit.h"

#include <gtest/gtest.h>

#include "AppTestSupport.h"

#include "windows.h"

namespace {

using orvel::kiln::fitted_window_rect;

TEST(WindowFit, ShrinksKeepingTheClientProportionsAndCentres)
{
    const struct
    {
        const char* name;
        RECT work;
        RECT window;
        RECT client;
        RECT expected;
    } cases[] = {
        // 1300 x 1000 around a 1280 x 960 client (frame 20 x 40) on a larger
        // work area of 1280 x 984: the width fits first, which makes it 985
        // high; then the height, 984, gives the width 944 x 1280 / 960 + 20.
        {"wide then tall", {0, 0, 1280, 984}, {0, 0, 1300, 1000}, {0, 0, 1280, 960}, {1, 0, 1279, 984}},
        // Only too wide: the height follows the width and stays inside.
        {"wide only", {0, 0, 1280, 1024}, {0, 0, 1300, 1000}, {0, 0, 1280, 960}, {0, 19, 1280, 1004}},
        // Only too tall: the width follows the height.
        {"tall only", {0, 0, 1600, 900}, {0, 0, 1300, 1000}, {0, 0, 1280, 960}, {217, 0, 1383, 900}},
        // A window that fits keeps its size and is centred, also in a work
        // area that does not start at the screen's corner.
        {"fits", {100, 50, 1380, 1034}, {7, 9, 807, 629}, {0, 0, 794, 600}, {340, 232, 1140, 852}},
        // An odd remainder is dropped, toward zero.
        {"odd", {0, 0, 1025, 769}, {0, 0, 800, 600}, {0, 0, 800, 600}, {112, 84, 912, 684}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT fitted = fitted_window_rect(c.work, c.window, c.client);
        EXPECT_EQ(fitted.left, c.expected.left);
        EXPECT_EQ(fitted.top, c.expected.top);
        EXPECT_EQ(fitted.right, c.expected.right);
        EXPECT_EQ(fitted.bottom, c.expected.bottom);
    }
}

struct WindowFitApp : ::testing::Test
{
    void SetUp() override { app_test::remove_program_files(); }
    app_test::Events events;
};

// The application's window made larger than the work area the platform
// reports is brought back into it, centred, its client area in proportion.
TEST_F(WindowFitApp, TheMainWindowIsFittedIntoTheWorkArea)
{
    app_test::TestApp app(events);
    app.init_and_show();
    ASSERT_NE(app.mMainWindow, nullptr);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    const int work_width = work.right - work.left;
    const int work_height = work.bottom - work.top;
    ASSERT_TRUE(
        SetWindowPos(app.mMainWindow, nullptr, 0, 0, work_width + 300, work_height + 200, SWP_NOZORDER));
    RECT outer{};
    RECT client{};
    GetWindowRect(app.mMainWindow, &outer);
    GetClientRect(app.mMainWindow, &client);
    const RECT expected = fitted_window_rect(work, outer, client);

    app.fit_window_to_work_area();
    RECT fitted{};
    GetWindowRect(app.mMainWindow, &fitted);
    EXPECT_EQ(fitted.left, expected.left);
    EXPECT_EQ(fitted.top, expected.top);
    EXPECT_EQ(fitted.right, expected.right);
    EXPECT_EQ(fitted.bottom, expected.bottom);
    EXPECT_GE(fitted.left, work.left);
    EXPECT_GE(fitted.top, work.top);
    EXPECT_LE(fitted.right, work.right);
    EXPECT_LE(fitted.bottom, work.bottom);
    RECT now{};
    GetClientRect(app.mMainWindow, &now);
    // Within a pixel of the old proportions (the divisions truncate).
    const double before = double(client.right) / client.bottom;
    EXPECT_NEAR(double(now.right) / now.bottom, before, 2.0 / now.bottom);
}

} // namespace
