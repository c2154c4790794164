#pragma once
// Showing, placing, activating and painting windows; the screen and its
// metrics. Rectangles are in screen coordinates; the screen is SDL's first
// display (1024 x 768 when no video driver can be had). A top-level window
// is an SDL window whose caption and frame the window manager draws outside
// it, so its rectangle is its client area and AdjustWindowRect leaves a
// top-level style's rectangle as it is. Around a child window (WS_CHILD) the
// frame follows the style: WS_BORDER or WS_DLGFRAME 1 or 3 pixels on each
// side, WS_THICKFRAME 1 more, WS_EX_CLIENTEDGE 2 more.

#include "win/types.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11

// Returns whether the window was visible before. Showing activates unless
// the command says not to; minimising and restoring send WM_SIZE (SIZE_MINIMIZED,
// SIZE_RESTORED) and WM_MOVE, and change the activation.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
// Sends WM_ENABLE on a change; returns whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOOWNERZORDER 0x0200

// Moves and sizes the outer rectangle; WM_MOVE and WM_SIZE are sent when the
// client origin or size changed. HWND_TOPMOST/HWND_NOTOPMOST set or clear
// WS_EX_TOPMOST. A popup without caption that covers the whole screen is
// shown full screen by SDL.
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, LPRECT rect);
// (0, 0, client width, client height).
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);

#define WPF_RESTORETOMAXIMIZED 0x0002
typedef struct tagWINDOWPLACEMENT
{
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
} WINDOWPLACEMENT;
// showCmd: SW_HIDE (hidden), SW_SHOWMINIMIZED or SW_SHOWNORMAL; the normal
// position is the window's rectangle (screen coordinates).
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);

// The topmost visible, enabled window (minimised ones excluded) whose
// rectangle holds the point; null over the bare desktop.
HWND WindowFromPoint(POINT point);

// Activation: one window of the process is active at a time. A change sends
// WM_ACTIVATEAPP to every top-level window when the process gains or loses
// it, WM_ACTIVATE to the old and the new window, and moves the keyboard
// focus (WM_KILLFOCUS, WM_SETFOCUS) to the activated window.
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL BringWindowToTop(HWND window);
HWND SetFocus(HWND window);
HWND GetFocus();

typedef struct tagPAINTSTRUCT
{
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

// A window with an invalid area gets WM_PAINT when its thread's queue has
// nothing else; BeginPaint validates it. Drawing goes through the renderer,
// so the device context is only a token.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL UpdateWindow(HWND window);
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CXSIZEFRAME 32
#define SM_CYSIZEFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CMOUSEBUTTONS 43
#define SM_MOUSEWHEELPRESENT 75
#define SM_TABLETPC 86
int GetSystemMetrics(int index);

#define SPI_GETWORKAREA 0x0030
#define SPI_SETSCREENSAVERRUNNING 0x0061
#define SPI_GETMOUSEHOVERWIDTH 0x0062
#define SPI_GETMOUSEHOVERHEIGHT 0x0064
#define SPI_GETMOUSEHOVERTIME 0x0066
#define SPI_GETWHEELSCROLLLINES 0x0068
// The work area (SDL's usable display bounds), the hover size (4 x 4) and
// time (400 ms) and the wheel lines (3); setting the screensaver state is
// accepted and ignored. Other actions fail.
BOOL SystemParametersInfoA(UINT action, UINT uparam, LPVOID pvparam, UINT win_ini);
BOOL SystemParametersInfoW(UINT action, UINT uparam, LPVOID pvparam, UINT win_ini);
