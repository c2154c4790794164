// What callers may hand the controls and get away with: buffers of every
// size, carets and indices out of range, stale handles, controls destroyed
// by their own notifications, and windows read from other threads.

#include "windows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Shared with the window procedure, which has no other way to reach the test. Null means commands
// are counted and nothing is destroyed. The destruction test sets it just before the action under
// test and clears it right after, so commands sent while a control is being made or filled do no
// harm.
HWND gDestroyOnCommand = nullptr; // the window the parent destroys on any WM_COMMAND
int gCommands = 0;

// Runs inside the control's own SendMessage, so a control destroyed here still has its procedure
// on the call stack and must return through it without touching state that went with the window.
// When the target is the parent itself, the DefWindowProcW call below gets a handle that is
// already gone.
LRESULT CALLBACK DestroyingParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND) {
        ++gCommands;
        // One action can send several commands, so a later one may find the target already
        // destroyed.
        if (gDestroyOnCommand && IsWindow(gDestroyOnCommand))
            DestroyWindow(gDestroyOnCommand);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Gives each test a fresh parent to hold its controls. The controls are child windows, so
// destroying the parent in TearDown takes them along and tests need not clean up after themselves.
class ControlsRobustness : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A window class stays registered for the whole process while the fixture is built anew
        // for each test, so the flag has to outlive the object.
        static bool registered = false;
        if (!registered) {
            WNDCLASSW c{};
            c.lpfnWndProc = DestroyingParentProc;
            c.lpszClassName = L"RobustParent";
            RegisterClassW(&c);
            registered = true;
        }
        // A popup style with no caption or border makes the client area the full 400 x 300, and
        // without WS_VISIBLE the parent stays hidden.
        parent = CreateWindowExW(0, L"RobustParent", L"Parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        gDestroyOnCommand = nullptr;
        gCommands = 0;
    }
    void TearDown() override
    {
        // Disarmed first, so that a command sent during the teardown only counts. The parent may
        // be gone already if a test had it destroyed.
        gDestroyOnCommand = nullptr;
        if (IsWindow(parent))
            DestroyWindow(parent);
    }
    HWND child(const wchar_t* cls, const wchar_t* text, DWORD style, int id)
    {
        // For a child window the menu argument carries the control id, which GetDlgItemTextA looks
        // up. Every control gets the same rectangle, so two children of one parent overlap.
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 8, 8, 200, 60, parent,
                               reinterpret_cast<void*>(intptr_t(id)), nullptr, nullptr);
    }
    HWND parent = nullptr;
};

// Every text getter with buffers of size 0, 1, too small and large enough:
// nothing is written past the size, the terminator always lies within it,
// and a gone window leaves an empty text.
TEST_F(ControlsRobustness, TextGettersStayWithinTheCallersSize)
{
    // Six characters put the sizes 6 and 7 on either side of a full fit: 6 leaves room for "abcde"
    // and the terminator, 7 for the whole text.
    HWND edit = child(L"Edit", L"abcdef", 0, 5);
    HWND gone = child(L"Static", L"zzz", 0, 6);
    DestroyWindow(gone);
    struct Getter
    {
        const char* name;
        bool wide;
        bool message; // a message to a gone window reaches nobody and writes nothing
        int (*get)(HWND parent, HWND window, void* buffer, int size);
    };
    const Getter getters[] = {
        {"GetWindowTextW", true, false,
         [](HWND, HWND w, void* b, int n) { return GetWindowTextW(w, static_cast<LPWSTR>(b), n); }},
        {"GetWindowTextA", false, false,
         [](HWND, HWND w, void* b, int n) { return GetWindowTextA(w, static_cast<LPSTR>(b), n); }},
        {"GetDlgItemTextA", false, false,
         [](HWND p, HWND w, void* b, int n) {
             // This getter finds its window by id. A gone window has the id 0, so the 6 it was
             // made with is used instead, and as no child has that id any more the lookup fails
             // and the text must be empty.
             return int(GetDlgItemTextA(p, GetDlgCtrlID(w) ? GetDlgCtrlID(w) : 6, static_cast<LPSTR>(b), n));
         }},
        {"WM_GETTEXT wide", true, true,
         [](HWND, HWND w, void* b, int n) {
             return int(SendMessageW(w, WM_GETTEXT, WPARAM(n), reinterpret_cast<LPARAM>(b)));
         }},
        {"WM_GETTEXT narrow", false, true,
         [](HWND, HWND w, void* b, int n) {
             return int(SendMessageA(w, WM_GETTEXT, WPARAM(n), reinterpret_cast<LPARAM>(b)));
         }},
    };
    for (const Getter& g : getters) {
        for (HWND window : {edit, gone}) {
            const std::string whole = window == edit ? "abcdef" : "";
            for (int size : {0, 1, 3, 6, 7, 64}) {
                SCOPED_TRACE(std::string(g.name) + (window == edit ? " live " : " gone ") +
                             std::to_string(size));
                const size_t unit = g.wide ? sizeof(wchar_t) : 1;
                // 80 units are more than the largest size asked for, so at least 16 units of the
                // fill pattern lie behind the permitted part to show an overrun.
                std::vector<unsigned char> buffer(unit * 80, 0xAB);
                const int got = g.get(parent, window, buffer.data(), size);
                // The size counts the terminator: 3 gives "ab" and the result 2. Zero is split off
                // because subtracting one from it as size_t would wrap to a huge number.
                const size_t expected = size == 0 ? 0 : std::min<size_t>(whole.size(), size_t(size) - 1);
                EXPECT_EQ(got, int(expected));
                // Starts at the first byte past the permitted part, which for size 0 is the whole
                // buffer. The size is in characters, hence the scaling by unit.
                for (size_t i = unit * size_t(size); i < buffer.size(); ++i)
                    ASSERT_EQ(buffer[i], 0xAB) << "byte " << i << " written past the size";
                if (size == 0 || (g.message && window == gone))
                    continue;
                std::string read;
                // Reads one unit past the text so that the terminator is compared too. The value
                // starts at zero because a narrow character fills just one of its bytes.
                for (size_t i = 0; i < expected + 1; ++i) {
                    unsigned value = 0;
                    std::memcpy(&value, buffer.data() + i * unit, unit);
                    read.push_back(char(value));
                }
                EXPECT_EQ(read, whole.substr(0, expected) + std::string(1, '\0'));
            }
        }
    }
}

// Text bearing messages with null pointers and lists asked past their ends.
TEST_F(ControlsRobustness, NullPointersAndIndicesOutOfRange)
{
    HWND edit = child(L"Edit", L"abc", 0, 1);
    HWND list = child(L"ListBox", L"", 0, 2);
    EXPECT_TRUE(SendMessageW(edit, WM_SETTEXT, 0, 0));
    EXPECT_EQ(GetWindowTextLengthW(edit), 0);
    // The results of these two calls are not checked; the point is that null pointers are
    // survived.
    SendMessageA(edit, EM_REPLACESEL, 0, 0);
    SendMessageW(edit, EM_GETSEL, 0, 0);
    // A null string still adds an item, at index 0, which makes "two" the item at index 1.
    EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, LPARAM("two")), 1);
    // With no buffer to fill, the length of "two" is still returned.
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 1, 0), 3);
    // The list holds two items, so 2 is the first index past the end. The last value has 32 zero
    // low bits: cut down to an int it would pass for index 0 and wrongly succeed.
    for (WPARAM index : {WPARAM(-1), WPARAM(2), WPARAM(INT_MAX), WPARAM(0x1'0000'0000ull)}) {
        SCOPED_TRACE(index);
        wchar_t wide[8] = {L'x'};
        char narrow[8] = {'x'};
        EXPECT_EQ(SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(wide)), LB_ERR);
        EXPECT_EQ(SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(narrow)), LB_ERR);
        EXPECT_EQ(wide[0], L'x');
        EXPECT_EQ(narrow[0], 'x');
        EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, index, 0), LB_ERR);
        EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, index, 0), LB_ERR);
        EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, index, 0), LB_ERR);
        EXPECT_EQ(SendMessageW(list, LB_SETITEMDATA, index, 9), LB_ERR);
        EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, index, 0), LB_ERR);
        EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, index, 0), LB_ERR);
        // Here the index is the item after which the search starts, not one to fetch, so a value
        // out of range searches from the top. Case is ignored, so "TWO" finds "two" at 1.
        EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, index, reinterpret_cast<LPARAM>(L"TWO")), 1);
    }
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    // Messages to a list and an edit that are gone answer nothing.
    DestroyWindow(list);
    wchar_t line[4] = {L'x'};
    // The answer is 0 and not LB_ERR, because no list is left to reject the index.
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line)), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 0, 0), 0);
    EXPECT_EQ(line[0], L'x');
    DestroyWindow(edit);
    EXPECT_EQ(SendMessageW(edit, EM_SETSEL, 0, -1), 0);
    EXPECT_EQ(SendMessageA(edit, EM_REPLACESEL, 0, LPARAM("x")), 0);
}

// Selections reversed, huge or between the CR and LF of a line end, then
// moved by every key, and scrolls by the largest counts.
TEST_F(ControlsRobustness, EditSelectionsAndScrollsOutOfRange)
{
    HWND edit = child(L"Edit", L"ab\r\ncd\r\n\r\nef", ES_MULTILINE | WS_VSCROLL, 1);
    // In this text the line ends sit at 2-3, 6-7 and 8-9, so carets 3, 7 and 9 each fall between a
    // CR and its LF. The other pairs are reversed, negative or far past the length of 12.
    const std::pair<WPARAM, LPARAM> selections[] = {
        {5, 1}, {WPARAM(-1), 3}, {1000, 2000}, {WPARAM(INT_MAX), LPARAM(INT_MIN)}, {3, 3}, {7, 7}, {9, 9}};
    const WPARAM keys[] = {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_DELETE};
    const int length = GetWindowTextLengthW(edit);
    for (const auto& [from, to] : selections) {
        for (WPARAM key : keys) {
            SCOPED_TRACE(std::to_string(from) + " " + std::to_string(to) + " key " + std::to_string(key));
            // VK_DELETE may have shortened the text in the round before, and the check against
            // length needs the full one.
            SetWindowTextW(edit, L"ab\r\ncd\r\n\r\nef");
            SendMessageW(edit, EM_SETSEL, from, to);
            DWORD start = 0, end = 0;
            SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            // A reversed pair must come back in order: 5 and 1 as 1 and 5.
            EXPECT_LE(start, end);
            EXPECT_LE(int(end), length);
            SendMessageW(edit, WM_KEYDOWN, key, 0);
            SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            // The length is asked again because the key may have deleted text.
            EXPECT_LE(int(end), GetWindowTextLengthW(edit));
        }
    }
    // From the line between CR and LF, up is the first line, down the third.
    SetWindowTextW(edit, L"ab\r\ncd\r\nef");
    SendMessageW(edit, EM_SETSEL, 3, 3);
    SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(0, 0));
    SendMessageW(edit, EM_SETSEL, 3, 3);
    SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
    // The lines start at 0, 4 and 8. Caret 3 counts as column 0 of the second line, so down lands
    // on 8 and up on 0. With null pointers the selection comes back packed, start in the low word
    // and end in the high word.
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(8, 8));
    // Scrolls clamp to the lines there are, whatever the count.
    for (LPARAM lines : {LPARAM(1), LPARAM(INT_MAX), LPARAM(INT_MIN), LPARAM(INT_MAX), LPARAM(-1)}) {
        SendMessageW(edit, EM_LINESCROLL, 0, lines);
        const LRESULT first = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
        EXPECT_GE(first, 0);
        EXPECT_LT(first, SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
    }
    // The counts are relative, so the first visible line goes 1, 2, 0, 2, 1. An unclamped sum such
    // as 1 + INT_MAX would overflow.
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
}

// The parent's WM_COMMAND destroys the control (or the parent) that is
// still inside the procedure sending it.
TEST_F(ControlsRobustness, ControlsDestroyedByTheirOwnNotifications)
{
    struct Case
    {
        const char* name;
        const wchar_t* cls;
        DWORD style;
        // True destroys the parent, which takes the control with it as its child; false destroys
        // the control alone.
        bool whole_parent;
        void (*act)(HWND control);
    };
    const Case cases[] = {
        {"button click", L"Button", 0, false, [](HWND c) { SendMessageW(c, BM_CLICK, 0, 0); }},
        {"button mouse", L"Button", 0, true,
         [](HWND c) {
             SendMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
             SendMessageW(c, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
         }},
        {"edit typing", L"Edit", 0, false, [](HWND c) { SendMessageW(c, WM_CHAR, L'x', 0); }},
        {"edit over its limit", L"Edit", 0, true,
         [](HWND c) {
             // Three characters cannot fit a limit of one, so the edit has to report the overrun
             // as well as the change. Whichever notification comes first destroys the parent in
             // the middle of the replacement.
             SendMessageW(c, EM_LIMITTEXT, 1, 0);
             SendMessageW(c, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(L"xyz"));
         }},
        {"edit text set", L"Edit", 0, true, [](HWND c) { SetWindowTextW(c, L"new"); }},
        {"edit focus", L"Edit", 0, false, [](HWND c) { SetFocus(c); }},
        {"list keys", L"ListBox", LBS_NOTIFY, false, [](HWND c) { SendMessageW(c, WM_KEYDOWN, VK_DOWN, 0); }},
        {"list double click", L"ListBox", LBS_NOTIFY, true,
         [](HWND c) { SendMessageW(c, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4)); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A case before this one may have destroyed the parent, and no child can be made without
        // it.
        if (!IsWindow(parent))
            SetUp();
        HWND control = child(k.cls, L"", k.style, 9);
        ASSERT_NE(control, nullptr);
        // Meant for the list boxes, which need items for the key and the double click to act on.
        // Buttons and edits do not know the message.
        SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"a"));
        SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"b"));
        gCommands = 0;
        gDestroyOnCommand = k.whole_parent ? parent : control;
        k.act(control);
        gDestroyOnCommand = nullptr;
        // At least one, since a single action may send several notifications and the number is not
        // what is tested.
        EXPECT_GE(gCommands, 1);
        EXPECT_FALSE(IsWindow(control));
        EXPECT_EQ(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0), 0);
    }
}

// A window made on this thread, read and renamed from another.
TEST_F(ControlsRobustness, TextReadAndSetFromAnotherThread)
{
    HWND edit = child(L"Edit", L"\x041F\x0440\x0438 text", 0, 3);
    SendMessageW(edit, EM_SETSEL, 8, 8);
    std::string narrow;
    int length = -1;
    std::wstring wide;
    // This thread waits in join and dispatches no messages meanwhile, so the calls must finish
    // without its help or the test hangs. The join also makes it sound to read the captured locals
    // afterwards.
    std::thread([&] {
        char buffer[64] = {};
        GetWindowTextA(edit, buffer, sizeof buffer);
        narrow = buffer;
        char cut[4];
        std::memset(cut, 'x', sizeof cut);
        // Size 3 holds two letters and the terminator. The narrow text is Windows-1251, one byte
        // for each Cyrillic letter.
        EXPECT_EQ(GetWindowTextA(edit, cut, 3), 2);
        EXPECT_STREQ(cut, "\xCF\xF0");
        length = GetWindowTextLengthW(edit);
        wchar_t w[64] = {};
        GetWindowTextW(edit, w, 64);
        wide = w;
        EXPECT_TRUE(SetWindowTextW(edit, L"x"));
    }).join();
    EXPECT_EQ(narrow, "\xCF\xF0\xE8 text");
    EXPECT_EQ(length, 8);
    EXPECT_EQ(wide, L"\x041F\x0440\x0438 text");
    // The edit's selection made for the longer text stays within the new one.
    SendMessageW(edit, WM_CHAR, L'y', 0);
    wchar_t now[8] = {};
    GetWindowTextW(edit, now, 8);
    // The caret stood at 8 when the text shrank to one character. It has to be pulled back to 1,
    // so the typed letter lands after the x.
    EXPECT_EQ(std::wstring(now), L"xy");
}

// Fonts of any height a caller may ask for measure and paint.
TEST_F(ControlsRobustness, FontsOfExtremeHeights)
{
    HWND edit = child(L"Edit", L"some\r\ntext", ES_MULTILINE, 1);
    HWND button = child(L"Button", L"Go", 0, 2);
    // Negative heights are legal and ask for a character height. INT_MIN has no positive
    // counterpart in an int, so plain negation overflows, while INT_MIN + 1 is the largest
    // magnitude that can be negated.
    for (int height : {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX}) {
        SCOPED_TRACE(height);
        HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                                 L"Tahoma");
        ASSERT_NE(font, nullptr);
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        // Paging depends on how many lines of the font fit the control, so extreme heights reach
        // that arithmetic too.
        SendMessageW(edit, WM_KEYDOWN, VK_NEXT, 0);
        std::vector<uint32_t> pixels;
        int width = 0, rows = 0;
        EXPECT_TRUE(platform::render_window(parent, pixels, width, rows));
        EXPECT_EQ(pixels.size(), size_t(width) * size_t(rows));
        // The controls do not own the font, so both let go of it before it is deleted; otherwise
        // they would hold a dead handle into the next round.
        SendMessageW(edit, WM_SETFONT, 0, FALSE);
        SendMessageW(button, WM_SETFONT, 0, FALSE);
        DeleteObject(font);
    }
}

} // namespace
