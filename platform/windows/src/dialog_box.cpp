// Modal dialogs from in-memory templates, made of the predefined controls.
// See win/dialog_box.h.

#include "controls_internal.h"
#include "window_state.h"

#include "win/dialog_box.h"

#include "win/dialogs.h"
#include "win/gdi.h"
#include "win/log_hook.h"
#include "win/messages.h"
#include "win/text.h"
#include "win/window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Dialog base units (pixels per 4 horizontal / 8 vertical units), fixed
// at what the usual 8 point dialog face gives.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

// What is kept for one open dialog. run_dialog adds the entry once the controls exist and erases
// it after the window is destroyed.
struct Dialog
{
    DLGPROC procedure = nullptr;
    // Set by EndDialog, which leaves the window alone; run_dialog sees the flag and does the
    // destroying.
    bool ended = false;
    // Means something only once ended is set; until then run_dialog reports IDCANCEL.
    INT_PTR result = 0;
    HWND focus = nullptr; // the control that had the focus when the dialog last lost it
    HFONT font = nullptr;
};

struct DialogState
{
    // Must not be held while a dialog procedure or driver runs or a message is sent: those lead
    // back into functions that take it, and it is not recursive.
    std::mutex lock;
    std::map<HWND, Dialog> dialogs;
    platform::DialogDriver driver;
};

DialogState& state()
{
    static DialogState s;
    return s;
}

// A bounds-checked reader over the template bytes. m_pos never passes m_size, so the subtraction
// m_size - m_pos cannot wrap, and a read that does not fit fails without moving.
class TemplateReader
{
public:
    TemplateReader(const void* data, size_t size) : m_data(static_cast<const uint8_t*>(data)), m_size(size) {}

    bool bytes(void* out, size_t count)
    {
        if (!m_data || count > m_size - m_pos)
            return false;
        std::memcpy(out, m_data + m_pos, count);
        m_pos += count;
        return true;
    }
    bool word(WORD& value) { return bytes(&value, sizeof value); }
    bool skip(size_t count)
    {
        // Compared with what is left instead of adding to m_pos, so a huge count cannot overflow
        // the sum.
        if (count > m_size - m_pos)
            return false;
        m_pos += count;
        return true;
    }
    // Items start on a four-byte boundary from the template's start.
    bool align4() { return skip((4 - m_pos % 4) % 4); }
    // The terminating zero must lie inside the template. On failure value holds the characters
    // read so far.
    bool text(std::wstring& value)
    {
        value.clear();
        for (WORD c = 0;;) {
            if (!word(c))
                return false;
            if (c == 0)
                return true;
            value.push_back(wchar_t(c));
        }
    }
    // A name or an ordinal (0xFFFF and the number); 0 alone means none.
    bool text_or_ordinal(WORD& ordinal, std::wstring& value)
    {
        ordinal = 0;
        value.clear();
        WORD first = 0;
        if (!word(first))
            return false;
        if (first == 0)
            return true;
        if (first == 0xFFFF)
            return word(ordinal);
        // The first word was consumed to tell the cases apart, so it is put back in front of the
        // rest.
        value.push_back(wchar_t(first));
        std::wstring rest;
        if (!text(rest))
            return false;
        value += rest;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Class names match without regard to ASCII case: "Edit" becomes "EDIT" and gives
// DIALOG_CLASS_EDIT. An unknown name gives 0, which class_name_of_atom then rejects.
WORD class_atom_of_name(const std::wstring& name)
{
    std::wstring upper;
    for (wchar_t c : name)
        upper.push_back(c >= L'a' && c <= L'z' ? wchar_t(c - 32) : c);
    if (upper == L"BUTTON")
        return DIALOG_CLASS_BUTTON;
    if (upper == L"EDIT")
        return DIALOG_CLASS_EDIT;
    if (upper == L"STATIC")
        return DIALOG_CLASS_STATIC;
    if (upper == L"LISTBOX")
        return DIALOG_CLASS_LISTBOX;
    return 0;
}

// Null means an unsupported class. The parser refuses such items, so run_dialog can pass the
// result straight to CreateWindowExW.
const wchar_t* class_name_of_atom(WORD atom)
{
    switch (atom) {
    case DIALOG_CLASS_BUTTON:
        return L"Button";
    case DIALOG_CLASS_EDIT:
        return L"Edit";
    case DIALOG_CLASS_STATIC:
        return L"Static";
    case DIALOG_CLASS_LISTBOX:
        return L"ListBox";
    default:
        return nullptr;
    }
}

// The window procedure shared by all dialogs. The dialog's own procedure sees each message first,
// and the handling below runs only if it returns 0. Messages that arrive before run_dialog
// registers the entry, such as those of creation, find no procedure and go directly to that
// handling.
LRESULT CALLBACK dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    DLGPROC procedure = nullptr;
    HWND saved_focus = nullptr;
    {
        // Copied out so that the lock is free again when the procedure runs, as it may call
        // EndDialog or open another dialog.
        DialogState& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        auto found = s.dialogs.find(window);
        if (found != s.dialogs.end()) {
            procedure = found->second.procedure;
            saved_focus = found->second.focus;
        }
    }
    if (procedure) {
        const INT_PTR result = procedure(window, message, wparam, lparam);
        // Returned even when 0, because run_dialog reads it to decide whether the first control is
        // to get the focus.
        if (message == WM_INITDIALOG)
            return result;
        if (result)
            return result;
    }
    switch (message) {
    // A procedure that returns nonzero for WM_CLOSE never gets here and so decides for itself
    // whether the dialog ends.
    case WM_CLOSE:
        // A dialog is closed by its procedure or EndDialog, never destroyed here.
        if (procedure)
            EndDialog(window, IDCANCEL);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Focus outside the dialog is not recorded; the control remembered earlier then stays.
            if (IsChild(window, focus)) {
                DialogState& s = state();
                std::lock_guard<std::mutex> guard(s.lock);
                auto found = s.dialogs.find(window);
                if (found != s.dialogs.end())
                    found->second.focus = focus;
            }
        }
        return 0;
    // Goes to the remembered control if it is still an enabled child, otherwise to the first tab
    // stop.
    case WM_SETFOCUS: {
        // The focus given to the dialog goes on to its control.
        HWND target = IsChild(window, saved_focus) && IsWindowEnabled(saved_focus) ? saved_focus
                                                                                  : GetNextDlgTabItem(window, nullptr, FALSE);
        if (target)
            SetFocus(target);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

const wchar_t kDialogClass[] = L"OrvelDialog";

void register_classes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW dialog{};
        dialog.lpfnWndProc = dialog_procedure;
        dialog.lpszClassName = kDialogClass;
        RegisterClassW(&dialog);
    });
}

// A window without an entry counts as ended, so the driver helpers below do nothing once a dialog
// is gone.
bool dialog_ended(HWND dialog)
{
    DialogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = s.dialogs.find(dialog);
    return found == s.dialogs.end() || found->second.ended;
}

// Waits for the user: the dialog is shown, its owner disabled, and the
// thread's messages served (keyboard navigation first) until EndDialog.
// WM_QUIT ends the dialog too and is posted again for the caller's loop.
void wait_for_user(HWND dialog, HWND owner)
{
    // An owner that was already disabled is left alone, here and at the end: whoever disabled it,
    // such as an outer dialog, must be the one to enable it.
    const bool disable_owner = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (disable_owner)
        EnableWindow(owner, FALSE);
    // Creation strips WS_VISIBLE, so this is where the dialog appears; a run with a driver does
    // not come through here.
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    while (!dialog_ended(dialog) && IsWindow(dialog)) {
        MSG msg{};
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        // A true result means the message has been dealt with, and dispatching it as well would
        // handle it twice.
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The owner is enabled while the dialog still exists. If run_dialog destroyed the dialog
    // first, the system would find the owner disabled and could activate some other window.
    if (disable_owner) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
}

// Runs a dialog from template to result: parse, create the window and its controls hidden,
// register the entry, send WM_INITDIALOG, let a driver or the user work, then close and clean up.
// Returns -1 if the dialog could not be made, otherwise the value given to EndDialog, or IDCANCEL
// if it was never ended.
INT_PTR run_dialog(LPCDLGTEMPLATE dialog_template, size_t template_size, HWND owner, DLGPROC procedure,
                   LPARAM param)
{
    platform::DialogTemplate parsed;
    std::string fault;
    if (!procedure || !platform::parse_dialog_template(dialog_template, template_size, parsed, fault)) {
        platform::log_line("DialogBoxIndirectParam: " + (procedure ? fault : std::string("no procedure")));
        return -1;
    }
    register_classes();
    // The template places the client area, in dialog units from the owner's client origin.
    const DWORD style = parsed.style & ~DWORD(WS_VISIBLE | WS_CHILD);
    // Without an owner the template's position counts from the screen's corner.
    POINT origin{0, 0};
    if (owner)
        ClientToScreen(owner, &origin);
    // With the origin at 0,0, a template at 10,16 sized 200 by 100 gives left 10 * 6 / 4 = 15, top
    // 16 * 13 / 8 = 26, width 300 and height 162, the fraction being dropped.
    RECT outer{origin.x + parsed.x * kBaseUnitX / 4, origin.y + parsed.y * kBaseUnitY / 8, 0, 0};
    outer.right = outer.left + parsed.cx * kBaseUnitX / 4;
    outer.bottom = outer.top + parsed.cy * kBaseUnitY / 8;
    // Grows the rectangle by the frame and caption that the style brings, so that the client area
    // keeps the size computed above.
    AdjustWindowRectEx(&outer, style, FALSE, parsed.exStyle);
    HWND dialog = CreateWindowExW(parsed.exStyle, kDialogClass, parsed.title.c_str(), style, outer.left,
                                  outer.top, outer.right - outer.left, outer.bottom - outer.top, owner, nullptr,
                                  nullptr, nullptr);
    if (!dialog)
        return -1;
    HFONT font = nullptr;
    // Points become pixels at 96 per inch: 8 points give MulDiv(8, 96, 72) = 11. The minus sign
    // asks for that character height, not the height of the whole line.
    if ((parsed.style & DS_SETFONT) && parsed.pointSize)
        font = CreateFontW(-MulDiv(parsed.pointSize, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                           parsed.fontName.c_str());
    DialogState& s = state();
    for (const platform::DialogItemTemplate& item : parsed.items) {
        // For a child window the menu argument carries the control id, which GetDlgItem later
        // searches for.
        HWND control = CreateWindowExW(item.exStyle, class_name_of_atom(item.classAtom), item.title.c_str(),
                                       item.style | WS_CHILD, item.x * kBaseUnitX / 4, item.y * kBaseUnitY / 8,
                                       item.cx * kBaseUnitX / 4, item.cy * kBaseUnitY / 8, dialog,
                                       reinterpret_cast<void*>(intptr_t(item.id)), nullptr, nullptr);
        if (control && font)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    platform::DialogDriver driver;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // From here on dialog_procedure forwards messages to the caller's procedure. This has to
        // precede WM_INITDIALOG, or the procedure would not receive it.
        Dialog& d = s.dialogs[dialog];
        d.procedure = procedure;
        d.font = font;
        driver = s.driver;
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer accepts the first tab stop. It is only remembered here; the WM_SETFOCUS
    // handling moves the focus there.
    if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first) {
        std::lock_guard<std::mutex> guard(s.lock);
        s.dialogs[dialog].focus = first;
    }
    // The procedure may already have called EndDialog during WM_INITDIALOG, in which case nothing
    // is shown or driven.
    if (!dialog_ended(dialog)) {
        // An installed driver takes the place of the user even when there is a screen.
        if (driver)
            driver(dialog);
        else if (!platform::video_is_headless())
            wait_for_user(dialog, owner);
        else
            platform::log_line("dialog \"" + platform::controls::narrow(parsed.title) +
                               "\" closed at once: no dialog driver");
    }
    // Reached still open after a driver that did not finish, after WM_QUIT, or without a screen.
    // WM_CLOSE lets the procedure end the dialog its own way.
    if (!dialog_ended(dialog))
        SendMessageW(dialog, WM_CLOSE, 0, 0);
    // Stands if the procedure handled WM_CLOSE without calling EndDialog; the dialog is destroyed
    // all the same.
    INT_PTR result = IDCANCEL;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        Dialog& d = s.dialogs[dialog];
        if (d.ended)
            result = d.result;
    }
    // Destroyed while the entry is still there, so that the procedure gets the messages of
    // destruction, and without the lock, which dialog_procedure takes for each of them.
    DestroyWindow(dialog);
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.dialogs.erase(dialog);
    }
    // Deleted only now that the controls drawing with it are gone.
    if (font)
        DeleteObject(font);
    return result;
}

} // namespace

namespace platform {

// Reads a template in its fixed order: header, menu, class, caption, optional font, then the
// items. On false, fault says what was wrong and result may be partly filled.
bool parse_dialog_template(const void* data, size_t size, DialogTemplate& result, std::string& fault)
{
    result = DialogTemplate{};
    TemplateReader in(data, size);
    WORD count = 0;
    WORD ordinal = 0;
    std::wstring ignored;
    if (!in.bytes(&result.style, 4) || !in.bytes(&result.exStyle, 4) || !in.word(count) ||
        !in.bytes(&result.x, 2) || !in.bytes(&result.y, 2) || !in.bytes(&result.cx, 2) ||
        !in.bytes(&result.cy, 2)) {
        fault = "dialog template header runs past its " + std::to_string(size) + " bytes";
        return false;
    }
    // An extended template starts with the words 1 and 0xFFFF, which read together as a
    // little-endian style give 0xFFFF0001.
    if ((result.style & 0xFFFF0000u) == 0xFFFF0000u && LOWORD(result.style) == 1) {
        fault = "extended dialog templates are not supported";
        return false;
    }
    // Menu and window class are read only to get past them; the caption follows directly.
    if (!in.text_or_ordinal(ordinal, ignored) || !in.text_or_ordinal(ordinal, ignored) ||
        !in.text(result.title)) {
        fault = "dialog template menu, class or caption runs past its end";
        return false;
    }
    // The font fields exist only with this style bit. Reading them without it would take the first
    // item's bytes for a font.
    if (result.style & DS_SETFONT) {
        if (!in.word(result.pointSize) || !in.text(result.fontName)) {
            fault = "dialog template font runs past its end";
            return false;
        }
    }
    for (WORD i = 0; i < count; ++i) {
        DialogItemTemplate item;
        WORD extra = 0;
        // The padding depends on the texts before it: after an 18-byte header, empty menu and
        // class and the caption "A", the position is 18 + 2 + 2 + 4 = 26, and align4 skips 2 bytes
        // to 28.
        if (!in.align4() || !in.bytes(&item.style, 4) || !in.bytes(&item.exStyle, 4) || !in.bytes(&item.x, 2) ||
            !in.bytes(&item.y, 2) || !in.bytes(&item.cx, 2) || !in.bytes(&item.cy, 2) || !in.word(item.id) ||
            !in.text_or_ordinal(item.classAtom, ignored)) {
            fault = "dialog item " + std::to_string(i) + " runs past the template's end";
            return false;
        }
        // A zero ordinal means the class was given by name, and that name is then in ignored.
        if (!item.classAtom)
            item.classAtom = class_atom_of_name(ignored);
        if (!class_name_of_atom(item.classAtom)) {
            fault = "dialog item " + std::to_string(i) + " has an unknown control class";
            return false;
        }
        // An item whose text is an ordinal keeps an empty title. The word after the text counts
        // the bytes of creation data, which are stepped over.
        if (!in.text_or_ordinal(ordinal, item.title) || !in.word(extra) || !in.skip(extra)) {
            fault = "dialog item " + std::to_string(i) + " text runs past the template's end";
            return false;
        }
        result.items.push_back(std::move(item));
    }
    return true;
}

// Returns the previous driver so that the caller can put it back. A dialog already being driven
// keeps the copy it took.
DialogDriver set_dialog_driver(DialogDriver driver)
{
    DialogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DialogDriver previous = std::move(s.driver);
    s.driver = std::move(driver);
    return previous;
}

// Tells the dialog that the button was clicked; the control itself receives no message, so its own
// state does not change.
void click_dialog_item(HWND dialog, int id)
{
    if (dialog_ended(dialog))
        return;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

void double_click_list_line(HWND dialog, int id, int line)
{
    if (dialog_ended(dialog))
        return;
    // The line is selected first, since a procedure handling the double click can then ask the
    // list for its current selection.
    SendDlgItemMessageA(dialog, id, LB_SETCURSEL, WPARAM(line), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK), LPARAM(GetDlgItem(dialog, id)));
}

void close_dialog(HWND dialog)
{
    if (!dialog_ended(dialog))
        SendMessageW(dialog, WM_CLOSE, 0, 0);
}

// A missing list gives no lines, and a line whose length cannot be read ends the collection early.
std::vector<std::string> list_box_lines(HWND dialog, int id)
{
    std::vector<std::string> lines;
    HWND list = GetDlgItem(dialog, id);
    const LRESULT count = list ? SendMessageA(list, LB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0);
        if (length < 0)
            break;
        std::string line(size_t(length) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line.data()));
        line.resize(size_t(length));
        lines.push_back(line);
    }
    return lines;
}

} // namespace platform

INT_PTR DialogBoxIndirectParamW(HINSTANCE, LPCDLGTEMPLATE dialog_template, HWND owner, DLGPROC procedure,
                                LPARAM param, size_t template_size)
{
    // The template's texts are wide in both variants, so the A and W calls share one path;
    // template_size bounds all reading.
    return run_dialog(dialog_template, template_size, owner, procedure, param);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE, LPCDLGTEMPLATE dialog_template, HWND owner, DLGPROC procedure,
                                LPARAM param, size_t template_size)
{
    return run_dialog(dialog_template, template_size, owner, procedure, param);
}

// Only marks the dialog as ended and stores the result. A second call before run_dialog collects
// the result replaces it. FALSE means the window is not an open dialog.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    {
        DialogState& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        auto found = s.dialogs.find(dialog);
        if (found == s.dialogs.end())
            return FALSE;
        found->second.ended = true;
        found->second.result = result;
    }
    // The modal loop may be waiting for a message (the dialog was ended from
    // inside the pump, by a window-manager close or a signal): wake it.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    if (!text || size <= 0)
        return 0;
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // The caller gets a valid empty string even when the control does not exist.
        text[0] = 0;
        return 0;
    }
    // A negative count would become a huge UINT, so it is raised to 0.
    return UINT(std::max(0, GetWindowTextA(control, text, size)));
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    HWND control = GetDlgItem(dialog, id);
    // The 0 for a missing control cannot be told from a control that answers 0.
    return control ? SendMessageA(control, message, wparam, lparam) : 0;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageW(control, message, wparam, lparam) : 0;
}

// Fills only the height and the average and maximum widths; the other fields keep what the caller
// had in them. A dialog without a font of its own, or an unknown window, is measured with a null
// font.
BOOL GetDialogTextMetricsA(HWND dialog, TEXTMETRICA* metrics)
{
    if (!metrics)
        return FALSE;
    HFONT font = nullptr;
    {
        DialogState& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        auto found = s.dialogs.find(dialog);
        if (found != s.dialogs.end())
            font = found->second.font;
    }
    // The average width is that of the Latin letters, as the system counts it.
    const std::wstring letters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int total = platform::controls::text_width(font, letters.data(), letters.size());
    metrics->tmHeight = platform::controls::line_height(font);
    // The mean over 52 letters, rounded to the nearest pixel: a total of 338 gives 338 / 26 = 13
    // and (13 + 1) / 2 = 7, for a true mean of 6.5. It is at least 1, so callers can divide by it.
    metrics->tmAveCharWidth = std::max(1, (total / 26 + 1) / 2);
    metrics->tmMaxCharWidth = std::max<LONG>(metrics->tmAveCharWidth, platform::controls::text_width(font, L"W", 1));
    return TRUE;
}
