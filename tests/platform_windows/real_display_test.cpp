// The windowing layer on a real X display: a private Xvfb server, and the
// test body run in a child process of this program, since SDL's video
// driver is chosen once per process (and CTest chooses "dummy").

#include "WindowFixture.h"

#include "XvfbChild.h"
#include "win/log_hook.h"

#include <poll.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the named disabled test in a child on a private Xvfb display.
void expect_passes_on_xvfb(const char* child, const char* screen)
{
    const xvfb_child::Result run = xvfb_child::run(std::string("RealDisplayChild.") + child, screen, 60);
    ASSERT_TRUE(run.started) << "Xvfb did not start on " << run.display;
    EXPECT_EQ(run.exitCode, 0) << child << " on " << run.display << " failed or hung (see its output above)";
}

TEST(RealDisplay, WindowsAndInputUnderXvfb)
{
    expect_passes_on_xvfb("DISABLED_OnXvfb", "800x600x24");
}

// The child tests' fixture.
class RealDisplayChild : public WindowTest
{
protected:
    // Presents one frame of a new window and checks whether SDL's texture
    // presenter served it.
    void expect_presented_through_texture(bool expected);
    // A shown window of the clicks class whose first events (mapping,
    // exposing, focus) have been read, so that what a test waits for next
    // is its own.
    HWND settled_window()
    {
        HWND w = make(L"TestClicks", WS_POPUP | WS_VISIBLE, 100, 80, 200, 100);
        for (int i = 0; w && i < 20; ++i) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return w;
    }
    // Moves the pointer from another client of the display, once after each
    // of 0 to 3 looks at the queue, so that what follows starts both right
    // after a read of the connection and after a look that skipped it.
    // `taken` brings the motion to the window's display connection and tells
    // whether the window got its mouse message.
    void move_pointer_after_looks(HWND w, const std::function<bool(Display* ours)>& taken)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(platform::sdl_window_of(w)), &info));
        Display* other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        const struct
        {
            int looks_before;
            int x, y;
        } cases[] = {{0, 150, 120}, {1, 160, 125}, {2, 170, 130}, {3, 180, 135}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.looks_before);
            pump();
            for (int i = 0; i < c.looks_before; ++i)
                PeekMessageW(nullptr, nullptr, 0, 0, PM_NOREMOVE);
            XWarpPointer(other, None, DefaultRootWindow(other), 0, 0, 0, 0, c.x, c.y);
            XSync(other, False);
            EXPECT_TRUE(taken(info.info.x11.display));
        }
        XCloseDisplay(other);
    }
    // Whether the mouse message of `w` is among what one pump takes.
    static bool moved_over(HWND w)
    {
        bool moved = false;
        for (const Seen& seen : only(pump(), WM_MOUSEMOVE, WM_MOUSEMOVE))
            moved = moved || seen.window == w;
        return moved;
    }
};

// Run by the test above in a process of its own, on the Xvfb display.
TEST_F(RealDisplayChild, DISABLED_OnXvfb)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    HWND w = make(L"TestClicks", WS_POPUP | WS_VISIBLE, 100, 80, 200, 100);
    ASSERT_NE(w, nullptr);

    // The pointer moved for real comes back through SDL as a mouse message
    // in client coordinates.
    std::vector<Seen> moves;
    for (int i = 0; i < 500 && moves.empty(); ++i) {
        if (i % 50 == 0)
            SetCursorPos(100 + 10 + i / 50, 80 + 20);
        for (const Seen& s : only(pump(), WM_MOUSEMOVE, WM_MOUSEMOVE))
            moves.push_back(s);
        if (moves.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().window, w);
    EXPECT_GE(GET_X_LPARAM(moves.back().lparam), 10);
    EXPECT_EQ(GET_Y_LPARAM(moves.back().lparam), 20);

    // Moving and re-styling the window keeps the layer's rectangle.
    ASSERT_TRUE(SetWindowPos(w, nullptr, 50, 40, 320, 240, SWP_NOZORDER));
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 370);
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    SetCursor(hand);
    EXPECT_EQ(GetCursor(), hand);

    // Full screen and back.
    ASSERT_TRUE(SetWindowPos(w, HWND_TOPMOST, 0, 0, 800, 600, 0));
    pump();
    ASSERT_TRUE(SetWindowPos(w, HWND_NOTOPMOST, 64, 64, 320, 240, 0));
    pump();
    EXPECT_TRUE(IsWindowVisible(w));
    DestroyWindow(w);
}

// The game asks for a 1280 x 768 client area in a window with a caption on
// a 1280 x 1024 screen: the window manager's frame lies outside the SDL
// window, so the window fits the screen's width as asked and its SDL window
// is exactly the client area.
TEST(RealDisplay, CaptionedWindowKeepsTheClientSizeAskedFor)
{
    expect_passes_on_xvfb("DISABLED_CaptionedWindowOnXvfb", "1280x1024x24");
}

TEST_F(RealDisplayChild, DISABLED_CaptionedWindowOnXvfb)
{
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT outer{0, 0, 1280, 768};
    ASSERT_TRUE(AdjustWindowRect(&outer, style, FALSE));
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_LE(outer.right - outer.left, work.right - work.left);
    EXPECT_LE(outer.bottom - outer.top, work.bottom - work.top);

    HWND w = make(L"TestClicks", style | WS_VISIBLE, 0, 64, 1280, 768);
    ASSERT_NE(w, nullptr);
    pump();
    RECT client{};
    ASSERT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(client.right, 1280);
    EXPECT_EQ(client.bottom, 768);
    RECT window{};
    ASSERT_TRUE(GetWindowRect(w, &window));
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, window.left);
    EXPECT_EQ(origin.y, window.top);

    auto* sdl = static_cast<SDL_Window*>(platform::sdl_window_of(w));
    ASSERT_NE(sdl, nullptr);
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 768);
    DestroyWindow(w);
}

// On the thread that reads the display, the wait for input sleeps in SDL
// until the display has an event or another thread posts.
TEST(RealDisplay, MsgWaitWakesForTheDisplayAndForPosts)
{
    expect_passes_on_xvfb("DISABLED_MsgWaitOnXvfb", "640x480x24");
}

TEST_F(RealDisplayChild, DISABLED_MsgWaitOnXvfb)
{
    HWND w = settled_window();
    ASSERT_NE(w, nullptr);
    pump();
    MSG msg;
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT), WAIT_TIMEOUT);

    // Another thread's post ends the wait through SDL.
    const DWORD main_thread = GetCurrentThreadId();
    std::thread poster([main_thread] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostThreadMessageW(main_thread, WM_APP + 5, 0, 0);
    });
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60000, QS_ALLINPUT), WAIT_OBJECT_0);
    poster.join();
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_APP + 5));

    // The pointer moved by another client of the display ends it with the
    // mouse message.
    std::thread mover([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 150, 120);
        XCloseDisplay(display);
    });
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60000, QS_ALLINPUT), WAIT_OBJECT_0);
    mover.join();
    bool moved = false;
    for (int i = 0; i < 200 && !moved; ++i) {
        for (const Seen& seen : only(pump(), WM_MOUSEMOVE, WM_MOUSEMOVE))
            moved = moved || seen.window == w;
        if (!moved)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    EXPECT_TRUE(moved);
    DestroyWindow(w);
}

// Input that Xlib already took off the display's connection (while the
// program made another call to the display) no longer makes the connection
// readable: the wait must not sleep on it, whether or not the look before
// it had just read the connection.
TEST(RealDisplay, MsgWaitEndsForInputXlibAlreadyRead)
{
    expect_passes_on_xvfb("DISABLED_HeldInputOnXvfb", "640x480x24");
}

TEST_F(RealDisplayChild, DISABLED_HeldInputOnXvfb)
{
    HWND w = settled_window();
    ASSERT_NE(w, nullptr);
    move_pointer_after_looks(w, [w](Display* ours) {
        // The round trip reads the pointer's motion into Xlib's queue.
        XSync(ours, False);
        EXPECT_GT(XEventsQueued(ours, QueuedAlready), 0);
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20000, QS_ALLINPUT), WAIT_OBJECT_0);
        return moved_over(w);
    });
    DestroyWindow(w);
}

// Input waiting unread on the display's connection is taken by the next
// looks at the queue without any wait, however short the time since SDL's
// last pump: a look finds it with one poll instead of SDL's reads.
TEST(RealDisplay, PeeksTakeInputWaitingOnTheConnection)
{
    expect_passes_on_xvfb("DISABLED_WaitingInputOnXvfb", "640x480x24");
}

TEST_F(RealDisplayChild, DISABLED_WaitingInputOnXvfb)
{
    HWND w = settled_window();
    ASSERT_NE(w, nullptr);
    move_pointer_after_looks(w, [w](Display* ours) {
        // Until the motion is on our connection, unread by Xlib.
        pollfd readable = {ConnectionNumber(ours), POLLIN, 0};
        EXPECT_EQ(::poll(&readable, 1, 20000), 1);
        // A look right after a read of the connection may skip it, once.
        return moved_over(w) || moved_over(w);
    });
    DestroyWindow(w);
}

// A window's frames reach the display through SDL's own window surface (on
// X, shared memory), not through an OpenGL texture; the environment can
// still ask for the texture.
TEST(RealDisplay, FramesArePresentedWithoutAnOpenGLTexture)
{
    expect_passes_on_xvfb("DISABLED_WindowSurfaceOnXvfb", "640x480x24");
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "1", 1);
    expect_passes_on_xvfb("DISABLED_TextureAskedForOnXvfb", "640x480x24");
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
}

void RealDisplayChild::expect_presented_through_texture(bool expected)
{
    HWND w = make(L"TestClicks", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200);
    ASSERT_NE(w, nullptr);
    pump();
    auto* sdl = static_cast<SDL_Window*>(platform::sdl_window_of(w));
    ASSERT_NE(sdl, nullptr);
    SDL_Surface* surface = SDL_GetWindowSurface(sdl);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 10, 20, 30));
    EXPECT_EQ(SDL_UpdateWindowSurface(sdl), 0);
    // SDL keeps its texture presenter under this name.
    EXPECT_EQ(SDL_GetWindowData(sdl, "_SDL_WindowTextureData") != nullptr, expected);
    DestroyWindow(w);
}

TEST_F(RealDisplayChild, DISABLED_WindowSurfaceOnXvfb)
{
    expect_presented_through_texture(false);
}

TEST_F(RealDisplayChild, DISABLED_TextureAskedForOnXvfb)
{
    expect_presented_through_texture(true);
}

// The window manager's close button on the program's only window: one
// WM_CLOSE. SDL also turned that last close into a quit, which asked the
// window a second time, and the game saved twice on the way out.
TEST(RealDisplay, ClosingTheLastWindowAsksItOnce)
{
    expect_passes_on_xvfb("DISABLED_CloseOnXvfb", "640x480x24");
}

namespace {

int closes_asked = 0;

// Stays open as the game's window does when it is asked to close: the
// closing is the program's business.
LRESULT CALLBACK stay_open(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CLOSE) {
        ++closes_asked;
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

TEST_F(RealDisplayChild, DISABLED_CloseOnXvfb)
{
    WNDCLASSW stays{};
    stays.lpfnWndProc = stay_open;
    stays.lpszClassName = L"TestStaysOpen";
    RegisterClassW(&stays);
    HWND w = make(L"TestStaysOpen", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 320, 200);
    ASSERT_NE(w, nullptr);
    pump();
    auto* sdl = static_cast<SDL_Window*>(platform::sdl_window_of(w));
    ASSERT_NE(sdl, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(sdl, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    // What a window manager sends for its close button.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = info.info.x11.window;
    close.xclient.message_type = XInternAtom(info.info.x11.display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] =
        static_cast<long>(XInternAtom(info.info.x11.display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(info.info.x11.display, info.info.x11.window, False, NoEventMask, &close);
    XFlush(info.info.x11.display);
    for (int i = 0; i < 100 && closes_asked == 0; ++i) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < 20; ++i) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(closes_asked, 1);
    EXPECT_TRUE(IsWindow(w));
    DestroyWindow(w);
}

// A message box on a display is a dialog of the platform's own controls,
// which needs no dialog helper program and no fonts of the X server (this
// Xvfb has neither): its caption, its text and one button per answer, the
// answer being the button pressed.
TEST(RealDisplay, MessageBoxIsShownAsADialogOfOwnControls)
{
    expect_passes_on_xvfb("DISABLED_MessageBoxOnXvfb", "800x600x24");
}

TEST_F(RealDisplayChild, DISABLED_MessageBoxOnXvfb)
{
    struct Seen
    {
        std::string caption, text, yes, no;
    } seen;
    const platform::DialogDriver previous = platform::set_dialog_driver([&seen](HWND dialog) {
        char buffer[512] = {};
        GetWindowTextA(dialog, buffer, sizeof buffer);
        seen.caption = buffer;
        GetDlgItemTextA(dialog, 0xFFFF, buffer, sizeof buffer);
        seen.text = buffer;
        GetDlgItemTextA(dialog, IDYES, buffer, sizeof buffer);
        seen.yes = buffer;
        GetDlgItemTextA(dialog, IDNO, buffer, sizeof buffer);
        seen.no = buffer;
        platform::click_dialog_item(dialog, IDNO);
    });
    std::vector<std::string> logged;
    const platform::LogHook previous_hook =
        platform::set_log_hook([&logged](const std::string& line) { logged.push_back(line); });
    const int answer = MessageBoxW(nullptr, L"The game's archive \"packages/data.pak\" is missing.",
                                   L"The game cannot start", MB_YESNO | MB_ICONERROR);
    platform::set_log_hook(previous_hook);
    platform::set_dialog_driver(previous);
    // Shown, and logged once as a box without a display is.
    EXPECT_EQ(
        logged,
        std::vector<std::string>{
            "Message box \"The game cannot start\": The game's archive \"packages/data.pak\" is missing."});
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(seen.caption, "The game cannot start");
    EXPECT_EQ(seen.text, "The game's archive \"packages/data.pak\" is missing.");
    EXPECT_EQ(seen.yes, "Yes");
    EXPECT_EQ(seen.no, "No");
}

// A box the user is looking at, and the program is asked to end (SIGTERM,
// which SDL turns into closing every window): the box closes as its close
// box would, and the modal loop, which was waiting for input, ends with it.
TEST(RealDisplay, MessageBoxClosesWhenTheProgramIsAskedToEnd)
{
    expect_passes_on_xvfb("DISABLED_MessageBoxAndSignalOnXvfb", "800x600x24");
}

TEST_F(RealDisplayChild, DISABLED_MessageBoxAndSignalOnXvfb)
{
    std::thread asker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(::getpid(), SIGTERM);
    });
    const int answer = MessageBoxW(nullptr, L"Waiting", L"Box", MB_OK);
    asker.join();
    EXPECT_EQ(answer, IDOK);
}

} // namespace
