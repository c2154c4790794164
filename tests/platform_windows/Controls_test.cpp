// The predefined controls as child windows: their messages, notifications,
// keyboard navigation, fonts and painted pixels, headless; and a dialog on
// a real display clicked with injected input.

#include "windows.h"

#include "XvfbChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// One WM_COMMAND taken apart. Equality compares all three parts, so a notification from the wrong
// control does not pass for the right one.
struct Command
{
    int id;
    int code;
    HWND control;
    bool operator==(const Command& o) const { return id == o.id && code == o.code && control == o.control; }
};

// The window procedure has no link to the fixture, so it and the tests share this list. A test
// clears it before the step whose notifications it wants to see.
std::vector<Command>& commands()
{
    static std::vector<Command> list;
    return list;
}

// Records the control's id from the low word, the notification code from the high word and the
// control's handle from lparam, then lets the default procedure handle the message as usual.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND)
        commands().push_back(Command{LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam)});
    return DefWindowProcW(window, message, wparam, lparam);
}

// Gives a test a hidden parent window whose client area starts at screen point (64, 64) and
// measures 400 by 300. Controls are added with child(); input is injected in screen coordinates
// and then pumped through the queue, so it takes the path of real input.
class Controls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A window class lasts as long as the process and its name can be registered once, while
        // SetUp runs for each test.
        static bool registered = false;
        if (!registered) {
            WNDCLASSW c{};
            c.lpfnWndProc = ParentProc;
            c.lpszClassName = L"ControlsParent";
            c.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            RegisterClassW(&c);
            registered = true;
        }
        // This is the client area wanted; AdjustWindowRect widens it by the frame and caption. A
        // control at client x 8 therefore stands at screen x 72.
        RECT r{64, 64, 464, 364};
        AdjustWindowRect(&r, kStyle, FALSE);
        parent = CreateWindowExW(0, L"ControlsParent", L"Parent", kStyle, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        pump();
        // Drops what the creation messages may have recorded, so a test starts with an empty list.
        commands().clear();
    }
    void TearDown() override
    {
        // A test may have destroyed the parent itself.
        if (IsWindow(parent))
            DestroyWindow(parent);
        // Keeps a button press that was never finished from capturing the next test's mouse.
        ReleaseCapture();
        pump();
        commands().clear();
    }

    // For a child window the menu parameter of CreateWindowExW carries the control's id, which
    // comes back in WM_COMMAND and GetDlgItem.
    HWND child(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id,
               DWORD ex = 0)
    {
        return CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<void*>(intptr_t(id)), nullptr, nullptr);
    }
    // Handles messages until the queue is empty and returns without waiting for new ones.
    static void pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Holds up to 511 characters. The longest text compared through it is the 353-character one in
    // the scrolling test.
    static std::wstring text(HWND w)
    {
        wchar_t buffer[512] = {};
        GetWindowTextW(w, buffer, 512);
        return buffer;
    }
    // A click of the left button at a point of the window's client area.
    void click(HWND w, int x, int y, bool twice = false)
    {
        POINT p{x, y};
        // Injected events carry screen coordinates, while tests give points in the control's
        // client area.
        ClientToScreen(w, &p);
        // The two presses of a double click go in with no pump between them, so they are close
        // together in time.
        for (int i = 0; i < (twice ? 2 : 1); ++i) {
            platform::InputEvent e;
            e.kind = platform::InputEvent::Kind::button_down;
            e.x = p.x;
            e.y = p.y;
            e.button = 1;
            platform::inject_input(e);
            e.kind = platform::InputEvent::Kind::button_up;
            platform::inject_input(e);
        }
        pump();
    }
    // Names no window: the key goes to whichever has the focus, so a test sets that first.
    void key(UINT vk)
    {
        platform::InputEvent e;
        e.kind = platform::InputEvent::Kind::key_down;
        e.key = vk;
        platform::inject_input(e);
        e.kind = platform::InputEvent::Kind::key_up;
        platform::inject_input(e);
        pump();
    }

    // Without WS_VISIBLE the parent starts hidden, and tests that need clicks or focus show it.
    // AdjustWindowRect and CreateWindowExW must get the same style, or the client area would miss
    // its size.
    static constexpr DWORD kStyle = WS_POPUPWINDOW | WS_CAPTION | WS_CLIPCHILDREN | WS_MINIMIZEBOX;
    HWND parent = nullptr;
};

TEST_F(Controls, ChildWindowsFormATreeThatGoesWithItsParent)
{
    // The class names are spelt in different cases on purpose of the lookup, which ignores case.
    HWND a = child(L"BUTTON", L"A", 0, 8, 8, 80, 24, 11);
    HWND b = child(L"edit", L"", WS_BORDER, 100, 8, 80, 24, 12);
    HWND c = child(L"Static", L"label", 0, 200, 8, 80, 24, 13);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(GetParent(a), parent);
    EXPECT_EQ(GetParent(parent), nullptr);
    EXPECT_TRUE(IsChild(parent, b));
    EXPECT_EQ(GetDlgItem(parent, 12), b);
    EXPECT_EQ(GetDlgItem(parent, 99), nullptr);
    EXPECT_EQ(GetDlgCtrlID(c), 13);
    EXPECT_EQ(GetWindowLongPtrW(c, GWLP_ID), 13);
    // Siblings are linked in the order they were created: a, b, c.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    std::vector<HWND> all;
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            // The callback must be a plain function pointer, so the lambda captures nothing and
            // the list travels in the LPARAM.
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(all, (std::vector<HWND>{a, b, c}));
    // Placed in the parent's client area; the border narrows the edit's client area.
    RECT r{};
    GetWindowRect(b, &r);
    // 64 + 100 = 164 and 64 + 8 = 72. A one-pixel border on both sides leaves 78 of the 80 pixels,
    // and the client area starts at 165.
    EXPECT_EQ(r.left, 164);
    EXPECT_EQ(r.top, 72);
    GetClientRect(b, &r);
    EXPECT_EQ(r.right, 78);
    POINT p{0, 0};
    ClientToScreen(b, &p);
    EXPECT_EQ(p.x, 165);
    // Children show with the parent and take no activation of their own.
    EXPECT_FALSE(IsWindowVisible(a));
    ShowWindow(parent, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_EQ(GetActiveWindow(), parent);
    // Screen point (80, 80) is client point (16, 16), inside the first button.
    EXPECT_EQ(WindowFromPoint(POINT{80, 80}), a);
    // The pointer over a control takes the control's cursor.
    for (const auto& [point, cursor] : {std::pair{POINT{180, 80}, IDC_IBEAM}, std::pair{POINT{80, 80}, IDC_ARROW}}) {
        platform::InputEvent move;
        move.x = point.x;
        move.y = point.y;
        // No pump follows, so the cursor has to change while the event is being injected.
        platform::inject_input(move);
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, cursor));
    }
    // Ordering or activating a control concerns its top-level window.
    EXPECT_TRUE(SetWindowPos(a, HWND_BOTTOM, 8, 8, 80, 24, SWP_SHOWWINDOW));
    EXPECT_EQ(WindowFromPoint(POINT{80, 80}), a);
    EXPECT_EQ(GetActiveWindow(), parent);
    // Moving the parent moves the children.
    SetWindowPos(parent, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(a, &r);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    // The offset of 8 from the parent's client origin is kept, wherever the frame puts that
    // origin.
    EXPECT_EQ(r.left, origin.x + 8);
    // A child needs a live parent.
    EXPECT_EQ(CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // TearDown checks for a live window first, so destroying the parent here does no harm.
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(c));
}

TEST_F(Controls, WindowTextIsWideAndNarrowSendersGetTheCodePage)
{
    HWND e = child(L"EDIT", L"start", 0, 8, 8, 200, 24, 1);
    EXPECT_EQ(text(e), L"start");
    EXPECT_EQ(GetWindowTextLengthW(e), 5);
    // windows-1251 bytes of a Cyrillic word.
    EXPECT_TRUE(SetWindowTextA(e, "\xCF\xF0\xE8"));
    // Code page 1251 holds these letters in one byte each: 0xCF becomes U+041F, 0xF0 U+0440 and
    // 0xE8 U+0438. That is why the narrow lengths below are 3.
    EXPECT_EQ(text(e), L"\x041F\x0440\x0438");
    char narrow[8] = {};
    EXPECT_EQ(GetWindowTextA(e, narrow, sizeof narrow), 3);
    EXPECT_STREQ(narrow, "\xCF\xF0\xE8");
    EXPECT_EQ(SendMessageA(e, WM_GETTEXTLENGTH, 0, 0), 3);
    char cut[3] = {};
    // The size counts the terminating zero, so 3 bytes hold two characters, and 2 is returned.
    EXPECT_EQ(SendMessageA(e, WM_GETTEXT, sizeof cut, reinterpret_cast<LPARAM>(cut)), 2);
    EXPECT_STREQ(cut, "\xCF\xF0");
    SendMessageW(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"wide"));
    EXPECT_EQ(text(e), L"wide");
    // Setting an edit's text tells the parent.
    EXPECT_EQ(commands().size(), 2u);
    // The two notifications come from SetWindowTextA and WM_SETTEXT; the text given at creation
    // brings none.
    EXPECT_EQ(commands().back(), (Command{1, EN_CHANGE, e}));
    // Top-level windows keep their caption the same way.
    SetWindowTextW(parent, L"Caption");
    EXPECT_EQ(text(parent), L"Caption");
}

// One row of the edit test: the edit's starting state, one action on it, and what must be left
// afterwards.
struct EditCase
{
    const char* name;
    DWORD style;
    const wchar_t* initial;
    // Character positions; -1 as the end selects up to the end of the text.
    int selFrom, selTo;
    int limit;          // 0: the default
    const wchar_t* typed; // WM_CHAR each; null: replace the selection with `replace`
    const wchar_t* replace;
    const wchar_t* expected;
    // Where the selection must be empty after the action: both of its ends are compared with this
    // value.
    int caret;
    int changes; // EN_CHANGE after the edit's first text
    // Whether EN_MAXTEXT must have come because the limit cut the input.
    bool maxText;
};

// In the replacement row the limit is 5 and "abc" takes 3, so "12" of "12345" goes in at the front
// and the caret stands at 2. A line break counts as two characters: Enter moves the caret from 1
// to 3, and one backspace takes both back in a single change. In the last row the escape \x01 ends
// before z, which is no hex digit.
const EditCase kEditCases[] = {
    {"typing replaces the selection", 0, L"hello", 0, -1, 0, L"x", nullptr, L"x", 1, 1, false},
    {"backspace takes the character before", 0, L"hello", 5, 5, 0, L"\b", nullptr, L"hell", 4, 1, false},
    {"backspace takes the selection", 0, L"hello", 1, 4, 0, L"\b", nullptr, L"ho", 1, 1, false},
    {"replace inserts at the selection", 0, L"hello", 1, 3, 0, nullptr, L"ABC", L"hABClo", 4, 1, false},
    {"the limit cuts typing", 0, L"abc", 3, 3, 4, L"de", nullptr, L"abcd", 4, 1, true},
    {"the limit cuts a replacement", 0, L"abc", 0, 0, 5, nullptr, L"12345", L"12abc", 2, 1, true},
    {"read-only ignores typing", ES_READONLY, L"abc", 3, 3, 0, L"xy\b", nullptr, L"abc", 3, 0, false},
    {"read-only takes replacements", ES_READONLY, L"abc", 3, 3, 0, nullptr, L"d", L"abcd", 4, 1, false},
    {"numbers only", ES_NUMBER, L"", 0, 0, 0, L"1a2", nullptr, L"12", 2, 2, false},
    {"enter in one line does nothing", 0, L"ab", 2, 2, 0, L"\r", nullptr, L"ab", 2, 0, false},
    {"enter in many lines breaks the line", ES_MULTILINE, L"ab", 1, 1, 0, L"\r", nullptr, L"a\r\nb", 3, 1, false},
    {"backspace joins lines", ES_MULTILINE, L"a\r\nb", 3, 3, 0, L"\b", nullptr, L"ab", 1, 1, false},
    {"ctrl+a selects all", 0, L"abc", 1, 1, 0, L"\x01z", nullptr, L"z", 1, 1, false},
};

TEST_F(Controls, EditTextSelectionAndLimits)
{
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        // Each row gets an edit of its own, so no limit or selection carries over from the one
        // before.
        HWND e = child(L"EDIT", c.initial, c.style | WS_BORDER, 8, 8, 300, 60, 7);
        ASSERT_NE(e, nullptr);
        if (c.limit)
            SendMessageW(e, EM_LIMITTEXT, WPARAM(c.limit), 0);
        SendMessageW(e, EM_SETSEL, WPARAM(c.selFrom), c.selTo);
        // Cleared after the setup, so that the counts below belong to the action alone.
        commands().clear();
        // The characters are sent straight to the edit, without focus or queue, which keeps the
        // rows independent of the keyboard path.
        if (c.typed)
            for (const wchar_t* t = c.typed; *t; ++t)
                SendMessageW(e, WM_CHAR, WPARAM(*t), 0);
        else
            SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.replace));
        EXPECT_EQ(text(e), c.expected);
        DWORD from = 0, to = 0;
        SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(int(from), c.caret);
        EXPECT_EQ(int(to), c.caret);
        int changes = 0;
        bool max = false;
        for (const Command& k : commands()) {
            EXPECT_EQ(k.id, 7);
            EXPECT_EQ(k.control, e);
            // The comparison adds 1 or 0, so changes is an exact count, while max below records
            // that the notice came at least once.
            changes += k.code == EN_CHANGE;
            max |= k.code == EN_MAXTEXT;
        }
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(max, c.maxText);
        DestroyWindow(e);
    }
}

TEST_F(Controls, EditKeysReadOnlyAndScrolling)
{
    HWND e = child(L"EDIT", L"", ES_MULTILINE | WS_VSCROLL | WS_BORDER, 8, 8, 300, 60, 3);
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, 0, 0, 0, 0, L"Courier New");
    SendMessageW(e, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(e, WM_GETFONT, 0, 0)), font);
    std::wstring many;
    for (int i = 0; i < 40; ++i)
        many += L"line " + std::to_wstring(i) + L"\r\n";
    many += L"end";
    SetWindowTextW(e, many.c_str());
    // 40 line breaks make 41 lines, the last one being "end".
    EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 41);
    EXPECT_EQ(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessageW(e, EM_LINESCROLL, 0, 10);
    EXPECT_EQ(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), 10);
    // Scrolling up by more than there is stops at the first line.
    SendMessageW(e, EM_LINESCROLL, 0, -100);
    EXPECT_EQ(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // The caret at the end scrolls the last line into view.
    SendMessageW(e, EM_SETSEL, WPARAM(many.size()), LPARAM(many.size()));
    // A 60-pixel edit shows just a few lines, so with the last of 41 in view the first visible one
    // must be past 30.
    EXPECT_GT(SendMessageW(e, EM_GETFIRSTVISIBLELINE, 0, 0), 30);
    // Keys move the caret: Home to the line's start, Up a line, Left over a line end.
    SetFocus(e);
    key(VK_HOME);
    DWORD from = 0;
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), 0);
    // "end" has 3 characters, so its line starts 3 before the end of the text.
    EXPECT_EQ(from, DWORD(many.size() - 3));
    key(VK_LEFT);
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), 0);
    EXPECT_EQ(from, DWORD(many.size() - 5));
    key(VK_UP);
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), 0);
    EXPECT_EQ(from, DWORD(many.find(L"line 38") + 7));
    // Read-only by message.
    EXPECT_TRUE(SendMessageW(e, EM_SETREADONLY, TRUE, 0));
    EXPECT_TRUE(GetWindowLongW(e, GWL_STYLE) & ES_READONLY);
    SendMessageW(e, WM_CHAR, 'q', 0);
    EXPECT_EQ(text(e), many);
    SendMessageW(e, EM_SETREADONLY, FALSE, 0);
    SendMessageW(e, WM_CHAR, 'q', 0);
    EXPECT_NE(text(e), many);
    // Text set from another thread, shorter than where the caret was: typing
    // goes on at the text's end.
    SendMessageW(e, EM_SETSEL, 0, -1);
    // A start of -1 removes the selection but leaves the caret at the end of the long text, far
    // beyond the one-character text set next.
    SendMessageW(e, EM_SETSEL, WPARAM(-1), 0);
    // This thread waits in join and serves no messages, so setting the text must finish without
    // the owner's message loop, or the two threads would wait for each other.
    std::thread([e] { SetWindowTextW(e, L"x"); }).join();
    EXPECT_EQ(text(e), L"x");
    SendMessageW(e, WM_CHAR, 'y', 0);
    EXPECT_EQ(text(e), L"xy");
    // Long lines wrap at the width unless the edit scrolls sideways.
    SetWindowTextW(e, std::wstring(200, L'w').c_str());
    // 200 wide letters do not fit into 300 pixels, so they wrap to several lines.
    EXPECT_GT(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 3);
    // The style is changed on the living edit, and the next line count must already follow it.
    SetWindowLongW(e, GWL_STYLE, GetWindowLongW(e, GWL_STYLE) | ES_AUTOHSCROLL);
    EXPECT_EQ(SendMessageW(e, EM_GETLINECOUNT, 0, 0), 1);
    // The edit goes before the font that it draws with.
    DestroyWindow(e);
    DeleteObject(font);
}

TEST_F(Controls, ButtonsNotifyTheirParent)
{
    // The mouse rows need a visible parent, since injected clicks are aimed at windows on the
    // screen.
    ShowWindow(parent, SW_SHOW);
    HWND send = child(L"BUTTON", L"Send Report", BS_DEFPUSHBUTTON, 8, 268, 188, 24, 21);
    HWND close = child(L"BUTTON", L"Close Now", BS_DEFPUSHBUTTON | WS_DISABLED, 204, 268, 188, 24, 22);
    pump();
    commands().clear();
    // An action and the exact list of notifications it must bring; an empty list means that the
    // parent hears nothing.
    struct Row
    {
        const char* name;
        std::function<void()> act;
        std::vector<Command> expected;
    };
    // The rows run in order on the same two buttons. The last one enables the close button, which
    // the earlier rows need disabled.
    const std::vector<Row> rows = {
        {"BM_CLICK", [&] { SendMessageW(send, BM_CLICK, 0, 0); }, {{21, BN_CLICKED, send}}},
        {"BM_CLICK on a disabled button", [&] { SendMessageW(close, BM_CLICK, 0, 0); }, {}},
        {"a mouse click", [&] { click(send, 90, 12); }, {{21, BN_CLICKED, send}}},
        {"a click on a disabled button", [&] { click(close, 90, 12); }, {}},
        {"pressed in, released outside",
         [&] {
             // A press takes the mouse, and the release counts as a click if it comes over the
             // button. Here the pointer has left by then.
             POINT p{90, 12};
             ClientToScreen(send, &p);
             platform::InputEvent e;
             e.kind = platform::InputEvent::Kind::button_down;
             e.x = p.x;
             e.y = p.y;
             e.button = 1;
             platform::inject_input(e);
             // The press is handled before the pointer moves, so the button already holds the
             // mouse when the release comes.
             pump();
             e.kind = platform::InputEvent::Kind::mouse_move;
             // From client y 280 up to 180, which is above both buttons.
             e.y -= 100;
             platform::inject_input(e);
             e.kind = platform::InputEvent::Kind::button_up;
             platform::inject_input(e);
             pump();
         },
         {}},
        {"space on the focused button", [&] { SetFocus(send); key(VK_SPACE); }, {{21, BN_CLICKED, send}}},
        {"enabled again", [&] { EnableWindow(close, TRUE); SendMessageW(close, BM_CLICK, 0, 0); }, {{22, BN_CLICKED, close}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        commands().clear();
        row.act();
        EXPECT_EQ(commands(), row.expected);
    }
    // Changes how the button looks and what BM_GETSTATE reports, without clicking it.
    SendMessageW(send, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(SendMessageW(send, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendMessageW(send, BM_SETSTATE, FALSE, 0);
    EXPECT_FALSE(SendMessageW(send, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

TEST_F(Controls, ListBoxLinesSelectionAndNotifications)
{
    ShowWindow(parent, SW_SHOW);
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, L"Tahoma");
    // Without LBS_NOTIFY a list box sends its parent no selection messages, and the checks below
    // need them.
    HWND list = child(L"LISTBOX", L"", LBS_NOTIFY | WS_VSCROLL, 8, 8, 200, 120, 31, WS_EX_CLIENTEDGE);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"zero")), 0);
    EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\xEE\xE4\xE8\xED")), 1);
    // Inserting at 0 moves the others down: the lines are now "first", "zero" and the Cyrillic
    // word.
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(L"first")), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    wchar_t wide[16] = {};
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(wide)), 4);
    EXPECT_STREQ(wide, L"\x043E\x0434\x0438\x043D");
    char narrow[16] = {};
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(narrow)), 4);
    EXPECT_STREQ(narrow, "\xEE\xE4\xE8\xED");
    EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(L"ZERO")), 1);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 2, 0), 2);
    // Returns the 2 lines that are left. The selected line moves up from 2 to 1, and the selection
    // stays with it.
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    SendMessageW(list, LB_SETITEMDATA, 1, 1234);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 1234);
    EXPECT_TRUE(commands().empty()); // programs' own changes are not notified

    // The user's clicks select lines and tell the parent.
    const int height = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_GT(height, 8);
    // Half a line's height down is the middle of the first visible line; one height more, as
    // below, is the middle of the second.
    click(list, 20, height / 2);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(commands(), (std::vector<Command>{{31, LBN_SELCHANGE, list}}));
    commands().clear();
    click(list, 20, height + height / 2, true);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    // The first press selects the line, and the second brings the double click in place of another
    // selection change.
    EXPECT_EQ(commands(), (std::vector<Command>{{31, LBN_SELCHANGE, list}, {31, LBN_DBLCLK, list}}));
    commands().clear();
    // The list has the focus from the clicks above; SetFocus is not called here.
    key(VK_UP);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(commands(), (std::vector<Command>{{31, LBN_SELCHANGE, list}}));
    // A sorted list puts lines in order.
    HWND sorted = child(L"LISTBOX", L"", LBS_SORT, 8, 140, 200, 60, 32);
    for (const wchar_t* s : {L"pear", L"Apple", L"fig"})
        SendMessageW(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Added as pear, Apple, fig, the lines are stored as Apple, fig, pear.
    SendMessageW(sorted, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(wide));
    EXPECT_STREQ(wide, L"Apple");
    SendMessageW(sorted, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(wide));
    EXPECT_STREQ(wide, L"pear");
    SendMessageW(sorted, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(sorted, LB_GETCOUNT, 0, 0), 0);
    DeleteObject(font);
}

TEST_F(Controls, FocusTabAndDialogKeys)
{
    ShowWindow(parent, SW_SHOW);
    HWND edit = child(L"EDIT", L"", WS_TABSTOP | WS_BORDER, 8, 8, 200, 24, 100);
    child(L"STATIC", L"label", 0, 8, 40, 200, 24, 101);
    HWND off = child(L"BUTTON", L"Off", WS_TABSTOP | WS_DISABLED, 8, 70, 80, 24, 102);
    HWND ok = child(L"BUTTON", L"Ok", WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 70, 80, 24, IDOK);
    HWND cancel = child(L"BUTTON", L"Cancel", WS_TABSTOP, 200, 70, 80, 24, IDCANCEL);
    // SetFocus returns the previous holder of the focus: the parent, which got it when it was
    // shown.
    EXPECT_EQ(SetFocus(edit), parent);
    EXPECT_EQ(GetFocus(), edit);
    // pump() does not call IsDialogMessageW, yet Tab has to move the focus in this window.
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), ok); // the label and the disabled button are passed over
    EXPECT_TRUE(SendMessageW(ok, BM_GETSTATE, 0, 0) & BST_FOCUS);
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), cancel);
    key(VK_TAB);
    // After the last control Tab goes round to the first.
    EXPECT_EQ(GetFocus(), edit);
    // TRUE searches backwards, which from the first control leads round to the last. The search
    // below may also start at a disabled button.
    EXPECT_EQ(GetNextDlgTabItem(parent, edit, TRUE), cancel);
    EXPECT_EQ(GetNextDlgTabItem(parent, off, FALSE), ok);
    // Dialog keys: Enter presses the default button, Escape is IDCANCEL.
    struct Row
    {
        HWND focus;
        UINT key;
        Command expected;
    };
    // Enter goes to the focused button if there is one, so Cancel wins over the default Ok in the
    // second row; from the edit it reaches the default.
    const Row rows[] = {
        {edit, VK_RETURN, {IDOK, BN_CLICKED, ok}},
        {cancel, VK_RETURN, {IDCANCEL, BN_CLICKED, cancel}},
        {edit, VK_ESCAPE, {IDCANCEL, BN_CLICKED, cancel}},
    };
    for (const Row& row : rows) {
        SetFocus(row.focus);
        commands().clear();
        // The message is built by hand and not taken from the queue, so the result depends on
        // IsDialogMessageW alone.
        MSG msg{row.focus, WM_KEYDOWN, row.key, 1, 0, {}};
        EXPECT_TRUE(IsDialogMessageW(parent, &msg));
        EXPECT_EQ(commands(), (std::vector<Command>{row.expected}));
    }
    MSG letter{edit, WM_KEYDOWN, 'A', 1, 0, {}};
    // FALSE tells the caller that it must still translate and dispatch the message itself.
    EXPECT_FALSE(IsDialogMessageW(parent, &letter));
    // Typed text reaches the focused edit.
    SetFocus(edit);
    platform::InputEvent typed;
    typed.kind = platform::InputEvent::Kind::text;
    typed.text = L"hi";
    platform::inject_input(typed);
    pump();
    EXPECT_EQ(text(edit), L"hi");
}

TEST(GdiFonts, RecordsMulDivAndDeletion)
{
    // 9 points at 96 pixels per inch are 9 * 96 / 72 = 12 pixels. The minus sign asks for that
    // character height without the internal leading.
    HFONT font = CreateFontW(-MulDiv(9, 96, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    ASSERT_NE(font, nullptr);
    LOGFONTW record{};
    EXPECT_EQ(GetObjectW(font, sizeof record, &record), int(sizeof record));
    EXPECT_EQ(record.lfHeight, -12);
    EXPECT_EQ(record.lfWeight, FW_BOLD);
    EXPECT_EQ(record.lfCharSet, RUSSIAN_CHARSET);
    EXPECT_STREQ(record.lfFaceName, L"Arial");
    HFONT narrow = CreateFontA(0, 0, 0, 0, FW_NORMAL, TRUE, FALSE, FALSE, 0, 0, 0, 0, 0,
                               "A face name far longer than thirty-one characters");
    EXPECT_EQ(GetObjectW(narrow, sizeof record, &record), int(sizeof record));
    // The name field has 32 places including the terminating zero, so a longer name is cut to 31
    // characters.
    EXPECT_EQ(std::wstring(record.lfFaceName).size(), 31u);
    EXPECT_EQ(record.lfItalic, 1);
    EXPECT_TRUE(DeleteObject(font));
    // The first call ended the handle, so a second delete fails and the query below returns 0.
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(GetObjectW(font, sizeof record, &record), 0);
    EXPECT_TRUE(DeleteObject(narrow));
    // Deleting a stock object reports success but leaves it usable, as the next line shows.
    EXPECT_TRUE(DeleteObject(GetStockObject(DEFAULT_GUI_FONT)));
    EXPECT_NE(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof record, &record), 0);
    struct Row
    {
        int n, num, den, expected;
    };
    // Results are rounded to the nearest: 8 * 96 / 72 = 10.67 gives 11, and 13.33 gives 13. Halves
    // go away from zero, so 2.5 gives 3 and -2.5 gives -3. A zero divisor, or a result beyond 32
    // bits, gives -1.
    for (const Row& r : {Row{8, 96, 72, 11}, Row{10, 96, 72, 13}, Row{9, 96, 72, 12}, Row{-8, 96, 72, -11},
                         Row{1, 1, 0, -1}, Row{0x7FFFFFFF, 2, 1, -1}, Row{5, 1, 2, 3}, Row{-5, 1, 2, -3}})
        EXPECT_EQ(MulDiv(r.n, r.num, r.den), r.expected) << r.n << " " << r.num << " " << r.den;
}

// Dark pixels inside a rectangle of a rendered window.
int dark_pixels(const std::vector<uint32_t>& pixels, int width, RECT r)
{
    int count = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) {
            // Pixels are stored row by row from the top, with red, green and blue from bit 16
            // downwards. The rectangle's right and bottom edges are not included.
            const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            // Dark means that the three channels average below 96. Mid-grey 0x80 sums to 384,
            // above the bound of 288, and is not counted.
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96)
                ++count;
        }
    return count;
}

TEST_F(Controls, RenderedControlsShowTheirText)
{
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, 0, 0, 0, 0, L"Arial");
    HWND message = child(L"EDIT", L"An unexpected error has occured!", ES_MULTILINE | ES_READONLY, 8, 8, 384, 84, 1);
    HWND blank = child(L"BUTTON", L"", BS_DEFPUSHBUTTON, 8, 268, 188, 24, 2);
    HWND labelled = child(L"BUTTON", L"Close Now", BS_DEFPUSHBUTTON, 204, 268, 188, 24, 3);
    for (HWND w : {message, blank, labelled})
        SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // The parent is never shown in this test: rendering has to work on a hidden window, and it
    // gives the client area without the frame.
    ASSERT_TRUE(platform::render_window(parent, pixels, width, height));
    ASSERT_EQ(width, 400);
    ASSERT_EQ(height, 300);
    // The background is the button face.
    const DWORD face = GetSysColor(COLOR_BTNFACE);
    // Point (5, 150) is bare background, below the edit and above the buttons. A COLORREF has red
    // in its lowest byte while the pixels have it at bit 16, so the colour is put together anew.
    EXPECT_EQ(pixels[size_t(150) * 400 + 5], uint32_t(GetRValue(face)) << 16 | uint32_t(GetGValue(face)) << 8 | GetBValue(face));
    // Text shows as dark pixels where there is text, and only there.
    EXPECT_GT(dark_pixels(pixels, width, RECT{8, 8, 392, 30}), 60);
    // The short message fits on the first line, so the rest of the edit must stay free of dark
    // pixels.
    EXPECT_EQ(dark_pixels(pixels, width, RECT{8, 40, 392, 92}), 0);
    // The rectangle is a little smaller than the button, to keep most of its frame out of the
    // count.
    const int withText = dark_pixels(pixels, width, RECT{206, 272, 390, 290});
    EXPECT_GT(withText, 40);
    // The blank button has the same size and style, so what it shows is the frame's share; the
    // label must account for most of the dark pixels.
    EXPECT_LT(dark_pixels(pixels, width, RECT{10, 272, 194, 290}), withText / 4);
    // A disabled button's text is grey: no dark pixels.
    EnableWindow(labelled, FALSE);
    ASSERT_TRUE(platform::render_window(parent, pixels, width, height));
    EXPECT_EQ(dark_pixels(pixels, width, RECT{206, 272, 390, 290}), 0);
    DeleteObject(font);
}

// Starts the test below on a virtual display and takes over its exit code. Its DISABLED_ prefix
// keeps it out of ordinary runs, where there may be no display.
TEST(ControlsRealDisplay, DialogClickedWithInputUnderXvfb)
{
    const xvfb_child::Result run =
        xvfb_child::run("ControlsRealDisplayChild.DISABLED_OnXvfb", "800x600x24", 60);
    ASSERT_TRUE(run.started) << "Xvfb did not start on " << run.display;
    EXPECT_EQ(run.exitCode, 0) << "the dialog test on " << run.display << " failed (see its output above)";
}

// The template of a small dialog: an edit (100), Ok and Cancel.
std::vector<uint8_t> small_dialog()
{
    std::vector<uint8_t> bytes;
    auto raw = [&](const void* p, size_t n) {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    // Template strings and fields are 16-bit units, so plain ASCII titles are widened one
    // character at a time and closed with a zero word.
    auto word = [&](WORD w) { raw(&w, 2); };
    auto str = [&](const char* s) {
        for (; *s; ++s)
            word(WORD(*s));
        word(0);
    };
    // The 3 is the number of controls and must match the item() calls below. DS_SETFONT promises a
    // point size and a face name after the title.
    DLGTEMPLATE t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 3, 10, 10, 200, 50};
    raw(&t, sizeof t);
    // The two zero words say that there is no menu and that the standard dialog class is used.
    word(0);
    word(0);
    str("Jump To Time");
    word(8);
    str("Tahoma");
    auto item = [&](DWORD style, DWORD ex, short x, short y, short cx, short cy, WORD id, WORD atom,
                    const char* title) {
        // Each item must start on a 4-byte boundary, but the strings before it can end between
        // two, so zeros fill the gap.
        while (bytes.size() % 4)
            bytes.push_back(0);
        DLGITEMTEMPLATE i{DWORD(style | WS_CHILD | WS_VISIBLE), ex, x, y, cx, cy, id};
        raw(&i, sizeof i);
        // 0xFFFF announces that the class is given as a number and not as a string. The zero word
        // after the title says that no creation data follows.
        word(0xFFFF);
        word(atom);
        str(title);
        word(0);
    };
    item(WS_TABSTOP, WS_EX_CLIENTEDGE, 5, 5, 190, 15, 100, DIALOG_CLASS_EDIT, "");
    item(BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 30, 25, 60, 15, IDOK, DIALOG_CLASS_BUTTON, "Ok");
    item(BS_PUSHBUTTON | WS_TABSTOP, 0, 100, 25, 60, 15, IDCANCEL, DIALOG_CLASS_BUTTON, "Cancel");
    return bytes;
}

// What the timer and the dialog procedure report back to the test. The dialog stays null until
// WM_INITDIALOG, and the timer waits for it.
struct RealRun
{
    HWND dialog = nullptr;
    int ticks = 0;
    int okPixels = 0;
    std::string typed;
};
// Neither callback is given a pointer of the test's own, so they find the run here. It must be set
// before the timer starts and stay set until the timer is stopped.
RealRun* gRun = nullptr;

// Keeps the dialog's handle for the timer, and ends the dialog on a button click with that
// button's id as the result.
INT_PTR CALLBACK RealDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        gRun->dialog = dialog;
        // TRUE leaves the first focus to the dialog manager, which gives it to the edit, the first
        // tab stop; the typed text relies on this.
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
        char text[16] = {};
        // The text is read while the edit still exists, before the dialog is ended.
        GetDlgItemTextA(dialog, 100, text, sizeof text);
        gRun->typed = text;
        EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return FALSE;
}

// Served by the dialog's own loop: once the dialog is up, reads its pixels,
// types into the edit and clicks Ok where it is on the screen.
void CALLBACK RealDialogTick(HWND, UINT, UINT_PTR, DWORD)
{
    RealRun& run = *gRun;
    // Ticks are counted even while the dialog is not up yet, so the limit at the end is measured
    // from the timer's start.
    ++run.ticks;
    if (!run.dialog || !IsWindowVisible(run.dialog))
        return;
    HWND ok = GetDlgItem(run.dialog, IDOK);
    RECT r{};
    GetWindowRect(ok, &r);
    if (run.ticks == 5) {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        platform::render_window(run.dialog, pixels, width, height);
        POINT origin{0, 0};
        ClientToScreen(run.dialog, &origin);
        // GetWindowRect gives screen coordinates and the picture starts at the client origin, so
        // the origin is subtracted. Two pixels are left off on each side to keep the frame out.
        run.okPixels = dark_pixels(pixels, width,
                                   RECT{r.left - origin.x + 2, r.top - origin.y + 2, r.right - origin.x - 2,
                                        r.bottom - origin.y - 2});
        platform::InputEvent typed;
        typed.kind = platform::InputEvent::Kind::text;
        typed.text = L"42";
        platform::inject_input(typed); // the edit has the focus
        // The real pointer goes over the button; SDL reports the motion.
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Ten ticks of 20 ms after the pointer was moved, which gives the display time to report the
    // motion before the click.
    if (run.ticks == 15) {
        platform::InputEvent e;
        e.kind = platform::InputEvent::Kind::button_down;
        e.button = 1;
        e.x = (r.left + r.right) / 2;
        e.y = (r.top + r.bottom) / 2;
        platform::inject_input(e);
        e.kind = platform::InputEvent::Kind::button_up;
        platform::inject_input(e);
    }
    // After about 6 seconds the dialog is ended with a result other than IDOK, so the test fails
    // instead of hanging.
    if (run.ticks > 300)
        EndDialog(run.dialog, -7);
}

TEST(ControlsRealDisplayChild, DISABLED_OnXvfb)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    RealRun run;
    gRun = &run;
    const std::vector<uint8_t> bytes = small_dialog();
    // The timer belongs to no window, so its ticks arrive through whichever message loop this
    // thread runs, here the dialog's.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, RealDialogTick);
    // No driver: on a real display the dialog waits for the user.
    const INT_PTR result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), nullptr,
                                                   RealDialogProc, 0, bytes.size());
    // Stopped before gRun is cleared, since a tick reads through that pointer without a check.
    KillTimer(nullptr, timer);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(run.typed, "42");
    EXPECT_GT(run.okPixels, 10);
    gRun = nullptr;

    // A top-level window of its own class with controls, served by its own
    // loop: the click on its button comes as WM_COMMAND with the button's handle.
    static HWND button = nullptr;
    // The window procedure below is a lambda used as a plain function pointer and can capture
    // nothing, so what it sets must be static.
    static bool closing = false;
    static LPARAM from = 0;
    WNDCLASSW c{};
    c.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
            from = lp;
            closing = true;
        }
        return DefWindowProcW(w, m, wp, lp);
    };
    c.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    c.lpszClassName = L"RealCrashLike";
    RegisterClassW(&c);
    const DWORD style = WS_POPUPWINDOW | WS_CAPTION | WS_CLIPCHILDREN | WS_MINIMIZEBOX;
    RECT r{64, 64, 464, 364};
    AdjustWindowRect(&r, style, FALSE);
    HWND window = CreateWindowExW(0, L"RealCrashLike", L"Fatal Error!", style, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CreateWindowExW(0, L"EDIT", L"An unexpected error has occured!", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY,
                    8, 8, 384, 84, window, nullptr, nullptr, nullptr);
    button = CreateWindowExW(0, L"BUTTON", L"Close Now", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 8, 268, 384, 24,
                             window, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    RECT b{};
    GetWindowRect(button, &b);
    // The button's rectangle is in screen coordinates already, as both the pointer and the
    // injected click need it.
    const POINT centre{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    SetCursorPos(centre.x, centre.y);
    MSG msg;
    // Gives up after 2000 rounds of 5 ms, about 10 seconds, if no click arrives.
    for (int i = 0; i < 2000 && !closing; ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // By then the loop has run for about 100 ms, time for the window to appear and the pointer
        // to settle. The click is handled in the next round.
        if (i == 20) {
            platform::InputEvent e;
            e.kind = platform::InputEvent::Kind::button_down;
            e.button = 1;
            e.x = centre.x;
            e.y = centre.y;
            platform::inject_input(e);
            e.kind = platform::InputEvent::Kind::button_up;
            platform::inject_input(e);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(closing);
    // WM_COMMAND must name the button itself, not just any control of the window.
    EXPECT_EQ(from, reinterpret_cast<LPARAM>(button));
    DestroyWindow(window);
}

} // namespace
