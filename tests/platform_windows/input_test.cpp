/*
 * Feeds made-up input events to the platform layer and checks the window messages they become. A
 * test makes a window, injects events, and then pumps the queue or reads what the window
 * procedures have seen, keeping only the message range it asks about. Posted messages show up
 * after a pump, while sent ones such as WM_SETCURSOR and WM_ACTIVATEAPP arrive during the
 * injection itself. The expected coordinates rest on the fixture's window having its client origin
 * at screen position (100, 80).
 */
#include "WindowFixture.h"

#include <thread>

namespace {

using Input = WindowTest;
using Kind = platform::InputEvent::Kind;

// With a window, x and y are client coordinates; with nullptr they are screen coordinates and the
// layer finds the window itself. Buttons are 1 left, 2 right, 3 middle. The time in milliseconds
// matters only to the double-click tests.
platform::InputEvent mouse(Kind kind, HWND w, int x, int y, int button = 0, DWORD time = 0)
{
    platform::InputEvent e;
    e.kind = kind;
    e.window = w;
    e.x = x;
    e.y = y;
    e.button = button;
    e.time = time;
    return e;
}

// Names no window: the key goes to the window that has the focus.
platform::InputEvent key(Kind kind, UINT vk)
{
    platform::InputEvent e;
    e.kind = kind;
    e.key = vk;
    return e;
}

TEST_F(Input, MouseBecomesClientMessagesWithKeyFlags)
{
    HWND w = make();
    pump();
    platform::inject_input(mouse(Kind::mouse_move, w, 10, 20));
    platform::inject_input(key(Kind::key_down, VK_LSHIFT));
    platform::inject_input(mouse(Kind::button_down, w, 11, 21, 2));
    platform::inject_input(mouse(Kind::button_up, w, 11, 21, 2));
    platform::inject_input(mouse(Kind::button_down, nullptr, 100 + 5, 80 + 6, 3)); // screen coordinates
    // Shift is released before anything is pumped, yet the middle press is expected with MK_SHIFT:
    // the flags belong to the moment of the event, not to the moment of retrieval.
    platform::inject_input(key(Kind::key_up, VK_LSHIFT));
    auto got = only(pump(), WM_MOUSEFIRST, WM_MOUSELAST);
    struct Expected
    {
        // The flags describe the state after the event, so a press includes its own button and the
        // matching release does not. The last row is the screen point (105, 86) less the origin
        // (100, 80).
        UINT message;
        WPARAM flags;
        int x, y;
    } expected[] = {
        {WM_MOUSEMOVE, 0, 10, 20},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, 11, 21},
        {WM_RBUTTONUP, MK_SHIFT, 11, 21},
        {WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT, 5, 6},
    };
    // Stops the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].window, w);
        EXPECT_EQ(got[i].message, expected[i].message);
        EXPECT_EQ(got[i].wparam, expected[i].flags);
        EXPECT_EQ(GET_X_LPARAM(got[i].lparam), expected[i].x);
        EXPECT_EQ(GET_Y_LPARAM(got[i].lparam), expected[i].y);
    }
    // The cursor position is in screen coordinates and stays where the last mouse event put it.
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 105);
    EXPECT_EQ(p.y, 86);
    // Releases the middle button pressed above, so the test does not end with it held.
    platform::inject_input(mouse(Kind::button_up, w, 5, 6, 3));
    pump();
}

// Each case is a press, a release and a second press. Both limits are inclusive: 500 ms and 2
// pixels still make a double click, 501 ms or 3 pixels do not. The button must be the same, and
// the window class must ask for double clicks, which TestPlain does not.
TEST_F(Input, DoubleClicksFollowTimeDistanceButtonAndClass)
{
    struct Case
    {
        const char* name;
        const wchar_t* window_class;
        int first_button;
        // Counted from the first press, not from its release 50 ms later.
        DWORD second_delay;
        int second_dx;
        int second_button;
        UINT second_message;
    } cases[] = {
        {"quick and close", L"TestClicks", 1, 300, 1, 1, WM_LBUTTONDBLCLK},
        {"at the time limit", L"TestClicks", 1, 500, 0, 1, WM_LBUTTONDBLCLK},
        {"too late", L"TestClicks", 1, 501, 0, 1, WM_LBUTTONDOWN},
        {"at the distance limit", L"TestClicks", 1, 100, 2, 1, WM_LBUTTONDBLCLK},
        {"too far", L"TestClicks", 1, 100, 3, 1, WM_LBUTTONDOWN},
        {"other button", L"TestClicks", 1, 100, 0, 2, WM_RBUTTONDOWN},
        {"right double", L"TestClicks", 2, 100, 0, 2, WM_RBUTTONDBLCLK},
        {"middle double", L"TestClicks", 3, 100, 0, 3, WM_MBUTTONDBLCLK},
        {"class without double clicks", L"TestPlain", 1, 100, 0, 1, WM_LBUTTONDOWN},
    };
    DWORD t = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = make(c.window_class);
        pump();
        platform::inject_input(mouse(Kind::button_down, w, 50, 50, c.first_button, t));
        platform::inject_input(mouse(Kind::button_up, w, 50, 50, c.first_button, t + 50));
        platform::inject_input(
            mouse(Kind::button_down, w, 50 + c.second_dx, 50, c.second_button, t + c.second_delay));
        platform::inject_input(
            mouse(Kind::button_up, w, 50 + c.second_dx, 50, c.second_button, t + c.second_delay + 50));
        auto got = only(pump(), WM_LBUTTONDOWN, WM_MBUTTONDBLCLK);
        // Press, release, press, release: index 2 is the second press. The message range covers
        // all three buttons, so a wrong button would show up too.
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[2].message, c.second_message);
        // Ten seconds between cases, so that the first press of one cannot pair with the last
        // press of the one before.
        t += 10000;
        DestroyWindow(w);
    }
}

// The presses come 100 ms apart, so the third is near enough to the second to pair with it. It
// does not, because a double click uses up both of its presses.
TEST_F(Input, TheThirdQuickPressIsAPlainPressAgain)
{
    HWND w = make();
    pump();
    DWORD t = 500000;
    for (int i = 0; i < 3; ++i) {
        platform::inject_input(mouse(Kind::button_down, w, 5, 5, 1, t + 100 * i));
        platform::inject_input(mouse(Kind::button_up, w, 5, 5, 1, t + 100 * i + 10));
    }
    auto got = only(pump(), WM_LBUTTONDOWN, WM_LBUTTONDBLCLK);
    std::vector<UINT> messages;
    for (const Seen& s : got)
        messages.push_back(s.message);
    EXPECT_EQ(messages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                           WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(Input, WheelDeltaIsIn120thsWithScreenCoordinates)
{
    HWND w = make();
    // The wheel events below carry no position; their messages take the one this move leaves
    // behind, client (30, 40), which is (130, 120) on the screen.
    platform::inject_input(mouse(Kind::mouse_move, w, 30, 40));
    pump();
    // One notch forward, two notches back, and half a notch as a fine wheel reports it.
    for (int delta : {120, -240, 60}) {
        platform::InputEvent e;
        e.kind = Kind::wheel;
        e.window = w;
        e.wheel_delta = delta;
        platform::inject_input(e);
    }
    auto got = only(pump(), WM_MOUSEWHEEL, WM_MOUSEWHEEL);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[0].wparam), 120);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[1].wparam), -240);
    // The delta has to be read as a signed 16-bit value: -240 is stored as 0xFF10, which unsigned
    // would be 65296.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[1].wparam) / WHEEL_DELTA, -2);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[2].wparam), 60);
    EXPECT_EQ(GET_X_LPARAM(got[0].lparam), 130);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lparam), 120);
}

TEST_F(Input, KeysTextAndTheSystemKeysOfAlt)
{
    HWND w = make();
    pump();
    // A letter key alone brings WM_KEYDOWN only; its characters come from the text event, one
    // WM_CHAR for each. That is why the repeated press below, which has no text event, adds no
    // WM_CHAR.
    platform::inject_input(key(Kind::key_down, 'A'));
    platform::InputEvent text;
    text.kind = Kind::text;
    text.text = L"a\x0436";
    platform::inject_input(text);
    platform::inject_input(key(Kind::key_down, 'A')); // auto-repeat
    platform::inject_input(key(Kind::key_up, 'A'));
    // Return needs no text event: the key press itself yields the character '\r'.
    platform::inject_input(key(Kind::key_down, VK_RETURN));
    platform::inject_input(key(Kind::key_up, VK_RETURN));
    // While the left Alt is down, keys and characters come as their WM_SYS versions. The side is
    // lost in the message, which says VK_MENU.
    platform::inject_input(key(Kind::key_down, VK_LMENU));
    platform::inject_input(key(Kind::key_down, VK_RETURN));
    platform::inject_input(key(Kind::key_up, VK_RETURN));
    platform::inject_input(key(Kind::key_up, VK_LMENU));
    platform::inject_input(key(Kind::key_down, VK_RCONTROL));
    platform::inject_input(key(Kind::key_down, 'C'));
    // The sign of the result is the "down" bit. The general VK_CONTROL is down when one of the
    // sides is, while each side answers for itself.
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetAsyncKeyState(VK_RCONTROL), 0);
    EXPECT_GE(GetAsyncKeyState(VK_LCONTROL), 0);
    platform::inject_input(key(Kind::key_up, 'C'));
    platform::inject_input(key(Kind::key_up, VK_RCONTROL));
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
    // Ctrl is up by now, but the Ctrl+C below still becomes character 3:
    // GetKeyState follows the messages retrieved, not the keyboard.
    auto got = only(pump(), WM_KEYFIRST, WM_KEYLAST);
    // The pump has now retrieved the release of Ctrl as well, so the state that follows the
    // messages has caught up.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    struct Expected
    {
        UINT message;
        WPARAM wparam;
    } expected[] = {
        {WM_KEYDOWN, 'A'},        {WM_CHAR, 'a'},
        {WM_CHAR, 0x0436},        {WM_KEYDOWN, 'A'},
        {WM_KEYUP, 'A'},          {WM_KEYDOWN, VK_RETURN},
        {WM_CHAR, '\r'},          {WM_KEYUP, VK_RETURN},
        {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_RETURN},
        {WM_SYSCHAR, '\r'},       {WM_SYSKEYUP, VK_RETURN},
        {WM_SYSKEYUP, VK_MENU},   {WM_KEYDOWN, VK_CONTROL},
        {WM_KEYDOWN, 'C'},        {WM_CHAR, 3},
        {WM_KEYUP, 'C'},          {WM_KEYUP, VK_CONTROL},
    };
    // Guards the fixed indexes used after the loop as well as the loop itself.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].window, w);
        EXPECT_EQ(got[i].message, expected[i].message);
        EXPECT_EQ(got[i].wparam, expected[i].wparam);
    }
    // Repeat and transition bits.
    EXPECT_EQ(got[0].lparam & (1L << 30), 0);
    // Entry 3 is the repeated press of A; bit 30 says that the key was already down, which entry
    // 0, the first press, must not claim.
    EXPECT_NE(got[3].lparam & (1L << 30), 0);
    // Entry 4 is the release of A, marked by bit 31. The cast drops LPARAM to 32 bits, so the test
    // does not depend on its width or sign.
    EXPECT_NE(static_cast<DWORD>(got[4].lparam) & 0x80000000u, 0u);
    // Entry 9 is Return pressed while Alt is held, which bit 29 reports.
    EXPECT_NE(got[9].lparam & (1L << 29), 0);
}

TEST_F(Input, FocusChangesSendActivateAppToEveryWindow)
{
    HWND a = make(), b = make(L"TestPlain");
    pump();
    // Forgets the messages that creating the windows caused, so the counts below cover the two
    // focus changes only.
    seen().clear();
    platform::InputEvent lost;
    lost.kind = Kind::focus_lost;
    lost.window = b;
    platform::inject_input(lost);
    // No pump is needed: the activation messages are sent during the injection and the active
    // window changes with them.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    platform::InputEvent gained;
    gained.kind = Kind::focus_gained;
    gained.window = a;
    platform::inject_input(gained);
    EXPECT_EQ(GetActiveWindow(), a);
    auto apps = only(seen(), WM_ACTIVATEAPP, WM_ACTIVATEAPP);
    // Two windows times two changes: first both hear 0 for the loss, then both hear 1 for the
    // gain. WM_ACTIVATE, in contrast, goes only to the window that loses or gains the activation.
    ASSERT_EQ(apps.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(apps[i].wparam, i < 2 ? 0u : 1u);
    auto activates = only(seen(), WM_ACTIVATE, WM_ACTIVATE);
    ASSERT_EQ(activates.size(), 2u);
    EXPECT_EQ(activates[0].window, b);
    EXPECT_EQ(LOWORD(activates[0].wparam), WA_INACTIVE);
    EXPECT_EQ(activates[1].window, a);
    EXPECT_EQ(LOWORD(activates[1].wparam), WA_ACTIVE);
}

TEST_F(Input, CaptureKeepsTheMouseOutsideTheWindow)
{
    HWND w = make();
    pump();
    SetCapture(w);
    EXPECT_EQ(GetCapture(), w);
    platform::inject_input(mouse(Kind::mouse_move, nullptr, 20, 10)); // left of and above the window
    auto got = only(pump(), WM_MOUSEMOVE, WM_MOUSEMOVE);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, w);
    // Client coordinates may be negative under capture: 20 - 100 is -80 and 10 - 80 is -70.
    // GET_X_LPARAM keeps the sign, which LOWORD would lose.
    EXPECT_EQ(GET_X_LPARAM(got[0].lparam), -80);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lparam), -70);
    ReleaseCapture();
    // With the capture gone the same area belongs to no window of ours, so the move brings no
    // message.
    platform::inject_input(mouse(Kind::mouse_move, nullptr, 21, 10));
    EXPECT_TRUE(only(pump(), WM_MOUSEMOVE, WM_MOUSEMOVE).empty());
}

TEST_F(Input, LeaveIsReportedOncePerRequest)
{
    HWND w = make();
    platform::inject_input(mouse(Kind::mouse_move, w, 10, 10));
    pump();
    // One request buys one WM_MOUSELEAVE; the structure itself can be passed again for a new
    // request.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, w, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&track));
    // A move inside the window leaves the request standing.
    platform::inject_input(mouse(Kind::mouse_move, w, 12, 10));
    EXPECT_TRUE(only(pump(), WM_MOUSELEAVE, WM_MOUSELEAVE).empty());
    platform::inject_input(mouse(Kind::mouse_move, nullptr, 5, 5)); // onto the desktop
    EXPECT_EQ(only(pump(), WM_MOUSELEAVE, WM_MOUSELEAVE).size(), 1u);
    platform::inject_input(mouse(Kind::mouse_move, w, 10, 10));
    platform::inject_input(mouse(Kind::mouse_move, nullptr, 5, 5));
    // The pointer left again, but the request was used up by the first leave.
    EXPECT_TRUE(only(pump(), WM_MOUSELEAVE, WM_MOUSELEAVE).empty());

    // Asked for while the pointer is elsewhere: at once.
    ASSERT_TRUE(TrackMouseEvent(&track));
    EXPECT_EQ(only(pump(), WM_MOUSELEAVE, WM_MOUSELEAVE).size(), 1u);

    // SDL's leave event counts too.
    platform::inject_input(mouse(Kind::mouse_move, w, 10, 10));
    TrackMouseEvent(&track);
    platform::InputEvent left;
    left.kind = Kind::mouse_left;
    left.window = w;
    platform::inject_input(left);
    // Kept in a variable because two checks read it: the pump takes the messages off the queue, so
    // a second pump would not bring them again.
    const auto messages = pump();
    EXPECT_EQ(only(messages, WM_MOUSELEAVE, WM_MOUSELEAVE).size(), 1u);
    // Leaving the client area is also reported as a non-client move.
    const auto non_client = only(messages, WM_NCMOUSEMOVE, WM_NCMOUSEMOVE);
    ASSERT_EQ(non_client.size(), 1u);
    EXPECT_EQ(non_client[0].window, w);
}

TEST_F(Input, HoverComesAfterTheHoverTimeAtRest)
{
    HWND w = make();
    platform::inject_input(mouse(Kind::mouse_move, w, 40, 30));
    pump();
    // The last field is the hover time, 20 ms here, so the test need not wait for the system's
    // default.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, w, 20};
    ASSERT_TRUE(TrackMouseEvent(&track));
    std::vector<Seen> hover;
    // Polls for at least two seconds (400 times 5 ms) before giving up, and stops as soon as the
    // hover has come.
    for (int i = 0; i < 400 && hover.empty(); ++i) {
        hover = only(pump(), WM_MOUSEHOVER, WM_MOUSEHOVER);
        if (hover.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(hover[0].lparam), 40);
    EXPECT_EQ(GET_Y_LPARAM(hover[0].lparam), 30);
    // Twice the hover time with the pointer still at rest: a request that lived on would have
    // fired again.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_TRUE(only(pump(), WM_MOUSEHOVER, WM_MOUSEHOVER).empty()); // used up
}

TEST_F(Input, SetCursorIsSentBeforeMouseMessages)
{
    HWND w = make();
    pump();
    seen().clear();
    platform::inject_input(mouse(Kind::mouse_move, w, 10, 10));
    pump();
    std::vector<Seen> got = seen(); // WM_SETCURSOR is sent at once, the move queued
    // At least two, since only the order of the first two matters and others may follow.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_SETCURSOR));
    EXPECT_EQ(LOWORD(got[0].lparam), HTCLIENT);
    // WM_SETCURSOR names the mouse message that caused it in the high word and the part of the
    // window under the pointer in the low word.
    EXPECT_EQ(HIWORD(got[0].lparam), WM_MOUSEMOVE);
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_MOUSEMOVE));
}

} // namespace

namespace {

TEST_F(Input, TextWithAltIsASystemCharacterButNotWithAltGr)
{
    // The handle is not needed; the window is there to have the focus and receive the text.
    make();
    pump();
    struct Case
    {
        UINT modifier;
        UINT expected;
    } cases[] = {{VK_LMENU, WM_SYSCHAR}, {VK_RMENU, WM_CHAR}, {VK_LSHIFT, WM_CHAR}};
    for (const Case& c : cases) {
        platform::inject_input(key(Kind::key_down, c.modifier));
        platform::InputEvent text;
        text.kind = Kind::text;
        text.text = L"q";
        platform::inject_input(text);
        platform::inject_input(key(Kind::key_up, c.modifier));
        std::vector<UINT> characters;
        // Picks the two messages by name, because the range from WM_CHAR to WM_SYSCHAR also holds
        // WM_SYSKEYDOWN and WM_SYSKEYUP, which the Alt key itself causes.
        for (const Seen& s : pump())
            if (s.message == WM_CHAR || s.message == WM_SYSCHAR)
                characters.push_back(s.message);
        EXPECT_EQ(characters, std::vector<UINT>{c.expected});
    }
}

} // namespace
