// The framework's widgets show their text through the system fonts the
// application installs: on a real X display (a private Xvfb server, the body
// in a child process, as SDL's video driver is chosen once per process) a
// button and a dialog are drawn with and without their texts, and the
// application's screenshot differs exactly where the texts go.

#include "kiln_app/KilnAppTestSupport.h"

#include "kiln/graphics/Font.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/widgets/ButtonWidget.h"
#include "kiln/widgets/Dialog.h"
#include "kiln/widgets/EditWidget.h"
#include "kiln/widgets/WidgetManager.h"

#include "windows.h"

#include <gtest/gtest.h>

#include "XvfbChild.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool XvfbInstalled()
{
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (std::filesystem::exists(std::string(folder) + "Xvfb"))
            return true;
    return false;
}

TEST(FontsRealDisplay, WidgetsShowTheirTextUnderXvfb)
{
    if (!XvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const xvfb_child::Result run =
        xvfb_child::run("FontsRealDisplayChild.DISABLED_OnXvfb", "1024x768x24", 120);
    if (!run.started)
        GTEST_SKIP() << "no X server could be started on " << run.display;
    EXPECT_EQ(run.exitCode, 0) << "the text test on " << run.display << " failed (see its output above)";
}

// The pixels of the rectangle in `shown` that differ from `blank` at the
// same place moved by (dx, dy); counts those outside `inner` separately.
struct Difference
{
    int inside = 0;
    int outside = 0;
};

Difference Compare(const ImageLib::Image& shot, const Kiln::Rect& shown, int dx, int dy,
                   const Kiln::Rect& inner)
{
    Difference d;
    const auto at = [&](int x, int y) { return shot.mBits[size_t(y) * size_t(shot.mWidth) + size_t(x)]; };
    for (int y = shown.mY; y < shown.mY + shown.mHeight; ++y)
        for (int x = shown.mX; x < shown.mX + shown.mWidth; ++x) {
            if (at(x, y) == at(x + dx, y + dy))
                continue;
            const bool in =
                x >= inner.mX && x < inner.mX + inner.mWidth && y >= inner.mY && y < inner.mY + inner.mHeight;
            (in ? d.inside : d.outside)++;
        }
    return d;
}

TEST(FontsRealDisplayChild, DISABLED_OnXvfb)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    const auto folder = std::filesystem::temp_directory_path() / ("fonts_xvfb_" + std::to_string(::getpid()));
    app_test::ClockApp app;
    app.mProductName = "KilnFontsProduct";
    app.Init();
    ASSERT_TRUE(app.mInitialized);
    app.mAppDataFolder = folder.string() + "/";
    ShowWindow(app.mMainWindow, SW_SHOW);

    Kiln::ButtonWidget labelled(1, nullptr);
    labelled.mLabel = L"Hello World";
    labelled.SetBounds(20, 20, 200, 40);
    Kiln::ButtonWidget blank(2, nullptr);
    blank.SetBounds(20, 80, 200, 40);
    app.mWidgetManager->AddChild(&labelled);
    app.mWidgetManager->AddChild(&blank);

    Kiln::Dialog texts(boost::shared_ptr<Kiln::Image>(), boost::shared_ptr<Kiln::Image>(), 7, false,
                       L"Header", L"Some dialog text", L"", Kiln::BUTTONS_FOOTER);
    Kiln::Dialog empty(boost::shared_ptr<Kiln::Image>(), boost::shared_ptr<Kiln::Image>(), 8, false, L"", L"",
                       L"", Kiln::BUTTONS_FOOTER);
    texts.SetBounds(260, 20, 300, 180);
    empty.SetBounds(260, 250, 300, 180);
    app.mWidgetManager->AddChild(&texts);
    app.mWidgetManager->AddChild(&empty);

    Kiln::EditWidget typed(3, nullptr);
    typed.SetBounds(20, 140, 200, 24);
    typed.SetText(L"typed text", true);
    Kiln::EditWidget untyped(4, nullptr);
    untyped.SetBounds(20, 180, 200, 24);
    app.mWidgetManager->AddChild(&typed);
    app.mWidgetManager->AddChild(&untyped);
    app.mShowOverlay = true;
    app.mOverlayPage = 0;

    app.now += 1000;
    ASSERT_TRUE(app.DrawDirtyStuff());
    const std::string path = app.TakeScreenshot();
    ASSERT_FALSE(path.empty());
    ImageLib::ImagePtr shot = ImageLib::LoadImageFile(path, false);
    ASSERT_TRUE(shot);
    ASSERT_GE(shot->mWidth, 560);
    ASSERT_GE(shot->mHeight, 430);

    // The label is centred: ink only in the middle of the button.
    const Difference button = Compare(*shot, Kiln::Rect(20, 20, 200, 40), 0, 60, Kiln::Rect(50, 25, 140, 32));
    EXPECT_GT(button.inside, 60);
    EXPECT_EQ(button.outside, 0);
    // The dialog's header and lines lie in its upper part.
    const Difference dialog =
        Compare(*shot, Kiln::Rect(260, 20, 300, 90), 0, 230, Kiln::Rect(260, 20, 300, 90));
    EXPECT_GT(dialog.inside, 60);
    // The edit field's text starts at its left edge.
    const Difference edit = Compare(*shot, Kiln::Rect(20, 140, 200, 24), 0, 40, Kiln::Rect(20, 140, 100, 24));
    EXPECT_GT(edit.inside, 40);
    EXPECT_EQ(edit.outside, 0);
    // The statistics overlay drew with a system font of its own.
    ASSERT_TRUE(app.mOverlayFont);
    EXPECT_GT(app.mOverlayFont->GetHeight(), 5);
    EXPECT_GT(app.mOverlayFont->StringWidth(L"FPS"), 5);

    app.mWidgetManager->RemoveChild(&typed);
    app.mWidgetManager->RemoveChild(&untyped);

    app.mWidgetManager->RemoveChild(&texts);
    app.mWidgetManager->RemoveChild(&empty);
    app.mWidgetManager->RemoveChild(&labelled);
    app.mWidgetManager->RemoveChild(&blank);
    std::filesystem::remove_all(folder);
}

} // namespace
