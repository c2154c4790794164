#pragma once
// The state behind windows, queues and input, shared by the sources of the
// windowing stand-in. One mutex guards all of it; it is never held while a
// window procedure runs, so procedures may call back into the layer.

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win/input.h"
#include "win/messages.h"
#include "win/window.h"

struct SDL_Window;

namespace platform {

struct WindowClass
{
    std::wstring name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HCURSOR cursor = nullptr;
    HINSTANCE instance = nullptr;
    WORD atom = 0;
};

struct Window
{
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> window_class;
    // A child window (WS_CHILD with a parent) lies inside its parent's client
    // area; its rect is then relative to that client area. Children are kept
    // in creation order, which is also their tab order; they are not in the
    // z-order of top-level windows.
    HWND parent = nullptr;
    int id = 0;
    std::vector<HWND> children;
    WNDPROC procedure = nullptr;
    LONG_PTR user_data = 0;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    RECT rect{}; // outer rectangle: screen coordinates, or the parent's client coordinates
    std::wstring title;
    DWORD thread = 0;
    bool visible = false;
    bool minimized = false;
    bool needs_paint = false;
    bool destroying = false;
    // Mouse tracking asked for by TrackMouseEvent.
    DWORD track = 0;
    DWORD hover_time = 400;
    POINT hover_origin{};
    DWORD hover_start = 0;
    SDL_Window* sdl = nullptr;
    bool sdl_wanted = false; // made before the window is shown (sdl_window_of)
    bool sdl_fullscreen = false;
};

struct Timer
{
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC procedure = nullptr;
    DWORD last = 0;
};

using KeyTable = std::array<BYTE, 256>;

// A queued message; input messages carry the key table as it was when the
// input happened, which becomes the thread's GetKeyState table when the
// message is retrieved (the system's synchronous key state).
struct QueuedMessage
{
    MSG msg;
    std::shared_ptr<const KeyTable> keys;
};

struct ThreadQueue
{
    std::deque<QueuedMessage> messages;
    KeyTable keys{};
    bool keys_synced = false;
    std::vector<Timer> timers;
    std::condition_variable wake;
    // The thread waits for SDL's events (wait_for_video_event): a post wakes
    // it through SDL instead of `wake`.
    bool waiting_on_video = false;
    bool quit = false;
    int quit_code = 0;
    DWORD last_time = 0;
    POINT last_point{};
};

struct WindowState
{
    std::mutex lock;
    std::map<std::wstring, std::shared_ptr<WindowClass>> classes; // by upper-case name
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> z_order; // front first
    std::map<DWORD, std::unique_ptr<ThreadQueue>> queues;
    uintptr_t next_handle = 0x1000;
    WORD next_atom = 0xC000;
    UINT_PTR next_timer_id = 1;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND mouse_over = nullptr;
    POINT cursor{};
    KeyTable keys{};
    // The previous press, for double clicks.
    HWND click_window = nullptr;
    int click_button = 0;
    DWORD click_time = 0;
    POINT click_point{};
    bool click_valid = false;
};

// The process's state; lives until exit.
WindowState& window_state();

// Under the lock: the live window of a handle, else null.
Window* find_window(WindowState& state, HWND handle);
// Under the lock: the calling thread's queue, made on first use.
ThreadQueue& queue_of(WindowState& state, DWORD thread);
// Under the lock: queues a message on the window's thread (or the given
// thread for thread messages) and wakes it.
void queue_message(WindowState& state, DWORD thread, const MSG& msg, bool front = false,
                   std::shared_ptr<const KeyTable> keys = nullptr);

// The outer and the client rectangle in screen coordinates. Under the lock.
RECT window_rect_on_screen(const Window& window);
RECT client_rect_on_screen(const Window& window);
// Under the lock: the top-level window a window belongs to (itself when it
// is one), and the deepest visible, enabled child of a top-level window
// under a screen point (the window itself when no child is there).
Window* root_of(WindowState& state, Window* window);
HWND child_at(WindowState& state, HWND top, POINT screen);

// The predefined control classes (controls.cpp); made once, without the lock.
void register_control_classes();
// SendMessageA: the text-bearing messages converted between the ANSI code
// page and the windows' wide texts (controls_text.cpp). Without the lock.
LRESULT send_narrow(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Paints the calling thread's top-level windows that hold controls into
// their SDL windows when something changed (controls_paint.cpp). Without the lock.
void paint_control_windows();
// The frame widths that the style adds around the client area.
RECT frame_of(DWORD style, DWORD ex_style);

// Calls the window's procedure, without the lock held.
LRESULT send_to(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Under the lock: puts the window in front of the others of its layer.
void raise_in_z_order(WindowState& state, HWND window);

// Activation and focus; without the lock held (they send messages).
void activate_window(HWND window);
void set_focus_window(HWND window);

// Hover timing for the calling thread's windows: queues the WM_MOUSEHOVER
// that are due. Under the lock.
void check_hover(WindowState& state, DWORD thread, DWORD now);
// The MK_ flags of the key table. Under the lock.
WPARAM mouse_key_flags(const WindowState& state);

// The number of a name registered in this process, 0 when it is not.
UINT registered_number(const std::wstring& name);

// Broadcasts across the program's processes (broadcast.cpp). Without the lock.
void listen_for_broadcasts();
void broadcast_to_other_processes(UINT message, WPARAM wparam, LPARAM lparam);
// Takes what arrived, looking at the socket only when a wait saw it readable
// or the last look is 20 ms ago.
void receive_broadcasts();
// The socket a wait may watch (-1 without one), and what the wait tells when
// it saw the socket readable.
int broadcast_listener();
void note_broadcast_readable();
// Posts to every top-level window of this process. Without the lock.
void post_to_every_window(UINT message, WPARAM wparam, LPARAM lparam);

// The SDL side (sdl_video.cpp). Calls under the lock are marked.
bool video_available();
// True without video or with a driver that shows nothing (dummy, offscreen).
bool video_is_headless();
// Turns SDL's pending events into input, on the video thread only; without the lock.
void pump_video_events();
// True on the video thread with a display: there wait_for_video_event can wait.
bool video_waits_here();
// Waits up to `milliseconds` for an SDL event (left queued for the pump) or
// a wake_video_thread; without the lock.
void wait_for_video_event(DWORD milliseconds);
// Ends a wait_for_video_event from any thread (an event the pump ignores).
void wake_video_thread();
// Makes, updates or drops the SDL mirror of a window. Under the lock.
void mirror_window(WindowState& state, Window& window);
void drop_mirror(Window& window);
// Copies 0x00RRGGBB pixels (rows top first) into an SDL window's surface
// and shows them. Without the lock.
bool sdl_window_pixels(void* sdl_window, const uint32_t* pixels, int width, int height);
// Moves the real pointer (screen coordinates) where there is a display.
void warp_pointer(int x, int y);
// The first display's bounds and usable bounds.
RECT screen_rect();
RECT work_area();
// Shows a message box through SDL (message_box.cpp); -1 when headless or
// when SDL cannot show it. Installed as the core's presenter by sdl_video.cpp.
int present_message_box(const std::wstring& text, const std::wstring& caption, UINT type);

} // namespace platform
