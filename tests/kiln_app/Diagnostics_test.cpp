// The application's developer tools, headless: screenshot numbering, the
// image dump's page and files, the statistics overlay's texts and frame
// rate, the video statistics text, the fatal-error pop-up and the
// screensaver's error file.

#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/FakeFont.h"
#include "tests/TestFiles.h"

#include "kiln/base/PathUtils.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"

#include "win/text.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Whether text matches the pattern, in which '#' stands for one or more
// digits and every other character for itself.
bool Matches(const std::string& text, const std::string& pattern)
{
    // Position in text of the next character to match. For "12:5" against "#:#" it goes 0, 2, 3, 4
    // and ends at the size, so the text matches.
    size_t t = 0;
    for (char p : pattern) {
        if (p == '#') {
            const size_t start = t;
            // Takes as many digits as there are, so a digit placed right after '#' in a pattern
            // could never match.
            while (t < text.size() && text[t] >= '0' && text[t] <= '9')
                ++t;
            if (t == start)
                return false;
        } else if (t >= text.size() || text[t++] != p) {
            return false;
        }
    }
    // Text left over after the pattern is a mismatch.
    return t == text.size();
}

// Gives each test an application whose data folder is an empty directory of its own, named after
// the process and the test, so that files of parallel or earlier runs cannot disturb the checks.
class Diagnostics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("kiln_diag_" + std::to_string(GetCurrentProcessId()) + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
        app = std::make_unique<app_test::ClockApp>();
        app->mAppDataFolder = root.string() + "/";
    }
    void TearDown() override
    {
        // The application goes first, while its data folder still exists.
        app.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    std::unique_ptr<app_test::ClockApp> app;
};

// The new number is one above the highest found, and gaps are not filled: 1 and 7 give 8, not 2.
// In the last case "imageX.png" has no number, "other.png" another name and "image12.txt" another
// ending, so only 3 counts and the result is 4.
TEST_F(Diagnostics, ScreenshotsAreNumberedAfterTheHighestOne)
{
    struct Case
    {
        std::vector<std::string> present;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "image1.png"},
        {{"image1.png", "image7.png"}, "image8.png"},
        {{"image3.png", "imageX.png", "other.png", "image12.txt"}, "image4.png"},
    };
    for (const Case& c : cases) {
        const fs::path folder = root / "_screenshots";
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The files hold a single letter and are no pictures; numbering goes by the name alone.
        for (const std::string& name : c.present)
            std::ofstream(folder / name) << "x";
        app->mWidth = 40;
        app->mHeight = 30;
        const std::string written = app->TakeScreenshot();
        EXPECT_FALSE(written.empty());
        const fs::path expected = folder / c.expected;
        ASSERT_TRUE(fs::exists(expected)) << c.expected;
        ImageLib::ImagePtr picture = ImageLib::ReadPngFile(expected.string());
        ASSERT_TRUE(picture) << c.expected;
        // The picture takes its size from the application's width and height set above.
        EXPECT_EQ(picture->mWidth, 40);
        EXPECT_EQ(picture->mHeight, 30);
    }
}

// At four bytes a pixel the wide image takes 100 * 50 * 4 = 20,000 bytes and the column 1 * 16 * 4
// = 64, together the 20,064 of the totals. Sorted by size, the wide one gets number 0000 and the
// column 0001, which the file checks further down rely on.
TEST_F(Diagnostics, ImageDumpListsEveryImageLargestFirst)
{
    Kiln::MemoryImage wide;
    wide.Create(100, 50);
    wide.GetBits();
    // The angle brackets must come out escaped in the page.
    wide.mFilePath = "images/wide<1>.png";
    Kiln::MemoryImage column;
    column.Create(1, 16);
    uint32_t* bits = column.GetBits();
    // Opaque, with red rising by 16 a row from 0 to 240, so a pixel's colour tells its source row;
    // row 5 is 0xFF500000.
    for (int y = 0; y < 16; ++y)
        bits[y] = 0xFF000000u | uint32_t(y * 16) << 16;
    column.mFilePath = "images/column.png";
    column.SetVolatile(true);
    // Nothing here hands the images to the application: creating them is enough to have them
    // listed.
    ASSERT_EQ(app->mImages.size(), 2u);

    app->DumpImages();
    const std::string html = test_files::read_file(root / "_dump" / "imagelist.html");
    ASSERT_FALSE(html.empty());
    EXPECT_EQ(html.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u);
    EXPECT_NE(html.find("Total Image Allocation: 20,064 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>"),
              std::string::npos);
    const size_t first = html.find("<TD ALIGN=RIGHT>100 x 50<BR>20,000 bytes</TD>\r\n<TD>mBits<BR>20,000</TD>\r\n");
    const size_t second = html.find("<TD ALIGN=RIGHT>1 x 16<BR>64 bytes</TD>\r\n<TD>mBits<BR>64</TD>\r\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    // The larger image has to come first even though both entries are present.
    EXPECT_LT(first, second);
    EXPECT_NE(html.find("<TD>images/wide&lt;1&gt;.png</TD>"), std::string::npos);
    EXPECT_NE(html.find("<TD>images/column.png</TD>"), std::string::npos);
    EXPECT_NE(html.find("<TD>Volatile</TD>"), std::string::npos);
    EXPECT_NE(html.find("<TD><A HREF=img0001.png><IMG SRC=thumb0001.jpg WIDTH=64 HEIGHT=64></A></TD>"),
              std::string::npos);
    EXPECT_NE(html.find("<TD>Totals</TD>\r\n<TD>20,064</TD>\r\n<TD>20,064</TD>\r\n<TD>0</TD>\r\n"),
              std::string::npos);
    EXPECT_TRUE(html.ends_with("<TD>&nbsp;</TD>\r\n</TABLE></CENTER></BODY></HTML>\r\n"));

    for (const char* name : {"img0000.png", "img0001.png", "thumb0000.jpg", "thumb0001.jpg"})
        EXPECT_TRUE(fs::exists(root / "_dump" / name)) << name;
    ImageLib::ImagePtr full = ImageLib::ReadPngFile((root / "_dump" / "img0001.png").string());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->mWidth, 1);
    // PNG keeps pixels exactly, so the full picture can be compared for equality.
    EXPECT_EQ(full->mBits[5], bits[5]);
    // The one column repeats across the thumbnail; rows follow the source.
    ImageLib::ImagePtr thumb = ImageLib::ReadJpegFile((root / "_dump" / "thumb0001.jpg").string());
    ASSERT_TRUE(thumb);
    ASSERT_EQ(thumb->mWidth, 64);
    // Row y of the 64 pixel thumbnail shows source row y * 16 / 64: rows 4, 30 and 60 show 1, 7
    // and 15, with red 16, 112 and 240. JPEG loses some detail, hence the tolerances.
    for (int y : {4, 30, 60}) {
        const uint32_t left = thumb->mBits[size_t(y) * 64];
        const uint32_t right = thumb->mBits[size_t(y) * 64 + 63];
        EXPECT_NEAR(int(left >> 16 & 0xFF), int(right >> 16 & 0xFF), 8) << y;
        EXPECT_NEAR(int(left >> 16 & 0xFF), (y * 16 / 64) * 16, 12) << y;
    }

    // A second dump replaces the first.
    std::ofstream(root / "_dump" / "stale.txt") << "x";
    app->DumpImages();
    EXPECT_FALSE(fs::exists(root / "_dump" / "stale.txt"));
    EXPECT_TRUE(fs::exists(root / "_dump" / "imagelist.html"));
}

// Feeds the statistics with counters the test sets in "next", so no real drawing is needed.
struct CountingApp : app_test::ClockApp
{
    Kiln::FrameDrawCounters GetFrameDrawCounters() override { return next; }
    Kiln::FrameDrawCounters next;
};

// Each frame is a reset, counters, then a fold. The second frame has fewer triangles, 100 after
// 300, so a display of 300 shows that the maximum is kept and not the latest value.
TEST(DiagnosticsOverlay, ShowsTheFrameRateAndTheMaxima)
{
    CountingApp app;
    auto font = boost::shared_ptr<font_test::FakeFont>(new font_test::FakeFont());
    app.mOverlayFont = font;
    app.mOverlayReset = true;

    app.ResetDrawStatistics();
    app.next.triangles = 300;
    app.next.renderStates[0] = 1;
    app.next.renderStates[1] = 2;
    app.next.renderStates[2] = 4;
    app.next.drawPrimitiveCalls = 9;
    app.FoldDrawStatistics();
    app.ResetDrawStatistics();
    app.next = {};
    app.next.triangles = 100;
    app.FoldDrawStatistics();

    app.UpdateStatisticsOverlay();
    ASSERT_TRUE(app.mOverlayImage);
    EXPECT_EQ(app.mOverlayImage->GetWidth(), 150);
    EXPECT_EQ(app.mOverlayImage->GetHeight(), 8 * 10 + 32);
    // The fake font notes each text drawn as position, text and colour. The first line stands at y
    // 8, the second at 22 and the others 10 apart, the ninth at 92.
    ASSERT_EQ(font->calls.size(), 9u);
    EXPECT_EQ(font->calls[0], "2,8 FPS: 0 255,255,255,255");
    EXPECT_EQ(font->calls[1], "2,22 Triangles: 300 255,255,255,255");
    // The three render state counters are shown as one sum: 1 + 2 + 4 = 7.
    EXPECT_EQ(font->calls[2], "2,32 RenderStates: 7 255,255,255,255");
    EXPECT_EQ(font->calls[4], "2,52 n_dp: 9 255,255,255,255");
    EXPECT_EQ(font->calls[5], "2,62 c(a, p, f): 0, 0, 0 255,255,255,255");
    EXPECT_EQ(font->calls[6], "2,72 snds: 0/ 512 255,255,255,255");
    // Memory figures differ from run to run, so only the form of the line is checked.
    EXPECT_TRUE(Matches(font->calls[7], "2,82 memory (MB): # / peak: # 255,255,255,255")) << font->calls[7];
    EXPECT_TRUE(Matches(font->calls[8], "2,92 mem free (MB): # 255,255,255,255")) << font->calls[8];

    // 90 updates over 1500 ms: 60 frames a second; nothing new before a second.
    font->calls.clear();
    for (int i = 0; i < 89; ++i)
        app.UpdateStatisticsOverlay();
    // One millisecond short of a second, so this update must draw nothing either.
    app.now += 999;
    app.UpdateStatisticsOverlay();
    EXPECT_TRUE(font->calls.empty());
    app.now += 501;
    // Sets the count so that the next update is the 90th: 90 * 1000 / 1500 = 60.
    app.mOverlayFrameCount = 89;
    app.UpdateStatisticsOverlay();
    ASSERT_FALSE(font->calls.empty());
    EXPECT_EQ(font->calls[0], "2,8 FPS: 60 255,255,255,255");

    // The maxima restart after 101 draws.
    for (int i = 0; i < 101; ++i)
        app.ResetDrawStatistics();
    // No fold runs in the loop, so it is the resets alone that bring the maximum down from 300.
    EXPECT_EQ(app.mMaxTriangles, 0);
}

// F11 is consumed and takes a screenshot, creating the folder itself, as the fixture makes only
// the root. The F3 presses then switch the overlay on, off and on again, and the drawing checks
// need that last state.
TEST_F(Diagnostics, DebugKeysAndTheOverlayOnTheScreen)
{
    EXPECT_TRUE(app->HandleDebugKey(VK_F11));
    EXPECT_TRUE(fs::exists(root / "_screenshots" / "image1.png"));

    // F3 is not consumed, and redraws every widget so that the overlay
    // appears or disappears at once.
    Kiln::Widget widget;
    app->mWidgetManager->AddChild(&widget);
    // Cleared before each press, so that a dirty widget afterwards can only come from the key.
    widget.mDirty = false;
    EXPECT_FALSE(app->HandleDebugKey(VK_F3));
    EXPECT_TRUE(app->mShowOverlay);
    EXPECT_TRUE(app->mOverlayReset);
    EXPECT_TRUE(widget.mDirty);
    widget.mDirty = false;
    EXPECT_FALSE(app->HandleDebugKey(VK_F3));
    EXPECT_FALSE(app->mShowOverlay);
    EXPECT_TRUE(widget.mDirty);
    // The widget is a local and the manager outlives it, so it must be taken out before the test
    // ends.
    app->mWidgetManager->RemoveChild(&widget);
    EXPECT_FALSE(app->HandleDebugKey(VK_F3));

    // Page 0 in the lower right corner: right and bottom edges 10 pixels in.
    Kiln::MemoryImage screen;
    screen.Create(400, 300);
    uint32_t* pixels = screen.GetBits();
    // A white screen makes the black overlay's edges visible in single pixels.
    std::fill(pixels, pixels + 400 * 300, 0xFFFFFFFFu);
    app->mWidgetManager->SetScreenImage(&screen);
    app->mOverlayFont = boost::shared_ptr<font_test::FakeFont>(new font_test::FakeFont());
    app->DrawDiagnosticsOverlay();
    // The screen image is a local too and must not stay with the manager.
    app->mWidgetManager->SetScreenImage(nullptr);
    const int height = 8 * 10 + 32;
    const auto at = [&](int x, int y) { return pixels[y * 400 + x]; };
    // The overlay is 150 wide and 112 high. Ending 10 pixels in from 400 by 300, it covers x 240
    // to 389 and y 178 to 289; the corners just inside are black, and their neighbours outside
    // stay white.
    EXPECT_EQ(at(389, 289), 0xFF000000u);
    EXPECT_EQ(at(240, 300 - 10 - height), 0xFF000000u);
    EXPECT_EQ(at(390, 289), 0xFFFFFFFFu);
    EXPECT_EQ(at(389, 290), 0xFFFFFFFFu);
    EXPECT_EQ(at(239, 289), 0xFFFFFFFFu);
    EXPECT_EQ(at(240, 300 - 11 - height), 0xFFFFFFFFu);
}

// Shift+F3 steps to page 1: the mouse position on black, 50 pixels wide and
// the font's height plus 4 high, in the lower right corner.
TEST_F(Diagnostics, ThePageOfTheMouseCoordinates)
{
    Kiln::MemoryImage screen;
    screen.Create(400, 300);
    uint32_t* pixels = screen.GetBits();
    std::fill(pixels, pixels + 400 * 300, 0xFFFFFFFFu);
    app->mWidgetManager->SetScreenImage(&screen);
    auto font = boost::shared_ptr<font_test::FakeFont>(new font_test::FakeFont());
    app->mOverlayFont = font;
    // The key handler reads Shift from the widget manager's key table, so the test sets it there
    // instead of sending a key.
    app->mWidgetManager->mKeyDown[VK_SHIFT] = true;
    EXPECT_FALSE(app->HandleDebugKey(VK_F3));
    app->mWidgetManager->mKeyDown[VK_SHIFT] = false;
    ASSERT_TRUE(app->mShowOverlay);
    ASSERT_EQ(app->mOverlayPage, 1);
    app->mWidgetManager->mLastMouseX = 123;
    app->mWidgetManager->mLastMouseY = 45;
    app->DrawDiagnosticsOverlay();
    app->mWidgetManager->SetScreenImage(nullptr);
    // This page draws a single line, with none of the statistics.
    ASSERT_EQ(font->calls.size(), 1u);
    EXPECT_EQ(font->calls[0], "2,8 123,45 255,255,255,255");
    ASSERT_TRUE(app->mOverlayImage);
    EXPECT_EQ(app->mOverlayImage->GetWidth(), 50);
    EXPECT_EQ(app->mOverlayImage->GetHeight(), 14);
    const auto at = [&](int x, int y) { return pixels[y * 400 + x]; };
    // At 50 by 14 pixels the page covers x 340 to 389 and y 276 to 289.
    EXPECT_EQ(at(389, 289), 0xFF000000u);
    EXPECT_EQ(at(340, 276), 0xFF000000u);
    EXPECT_EQ(at(339, 289), 0xFFFFFFFFu);
    EXPECT_EQ(at(340, 275), 0xFFFFFFFFu);
    EXPECT_EQ(at(390, 289), 0xFFFFFFFFu);
}

// One image exists and no textures or sounds, so the image count is 1 and the memory figures are
// 0. The text is compared byte for byte, with the lone line feed after "Usage memmory:".
TEST_F(Diagnostics, VideoStatsTextCountsImages)
{
    Kiln::MemoryImage one;
    one.Create(4, 4);
    const std::string text = app->BuildVideoStatsText();
    EXPECT_EQ(text.rfind("3D-Mode is On (3D is Recommended on this system)\r\nVSyncUpdates is Off\r\n\r\n"
                         "Num Images: 1\r\nNum Sounds: 0\r\nTexture Memory: 0 KB\r\nUsage memmory:\n"
                         "A8R8G8B8: 0 - 0 KB\r\n",
                         0),
              0u)
        << text;
    // The last lines are looked up separately, so the formats listed in between are left
    // unchecked.
    EXPECT_NE(text.find("Palette8: 0 - 0 KB\r\nTexture Packed Memory: 0 KB\r\nTexture UnPacked Memory: 0 KB\r\n"),
              std::string::npos);

    std::vector<std::wstring> shown;
    auto previous = platform::set_message_box_chooser([&](const std::wstring& body, const std::wstring& caption,
                                                          UINT) {
        shown.push_back(caption + L"|" + body);
        return IDOK;
    });
    app->ShowVideoStats();
    // The chooser writes to a local list, so the earlier one is put back before that list goes
    // away.
    platform::set_message_box_chooser(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(L"Video Stats|3D-Mode is On", 0), 0u);
}

// Walks through three states: a normal run shows a box, shutting down shows none, and the
// screensaver writes to a file in place of a box. The chooser counts the boxes throughout, so the
// count must still be 1 at the end.
TEST_F(Diagnostics, ErrorPopupShowsTheTextOrLogsItForTheScreensaver)
{
    std::vector<std::wstring> shown;
    std::vector<UINT> types;
    auto previous = platform::set_message_box_chooser([&](const std::wstring& body, const std::wstring& caption,
                                                          UINT type) {
        shown.push_back(caption + L"|" + body);
        types.push_back(type);
        return IDOK;
    });
    app->ShowErrorPopup("Missing file: data/x.xml");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"FATAL ERROR|Missing file: data/x.xml");
    EXPECT_EQ(types[0] & MB_ICONERROR, UINT(MB_ICONERROR));

    // Shutting down: no box.
    app->mShutdown = true;
    app->ShowErrorPopup("late");
    app->mShutdown = false;
    EXPECT_EQ(shown.size(), 1u);

    // Screensaver: no box; the narrow and the wide pop-up and message box
    // each add a line, and the boxes answer 1.
    const fs::path previousFolder = fs::current_path();
    // The error file is opened by a bare name, so the working folder decides where it goes; it is
    // set back before the fixture deletes this folder.
    fs::current_path(root);
    std::ofstream("ScrError.txt") << "old run\n";
    app->mScreenSaver = true;
    app->ShowErrorPopup("first");
    app->ShowErrorPopupWide(L"second");
    // A Yes/No box too gets the answer 1 without anyone being asked.
    EXPECT_EQ(app->ShowMessageBox("third", "Caption", MB_YESNO), 1);
    EXPECT_EQ(app->ShowMessageBoxWide(L"fourth", L"Caption", MB_OK), 1);
    app->mScreenSaver = false;
    const std::string log = test_files::read_file(root / "ScrError.txt");
    fs::current_path(previousFolder);
    platform::set_message_box_chooser(previous);
    EXPECT_EQ(shown.size(), 1u);
    const std::string lines = "first #:#:# #\nsecond #:#:# #\nthird #:#:# #\nfourth #:#:# #\n";
    // Whether the old line survives depends on whether this process has written to an error file
    // before, which changes with the tests run earlier; both outcomes are accepted here.
    EXPECT_TRUE(Matches(log, "old run\n" + lines) || Matches(log, lines)) << log;
}

// The first write of a process replaces an old "ScrError.txt", later ones
// append. Run in a fresh process so that no earlier write of this one counts.
TEST(ScreenSaverErrorLog, TheFirstWriteOfAProcessReplacesTheFile)
{
    // This style starts the program again for the child. A plain fork would inherit the parent's
    // record of having written already, and the old file might not be replaced.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process starts in the same folder: the name must not depend
    // on the process.
    const fs::path folder = fs::current_path() / "kiln_screrror";
    fs::create_directories(folder);
    // The child runs the test from its start as well, so it also puts the old line in place before
    // its first write.
    std::ofstream(folder / "ScrError.txt") << "old run\n";
    const fs::path previousFolder = fs::current_path();
    EXPECT_EXIT(
        {
            fs::current_path(folder);
            Kiln::KilnAppBase::LogScreenSaverError("first");
            Kiln::KilnAppBase::LogScreenSaverError("second");
            // A path in a folder named with letters the code page lacks.
            Kiln::KilnAppBase::LogScreenSaverError(
                "Missing file: " + platform::utf8_to_ansi_path("/home/J\xc3\xb6rg/\xe5\xb1\xb1\xe7\x94\xb0/x.xml"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = test_files::read_file(folder / "ScrError.txt");
    fs::current_path(previousFolder);
    fs::remove_all(folder);
    // The pattern starts at the first new line, so a leftover "old run" would fail it. The path
    // must come back as the UTF-8 it started from, although it went through the code page form on
    // the way.
    EXPECT_TRUE(Matches(log, "first #:#:# #\nsecond #:#:# #\n"
                             "Missing file: /home/J\xc3\xb6rg/\xe5\xb1\xb1\xe7\x94\xb0/x.xml #:#:# #\n"))
        << log;
}

} // namespace
