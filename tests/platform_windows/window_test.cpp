/*
 * Runs the Win32-style window calls against SDL without a display and checks what the program
 * would see: return values, window state and the messages its procedures get. Most tests open a
 * window with make(), act on it through the API or platform::inject_input, then look at the
 * recorded messages, either in seen() or in the list pump() returns. The expected numbers rest on
 * the window make() opens: a client area of 200 by 100 at screen position (100, 80). Tests that
 * count messages clear or drain the earlier ones first, because opening a window records messages
 * too.
 */
#include "WindowFixture.h"

#include <csignal>
#include <unistd.h>

#include <algorithm>

namespace {

using Window = WindowTest;

// Matches window and message together, so the same message sent to another window does not count.
// Parameters, order and repeats are ignored; tests that care about those look at the list itself.
bool has(const std::vector<Seen>& list, HWND w, UINT message)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const Seen& s) { return s.window == w && s.message == message; });
}

TEST_F(Window, OpensHeadlessWithItsClientAreaAndActivation)
{
    HWND w = make();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    RECT client{};
    ASSERT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    // The client origin maps to the window's own position, (100, 80), because no frame lies
    // between the two.
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 80);
    ASSERT_TRUE(has(seen(), w, WM_CREATE));
    ASSERT_TRUE(has(seen(), w, WM_ACTIVATEAPP));
    EXPECT_TRUE(has(seen(), w, WM_SETFOCUS));
    EXPECT_TRUE(GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);

    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(has(seen(), w, WM_DESTROY));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // The handle is dead by now, so a second destroy has to report failure.
    EXPECT_FALSE(DestroyWindow(w));
}

TEST_F(Window, UnknownClassAndDuplicateRegistrationFail)
{
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // The error code is read straight after the failing call, before another API call can replace
    // it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    WNDCLASSW again{};
    again.lpfnWndProc = DefWindowProcW;
    again.lpszClassName = L"testplain"; // names compare case-insensitively
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
}

// File-level state, because a window procedure is a plain function pointer and cannot capture a
// test's locals. It is cleared before each sequence that is compared.
std::vector<std::string> chain;
// The procedure that outer passes messages on to. It has to hold the replaced procedure before a
// message reaches outer.
WNDPROC previous_procedure = nullptr;

// Adds 10 to the inner answer for WM_USER + 1 only. The results of other messages go back
// unchanged, since their senders give them a meaning.
LRESULT CALLBACK outer(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_USER + 1)
        chain.push_back("outer");
    LRESULT r = CallWindowProcW(previous_procedure, w, m, wp, lp);
    if (m == WM_USER + 1)
        return r + 10;
    return r;
}

// Answers WM_USER + 1 itself and does not pass it on, so a result of 5 shows that this procedure
// ended the chain.
LRESULT CALLBACK inner_answer(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_USER + 1) {
        chain.push_back("inner");
        return 5;
    }
    return DefWindowProcW(w, m, wp, lp);
}

TEST_F(Window, SubclassingChainsProceduresAndRestores)
{
    HWND w = make();
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inner_answer));
    // The second replacement returns inner_answer, the procedure set just before, which builds the
    // chain outer, then inner_answer. A sent message therefore gives 5 + 10 = 15. The posted one
    // has no result to check, but it must take the same path, hence two outer and inner pairs in
    // the record.
    previous_procedure =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(outer)));
    EXPECT_EQ(previous_procedure, inner_answer);
    chain.clear();
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 15);
    PostMessageW(w, WM_USER + 1, 0, 0);
    pump();
    EXPECT_EQ(chain, (std::vector<std::string>{"outer", "inner", "outer", "inner"}));

    // Putting the saved procedure back returns the one it replaces, outer. After that the answer
    // is the bare 5.
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_procedure)),
              reinterpret_cast<LONG_PTR>(outer));
    chain.clear();
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 5);
    EXPECT_EQ(chain, std::vector<std::string>{"inner"});

    SetWindowLongPtrW(w, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
}

TEST_F(Window, SetWindowPosSendsMoveAndSizeInClientTerms)
{
    // A top-level window's frame is the window manager's, outside the SDL
    // window: its rectangle is its client area.
    HWND w = make();
    seen().clear();
    // SWP_NOSIZE makes the call ignore the two zero sizes, so only the position changes: one
    // WM_MOVE and no WM_SIZE.
    ASSERT_TRUE(SetWindowPos(w, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    auto moves = only(seen(), WM_MOVE, WM_MOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lparam), 300);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lparam), 200);
    EXPECT_TRUE(only(seen(), WM_SIZE, WM_SIZE).empty());

    seen().clear();
    // The position repeats the current one and only the size changes, from 200 by 100 to 400 by
    // 300. WM_SIZE carries the width in the low word and the height in the high word.
    ASSERT_TRUE(MoveWindow(w, 300, 200, 400, 300, TRUE));
    auto sizes = only(seen(), WM_SIZE, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(sizes[0].lparam), 400);
    EXPECT_EQ(HIWORD(sizes[0].lparam), 300);

    // With the client origin at (300, 200), the point (10, 20) becomes (310, 220), and the way
    // back must give (10, 20) again.
    POINT p{10, 20};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.x, 310);
    EXPECT_EQ(p.y, 220);
    ScreenToClient(w, &p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    // The left edge belongs to the window: x = 300 hits it, while one pixel further left hits
    // nothing.
    EXPECT_EQ(WindowFromPoint(POINT{300, 230}), w);
    EXPECT_EQ(WindowFromPoint(POINT{299, 230}), nullptr);
}

// The frame AdjustWindowRect adds: none for a top-level window, whatever its
// style; the style's own around a child window.
TEST_F(Window, FramesBelongToChildWindowsOnly)
{
    struct Case
    {
        DWORD style;
        DWORD ex_style;
        // Pixels by which each of the four edges moves outwards; 0 leaves the rectangle as it was.
        int side;
    };
    // For child windows the widths add up: a border is 1, a thick frame makes that 2, and a client
    // edge adds 2 to the border's 1 to give 3. The first three rows have frame styles too but lack
    // WS_CHILD, so they stay at 0.
    const Case cases[] = {
        {WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0}, // the game's window
        {WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE, 0},
        {WS_POPUP | WS_BORDER, 0, 0},
        {WS_CHILD | WS_BORDER, 0, 1},
        {WS_CHILD | WS_DLGFRAME, 0, 3},
        {WS_CHILD | WS_BORDER | WS_THICKFRAME, 0, 2},
        {WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, 3},
        {WS_CHILD, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.style << " " << c.ex_style);
        // Starts afresh for each case, because the call changes the rectangle in place. A side of
        // 3 turns it into 97, 77, 303, 183.
        RECT r{100, 80, 300, 180};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.ex_style));
        EXPECT_EQ(r.left, 100 - c.side);
        EXPECT_EQ(r.top, 80 - c.side);
        EXPECT_EQ(r.right, 300 + c.side);
        EXPECT_EQ(r.bottom, 180 + c.side);
    }
}

TEST_F(Window, MinimiseAndRestoreShowInPlacementAndActivation)
{
    HWND w = make();
    seen().clear();
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    WINDOWPLACEMENT placement{};
    // The structure's length has to be set before the call. It stays set for the second query
    // after the restore.
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(w, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    auto sizes = only(seen(), WM_SIZE, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wparam, static_cast<WPARAM>(SIZE_MINIMIZED));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // The point lies inside the window's normal area, x from 100 to 300 and y from 80 to 180, so a
    // miss shows that a minimised window is not hit.
    EXPECT_EQ(WindowFromPoint(POINT{150, 100}), nullptr);

    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    GetWindowPlacement(w, &placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(placement.rcNormalPosition.left, 100); // the client area's left: no frame of our own
    EXPECT_EQ(GetActiveWindow(), w);
}

TEST_F(Window, FullScreenPopupCoversTheScreen)
{
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    HWND w = CreateWindowExW(WS_EX_TOPMOST, L"TestPlain", L"full", WS_POPUP | WS_VISIBLE, 0, 0, cx, cy,
                             nullptr, nullptr, nullptr, nullptr);
    made.push_back(w);
    ASSERT_NE(w, nullptr);
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, cx);
    EXPECT_EQ(client.bottom, cy);
    HWND windowed = make();
    // HWND_TOP raises the window only among those of its own kind, so the topmost popup still
    // covers (150, 100).
    SetWindowPos(windowed, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Topmost windows stay in front of the others.
    EXPECT_EQ(WindowFromPoint(POINT{150, 100}), w);
    // Losing the topmost state puts the popup above the other ordinary windows, so the second
    // window has to be raised once more before it can be hit.
    SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(windowed, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{150, 100}), windowed);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GT(work.right - work.left, 0);
}

TEST_F(Window, AltF4AndTheCloseBoxCloseThroughTheDefaultProcedure)
{
    HWND w = make();
    platform::InputEvent e;
    e.kind = platform::InputEvent::Kind::key_down;
    // Alt goes down first, which makes the F4 that follows a system key. The default procedure
    // turns that into a close, and the close destroys the window.
    e.key = VK_LMENU;
    platform::inject_input(e);
    e.key = VK_F4;
    platform::inject_input(e);
    auto got = pump();
    EXPECT_TRUE(has(got, w, WM_SYSKEYDOWN));
    EXPECT_TRUE(has(got, w, WM_CLOSE));
    EXPECT_FALSE(IsWindow(w));
    // Releases F4, still the event's key, and then Alt, so that neither counts as held for the
    // rest of the test.
    e.kind = platform::InputEvent::Kind::key_up;
    platform::inject_input(e);
    e.key = VK_LMENU;
    platform::inject_input(e);

    HWND second = make();
    platform::InputEvent close;
    close.kind = platform::InputEvent::Kind::close;
    close.window = second;
    // The window is checked without a pump() in between: the close has taken effect when the
    // injection returns.
    platform::inject_input(close);
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(Window, PaintComesWhenNothingElseIsQueuedAndOnce)
{
    HWND w = make();
    // Drains what opening the window left behind, so the two messages counted below come from this
    // test alone.
    pump();
    // The area is invalidated before the message is posted, yet WM_PAINT must come second: it is
    // given out only when no posted message waits. The last pump() shows that one paint is enough.
    InvalidateRect(w, nullptr, FALSE);
    PostMessageW(w, WM_USER, 0, 0);
    auto got = pump();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_PAINT));
    EXPECT_TRUE(pump().empty());
}

} // namespace

namespace {

TEST_F(Window, TheRendererFindsTheSdlWindowBeforeItIsShown)
{
    HWND hidden = CreateWindowExW(0, L"TestPlain", L"hidden", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                                  nullptr, nullptr);
    made.push_back(hidden);
    // Asking for the SDL window of a window without WS_VISIBLE must give one and leave the window
    // hidden. A second request gives the same pointer, and a handle that names no window gives
    // null.
    void* sdl = platform::sdl_window_of(hidden);
    ASSERT_NE(sdl, nullptr); // the dummy driver makes windows too
    EXPECT_EQ(platform::sdl_window_of(hidden), sdl);
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(platform::sdl_window_of(reinterpret_cast<HWND>(0x4444)), nullptr);
}

} // namespace

namespace {

// Returning 0 to WM_QUERYOPEN refuses the restore of a minimised window; everything else gets the
// default treatment.
LRESULT CALLBACK refuses_restore(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_QUERYOPEN)
        return 0;
    return DefWindowProcW(w, m, wp, lp);
}

TEST_F(Window, ARefusedQueryOpenKeepsTheWindowMinimised)
{
    HWND w = make();
    ShowWindow(w, SW_MINIMIZE);
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(refuses_restore));
    platform::InputEvent restored;
    restored.kind = platform::InputEvent::Kind::restored;
    restored.window = w;
    platform::inject_input(restored);
    EXPECT_TRUE(IsIconic(w));
    // The same event is sent again under the recording procedure, which does not refuse. The
    // window now opens, so the earlier refusal left nothing stuck.
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record));
    platform::inject_input(restored);
    EXPECT_FALSE(IsIconic(w));
}

} // namespace

namespace {

// SDL turns a termination signal into its quit event; the program hears it
// as a close request on its windows, as from the window manager.
TEST_F(Window, ATerminationSignalAsksTheWindowsToClose)
{
    HWND top = CreateWindowExW(0, L"TestPlain", L"top", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    made.push_back(top);
    // SDL's handlers must be in place before the signal is raised: by default SIGTERM would end
    // the test process itself.
    ASSERT_NE(platform::sdl_window_of(top), nullptr) << "SDL's video (and its signal handlers) is up";
    pump();
    seen().clear();
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    bool asked = false;
    // The request must arrive as WM_SYSCOMMAND with SC_CLOSE. The test asks only for that message,
    // not for the window to be gone.
    for (const Seen& s : pump())
        asked = asked || (s.window == top && s.message == WM_SYSCOMMAND && s.wparam == SC_CLOSE);
    EXPECT_TRUE(asked);
}

} // namespace
