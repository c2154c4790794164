#pragma once
// The predefined control classes "BUTTON", "EDIT", "LISTBOX" and "STATIC":
// child windows (WS_CHILD with a parent; the `menu` argument of
// CreateWindowEx is the control's id) whose state lives in the platform.
// A control's text is its window text. Notifications go to the parent as
// WM_COMMAND: the id in LOWORD(wParam), the code in HIWORD(wParam), the
// control's handle as lParam. Narrow senders (SendMessageA) have the texts
// of these messages converted from and to the ANSI code page.
//
// Where a display exists, a shown top-level window holding controls gets
// its own SDL window, painted in software by the platform (button-face
// background, framed edits with caret and selection, buttons with their
// default and disabled looks, list boxes with their selection), and mouse,
// keys and text reach the control under the pointer or with the focus. Tab
// moves the focus between the controls of a top-level window; in a dialog,
// Enter and Escape press the default button (IDOK) and IDCANCEL.

#include "win/gdi.h"
#include "win/messages.h"
#include "win/types.h"

#include <cstdint>
#include <vector>

#define WC_BUTTONW L"Button"
#define WC_EDITW L"Edit"
#define WC_LISTBOXW L"ListBox"
#define WC_STATICW L"Static"

#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_GETDLGCODE 0x0087
#define WM_COMMAND 0x0111
#define WM_VSCROLL 0x0115

#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_TYPEMASK 0x0000000FL
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_CLICKED 0

#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_MAXTEXT 0x0501

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETTOPINDEX 0x018E
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_OKAY 0
#define LB_ERR (-1)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

#define SS_LEFT 0x0000L
#define SS_CENTER 0x0001L
#define SS_RIGHT 0x0002L

// The parent of a child window; null for a top-level window.
HWND GetParent(HWND window);
BOOL IsChild(HWND parent, HWND window);

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_CHILD 5
// Siblings in creation order (GW_HWNDFIRST/LAST/NEXT/PREV among a child's
// siblings), GW_CHILD the first child.
HWND GetWindow(HWND window, UINT command);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
// Every child and grandchild, depth first in creation order, until the
// procedure answers FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM param);

// The child with that id (searching the direct children), and a control's id.
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);

int GetWindowTextA(HWND window, LPSTR text, int size);
int GetWindowTextLengthW(HWND window);

// The next (or previous) visible, enabled control with WS_TABSTOP among the
// children of `parent` after `control`, wrapping around; controls without
// WS_TABSTOP count when none has it.
HWND GetNextDlgTabItem(HWND parent, HWND control, BOOL previous);
// Keyboard navigation for a window holding controls: Tab and Shift+Tab move
// the focus; Enter sends WM_COMMAND of the default push button (else IDOK)
// and Escape of IDCANCEL, unless a multi-line edit with ES_WANTRETURN has
// the focus. True when the message was used up (else translate and
// dispatch it as usual).
BOOL IsDialogMessageW(HWND window, LPMSG msg);
BOOL IsDialogMessageA(HWND window, LPMSG msg);

namespace platform {

// The pixels a top-level window's client area shows: the background and
// its visible controls, 0x00RRGGBB, rows top first; false for an unknown
// window. What the SDL window is given where there is a display; headless
// it serves tests.
bool render_window(HWND window, std::vector<uint32_t>& pixels, int& width, int& height);

} // namespace platform
