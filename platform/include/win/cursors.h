#pragma once
// Mouse cursors: the system's shapes (SDL system cursors) and monochrome
// cursors made from bitmaps. The cursor chosen last is shown over every
// window of the program, when a video driver is available.

#include "win/types.h"

#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)

// A system cursor (instance null, name one of the IDC_ values): the same
// handle each time; it is never destroyed. Other names: null, since the
// program has no cursor resources here.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// A monochrome cursor from the AND and XOR masks (rows padded to 16 bits,
// as Windows has them): AND 0 / XOR 0 black, 0 / 1 white, 1 / 0 transparent,
// 1 / 1 inverted. Width and height 1..256; null otherwise.
HCURSOR CreateCursor(HINSTANCE instance, int hot_x, int hot_y, int width, int height, const void* and_plane,
                     const void* xor_plane);
// Only for cursors made by CreateCursor; not for the one shown.
BOOL DestroyCursor(HCURSOR cursor);

// Shows the cursor (null hides it); returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display counter: the cursor is shown while it is 0 or more. Returns
// the new count.
int ShowCursor(BOOL show);

#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
// The program has no icon resources here and the window manager draws no
// class icons: always null with ERROR_RESOURCE_NAME_NOT_FOUND.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

namespace platform {

// What a cursor handle shows: the IDC_ number of a system cursor, 0 for a
// made cursor, -1 for an invalid handle. Tests ask it what was chosen.
int cursor_system_id(HCURSOR cursor);

} // namespace platform
