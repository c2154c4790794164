/*
 * Exercises the crash windows inside the test process, without a crash. A window driver is called
 * with each window and its title, finds controls by their text and clicks them, while a message
 * box chooser answers the retry question and a local server plays the report host. The outcome is
 * read from the number of boxes, the requests received and the static fields of the crash catcher.
 * Those fields, the driver and the chooser are shared by the whole process, so they have to be put
 * back between tests.
 */
#include "kiln/app/CrashCatcher.h"

#include "HttpTestServer.h"
#include "kiln_app/KilnAppTestSupport.h"

#include "windows.h"
#include "win/controls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kiln::CrashCatcher;

// Returns at most 8191 characters, the buffer less its terminator; longer text is cut.
std::string TextOf(HWND window)
{
    char text[8192] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Compares the whole text, so a button is not found by part of its caption. An empty text finds
// the first child without text, which is how the description box is reached.
HWND FindChild(HWND window, const std::string& text)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (TextOf(child) == text)
            return child;
    return nullptr;
}

int ChildCount(HWND window)
{
    int count = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

// The control's rectangle in its parent's client coordinates.
RECT ClientRectOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    // The parent's client corner in screen coordinates is taken off each edge: with that corner at
    // (100, 50), a control at (108, 318) on the screen has left 8 and top 268.
    POINT origin{0, 0};
    ClientToScreen(GetParent(control), &origin);
    return RECT{rect.left - origin.x, rect.top - origin.y, rect.right - origin.x, rect.bottom - origin.y};
}

// A missing button fails the test but leaves only this helper, so the caller goes on. The click is
// sent rather than posted and has been handled on return.
void Click(HWND button)
{
    ASSERT_NE(button, nullptr);
    SendMessageW(button, BM_CLICK, 0, 0);
}

class CrashWindows : public ::testing::Test
{
protected:
    // The fields are static and keep what the last test left, such as AllowReportSubmit set to
    // false by the first test's second round.
    void SetUp() override
    {
        CrashCatcher::AllowReportSubmit = true;
        CrashCatcher::CrashReportHost.clear();
        CrashCatcher::DemoFilePath.clear();
        CrashCatcher::DumpFilePath.clear();
    }
    // Drivers and choosers capture locals of the test by reference, so they must be gone before
    // anything else could call them.
    void TearDown() override
    {
        CrashCatcher::SetWindowDriver(nullptr);
        platform::set_message_box_chooser(nullptr);
        CrashCatcher::CrashReportHost.clear();
    }
};

// The report button needs both permission and a host. Round 0 allows sending but has no host,
// round 1 has a host but forbids sending; the window must look the same in both.
TEST_F(CrashWindows, CloseNowStandsAloneWithoutServer)
{
    for (int variant = 0; variant < 2; ++variant) {
        CrashCatcher::AllowReportSubmit = variant == 0;
        CrashCatcher::CrashReportHost = variant == 0 ? "" : "reports.test";
        int shown = 0;
        CrashCatcher::SetWindowDriver([&](HWND window, const std::wstring& title) {
            ++shown;
            EXPECT_EQ(title, L"Fatal Error!");
            EXPECT_EQ(ChildCount(window), 3);
            EXPECT_NE(FindChild(window, "An unexpected error has occured!"), nullptr);
            EXPECT_NE(FindChild(window, "Exception: report\r\nsecond line\r\n"), nullptr);
            EXPECT_EQ(FindChild(window, "Send Report"), nullptr);
            HWND close = FindChild(window, "Close Now");
            ASSERT_NE(close, nullptr);
            const RECT rect = ClientRectOf(close);
            EXPECT_EQ(rect.left, 8);
            // The lone button fills the 400 pixel client width less a margin of 8 on either side:
            // 400 - 8 - 8 = 384.
            EXPECT_EQ(rect.right - rect.left, 384);
            EXPECT_EQ(rect.top, 268);
            RECT client{};
            GetClientRect(window, &client);
            EXPECT_EQ(client.right, 400);
            EXPECT_EQ(client.bottom, 300);
            Click(close);
        });
        CrashCatcher::ShowCrashWindow("Exception at 0001:00000010", "Exception: report\r\nsecond line\r\n");
        // The checks above sit in the driver and would silently not run if no window came up, so
        // the calls are counted.
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(CrashCatcher::ErrorTitle, "Exception at 0001:00000010");
        EXPECT_EQ(CrashCatcher::ErrorText, "Exception: report\r\nsecond line\r\n");
    }
}

// The application is never handed to the catcher; that one exists is enough to enable the button.
// Without one the button is still shown, but greyed.
TEST_F(CrashWindows, SendReportBesideCloseNowAndDisabledWithoutApplication)
{
    CrashCatcher::CrashReportHost = "reports.test";
    for (int withApp = 0; withApp < 2; ++withApp) {
        std::unique_ptr<app_test::ClockApp> app;
        if (withApp)
            app = std::make_unique<app_test::ClockApp>();
        CrashCatcher::SetWindowDriver([&](HWND window, const std::wstring&) {
            HWND send = FindChild(window, "Send Report");
            HWND close = FindChild(window, "Close Now");
            ASSERT_NE(send, nullptr);
            ASSERT_NE(close, nullptr);
            // Two buttons of 188 share the 400 pixels with three gaps of 8: 8 + 188 + 8 + 188 + 8.
            EXPECT_EQ(ClientRectOf(send).left, 8);
            EXPECT_EQ(ClientRectOf(send).right, 8 + 188);
            EXPECT_EQ(ClientRectOf(close).left, 204);
            EXPECT_EQ(ClientRectOf(close).right, 204 + 188);
            EXPECT_EQ(IsWindowEnabled(send) != FALSE, withApp == 1);
            Click(close);
        });
        CrashCatcher::ShowCrashWindow("t", "r");
    }
}

// With no driver set nobody clicks, so the return of the call shows that the window does not wait.
// Its title and text go to the log instead.
TEST_F(CrashWindows, HeadlessWindowAnswersItselfWithCloseNow)
{
    CrashCatcher::CrashReportHost = "reports.test";
    std::vector<std::string> lines;
    platform::LogHook previous =
        platform::set_log_hook([&](const std::string& line) { lines.push_back(line); });
    CrashCatcher::ShowCrashWindow("Exception at 0000:00000000", "the report");
    // The hook writes into a local list, so the earlier one goes back at once.
    platform::set_log_hook(previous);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("\"Fatal Error!\""), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("the report"), std::string::npos);
}

// Sends the report from the crash window through the details window, as a
// user would.
void SendWithText(HWND window, const std::wstring& title, const std::string& userText)
{
    // The driver calls this for each window in turn and the title tells which step it is. Other
    // titles, such as that of the progress window, are left alone.
    if (title == L"Fatal Error!") {
        Click(FindChild(window, "Send Report"));
    } else if (title == L"Error Details") {
        EXPECT_NE(FindChild(window,
                            "Please help out by providing as much information as you can about this crash."),
                  nullptr);
        // The description box is recognised by being empty, so it must be looked up before the
        // text is set.
        HWND edit = FindChild(window, "");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(GetFocus(), edit);
        SetWindowTextA(edit, userText.c_str());
        Click(FindChild(window, "Continue"));
    }
}

// The first reply is a 404, which counts as a failed connection and brings up the retry box; the
// chooser answers Retry and the second reply succeeds, so no second box follows.
TEST_F(CrashWindows, FailedUploadOffersRetryAndSendsAgain)
{
    app_test::ClockApp app;
    app.mProductName = "Hollow";
    app.mProductVersion = "1.0";
    http_test::HttpTestServer server;
    server.add_reply(http_test::Reply::with_length("", "404 Not Found"));
    server.add_reply(http_test::Reply::with_length("ok"));
    CrashCatcher::CrashReportHost = "127.0.0.1:" + std::to_string(server.port());
    std::vector<std::wstring> boxes;
    platform::set_message_box_chooser([&](const std::wstring& text, const std::wstring& caption, UINT type) {
        boxes.push_back(caption + L": " + text);
        // The low four bits of the type hold the choice of buttons; the mask drops icon and other
        // flags.
        EXPECT_EQ(type & 0xF, UINT(MB_RETRYCANCEL));
        return IDRETRY;
    });
    CrashCatcher::SetWindowDriver(
        [&](HWND window, const std::wstring& title) { SendWithText(window, title, "clicked twice"); });
    CrashCatcher::ShowCrashWindow("Exception at 0001:00000010", "report text");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"Connection Failed: Failed to connect to server.");
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], requests[1]);
    // The static fields still hold this report after the windows are gone, so building the request
    // again must give the bytes that were sent.
    EXPECT_EQ(requests[0], CrashCatcher::BuildReportRequest(app));
    EXPECT_NE(requests[0].find("name=\"usertext\"\r\n\r\nclicked twice\r\n"), std::string::npos);
}

// A refusal by the server followed by Cancel must end after one box and one request.
TEST_F(CrashWindows, CancelAfterFailureEndsTheHandling)
{
    app_test::ClockApp app;
    http_test::HttpTestServer server;
    server.add_reply(http_test::Reply::with_length("", "500 Internal Server Error"));
    CrashCatcher::CrashReportHost = "127.0.0.1:" + std::to_string(server.port());
    int boxes = 0;
    platform::set_message_box_chooser([&](const std::wstring&, const std::wstring&, UINT) {
        ++boxes;
        return IDCANCEL;
    });
    // A long description is cut to the 8191 characters the box hands over.
    CrashCatcher::SetWindowDriver(
        [&](HWND window, const std::wstring& title) { SendWithText(window, title, std::string(9000, 'x')); });
    CrashCatcher::ShowCrashWindow("t", "r");
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(server.requests().size(), 1u);
    // Of the 9000 characters 809 are dropped.
    EXPECT_EQ(CrashCatcher::UserText.size(), 8191u);
    EXPECT_EQ(CrashCatcher::UserText.find_first_not_of('x'), std::string::npos);
}

TEST_F(CrashWindows, UploadThatTakesTooLongFails)
{
    app_test::ClockApp app;
    http_test::HttpTestServer server;
    // The server never completes this reply, so only the time limit can end the upload.
    server.add_reply(http_test::Reply::stalled());
    CrashCatcher::CrashReportHost = "127.0.0.1:" + std::to_string(server.port());
    const int savedTimeout = CrashCatcher::UploadTimeoutMs;
    CrashCatcher::UploadTimeoutMs = 200;
    std::vector<std::wstring> boxes;
    platform::set_message_box_chooser([&](const std::wstring& text, const std::wstring&, UINT) {
        boxes.push_back(text);
        return IDCANCEL;
    });
    CrashCatcher::SetWindowDriver(
        [&](HWND window, const std::wstring& title) { SendWithText(window, title, ""); });
    CrashCatcher::ShowCrashWindow("t", "r");
    // The fixture does not reset the time limit, so the test puts it back itself, or later uploads
    // would run with 200 ms.
    CrashCatcher::UploadTimeoutMs = savedTimeout;
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Failed to connect to server."});
}

TEST_F(CrashWindows, ProgressShowsDotsAndClosingAbortsTheUpload)
{
    app_test::ClockApp app;
    http_test::HttpTestServer server;
    server.add_reply(http_test::Reply::stalled());
    CrashCatcher::CrashReportHost = "127.0.0.1:" + std::to_string(server.port());
    int boxes = 0;
    platform::set_message_box_chooser([&](const std::wstring&, const std::wstring&, UINT) {
        ++boxes;
        return IDCANCEL;
    });
    std::vector<std::string> texts;
    CrashCatcher::SetWindowDriver([&](HWND window, const std::wstring& title) {
        if (title != L"Submitting Report") {
            SendWithText(window, title, "");
            return;
        }
        // The driver sends the timer messages itself, so the label's changes do not depend on real
        // time.
        HWND progress = FindChild(window, "Please Wait");
        ASSERT_NE(progress, nullptr);
        // The dots count whole seconds for the whole process; start at a tenth.
        for (int i = 0; i < 10 && TextOf(progress) != "Please Wait"; ++i)
            SendMessageW(window, WM_TIMER, 1, 0);
        for (int i = 0; i < 13; ++i)
            SendMessageW(window, WM_TIMER, 1, 0);
        // After 13 ticks three dots are due and after 20 none, which shows that the dots start
        // over instead of piling up.
        texts.push_back(TextOf(progress));
        for (int i = 0; i < 7; ++i)
            SendMessageW(window, WM_TIMER, 1, 0);
        texts.push_back(TextOf(progress));
        EXPECT_NE(FindChild(window, "Abort"), nullptr);
        // Posted, not sent, so the window handles it only after the driver has returned.
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    CrashCatcher::ShowCrashWindow("t", "r");
    EXPECT_EQ(texts, (std::vector<std::string>{"Please Wait . . .", "Please Wait"}));
    // Closing the window is the user's own choice and not a failure, so the retry box must not
    // appear.
    EXPECT_EQ(boxes, 0);
}

} // namespace
