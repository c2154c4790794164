#pragma once
// Message queues. Each thread that asks for messages or owns a window has a
// queue; PostMessage may be called from any thread and wakes the owner. The
// thread that opened SDL video also turns SDL's events into input messages
// whenever it looks at its queue. Retrieval order: posted and input messages
// in arrival order, then WM_PAINT for a window with an invalid area, then
// WM_TIMER for a timer that is due; WM_QUIT once the queue is empty.

#include "win/types.h"

typedef struct tagMSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUERYOPEN 0x0013
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCACTIVATE 0x0086
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSEFIRST WM_MOUSEMOVE
#define WM_MOUSELAST WM_MOUSEWHEEL
#define WM_KEYFIRST WM_KEYDOWN
#define WM_KEYLAST 0x0109
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_DISPLAYCHANGE 0x007E
#define WM_USER 0x0400
#define WM_APP 0x8000

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120
#define SC_SCREENSAVE 0xF140
#define SC_MONITORPOWER 0xF170

#define HTCLIENT 1

#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#define GET_WHEEL_DELTA_WPARAM(wp) ((short)HIWORD(wp))
#define GET_KEYSTATE_WPARAM(wp) (LOWORD(wp))
#define WHEEL_DELTA 120

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// hwnd: null for any message of the thread, (HWND)-1 for thread messages
// only, else that window's; min and max (both 0 for all) bound the number.
BOOL PeekMessageW(LPMSG msg, HWND window, UINT min, UINT max, UINT remove);
BOOL PeekMessageA(LPMSG msg, HWND window, UINT min, UINT max, UINT remove);
// Waits for a message; 0 for WM_QUIT.
BOOL GetMessageW(LPMSG msg, HWND window, UINT min, UINT max);
BOOL GetMessageA(LPMSG msg, HWND window, UINT min, UINT max);
BOOL WaitMessage();

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define QS_TIMER 0x0010u
#define QS_ALLINPUT 0x04FFu
// Waits until the thread's queue holds a message (input, a post from any
// thread, a paint, a timer or hover falling due) or `milliseconds` (INFINITE:
// none) have passed: WAIT_OBJECT_0 for a message, WAIT_TIMEOUT when the time
// is up. Only without objects (`count` 0; otherwise WAIT_FAILED with
// ERROR_INVALID_PARAMETER). A mask without QS_TIMER leaves due timers for
// the next peek instead of waking for them; every other kind of message
// wakes it, whatever the mask.
// On the thread that reads SDL's events, a display's input ends the wait when
// it arrives; broadcasts from other processes and other threads' message
// boxes are looked at within 100 ms.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds,
                                DWORD wake_mask);
// WM_KEYDOWN of Backspace, Tab, Enter and Escape, and Ctrl with a letter,
// queue the WM_CHAR (WM_SYSCHAR with Alt) that the keyboard makes of them.
// Printable characters come from the text input as WM_CHAR of their own.
BOOL TranslateMessage(const MSG* msg);
// Calls the window's procedure (or the TIMERPROC of a WM_TIMER); thread
// messages (no window) are dropped.
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);

#define HWND_BROADCAST ((HWND)0xffff)
// To a window (queued on its thread), to every top-level window of the
// process (HWND_BROADCAST), or as a thread message (null). Any thread.
BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostThreadMessageW(DWORD thread, UINT message, WPARAM wparam, LPARAM lparam);
// Calls the procedure at once; from the window's own thread only (0 with
// ERROR_ACCESS_DENIED from another).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);
// The time and cursor position (screen) of the last message retrieved.
LONG GetMessageTime();
DWORD GetMessagePos();

// Registered message numbers and clipboard formats share one table of names
// (compared case-insensitively) in 0xC000..0xFFFF. The number is derived
// from the name alone, so every process of the program gets the same number
// for the same name (a name whose number is taken in the process moves on to
// the next free one). 0 for an empty name or a full table. HWND_BROADCAST
// posts of these numbers also reach the program's other processes.
UINT RegisterWindowMessageW(LPCWSTR name);
UINT RegisterWindowMessageA(LPCSTR name);

typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
#define USER_TIMER_MINIMUM 0x0000000A
// A timer of the calling thread: WM_TIMER (wParam the id, lParam the
// procedure) when due and nothing else is queued; late ticks are not made
// up. Periods below 10 ms are raised to 10. With a window, the same id
// replaces that window's timer; without one, a new id is returned.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
