// Opening web addresses (the shell's answer, then the timer's and the
// focus's verdict) and the product version from the version information.

#include "kiln_app/KilnAppTestSupport.h"

#include "kiln/widgets/WidgetManager.h"

#include "windows.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Follows an attempt to open a web address from the request to its verdict, and checks how the
// product version is looked up. A hook in place of the shell records each address it is given and
// accepts it, which leaves the verdict to timer ticks or a loss of focus. The tests move the clock
// and send the ticks themselves, and this class logs each verdict before passing it to the base
// class. The version test instead swaps the version library's function pointers for small fakes.
class UrlApp : public app_test::ClockApp
{
public:
    void UrlOpenSucceeded(const std::string& address) override
    {
        outcomes.push_back("ok " + address);
        ClockApp::UrlOpenSucceeded(address);
    }
    void UrlOpenFailed(const std::string& address) override
    {
        outcomes.push_back("failed " + address);
        ClockApp::UrlOpenFailed(address);
    }
    std::vector<std::string> outcomes;
};

struct AppUrlTest : ::testing::Test
{
    void SetUp() override
    {
        // Installed before the application exists, and the earlier hook is kept so TearDown can
        // put it back.
        previous = platform::set_shell_open_hook([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        app = std::make_unique<UrlApp>();
        app->Init();
        ASSERT_TRUE(app->mInitialized);
    }
    void TearDown() override
    {
        app->mWidgetManager->RemoveAllChildren(false, false);
        // The application goes first, while the hook that refers to this fixture is still in
        // place.
        app.reset();
        platform::set_shell_open_hook(previous);
    }
    // Sends one tick of timer 100 and delivers the queued messages; the clock is moved by the
    // caller.
    void Tick()
    {
        Kiln::KilnAppBase::WindowProc(app->mMainWindow, WM_TIMER, 100, 0);
        app->DeliverQueuedMessages(false);
    }
    // Timer ticks every 100 ms up to and including the time given.
    void TickUntil(DWORD until)
    {
        // Does nothing if the time has already been reached, and overshoots if the distance is not
        // a multiple of 100.
        while (app->now < until) {
            app->now += 100;
            Tick();
        }
    }

    platform::ShellOpenHook previous;
    std::vector<std::string> opened;
    std::unique_ptr<UrlApp> app;
};

TEST_F(AppUrlTest, TheSameAddressIsAskedOnceAndRefusedOnesFail)
{
    EXPECT_TRUE(app->OpenUrl("http://example.test/help", false));
    EXPECT_TRUE(app->mOpeningUrl);
    // Asking again while the opening is pending succeeds, but the hook is not called a second
    // time.
    EXPECT_TRUE(app->OpenUrl("http://example.test/help", false));
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.test/help"});

    // The shell refuses anything but web addresses: the opening is over.
    EXPECT_FALSE(app->OpenUrl("file:///etc/passwd", true));
    EXPECT_FALSE(app->mOpeningUrl);
    EXPECT_EQ(app->outcomes, std::vector<std::string>{"failed file:///etc/passwd"});
    // Still the one earlier address: the refused one never reached the hook.
    EXPECT_EQ(opened.size(), 1u);
    // The refused call asked for a shutdown on success, so its failure must not cause one.
    EXPECT_FALSE(app->mShutdown);
}

TEST_F(AppUrlTest, TheTimerDecidesAfterSteadyTicks)
{
    struct Case
    {
        bool focus;
        DWORD stallFrom; // 0: no stall
        DWORD stallTo;
        // The last tick at which the opening is still undecided; the verdict is due on the next
        // one, 100 ms later.
        DWORD stillOpenAt; // relative to the start
        std::string outcome;
    };
    // Without a stall the wait is 8000 ms unfocused and 12000 ms focused. A stall ending at 7000
    // needs steady ticks until 12000, and one ending at 9000 until 14000, which is later than the
    // usual wait in both cases.
    const Case cases[] = {
        {false, 0, 0, 8000, "ok"},
        {true, 0, 0, 12000, "failed"},
        // Ticks that stop for more than 500 ms restart the wait for 5000 ms
        // of steady ticks.
        {false, 3000, 7000, 12000, "ok"},
        {true, 3000, 9000, 14000, "failed"},
    };
    app->mLoopRunning = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome + (c.stallFrom ? " after a stall" : ""));
        app->outcomes.clear();
        // A successful case leaves this set, so it is cleared for the next.
        app->mShutdown = false;
        app->mHasFocus = c.focus;
        // The clock runs on from case to case, so times are measured from here.
        const DWORD start = app->now;
        ASSERT_TRUE(app->OpenUrl("https://example.test/" + c.outcome, true));
        if (c.stallFrom) {
            TickUntil(start + c.stallFrom);
            // The clock jumps with no ticks between: from 3000 to 7000 in the third case, a gap of
            // 4000 ms.
            app->now = start + c.stallTo;
            Tick();
        }
        TickUntil(start + c.stillOpenAt);
        EXPECT_TRUE(app->mOpeningUrl);
        TickUntil(start + c.stillOpenAt + 100);
        EXPECT_FALSE(app->mOpeningUrl);
        EXPECT_EQ(app->outcomes, std::vector<std::string>{c.outcome + " https://example.test/" + c.outcome});
        // Only a success shuts the program down when asked to.
        EXPECT_EQ(bool(app->mShutdown), c.outcome == "ok");
        TickUntil(app->now + 1000);
    }
    app->mLoopRunning = false;
}

TEST_F(AppUrlTest, LosingTheFocusWhileOpeningIsSuccess)
{
    // The application must count as focused and active first, so that the message below is a real
    // change.
    app->mHasFocus = true;
    app->mActive = true;
    ASSERT_TRUE(app->OpenUrl("http://example.test/", true));
    // A zero wParam means the application is being deactivated. The verdict follows at once, with
    // no timer tick.
    Kiln::KilnAppBase::WindowProc(app->mMainWindow, WM_ACTIVATEAPP, 0, 0);
    app->DeliverQueuedMessages(false);
    EXPECT_FALSE(app->mOpeningUrl);
    EXPECT_EQ(app->outcomes, std::vector<std::string>{"ok http://example.test/"});
    EXPECT_TRUE(app->mShutdown);
}

DWORD SizeOnlyE4(LPCSTR, LPDWORD handle)
{
    *handle = 0;
    return 64;
}

// The size must allow for the six bytes of the text and its terminator; SizeOnlyE4 reports 64.
BOOL FillE4(LPCSTR, DWORD, DWORD size, LPVOID data)
{
    std::memset(data, 0, size);
    std::strcpy(static_cast<char*>(data), "3.1.4");
    return TRUE;
}

// Answers for a single string table and refuses every other path, so the caller has to go on to
// that table. The value points into the caller's block and lives only as long as it does; the
// length 6 counts the terminator.
BOOL QueryOnlyE4(LPCVOID block, LPCSTR path, LPVOID* value, UINT* length)
{
    if (std::strcmp(path, "\\StringFileInfo\\040904E4\\ProductVersion") != 0)
        return FALSE;
    *value = const_cast<void*>(block);
    *length = 6;
    return TRUE;
}

TEST(AppProductVersion, TheExecutablesVersionOrNone)
{
    std::string exe;
    {
        // Set before construction, because the application has its version without Init being
        // called.
        platform::set_product_version(L"1.0.0.1");
        app_test::ClockApp app;
        EXPECT_EQ(app.mProductVersion, "1.0.0.1");
        EXPECT_EQ(app.GetProductVersion("/bin/sh"), "");
        platform::set_product_version(L"");
        char path[1024] = {};
        GetModuleFileNameA(nullptr, path, sizeof path - 1);
        exe = path;
        EXPECT_EQ(app.GetProductVersion(exe), "");

        // The second string table answers when the first has no value.
        app.mGetFileVersionInfoSize = &SizeOnlyE4;
        app.mGetFileVersionInfo = &FillE4;
        app.mVerQueryValue = &QueryOnlyE4;
        EXPECT_EQ(app.GetProductVersion(exe), "3.1.4");
        // Without the version library there is no version.
        app.mVerQueryValue = nullptr;
        // One missing function is enough, even with the other two still in place.
        EXPECT_EQ(app.GetProductVersion(exe), "");
    }
    // Constructed after the version was cleared, so it starts with none.
    app_test::ClockApp unset;
    EXPECT_EQ(unset.mProductVersion, "");
}

} // namespace
