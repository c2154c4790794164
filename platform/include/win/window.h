#pragma once
// Windows, window classes and window procedures over SDL2. Every window is
// ours (handle, class, procedure, styles, geometry in screen coordinates);
// top-level windows that are shown get an SDL window that mirrors them, when
// a video driver is available (SDL_VIDEODRIVER=dummy headless). A window
// belongs to the thread that created it; its procedure runs on that thread.
// Child windows (WS_CHILD with a parent) lie in their parent's client area,
// show with it and go with it; the predefined controls (win/controls.h) are
// such windows. Menus and non-client painting do not exist here.

#include "win/types.h"

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020

typedef struct tagWNDCLASSW
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    void* hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
} WNDCLASSW;

typedef struct tagWNDCLASSA
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    void* hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA;

// Returns a class atom (non-zero); 0 with ERROR_CLASS_ALREADY_EXISTS for a
// name already registered (names compare case-insensitively).
WORD RegisterClassW(const WNDCLASSW* window_class);
WORD RegisterClassA(const WNDCLASSA* window_class);
BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE instance);
BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE instance);

#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_INVALID_WINDOW_HANDLE 1400L

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW                                                                                  \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_APPWINDOW 0x00040000L

#define CW_USEDEFAULT ((int)0x80000000)

typedef struct tagCREATESTRUCTW
{
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    void* hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTW;

// Sends WM_NCCREATE and WM_CREATE (lParam: the CREATESTRUCTW, also for the
// narrow form), then WM_SIZE and WM_MOVE; WS_VISIBLE shows and activates
// the window. Null when the class is unknown or WM_CREATE answers -1. With
// WS_CHILD, `parent` must be a window and `menu` is the child's id; x and y
// are then in the parent's client coordinates and WS_VISIBLE activates
// nothing. Otherwise `parent` (the owner) is not kept.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, LPVOID param);
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, void* menu, HINSTANCE instance, LPVOID param);
// Sends WM_DESTROY, destroys the children, then sends WM_NCDESTROY; the
// window's timers, queued messages, capture and activation go with it. Only
// from the window's thread.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// What a window procedure passes on. WM_CLOSE destroys the window,
// WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE, Alt+F4 (WM_SYSKEYDOWN VK_F4) sends
// WM_SYSCOMMAND SC_CLOSE, SC_MINIMIZE/SC_RESTORE show the window so,
// WM_SETCURSOR in the client area sets the class cursor, WM_PAINT validates.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Calls a procedure taken from GWLP_WNDPROC (subclassing chains).
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_USERDATA (-21)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_ID (-12)

// GWLP_WNDPROC, GWLP_USERDATA, GWL_STYLE, GWL_EXSTYLE, GWLP_HINSTANCE, GWLP_ID. Setting
// returns the previous value (a new style takes effect at once).
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);

// On the window's own thread these are WM_SETTEXT and WM_GETTEXT, which
// DefWindowProc answers with the stored text; other threads reach the
// stored text directly.
BOOL SetWindowTextW(HWND window, LPCWSTR text);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextW(HWND window, LPWSTR text, int size);

namespace platform {

// The SDL_Window behind a window (as void*, so that callers need no SDL
// header), made hidden when the window has not been shown yet; null for an
// unknown window or without video. The renderer presents into it; its
// signature fits D3D9SetWindowLookup.
void* sdl_window_of(HWND window);

// Whether windows are seen by a user (false without video or with SDL's
// dummy driver); windows that nobody can see, such as the crash windows,
// answer by themselves.
bool display_available();

// Gives the window the icon of width x height words 0xAARRGGBB, rows top
// first (copied); false for an unknown window, without video or for a size
// outside 1..256.
bool set_window_icon(HWND window, const uint32_t* pixels, int width, int height);

} // namespace platform

#include "win/window_geometry.h"
