// Dialog templates read within their buffer, and modal dialogs driven by
// the test hook: item messages, clicks, double clicks and the close box.

#include "windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A little template writer: header, captions and items in the in-memory
// layout (items on four-byte boundaries).
struct TemplateBuilder
{
    std::vector<uint8_t> bytes;

    // Appends the bytes as they lie in memory, so words and structures land in the host's byte
    // order and packing.
    void raw(const void* data, size_t count)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
    void word(WORD w) { raw(&w, 2); }
    // Widens each character to one 16-bit word by a plain cast, which gives UTF-16 for ASCII text
    // only, and ends with a zero word. An empty string is that zero word alone.
    void text(const char* s)
    {
        for (; *s; ++s)
            word(WORD(*s));
        word(0);
    }
    void dialog(WORD items, const char* caption)
    {
        // DS_SETFONT promises a point size and a typeface name after the caption; without the flag
        // a reader would take those words for the first item.
        DLGTEMPLATE t{WS_POPUP | WS_CAPTION | DS_SETFONT, 0, items, 10, 10, 200, 50};
        raw(&t, sizeof t);
        // Two zero words: no menu, and the standard dialog class.
        word(0);
        word(0);
        text(caption);
        word(8);
        text("Tahoma");
    }
    void item(WORD id, WORD atom, const char* title)
    {
        // Pads before an item, not after it, so the last item ends the buffer without slack. In
        // sample() the header part ends at 48 and needs no padding; the first item ends at 74 and
        // the second starts at 76.
        while (bytes.size() % 4)
            bytes.push_back(0);
        DLGITEMTEMPLATE t{WS_CHILD | WS_VISIBLE, 0, 5, 5, 190, 15, id};
        raw(&t, sizeof t);
        // 0xFFFF says that the class follows as an atom and not as a string.
        word(0xFFFF);
        word(atom);
        text(title);
        // Zero bytes of creation data follow the item.
        word(0);
    }
    // Points into the vector, so it holds only until the next append: call it after the last item.
    LPCDLGTEMPLATE get() const { return reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()); }
};

// The dialog most tests run. RecordingProc relies on its ids: 100 for the edit, 101 for the list
// box, IDOK for the button.
TemplateBuilder sample()
{
    TemplateBuilder b;
    b.dialog(3, "Pick");
    b.item(100, DIALOG_CLASS_EDIT, "");
    b.item(101, DIALOG_CLASS_LISTBOX, "");
    b.item(IDOK, DIALOG_CLASS_BUTTON, "Ok");
    return b;
}

TEST(DialogTemplate, ReadsHeaderFontAndItems)
{
    TemplateBuilder b = sample();
    platform::DialogTemplate t;
    std::string fault;
    ASSERT_TRUE(platform::parse_dialog_template(b.bytes.data(), b.bytes.size(), t, fault)) << fault;
    EXPECT_EQ(t.title, L"Pick");
    EXPECT_EQ(t.fontName, L"Tahoma");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.cx, 200);
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.items[1].id, 101);
    EXPECT_EQ(t.items[1].classAtom, DIALOG_CLASS_LISTBOX);
    EXPECT_EQ(t.items[2].title, L"Ok");
}

TEST(DialogTemplate, MalformedTemplatesFailWithinTheirBuffer)
{
    TemplateBuilder b = sample();
    platform::DialogTemplate t;
    std::string fault;
    // Every cut short of the whole template runs past its end somewhere.
    for (size_t size = 0; size < b.bytes.size(); ++size) {
        // The copy ends exactly at the cut, so a read beyond it leaves the buffer instead of
        // finding the rest of the template.
        std::vector<uint8_t> cut(b.bytes.begin(), b.bytes.begin() + long(size));
        EXPECT_FALSE(platform::parse_dialog_template(cut.data(), cut.size(), t, fault)) << size;
    }
    // A caption without a terminator, and a count of items far beyond the data.
    TemplateBuilder open;
    open.dialog(0, "x");
    // Header, menu, class and the caption's one letter, without its terminator.
    const std::vector<uint8_t> unterminated(open.bytes.begin(), open.bytes.begin() + 24);
    EXPECT_FALSE(platform::parse_dialog_template(unterminated.data(), unterminated.size(), t, fault));
    TemplateBuilder many = sample();
    WORD huge = 0xFFFF;
    // The item count sits at offset 8, behind the two four-byte style fields. The three real items
    // still parse; the reader has to stop where the data does.
    std::memcpy(many.bytes.data() + 8, &huge, 2);
    EXPECT_FALSE(platform::parse_dialog_template(many.bytes.data(), many.bytes.size(), t, fault));
    EXPECT_NE(fault.find("runs past"), std::string::npos) << fault;
    // An unknown control class.
    TemplateBuilder odd;
    odd.dialog(1, "x");
    odd.item(5, 0x0099, "");
    EXPECT_FALSE(platform::parse_dialog_template(odd.bytes.data(), odd.bytes.size(), t, fault));
    // The dialog call refuses them before any procedure runs.
    bool called = false;
    // A lambda that becomes a plain procedure pointer can capture nothing, so it reaches the local
    // flag through a static pointer.
    static bool* calledFlag = nullptr;
    calledFlag = &called;
    auto proc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR {
        *calledFlag = true;
        return FALSE;
    };
    // The last argument is the template's size in bytes, which bounds the reading; -1 is the
    // result of a dialog that could not be made.
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, odd.get(), nullptr, proc, 0, odd.bytes.size()), -1);
    EXPECT_FALSE(called);
}

// What RecordingProc leaves for the test: the messages in order, the edit text at the moment of
// OK, and the item data of the double-clicked line.
struct DialogSeen
{
    std::vector<std::string> events;
    std::string okText;
    LRESULT data = 0;
};
// A dialog procedure is a plain function, so it finds the running test's record here. DialogRun
// sets it before each test and clears it after.
DialogSeen* gSeen = nullptr;

// Fills the controls on WM_INITDIALOG, logs each command as "command id code", and ends the dialog
// with 42 on OK. It writes through gSeen unchecked, so it may run only under the DialogRun
// fixture.
INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        gSeen->events.push_back("init");
        SetDlgItemTextA(dialog, 100, "hello");
        SendDlgItemMessageA(dialog, 101, LB_ADDSTRING, 0, LPARAM("first"));
        // The inner LB_ADDSTRING returns the new line's index, here 1, and 77 is attached to that
        // line.
        SendDlgItemMessageA(dialog, 101, LB_SETITEMDATA,
                            WPARAM(SendDlgItemMessageA(dialog, 101, LB_ADDSTRING, 0, LPARAM("second"))), 77);
        return TRUE;
    case WM_COMMAND:
        gSeen->events.push_back("command " + std::to_string(LOWORD(wparam)) + " " +
                                std::to_string(HIWORD(wparam)));
        // The notification carries no line number, so the line is taken from the current
        // selection: the double click must have selected it first.
        if (LOWORD(wparam) == 101 && HIWORD(wparam) == LBN_DBLCLK) {
            const LRESULT line = SendDlgItemMessageA(dialog, 101, LB_GETCURSEL, 0, 0);
            gSeen->data = SendDlgItemMessageA(dialog, 101, LB_GETITEMDATA, WPARAM(line), 0);
        }
        if (LOWORD(wparam) == IDOK) {
            // Room for three characters and the terminator, so "hello" arrives as "hel".
            char text[4] = {};
            GetDlgItemTextA(dialog, 100, text, sizeof text);
            gSeen->okText = text;
            EndDialog(dialog, 42);
        }
        return TRUE;
    case WM_CLOSE:
        gSeen->events.push_back("close");
        // FALSE leaves the closing to the dialog's default handling, which makes the dialog call
        // return IDCANCEL.
        return FALSE;
    default:
        return FALSE;
    }
}

// Ties gSeen to the test's own record and drops the driver afterwards: the drivers capture locals
// of the test by reference and must not be called once it has returned.
struct DialogRun : ::testing::Test
{
    void SetUp() override { gSeen = &seen; }
    void TearDown() override
    {
        platform::set_dialog_driver({});
        gSeen = nullptr;
    }
    DialogSeen seen;
};

TEST_F(DialogRun, DriverSeesItemsAndClicksEndTheDialog)
{
    TemplateBuilder b = sample();
    std::vector<std::string> lines;
    LRESULT extent = 0;
    // The driver runs inside DialogBoxIndirectParamA, while the dialog exists. What the test wants
    // to compare later is copied out to locals here.
    platform::set_dialog_driver([&](HWND dialog) {
        lines = platform::list_box_lines(dialog, 101);
        SendDlgItemMessageA(dialog, 101, LB_SETHORIZONTALEXTENT, 123, 0);
        extent = SendDlgItemMessageA(dialog, 101, LB_GETHORIZONTALEXTENT, 0, 0);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 101, LB_GETITEMDATA, 5, 0), LB_ERR);
        HWND list = GetDlgItem(dialog, 101);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(MoveWindow(list, 10, 10, 80, 60, TRUE));
        RECT r{};
        GetClientRect(list, &r);
        EXPECT_EQ(r.right - r.left, 80);
        platform::double_click_list_line(dialog, 101, 1);
        platform::click_dialog_item(dialog, IDOK);
        // After the end, further clicks go nowhere.
        platform::click_dialog_item(dialog, IDOK);
    });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.get(), nullptr, RecordingProc, 0, b.bytes.size()), 42);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(extent, 123);
    EXPECT_EQ(seen.data, 77);
    // The edit text is cut to the caller's buffer.
    EXPECT_EQ(seen.okText, "hel");
    // Setting the edit text in WM_INITDIALOG notifies EN_CHANGE, as typing would.
    EXPECT_EQ(seen.events, (std::vector<std::string>{"init", "command 100 768", "command 101 2", "command 1 0"}));
}

TEST_F(DialogRun, WithoutADriverTheDialogClosesAtOnceAndLogs)
{
    TemplateBuilder b = sample();
    std::vector<std::string> logged;
    platform::set_log_hook([&](const std::string& line) { logged.push_back(line); });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.get(), nullptr, RecordingProc, 0, b.bytes.size()), IDCANCEL);
    // The hook holds a reference to the local vector, so it goes before the vector does.
    platform::set_log_hook({});
    EXPECT_EQ(seen.events, (std::vector<std::string>{"init", "command 100 768", "close"}));
    EXPECT_EQ(logged.size(), 1u);
}

} // namespace

namespace {

TEST_F(DialogRun, ItemsAreControlsThatTheKeyboardDrives)
{
    TemplateBuilder b = sample();
    LOGFONTW font{};
    RECT client{};
    HWND focusAfterTab = nullptr;
    HWND list = nullptr;
    platform::set_dialog_driver([&](HWND dialog) {
        HWND edit = GetDlgItem(dialog, 100);
        list = GetDlgItem(dialog, 101);
        ASSERT_TRUE(edit && list);
        EXPECT_EQ(GetParent(edit), dialog);
        EXPECT_EQ(GetDlgCtrlID(list), 101);
        // Read inside the driver, because the edit that answers WM_GETFONT is destroyed before the
        // dialog call returns.
        GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof font, &font);
        GetClientRect(dialog, &client);
        SetFocus(edit);
        // Selects the whole "hello", so the first typed letter replaces it; otherwise the text at
        // OK would not be "abc".
        SendMessageW(edit, EM_SETSEL, 0, -1);
        for (char c : std::string("abc"))
            SendMessageW(edit, WM_CHAR, WPARAM(c), 0);
        // The message is handed straight to IsDialogMessageW without passing through the queue.
        // Tab moves the focus from the edit to the list box, the next item.
        MSG tab{edit, WM_KEYDOWN, VK_TAB, 1, 0, {}};
        EXPECT_TRUE(IsDialogMessageW(dialog, &tab));
        focusAfterTab = GetFocus();
        // No default push button: Enter is IDOK.
        MSG enter{focusAfterTab, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
        EXPECT_TRUE(IsDialogMessageW(dialog, &enter));
    });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.get(), nullptr, RecordingProc, 0, b.bytes.size()), 42);
    EXPECT_STREQ(font.lfFaceName, L"Tahoma");
    // 8 * 96 / 72 is 10.67, rounded to 11; the minus sign asks for character height rather than
    // cell height.
    EXPECT_EQ(font.lfHeight, -11); // 8 points at 96 dots per inch
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height. With a base of 6 by 13, 200 * 6 / 4 is 300 and 50 * 13 / 8 is 81.25, cut to 81.
    EXPECT_EQ(client.right, 300);   // 200 dialog units
    EXPECT_EQ(client.bottom, 81);   // 50 dialog units
    EXPECT_EQ(focusAfterTab, list);
    EXPECT_EQ(seen.okText, "abc");
    // The edit reports its text set, the focus gained, three changes typed and the focus lost.
    EXPECT_EQ(seen.events,
              (std::vector<std::string>{"init", "command 100 768", "command 100 256", "command 100 768",
                                        "command 100 768", "command 100 768", "command 100 512", "command 1 0"}));
    // The dialog and its controls are gone.
    EXPECT_FALSE(IsWindow(list));
}

} // namespace

namespace {

// Sums what the EndDialog calls in DestroyingProc return, one for each that succeeds.
int gEndCalls = 0;

// Ends the dialog twice and destroys it from inside the WM_COMMAND that a
// button of the dialog is still sending.
INT_PTR CALLBACK DestroyingProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
        gEndCalls += EndDialog(dialog, 7);
        gEndCalls += EndDialog(dialog, 8);
        DestroyWindow(dialog);
        // Still succeeds after DestroyWindow, because the modal call that owns the result has not
        // returned yet. Each call replaces the result, so 7 and 8 give way to 9.
        gEndCalls += EndDialog(dialog, 9);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogRun, DialogDestroyedFromItsOwnNotificationEndsOnce)
{
    TemplateBuilder b = sample();
    HWND edit = nullptr;
    platform::set_dialog_driver([&](HWND dialog) {
        edit = GetDlgItem(dialog, 100);
        // The button is still inside BM_CLICK when its parent and itself are destroyed, so the
        // code that sent the notification must not touch either when it gets control back.
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindow(dialog));
        // Everything after reaches nothing.
        platform::click_dialog_item(dialog, IDOK);
        platform::double_click_list_line(dialog, 101, 0);
        platform::close_dialog(dialog);
        // Starts as "x" to show that the failed read still writes an empty string.
        char text[4] = {'x'};
        EXPECT_EQ(GetDlgItemTextA(dialog, 100, text, sizeof text), 0u);
        EXPECT_EQ(text[0], 0);
    });
    gEndCalls = 0;
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.get(), nullptr, DestroyingProc, 0, b.bytes.size()), 9);
    EXPECT_EQ(gEndCalls, 3);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_FALSE(EndDialog(edit, 1));
}

// Ends the dialog with the id of whatever command arrives, so the dialog call's result tells which
// command it was.
INT_PTR CALLBACK QuietProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_COMMAND) {
        EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

TEST_F(DialogRun, KeysWithNoFocusableControl)
{
    TemplateBuilder b;
    b.dialog(1, "Note");
    b.item(5, DIALOG_CLASS_STATIC, "nothing to focus");
    platform::set_dialog_driver([&](HWND dialog) {
        SetFocus(dialog);
        // With no item that takes the focus the search has to end with null instead of going round
        // for ever, with or without a starting item.
        EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), nullptr);
        EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, 5), TRUE), nullptr);
        MSG tab{dialog, WM_KEYDOWN, VK_TAB, 1, 0, {}};
        // Tab counts as handled even though the focus has nowhere to go.
        EXPECT_TRUE(IsDialogMessageW(dialog, &tab));
        SendMessageW(GetDlgItem(dialog, 5), WM_KEYDOWN, VK_TAB, 0);
        // Escape becomes the IDCANCEL command although the dialog has no such button, and
        // QuietProc turns it into the result.
        MSG escape{dialog, WM_KEYDOWN, VK_ESCAPE, 1, 0, {}};
        EXPECT_TRUE(IsDialogMessageW(dialog, &escape));
    });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.get(), nullptr, QuietProc, 0, b.bytes.size()), IDCANCEL);
}

} // namespace
