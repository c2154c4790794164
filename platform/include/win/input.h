#pragma once
// Keyboard and mouse state and the translation of input into messages.
// Input comes from SDL's events or from inject_input (tests, playback); both
// take the same path. Mouse messages carry the MK_ key flags and client
// coordinates (WM_MOUSEWHEEL: screen coordinates and the delta in units of
// 120); a press of the same button within the double-click time (500 ms) and
// 4 x 4 pixels of the previous press, on a window whose class has
// CS_DBLCLKS, becomes WM_xBUTTONDBLCLK, and the press after that a plain one
// again. Keys go to the focus window (else the active one) as WM_KEYDOWN,
// or WM_SYSKEYDOWN while Alt is held without Ctrl (F10 too); text as WM_CHAR.

#include <string>

#include "win/types.h"

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Bit 15 (a negative SHORT): the key is down; bit 0: toggled by each press.
SHORT GetKeyState(int key);
SHORT GetAsyncKeyState(int key);
UINT GetDoubleClickTime();

// While captured, mouse messages go to that window wherever the pointer is.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// Screen coordinates of the pointer as last seen; setting it also moves the
// real pointer where there is a display (its motion then comes as input).
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);

#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF
typedef struct tagTRACKMOUSEEVENT
{
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;
// One WM_MOUSEHOVER once the pointer has rested within the hover rectangle
// for the hover time, one WM_MOUSELEAVE when it leaves the window (at once
// when it is not over it); each request is used up by its message.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);

namespace platform {

// One event of the input devices, as SDL reports it.
struct InputEvent
{
    enum class Kind
    {
        mouse_move,
        button_down,
        button_up,
        wheel,
        key_down,
        key_up,
        text,
        focus_gained,
        focus_lost,
        mouse_left,
        close,
        minimized,
        restored,
    };
    Kind kind = Kind::mouse_move;
    // The window the event was seen on; mouse coordinates are then its client
    // coordinates. Null: mouse coordinates are screen coordinates, and keys
    // and text go to the focus window.
    HWND window = nullptr;
    int x = 0;
    int y = 0;
    int button = 0;      // 1 left, 2 right, 3 middle
    int wheel_delta = 0; // 120 per notch, positive away from the user
    UINT key = 0;        // virtual-key code; VK_LSHIFT .. VK_RMENU name the side
    std::wstring text;   // UTF-16 units, one WM_CHAR each
    DWORD time = 0;      // milliseconds of timeGetTime; 0: now
};

// Translates the event into messages queued on the target window's thread
// (or sent at once, as WM_ACTIVATE and WM_SETCURSOR are on Windows). Call on
// the thread that owns the windows.
void inject_input(const InputEvent& event);

} // namespace platform
