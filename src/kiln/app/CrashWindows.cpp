/*
 * Shows a fatal error in up to three windows, one after the other, and sends a report if the user
 * agrees. ShowCrashWindow opens the first and runs the message loop until gClosing is set. Its
 * confirm button leads to the details window, whose own leads to the progress window and a
 * detached upload thread. That thread shares gTransfer and the atomic flags with the window
 * procedures, which run on the loop's thread. The progress window's timer polls the transfer and
 * decides whether to wait, offer a retry or close.
 */
#include "kiln/app/CrashCatcher.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/net/HTTPTransfer.h"

#include "win/controls.h"
#include "win/gdi.h"
#include "win/log_hook.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace Kiln {

namespace {

constexpr DWORD kWindowStyle = WS_POPUPWINDOW | WS_CAPTION | WS_CLIPCHILDREN | WS_MINIMIZEBOX;
constexpr DWORD kReadOnlyText = WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE; // 0x50000804
constexpr DWORD kReportText =
    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_READONLY | ES_MULTILINE;           // 0x50A00804
constexpr DWORD kUserText = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE; // 0x50A00004
constexpr DWORD kProgressText = WS_CHILD | WS_VISIBLE | ES_READONLY;                       // 0x50000800
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON;                        // 0x50000001
// Posted to each crash window once it is shown: the window driver (or the
// headless answer) then gets its turn from the message loop.
constexpr UINT kDriveMessage = WM_APP + 0x2C1;

const std::wstring kCrashMessage = L"An unexpected error has occured!";
const std::wstring kDetailsRequest =
    L"Please help out by providing as much information as you can about this crash.";
const std::wstring kFailureMessage = L"Failed to connect to server.";

HTTPTransfer gTransfer;

// Ends the message loop in ShowCrashWindow. The window procedures set it instead of destroying
// their window, which stays until the loop is over.
std::atomic<bool> gClosing{false};
HWND gCrashWindow = nullptr;
HWND gDetailsWindow = nullptr;
HWND gProgressWindow = nullptr;
// The confirm and cancel handles belong to the window opened last. Each window stores its own
// here, so the buttons of a hidden earlier window no longer match.
HWND gConfirmButton = nullptr;
HWND gCancelButton = nullptr;
HWND gUserTextEdit = nullptr;
HWND gProgressEdit = nullptr;
bool gWindows9x = false;
HFONT gSmallFont = nullptr;
HFONT gLargeFont = nullptr;
HFONT gCaptionFont = nullptr;
HFONT gReportFont = nullptr;
HFONT gDetailsFont = nullptr;
int gDotsCounter = 0;
// Written by the window thread and again by the upload thread, and read by the progress timer,
// hence atomic.
std::atomic<DWORD> gUploadStart{0};
std::atomic<bool> gUploadTimedOut{false};
// The user stopped the upload; also seen by an upload thread that has not
// handed its request over yet.
std::atomic<bool> gAbortRequested{false};

std::mutex gDriverLock;
CrashCatcher::WindowDriver gDriver;

HFONT MakeFont(const wchar_t* face, int points, int weight)
{
    // A negative height asks for the character height instead of the cell height. Points become
    // pixels at a fixed 96 per inch: 9 points give 9 * 96 / 72 = 12, and 8 points give 10.67,
    // which MulDiv rounds to 11.
    return CreateFontW(-MulDiv(points, 96, 72), 0, 0, 0, weight, 0, 0, 0, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

void DeleteFont(HFONT& font)
{
    // The handle may be null and is cleared afterwards, so a repeated call does nothing.
    if (font)
        DeleteObject(font);
    font = nullptr;
}

HWND MakeWindow(const wchar_t* className, WNDPROC procedure, const wchar_t* title, int x, int y, int width,
                int height)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    // The platform has no icon resources; the class icon stays empty.
    windowClass.hIcon = nullptr;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system brush: it belongs to Windows and must not be deleted.
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass); // a second crash window finds it registered
    // The caller's size is that of the client area. Frame and caption are added here, so a 400 x
    // 300 window keeps its full 400 x 300 for the controls.
    RECT rect{0, 0, width, height};
    AdjustWindowRect(&rect, kWindowStyle, FALSE);
    return CreateWindowExW(0, className, title, kWindowStyle, x, y, rect.right - rect.left,
                           rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
}

void SetControlFont(HWND control, HFONT font)
{
    // On Windows 9x the controls keep their default font. A control uses the font without owning
    // it, so the font has to outlive the control.
    if (control && font && !gWindows9x)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

HWND MakeControlW(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style, int x, int y,
                  int width, int height, HFONT font)
{
    HWND control = CreateWindowExW(0, className, text.c_str(), style, x, y, width, height, parent, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    SetControlFont(control, font);
    return control;
}

HWND MakeControlA(HWND parent, const char* className, const std::string& text, DWORD style, int x, int y,
                  int width, int height, HFONT font)
{
    HWND control = CreateWindowExA(0, className, text.c_str(), style, x, y, width, height, parent, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    SetControlFont(control, font);
    return control;
}

void Show(HWND window)
{
    ShowWindow(window, SW_SHOWNORMAL);
    // Posted, not sent: the driver's turn comes from the message loop, after the code that opened
    // the window has finished, for instance after the details window has set its focus or the
    // upload has been started.
    PostMessageW(window, kDriveMessage, 0, 0);
}

std::string WindowText(HWND window)
{
    char text[8192] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The driver's turn, or the answer of a window nobody can see: its texts go
// to the log and its cancelling button is pressed.
void Drive(HWND window)
{
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    CrashCatcher::WindowDriver driver;
    {
        // The driver is copied under the lock and called outside it, so that it may call
        // SetWindowDriver itself without blocking on gDriverLock.
        std::lock_guard<std::mutex> guard(gDriverLock);
        driver = gDriver;
    }
    if (driver) {
        driver(window, title);
        return;
    }
    if (platform::display_available())
        return;
    std::string texts;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        texts += "\n" + WindowText(child);
    platform::log_line("Crash window \"" + WindowText(window) + "\" answered by itself:" + texts);
    // The click reaches the window as WM_COMMAND from gCancelButton and sets gClosing. The
    // progress window is left out, so an upload under way is not cancelled by this answer.
    if (window != gProgressWindow && gCancelButton)
        SendMessageW(gCancelButton, BM_CLICK, 0, 0);
}

void SubmitReportThread()
{
    KilnAppBase* app = KilnAppBase::Get();
    if (!app)
        return;
    // Built on this thread, so that reading the demo and dump files does not hold up the windows.
    const std::string request = CrashCatcher::BuildReportRequest(*app);
    gUploadTimedOut = false;
    // Starts the clock again, so that the time spent building the request does not count against
    // the transfer.
    gUploadStart = GetTickCount();
    gTransfer.SendRawRequest(CrashCatcher::CrashReportHost, request);
    // A stop that came while the request was being built had no transfer to act on. Looking at the
    // flag after the hand-over catches it.
    if (gAbortRequested)
        gTransfer.Abort();
}

void StartUpload()
{
    // Still set after an upload that timed out; left so, a retry would abort itself as soon as its
    // request was handed over.
    gAbortRequested = false;
    gUploadStart = GetTickCount();
    // The progress window's timer may tick before the upload thread hands its
    // request over: it must then read "idle", not how the last upload ended.
    gTransfer.Reset();
    // Detached, so closing the windows does not wait for it. Whatever it touches must therefore
    // outlive them, as the global gTransfer does.
    std::thread(SubmitReportThread).detach();
}

void StopUpload()
{
    // The flag goes first. If the upload thread hands its request over between these two steps,
    // either its own check of the flag or this Abort stops the transfer.
    gAbortRequested = true;
    gTransfer.Abort();
}

// Runs on two timers: timer 0 polls the transfer every 20 ms and timer 1 moves the dots once a
// second. Closing the window or pressing its button only asks for a stop; the loop ends when a
// later tick sees the outcome.
LRESULT CALLBACK ProgressWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CLOSE:
        StopUpload();
        return 0;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lparam) == gCancelButton)
            StopUpload();
        return 0;
    case WM_TIMER:
        if (wparam == 0) {
            gTransfer.UpdateStatus();
            const int result = gTransfer.GetResult();
            if (result == TransferIdle && gAbortRequested) {
                // Stopped before the request was even handed over.
                gClosing = true;
            } else if (result == TransferIdle || result == TransferInProgress) {
                // An upload that takes too long is stopped and counts as failed.
                if (GetTickCount() - gUploadStart.load() > DWORD(CrashCatcher::UploadTimeoutMs)) {
                    // Set before the stop, so that the aborted transfer is taken for a failure,
                    // while an abort by the user simply closes. The unsigned subtraction above
                    // stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives 32
                    // ms.
                    gUploadTimedOut = true;
                    StopUpload();
                }
            } else if (result == TransferDone || (result == TransferAborted && !gUploadTimedOut)) {
                gClosing = true;
            } else {
                // The message box below runs a message loop of its own, in which this timer keeps
                // ticking. Without the reset each tick would find the failed result again and open
                // one more box.
                gTransfer.Reset();
                gUploadTimedOut = false;
                // Cancel is the default, so that a box nobody sees cannot
                // retry for ever.
                const int answer = MessageBoxW(window, kFailureMessage.c_str(), L"Connection Failed",
                                               MB_RETRYCANCEL | MB_DEFBUTTON2);
                if (answer == IDRETRY) {
                    StartUpload();
                    return 0;
                }
                gClosing = true;
            }
        } else if (wparam == 1) {
            ++gDotsCounter;
            std::string text = "Please Wait";
            // The remainder starts the row over: the ninth tick shows nine dots, the tenth none.
            for (int i = 0; i < gDotsCounter % 10; ++i)
                text += " .";
            SetWindowTextA(gProgressEdit, text.c_str());
        }
        return 0;
    case kDriveMessage:
        Drive(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void ShowProgressWindow()
{
    gProgressWindow =
        MakeWindow(L"SEHProgressWindow", ProgressWindowProc, L"Submitting Report", 64, 64, 240, 64);
    gProgressEdit =
        MakeControlA(gProgressWindow, "EDIT", "Please Wait", kProgressText, 24, 10, 224, 24, gLargeFont);
    gCancelButton = MakeControlA(gProgressWindow, "BUTTON", "Abort", kButton, 72, 36, 96, 22, gSmallFont);
    // Nothing can be confirmed here, and the details window's button must not stay behind as the
    // current one.
    gConfirmButton = nullptr;
    SetTimer(gProgressWindow, 0, 20, nullptr);
    SetTimer(gProgressWindow, 1, 1000, nullptr);
    Show(gProgressWindow);
}

LRESULT CALLBACK SubmitInfoWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CLOSE:
        gClosing = true;
        return 0;
    case WM_COMMAND: {
        const HWND control = reinterpret_cast<HWND>(lparam);
        if (control && control == gConfirmButton) {
            ShowWindow(window, SW_HIDE);
            char text[8192] = {};
            GetWindowTextA(gUserTextEdit, text, sizeof text); // at most 8191 characters
            // Stored before StartUpload, because the upload thread reads it while building the
            // request.
            CrashCatcher::UserText = text;
            // The progress timers are served only once this handler has returned to the message
            // loop, and by then StartUpload has reset the transfer.
            ShowProgressWindow();
            StartUpload();
        } else if (control && control == gCancelButton) {
            gClosing = true;
        }
        return 0;
    }
    case kDriveMessage:
        Drive(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void ShowSubmitInfoWindow()
{
    // A report is built from the application object. Without one, Continue is greyed out, and the
    // user can only abort or close the window.
    const bool haveApp = KilnAppBase::Get() != nullptr;
    gDetailsWindow =
        MakeWindow(L"SubmitInfoWindow", SubmitInfoWindowProc, L"Error Details", 80, 80, 400, 300);
    DeleteFont(gDetailsFont);
    gDetailsFont = MakeFont(L"Arial", 9, FW_BOLD);
    MakeControlW(gDetailsWindow, L"EDIT", kDetailsRequest, kReadOnlyText, 8, 8, 384, 84, gDetailsFont);
    gUserTextEdit = MakeControlA(gDetailsWindow, "EDIT", "", kUserText, 8, 92, 384, 168, gSmallFont);
    gConfirmButton = MakeControlA(gDetailsWindow, "BUTTON", "Continue", kButton | (haveApp ? 0 : WS_DISABLED),
                                  8, 268, 188, 24, gDetailsFont);
    gCancelButton = MakeControlA(gDetailsWindow, "BUTTON", "Abort", kButton, 204, 268, 188, 24, gDetailsFont);
    Show(gDetailsWindow);
    SetFocus(gUserTextEdit);
}

LRESULT CALLBACK CrashWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CLOSE:
        gClosing = true;
        return 0;
    case WM_COMMAND: {
        const HWND control = reinterpret_cast<HWND>(lparam);
        // A command that comes from no control has a null lparam, and gConfirmButton is null when
        // no report is offered. Without the first test the two would match.
        if (control && control == gConfirmButton) {
            ShowWindow(window, SW_HIDE);
            ShowSubmitInfoWindow();
        } else if (control && control == gCancelButton) {
            gClosing = true;
        }
        return 0;
    }
    case kDriveMessage:
        Drive(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace

void CrashCatcher::SetWindowDriver(WindowDriver driver)
{
    std::lock_guard<std::mutex> guard(gDriverLock);
    gDriver = std::move(driver);
}

// Blocks until the user is done, then returns to the caller. The windows, fonts and flags are
// globals, so only one call may run at a time.
void CrashCatcher::ShowCrashWindow(const std::string& title, const std::string& text)
{
    OSVERSIONINFOA version{};
    // GetVersionExA fails unless the structure states its own size.
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    gWindows9x = version.dwPlatformId != VER_PLATFORM_WIN32_NT;
    gSmallFont = MakeFont(L"Tahoma", 8, FW_NORMAL);
    gLargeFont = MakeFont(L"Tahoma", 10, FW_BOLD);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    ErrorTitle = title;
    ErrorText = text;
    // Still true after an earlier crash window; the new loop would then end before its first
    // message.
    gClosing = false;

    gCrashWindow = MakeWindow(L"SEHWindow", CrashWindowProc, L"Fatal Error!", 64, 64, 400, 300);
    gCaptionFont = MakeFont(L"Arial", 9, FW_BOLD);
    gReportFont = MakeFont(L"Courier New", 8, FW_NORMAL);
    MakeControlW(gCrashWindow, L"EDIT", kCrashMessage, kReadOnlyText, 8, 8, 384, 84, gCaptionFont);
    MakeControlA(gCrashWindow, "EDIT", text, kReportText, 8, 92, 384, 168, gReportFont);
    const bool offerSubmit = AllowReportSubmit && !CrashReportHost.empty();
    const int buttons = offerSubmit ? 2 : 1;
    // Fills the 400 pixel client width with 8 pixel gaps. One button is (49 - 1) * 8 = 384 wide;
    // two are 47 * 8 / 2 = 188 each, at x = 8 and x = 204.
    const int width = ((49 - buttons) * 8) / buttons;
    int x = 8;
    gConfirmButton = nullptr;
    if (offerSubmit) {
        const DWORD style = kButton | (KilnAppBase::Get() ? 0 : WS_DISABLED);
        gConfirmButton =
            MakeControlA(gCrashWindow, "BUTTON", "Send Report", style, x, 268, width, 24, gCaptionFont);
        x += width + 8;
    }
    gCancelButton =
        MakeControlA(gCrashWindow, "BUTTON", "Close Now", kButton, x, 268, width, 24, gCaptionFont);
    Show(gCrashWindow);

    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error, and both end the loop. The null
    // window takes messages for every window of this thread, so one loop serves all three.
    while (!gClosing && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    // The process ends after this; the other two windows go too, so that a
    // caller that goes on (a test) finds nothing left behind.
    for (HWND* window : {&gProgressWindow, &gDetailsWindow, &gCrashWindow})
        if (*window) {
            // Takes the child controls and timers along, which is why the control handles are
            // cleared below without being destroyed one by one.
            DestroyWindow(*window);
            *window = nullptr;
        }
    gConfirmButton = gCancelButton = gUserTextEdit = gProgressEdit = nullptr;
    // The fonts go last, since the controls use them until their windows are destroyed.
    DeleteFont(gSmallFont);
    DeleteFont(gLargeFont);
    DeleteFont(gCaptionFont);
    DeleteFont(gReportFont);
    DeleteFont(gDetailsFont);
}

} // namespace Kiln
