#include "message_box.h"
#include "x_connection.h"
#include "window_state.h"

#include "win/input.h"
#include "win/messages.h"
#include "win/sync.h"
#include "win/text.h"

#include <SDL.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

namespace platform {
namespace {

std::atomic<int> video_status{0}; // 0 not tried, 1 available, -1 failed
std::atomic<DWORD> video_thread{0};
std::mutex video_init_lock;

// Under the x11 driver the video thread waits on the display's connection
// itself, with an eventfd beside it that other threads' posts write: SDL's
// own wait reads the connection twice a call (before and after it waits),
// and only an SDL event pushed into its queue could end it. Both are set
// once, when the video thread makes its first window; -1 under any other
// driver, which keeps SDL's wait.
std::atomic<int> x_connection{-1};
std::atomic<int> wake_event{-1};
// The connection was read to its end and nothing arrived since: a pump (on
// the video thread) may then skip reading it again, once. Set by a pump
// and by a wait that ended without the connection becoming readable;
// video thread only.
bool connection_read = false;
// SDL's pump reads the connection four times to find it empty; a poll finds
// that in one call. The pump still runs at least this often, for its other
// chores (a signal's quit, focus changes it holds back). Video thread only.
constexpr Uint32 pump_interval_ms = 50;
Uint32 last_pump_ms = 0;

bool connection_readable()
{
    pollfd fd = {x_connection.load(), POLLIN, 0};
    // An error or a hang-up is SDL's to find: it counts as readable.
    return ::poll(&fd, 1, 0) != 0;
}

// Every program that has windows links this file, so its message boxes are
// shown to the user from the start, before any window exists.
[[maybe_unused]] const bool message_boxes_shown = (set_message_box_presenter(&present_message_box), true);

// Ends the video thread's service of other threads' message boxes when it
// ends, so that none of them waits for it.
struct MessageBoxService
{
    ~MessageBoxService() { message_box_thread_stopped(); }
};

// On the video thread, once it is known: boxes other threads raise are shown
// by its pump from now on (with a display; headless they are logged where
// they are raised).
void serve_message_boxes_here()
{
    if (video_is_headless())
        return;
    thread_local MessageBoxService service;
    (void)service;
    set_message_box_thread(GetCurrentThreadId());
}

UINT vk_from_scancode(SDL_Scancode code)
{
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return '1' + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return VK_F1 + (code - SDL_SCANCODE_F1);
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + (code - SDL_SCANCODE_KP_1);
    switch (code) {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_KP_0:
        return VK_NUMPAD0;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_PERIOD:
        return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    case SDL_SCANCODE_LCTRL:
        return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL:
        return VK_RCONTROL;
    case SDL_SCANCODE_LSHIFT:
        return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
        return VK_RSHIFT;
    case SDL_SCANCODE_LALT:
        return VK_LMENU;
    case SDL_SCANCODE_RALT:
        return VK_RMENU;
    case SDL_SCANCODE_LGUI:
        return VK_LWIN;
    case SDL_SCANCODE_RGUI:
        return VK_RWIN;
    default:
        return 0;
    }
}

HWND window_of(Uint32 id)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    for (auto& entry : state.windows)
        if (entry.second->sdl && SDL_GetWindowID(entry.second->sdl) == id)
            return entry.first;
    return nullptr;
}

// The windows that have an SDL window of their own (the top-level ones).
std::vector<HWND> sdl_backed_windows()
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    std::vector<HWND> out;
    for (auto& entry : state.windows)
        if (entry.second->sdl)
            out.push_back(entry.first);
    return out;
}

// The window manager moved or sized a window: our rectangle follows, and the
// window hears of it as it would of its own SetWindowPos.
void follow_geometry(HWND handle, int x, int y, bool moved)
{
    RECT before{}, after{};
    {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        Window* w = find_window(state, handle);
        if (!w || w->minimized)
            return;
        before = client_rect_on_screen(*w);
        if (moved) {
            int dx = x - before.left, dy = y - before.top;
            w->rect = RECT{w->rect.left + dx, w->rect.top + dy, w->rect.right + dx, w->rect.bottom + dy};
        } else {
            w->rect.right += x - (before.right - before.left);
            w->rect.bottom += y - (before.bottom - before.top);
        }
        after = client_rect_on_screen(*w);
    }
    if (after.right - after.left != before.right - before.left ||
        after.bottom - after.top != before.bottom - before.top)
        send_to(handle, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(after.right - after.left, after.bottom - after.top));
    if (after.left != before.left || after.top != before.top)
        send_to(handle, WM_MOVE, 0, MAKELPARAM(after.left, after.top));
}

void translate(const SDL_Event& event)
{
    using Kind = InputEvent::Kind;
    InputEvent e;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        e.kind = Kind::mouse_move;
        e.window = window_of(event.motion.windowID);
        e.x = event.motion.x;
        e.y = event.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT &&
            event.button.button != SDL_BUTTON_MIDDLE)
            return;
        e.kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::button_down : Kind::button_up;
        e.window = window_of(event.button.windowID);
        e.x = event.button.x;
        e.y = event.button.y;
        e.button = event.button.button == SDL_BUTTON_LEFT    ? 1
                   : event.button.button == SDL_BUTTON_RIGHT ? 2
                                                             : 3;
        break;
    case SDL_MOUSEWHEEL: {
        e.kind = Kind::wheel;
        e.window = window_of(event.wheel.windowID);
        float notches = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        e.wheel_delta = static_cast<int>(notches * 120.0f + (notches < 0 ? -0.5f : 0.5f));
        if (e.wheel_delta == 0)
            return;
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        e.kind = event.type == SDL_KEYDOWN ? Kind::key_down : Kind::key_up;
        e.key = vk_from_scancode(event.key.keysym.scancode);
        if (!e.key)
            return;
        break;
    case SDL_TEXTINPUT:
        e.kind = Kind::text;
        e.text = utf8_to_wide(event.text.text);
        break;
    case SDL_WINDOWEVENT: {
        HWND window = window_of(event.window.windowID);
        if (!window)
            return;
        e.window = window;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            e.kind = Kind::focus_gained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            e.kind = Kind::focus_lost;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            e.kind = Kind::mouse_left;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            e.kind = Kind::close;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            e.kind = Kind::minimized;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            e.kind = Kind::restored;
            break;
        case SDL_WINDOWEVENT_MOVED:
            follow_geometry(window, event.window.data1, event.window.data2, true);
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            follow_geometry(window, event.window.data1, event.window.data2, false);
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            InvalidateRect(window, nullptr, FALSE);
            return;
        default:
            return;
        }
        if (e.kind == Kind::minimized && IsIconic(window))
            return;
        if (e.kind == Kind::restored && !IsIconic(window))
            return;
        break;
    }
    case SDL_QUIT:
        // SDL turns SIGINT and SIGTERM into this: every window is asked to
        // close, as the window manager's close button would, so the program
        // ends through its own closing (a running game is saved).
        for (HWND window : sdl_backed_windows()) {
            InputEvent close;
            close.kind = Kind::close;
            close.window = window;
            inject_input(close);
        }
        return;
    default:
        return;
    }
    inject_input(e);
}

} // namespace

bool video_available()
{
    int status = video_status.load();
    if (status)
        return status > 0;
    std::lock_guard<std::mutex> guard(video_init_lock);
    if (video_status.load())
        return video_status.load() > 0;
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Closing the last window would otherwise bring SDL_QUIT after the
    // window's own close event: two closes, the game asked twice whether it
    // may close and saved twice. SDL_QUIT is left to the signals.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The frames are drawn in memory and copied to the window's surface.
    // SDL would otherwise present that surface as an OpenGL texture, which,
    // where OpenGL is rasterised in software (no graphics card, a virtual
    // display), costs more processor time than drawing the frame did. The
    // environment variable of the same name still decides when it is set.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    video_status = ok ? 1 : -1;
    return ok;
}

bool video_is_headless()
{
    if (!video_available())
        return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0;
}

bool display_available()
{
    return !video_is_headless();
}

void pump_video_events()
{
    if (video_status.load() <= 0 || video_thread.load() != GetCurrentThreadId())
        return;
    // One look at the display a call: polling would look again for each
    // event taken, and once more to find the queue empty (a read of the
    // display's connection each time, a thousand passes a second).
    // Right after the connection was read (a pump, or a wait that saw
    // nothing arrive), the next look reads only what SDL already queued,
    // unless Xlib took events off the connection meanwhile (while a frame
    // was presented): a timer's wake and the peeks after it read the
    // display once, not four times. Any other look runs SDL's pump when
    // Xlib holds events, the connection is readable, or the last pump is
    // pump_interval_ms ago, so its other chores (a signal's quit, focus
    // changes) still run.
    const Uint32 now = SDL_GetTicks();
    const bool x11 = x_connection.load() >= 0;
    if (x11 && connection_read && !x_events_held()) {
        connection_read = false;
    } else if (x11 && now - last_pump_ms < pump_interval_ms && !x_events_held() && !connection_readable()) {
        // Nothing arrived, and SDL's other chores ran a moment ago.
    } else {
        SDL_PumpEvents();
        last_pump_ms = now;
        connection_read = x11;
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        translate(event);
}

bool video_waits_here()
{
    return video_status.load() > 0 && video_thread.load() == GetCurrentThreadId() && !video_is_headless();
}

void wait_for_video_event(DWORD milliseconds)
{
    const int timeout = milliseconds > INT_MAX ? INT_MAX : int(milliseconds);
    const int connection = x_connection.load();
    if (connection < 0) {
        // SDL waits on the display's connection (a wake_video_thread's
        // event ends it too) and, with no event argument, leaves what
        // arrived queued.
        SDL_WaitEventTimeout(nullptr, timeout);
        return;
    }
    // Sending what Xlib buffered also reads what arrived; what Xlib or SDL
    // then hold would never make the connection readable: the pump takes
    // it at once.
    x_flush();
    if (x_events_held() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        connection_read = false;
        return;
    }
    // A broadcast from another process ends the wait too (a negative
    // descriptor, without a listener, is left out by poll).
    pollfd fds[3] = {
        {connection, POLLIN, 0}, {wake_event.load(), POLLIN, 0}, {broadcast_listener(), POLLIN, 0}};
    const int ready = ::poll(fds, 3, timeout);
    if (ready > 0 && (fds[1].revents & POLLIN)) {
        eventfd_t count = 0;
        eventfd_read(fds[1].fd, &count);
    }
    if (ready > 0 && (fds[2].revents & POLLIN))
        note_broadcast_readable();
    // Nothing was left to read when the wait began, so a wait that ends
    // with nothing to read (its time up, or a post) counts as a read of
    // the connection. A signal's interruption leaves SDL's quit to the pump.
    connection_read = ready >= 0 && !(fds[0].revents & (POLLIN | POLLHUP | POLLERR));
}

void wake_video_thread()
{
    const int wake = wake_event.load();
    if (x_connection.load() >= 0 && wake >= 0) {
        eventfd_write(wake, 1);
        return;
    }
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

bool sdl_window_pixels(void* sdl_window, const uint32_t* pixels, int width, int height)
{
    auto* window = static_cast<SDL_Window*>(sdl_window);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || !pixels)
        return false;
    int w = std::min(width, surface->w), h = std::min(height, surface->h);
    if (w > 0 && h > 0) {
        if (SDL_LockSurface(surface) != 0)
            return false;
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, pixels, width * 4, surface->format->format,
                          surface->pixels, surface->pitch);
        SDL_UnlockSurface(surface);
    }
    return SDL_UpdateWindowSurface(window) == 0;
}

// Under the x11 driver, makes the video thread wait on the display's
// connection from now on; elsewhere (or without an eventfd) leaves SDL's
// wait in place.
static void wait_on_connection_of(SDL_Window* window)
{
    const int connection = x_connection_of(window);
    if (connection < 0)
        return;
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0)
        return;
    wake_event = wake;
    x_connection = connection;
}

void mirror_window(WindowState& state, Window& w)
{
    (void)state;
    if (w.parent || (!w.visible && !w.sdl && !w.sdl_wanted))
        return;
    if (!video_available())
        return;
    RECT c = client_rect_on_screen(w);
    int width = std::max<int>(c.right - c.left, 1), height = std::max<int>(c.bottom - c.top, 1);
    std::string title = wide_to_utf8(w.title);
    if (!w.sdl) {
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if ((w.style & WS_CAPTION) != WS_CAPTION)
            flags |= SDL_WINDOW_BORDERLESS;
        w.sdl = SDL_CreateWindow(title.c_str(), c.left, c.top, width, height, flags);
        if (!w.sdl)
            return;
        // SDL's events are read on the thread that made its first window,
        // which is the one that asks its queue for the window's messages.
        DWORD none = 0;
        if (video_thread.compare_exchange_strong(none, GetCurrentThreadId())) {
            serve_message_boxes_here();
            wait_on_connection_of(w.sdl);
        }
    } else {
        SDL_SetWindowTitle(w.sdl, title.c_str());
        SDL_SetWindowBordered(w.sdl, (w.style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
    }
    RECT screen = screen_rect();
    bool fullscreen = (w.style & WS_CAPTION) != WS_CAPTION && w.rect.left <= screen.left &&
                      w.rect.top <= screen.top && w.rect.right >= screen.right &&
                      w.rect.bottom >= screen.bottom;
    if (fullscreen != w.sdl_fullscreen) {
        SDL_SetWindowFullscreen(w.sdl, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        w.sdl_fullscreen = fullscreen;
    }
    if (!fullscreen) {
        SDL_SetWindowSize(w.sdl, width, height);
        SDL_SetWindowPosition(w.sdl, c.left, c.top);
    }
    Uint32 flags = SDL_GetWindowFlags(w.sdl);
    if (!w.visible) {
        if (flags & SDL_WINDOW_SHOWN)
            SDL_HideWindow(w.sdl);
        return;
    }
    if (!(flags & SDL_WINDOW_SHOWN))
        SDL_ShowWindow(w.sdl);
    if (w.minimized && !(flags & SDL_WINDOW_MINIMIZED))
        SDL_MinimizeWindow(w.sdl);
    else if (!w.minimized && (flags & SDL_WINDOW_MINIMIZED))
        SDL_RestoreWindow(w.sdl);
}

void drop_mirror(Window& w)
{
    if (w.sdl)
        SDL_DestroyWindow(w.sdl);
    w.sdl = nullptr;
}

void warp_pointer(int x, int y)
{
    if (!video_is_headless())
        SDL_WarpMouseGlobal(x, y);
}

RECT screen_rect()
{
    SDL_Rect r{0, 0, 1024, 768};
    if (video_available())
        SDL_GetDisplayBounds(0, &r);
    return RECT{r.x, r.y, r.x + r.w, r.y + r.h};
}

RECT work_area()
{
    SDL_Rect r{0, 0, 1024, 768};
    if (video_available() && SDL_GetDisplayUsableBounds(0, &r) != 0)
        SDL_GetDisplayBounds(0, &r);
    return RECT{r.x, r.y, r.x + r.w, r.y + r.h};
}

bool set_window_icon(HWND window, const uint32_t* pixels, int width, int height)
{
    if (!pixels || width < 1 || height < 1 || width > 256 || height > 256)
        return false;
    auto* sdl = static_cast<SDL_Window*>(sdl_window_of(window));
    if (!sdl)
        return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return false;
    SDL_SetWindowIcon(sdl, surface);
    SDL_FreeSurface(surface);
    return true;
}

void* sdl_window_of(HWND handle)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* w = find_window(state, handle);
    if (!w)
        return nullptr;
    if (!w->sdl) {
        w->sdl_wanted = true;
        mirror_window(state, *w);
    }
    return w->sdl;
}

} // namespace platform
