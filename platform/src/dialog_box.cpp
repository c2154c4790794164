// Modal dialogs from in-memory templates, with edit, list box and button
// controls whose state lives here. See win/dialog_box.h.

#include "win/dialog_box.h"

#include "win/dialogs.h"
#include "win/log_hook.h"
#include "win/messages.h"
#include "win/text.h"
#include "win/window.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

// Fixed dialog base units (pixels per 4 horizontal / 8 vertical units) and
// font metrics: nothing is drawn, so any plausible font serves.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;
constexpr LONG kAverageCharWidth = 6;
constexpr LONG kCharHeight = 13;

// What a dialog item holds, found by its window handle. One layout serves all kinds; lines stays
// empty for anything but a list box, because LB_ADDSTRING is refused there.
struct Control
{
    HWND dialog = nullptr;
    int id = 0;
    WORD kind = 0;
    std::string text;
    std::vector<std::string> lines;
    // Grows in step with lines, so an index valid for one is valid for the other.
    std::vector<LPARAM> itemData;
    int selection = LB_ERR;
    int extent = 0;
    int selStart = 0;
    int selEnd = 0;
};

// Recorded from just before WM_INITDIALOG until run_dialog collects the result. The ended flag is
// separate because 0 is a possible result.
struct Dialog
{
    DLGPROC procedure = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    std::vector<HWND> controls;
};

// The lock guards both maps and the driver. It is not recursive, so it must be released before
// sending a message or calling a dialog procedure or driver, since those can come back through
// functions that take it.
struct DialogState
{
    std::mutex lock;
    std::map<HWND, Dialog> dialogs;
    std::map<HWND, Control> controls;
    platform::DialogDriver driver;
};

DialogState& state()
{
    static DialogState s;
    return s;
}

// A bounded cursor over the template. m_pos never passes m_size, so m_size - m_pos cannot wrap,
// and comparing count with that difference avoids the overflow that m_pos + count could have.
class TemplateReader
{
public:
    TemplateReader(const void* data, size_t size) : m_data(static_cast<const uint8_t*>(data)), m_size(size) {}

    bool bytes(void* out, size_t count)
    {
        if (!m_data || count > m_size - m_pos)
            return false;
        // Copying bytes works at any address, where a direct read could be misaligned.
        std::memcpy(out, m_data + m_pos, count);
        m_pos += count;
        return true;
    }
    bool word(WORD& value) { return bytes(&value, sizeof value); }
    bool skip(size_t count)
    {
        if (count > m_size - m_pos)
            return false;
        m_pos += count;
        return true;
    }
    // Items start on a four-byte boundary from the template's start.
    bool align4() { return skip((4 - m_pos % 4) % 4); }
    // Reads 16-bit units through the terminating zero. Each becomes one wchar_t, so a surrogate
    // pair stays two elements.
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
        // The zero word is itself the terminator, so nothing more is read.
        if (first == 0)
            return true;
        if (first == 0xFFFF)
            return word(ordinal);
        // The word already read is the name's first character. Since text clears its target, the
        // remainder goes into a separate string and is appended.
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

// Compares names without regard to ASCII case. Any other name gives 0, which makes
// parse_dialog_template reject the item.
WORD class_atom_of_name(const std::wstring& name)
{
    std::wstring upper;
    for (wchar_t c : name)
        upper.push_back(c >= L'a' && c <= L'z' ? wchar_t(c - 32) : c);
    if (upper == L"BUTTON")
        return DIALOG_CLASS_BUTTON;
    if (upper == L"EDIT")
        return DIALOG_CLASS_EDIT;
    if (upper == L"LISTBOX")
        return DIALOG_CLASS_LISTBOX;
    return 0;
}

// Answers false when the message is not one of the dialog's.
LRESULT control_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled)
{
    DialogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = s.controls.find(window);
    handled = found != s.controls.end();
    if (!handled)
        return 0;
    Control& c = found->second;
    const int index = int(wparam);
    // False for -1, for an index past the last line, and for any index on a control without lines.
    const bool inList = index >= 0 && size_t(index) < c.lines.size();
    switch (message) {
    case EM_SETSEL:
        c.selStart = int(wparam);
        c.selEnd = int(lparam);
        return 0;
    case LB_ADDSTRING:
        if (c.kind != DIALOG_CLASS_LISTBOX)
            return LB_ERR;
        c.lines.push_back(lparam ? reinterpret_cast<const char*>(lparam) : "");
        c.itemData.push_back(0);
        // The index of the new line: the third string added returns 2.
        return LRESULT(c.lines.size() - 1);
    case LB_SETITEMDATA:
        if (!inList)
            return LB_ERR;
        c.itemData[size_t(index)] = lparam;
        return 0;
    case LB_GETITEMDATA:
        return inList ? c.itemData[size_t(index)] : LB_ERR;
    case LB_SETCURSEL:
        // An index outside the list clears the selection, so sending -1 deselects.
        c.selection = inList ? index : LB_ERR;
        return c.selection;
    case LB_GETCURSEL:
        return c.selection;
    case LB_GETCOUNT:
        return LRESULT(c.lines.size());
    case LB_SETHORIZONTALEXTENT:
        c.extent = int(wparam);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return c.extent;
    default:
        // The control is known but the message is not; control_procedure passes it to
        // DefWindowProcW once the lock is released.
        handled = false;
        return 0;
    }
}

LRESULT CALLBACK control_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    bool handled = false;
    const LRESULT result = control_message(window, message, wparam, lparam, handled);
    return handled ? result : DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Stays null while the window has no record, as during its creation and destruction, so those
    // messages never reach a dialog procedure.
    DLGPROC procedure = nullptr;
    {
        DialogState& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        auto found = s.dialogs.find(window);
        if (found != s.dialogs.end())
            procedure = found->second.procedure;
    }
    // Only these three messages are forwarded. The lock is already released here because the
    // procedure may call EndDialog or GetDlgItem, which take it.
    if (procedure && (message == WM_INITDIALOG || message == WM_COMMAND || message == WM_CLOSE)) {
        const INT_PTR result = procedure(window, message, wparam, lparam);
        // Zero means the procedure did not handle the close, so the dialog ends as cancelled.
        if (!result && message == WM_CLOSE)
            EndDialog(window, IDCANCEL);
        return result;
    }
    // A dialog is closed by its procedure or EndDialog, never destroyed here.
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcW(window, message, wparam, lparam);
}

const wchar_t kDialogClass[] = L"OrvelDialog";
const wchar_t kControlClass[] = L"OrvelDialogItem";

void register_classes()
{
    // Registers both classes a single time, even if several threads open their first dialog
    // together.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW dialog{};
        dialog.lpfnWndProc = dialog_procedure;
        dialog.lpszClassName = kDialogClass;
        RegisterClassW(&dialog);
        WNDCLASSW control{};
        control.lpfnWndProc = control_procedure;
        control.lpszClassName = kControlClass;
        RegisterClassW(&control);
    });
}

bool dialog_ended(HWND dialog)
{
    DialogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = s.dialogs.find(dialog);
    // A handle without a record counts as ended, which makes the click and close helpers ignore
    // it.
    return found == s.dialogs.end() || found->second.ended;
}

// Runs one dialog from parsing to destruction on the calling thread. There is no message loop
// here: the driver operates the dialog and returns when finished. The answer is -1 if the template
// is rejected, the procedure is null or the dialog window cannot be created; otherwise it is
// EndDialog's result, or IDCANCEL if none was given.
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
    const DWORD hidden = ~DWORD(WS_VISIBLE);
    // Dialog units become pixels by integer division: an x of 10 gives 10 * 6 / 4 = 15, and a y of
    // 20 gives 20 * 13 / 8 = 32.
    HWND dialog = CreateWindowExW(parsed.exStyle, kDialogClass, parsed.title.c_str(), parsed.style & hidden,
                                  parsed.x * kBaseUnitX / 4, parsed.y * kBaseUnitY / 8,
                                  parsed.cx * kBaseUnitX / 4, parsed.cy * kBaseUnitY / 8, owner, nullptr,
                                  nullptr, nullptr);
    if (!dialog)
        return -1;
    DialogState& s = state();
    std::vector<HWND> controls;
    for (const platform::DialogItemTemplate& item : parsed.items) {
        HWND control = CreateWindowExW(item.exStyle, kControlClass, item.title.c_str(), item.style & hidden,
                                       item.x * kBaseUnitX / 4, item.y * kBaseUnitY / 8,
                                       item.cx * kBaseUnitX / 4, item.cy * kBaseUnitY / 8, dialog, nullptr,
                                       nullptr, nullptr);
        // The dialog still runs without an item whose window could not be created.
        if (!control)
            continue;
        controls.push_back(control);
        // Control text is narrow, so each unit outside ASCII becomes one question mark and the
        // length is kept.
        std::string text(item.title.size(), '\0');
        for (size_t i = 0; i < item.title.size(); ++i)
            text[i] = item.title[i] < 0x80 ? char(item.title[i]) : '?';
        std::lock_guard<std::mutex> guard(s.lock);
        Control& c = s.controls[control];
        c.dialog = dialog;
        c.id = item.id;
        c.kind = item.classAtom;
        c.text = text;
    }
    platform::DialogDriver driver;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // The item records are already in place, so the procedure can find its controls as soon as
        // WM_INITDIALOG arrives.
        Dialog& d = s.dialogs[dialog];
        d.procedure = procedure;
        d.controls = controls;
        // A copy can be called without the lock, and a later set_dialog_driver does not affect
        // this dialog.
        driver = s.driver;
    }
    SendMessageW(dialog, WM_INITDIALOG, 0, param);
    // The procedure may have called EndDialog during WM_INITDIALOG; the driver is then skipped.
    if (!dialog_ended(dialog)) {
        if (driver)
            driver(dialog);
        else
            platform::log_line("dialog \"" + std::string(parsed.title.begin(), parsed.title.end()) +
                               "\" closed at once: no dialog driver");
    }
    // A driver that returns with the dialog still open is treated as closing it. If the procedure
    // handles WM_CLOSE without calling EndDialog, IDCANCEL stands.
    if (!dialog_ended(dialog))
        SendMessageW(dialog, WM_CLOSE, 0, 0);
    INT_PTR result = IDCANCEL;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        Dialog& d = s.dialogs[dialog];
        if (d.ended)
            result = d.result;
        // The records go before the windows, so messages sent during DestroyWindow no longer reach
        // the dialog's procedure.
        for (HWND control : d.controls)
            s.controls.erase(control);
        s.dialogs.erase(dialog);
    }
    for (HWND control : controls)
        DestroyWindow(control);
    DestroyWindow(dialog);
    return result;
}

// The caller must hold the lock and use the pointer only while holding it, because run_dialog
// erases records. If items share an id, the first in handle order wins.
Control* find_item(DialogState& s, HWND dialog, int id)
{
    for (auto& [handle, control] : s.controls)
        if (control.dialog == dialog && control.id == id)
            return &control;
    return nullptr;
}

} // namespace

namespace platform {

// Decodes an 18-byte header, the menu, class and caption, an optional font, then the counted
// items. On failure, fault names the part that failed and result may be partly filled.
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
    // An extended template starts with the words 1 and 0xFFFF, which read as a little-endian style
    // make 0xFFFF0001.
    if ((result.style & 0xFFFF0000u) == 0xFFFF0000u && LOWORD(result.style) == 1) {
        fault = "extended dialog templates are not supported";
        return false;
    }
    if (!in.text_or_ordinal(ordinal, ignored) || !in.text_or_ordinal(ordinal, ignored) ||
        !in.text(result.title)) {
        fault = "dialog template menu, class or caption runs past its end";
        return false;
    }
    // The font fields exist only when this bit is set; reading them otherwise would shift
    // everything after them.
    if (result.style & DS_SETFONT) {
        if (!in.word(result.pointSize) || !in.text(result.fontName)) {
            fault = "dialog template font runs past its end";
            return false;
        }
    }
    for (WORD i = 0; i < count; ++i) {
        DialogItemTemplate item;
        WORD extra = 0;
        if (!in.align4() || !in.bytes(&item.style, 4) || !in.bytes(&item.exStyle, 4) || !in.bytes(&item.x, 2) ||
            !in.bytes(&item.y, 2) || !in.bytes(&item.cx, 2) || !in.bytes(&item.cy, 2) || !in.word(item.id) ||
            !in.text_or_ordinal(item.classAtom, ignored)) {
            fault = "dialog item " + std::to_string(i) + " runs past the template's end";
            return false;
        }
        // No ordinal means the class was given by name, which is now in ignored.
        if (!item.classAtom)
            item.classAtom = class_atom_of_name(ignored);
        if (item.classAtom != DIALOG_CLASS_BUTTON && item.classAtom != DIALOG_CLASS_EDIT &&
            item.classAtom != DIALOG_CLASS_LISTBOX) {
            fault = "dialog item " + std::to_string(i) + " has an unknown control class";
            return false;
        }
        // A title given as an ordinal leaves the title empty. The last word counts the bytes of
        // creation data, which are skipped to reach the next item.
        if (!in.text_or_ordinal(ordinal, item.title) || !in.word(extra) || !in.skip(extra)) {
            fault = "dialog item " + std::to_string(i) + " text runs past the template's end";
            return false;
        }
        result.items.push_back(std::move(item));
    }
    return true;
}

// Returns the previous driver so that the caller can restore it.
DialogDriver set_dialog_driver(DialogDriver driver)
{
    DialogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    DialogDriver previous = std::move(s.driver);
    s.driver = std::move(driver);
    return previous;
}

// Sends the procedure the WM_COMMAND of a button click. The item need not exist; its handle in the
// message is then null.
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
    // The selection is set first, so a handler that asks for LB_GETCURSEL sees the clicked line.
    SendDlgItemMessageA(dialog, id, LB_SETCURSEL, WPARAM(line), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK), LPARAM(GetDlgItem(dialog, id)));
}

void close_dialog(HWND dialog)
{
    if (!dialog_ended(dialog))
        SendMessageW(dialog, WM_CLOSE, 0, 0);
}

// Returns a copy taken under the lock. A missing item and an empty list both give an empty vector.
std::vector<std::string> list_box_lines(HWND dialog, int id)
{
    DialogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    Control* c = find_item(s, dialog, id);
    return c ? c->lines : std::vector<std::string>{};
}

} // namespace platform

INT_PTR DialogBoxIndirectParamW(HINSTANCE, LPCDLGTEMPLATE dialog_template, HWND owner, DLGPROC procedure,
                                LPARAM param, size_t template_size)
{
    return run_dialog(dialog_template, template_size, owner, procedure, param);
}

// The template's strings are 16-bit here as well, so both variants share run_dialog.
INT_PTR DialogBoxIndirectParamA(HINSTANCE, LPCDLGTEMPLATE dialog_template, HWND owner, DLGPROC procedure,
                                LPARAM param, size_t template_size)
{
    return run_dialog(dialog_template, template_size, owner, procedure, param);
}

// Only records the outcome; run_dialog destroys the window after control returns to it. A repeated
// call replaces the result, and a handle without a running dialog gives FALSE.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto found = s.dialogs.find(dialog);
    if (found == s.dialogs.end())
        return FALSE;
    found->second.ended = true;
    found->second.result = result;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    DialogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto& [handle, control] : s.controls)
        if (control.dialog == dialog && control.id == id)
            return handle;
    return nullptr;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    DialogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    Control* c = find_item(s, dialog, id);
    if (!c)
        return FALSE;
    // Changes only the stored text, which GetDlgItemTextA reads; the window is not told. Null
    // stores an empty string.
    c->text = text ? text : "";
    return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    DialogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    Control* c = find_item(s, dialog, id);
    if (!text || size <= 0)
        return 0;
    // One byte is kept for the terminator: reading Cancel with size 5 stores Canc and returns 4. A
    // missing item gives an empty string.
    const size_t n = c ? std::min(c->text.size(), size_t(size - 1)) : 0;
    if (n)
        std::memcpy(text, c->text.data(), n);
    text[n] = 0;
    return UINT(n);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    // GetDlgItem has released the lock by the time the message is sent, so control_message can
    // take it.
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, message, wparam, lparam) : 0;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageW(control, message, wparam, lparam) : 0;
}

BOOL GetDialogTextMetricsA(HWND, TEXTMETRICA* metrics)
{
    if (!metrics)
        return FALSE;
    metrics->tmHeight = kCharHeight;
    metrics->tmAveCharWidth = kAverageCharWidth;
    metrics->tmMaxCharWidth = kAverageCharWidth * 2;
    return TRUE;
}
