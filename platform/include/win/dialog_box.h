#pragma once
// Modal dialogs built from in-memory templates: a top-level window of the
// platform's dialog class with the predefined controls (win/controls.h) as
// its children, all given the template's font. The dialog procedure hears
// every message first. The modal loop is, in order of choice: the test
// driver, when one is installed (it may set texts, select a list line,
// click or close); with a real display, the user (the dialog is shown, its
// owner disabled, and the thread's messages served with keyboard
// navigation until EndDialog); headless without a driver, nobody: the
// dialog ends at once as if closed (IDCANCEL) and one line is logged.

#include "win/controls.h"
#include "win/dialogs.h"
#include "win/types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define WM_INITDIALOG 0x0110

#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L

// Predefined control classes in a template (0xFFFF followed by the atom).
#define DIALOG_CLASS_BUTTON 0x0080
#define DIALOG_CLASS_EDIT 0x0081
#define DIALOG_CLASS_STATIC 0x0082
#define DIALOG_CLASS_LISTBOX 0x0083

#pragma pack(push, 2)
typedef struct
{
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
} DLGTEMPLATE;

typedef struct
{
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
} DLGITEMTEMPLATE;
#pragma pack(pop)

typedef const DLGTEMPLATE* LPCDLGTEMPLATE;

typedef struct
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
} TEXTMETRICA;

// The template is read only within `template_size` bytes; a malformed one
// (a record or text running past the end, an unknown control class) makes
// the call fail with -1 before any window exists. Otherwise the value given
// to EndDialog.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE dialog_template, HWND owner,
                                DLGPROC procedure, LPARAM param, size_t template_size);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATE dialog_template, HWND owner,
                                DLGPROC procedure, LPARAM param, size_t template_size);
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
// Copies at most size - 1 bytes and a terminator; answers the count copied.
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
// The narrow form converts the texts of text-bearing messages (SendMessageA).
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
// The metrics of a dialog's font as the glyph service measures it.
BOOL GetDialogTextMetricsA(HWND dialog, TEXTMETRICA* metrics);

namespace platform {

// A dialog template as read: sizes in dialog units.
struct DialogItemTemplate
{
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    WORD classAtom = 0;
    std::wstring title;
};
struct DialogTemplate
{
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring title;
    WORD pointSize = 0;
    std::wstring fontName;
    std::vector<DialogItemTemplate> items;
};
// False with the reason when the template is malformed within `size` bytes.
bool parse_dialog_template(const void* data, size_t size, DialogTemplate& result, std::string& fault);

// Called once while each modal dialog is up, after WM_INITDIALOG; an empty
// function removes it. Returns the previous driver.
using DialogDriver = std::function<void(HWND dialog)>;
DialogDriver set_dialog_driver(DialogDriver driver);
// What the driver uses: the WM_COMMAND a click on the control (BN_CLICKED),
// a double click on a list line (selects it, LBN_DBLCLK) or the close box
// (WM_CLOSE) would send.
void click_dialog_item(HWND dialog, int id);
void double_click_list_line(HWND dialog, int id, int line);
void close_dialog(HWND dialog);
// A list box's lines, for tests.
std::vector<std::string> list_box_lines(HWND dialog, int id);

} // namespace platform
