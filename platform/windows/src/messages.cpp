/*
 * Gives each thread a Win32-style message queue on top of SDL and a standard mutex. Posts go into
 * the queue of the thread that owns the window, while WM_PAINT, WM_TIMER and WM_QUIT are made on
 * demand from flags and timer lists when a peek looks for them. Getting, peeking and waiting share
 * one path: take in outside events, then search under the lock; the blocking calls repeat it with
 * short sleeps between. Queues, windows and timers live in one shared state behind one
 * non-recursive lock, which is not held while a message is sent to a window.
 */
#include "message_box.h"
#include "window_state.h"

#include "win/errors.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/sync.h"
#include "win/text.h"
#include "win/time.h"

#include <algorithm>
#include <chrono>
#include <cwctype>

namespace platform {

// Makes the queue on first use, so asking for an unknown thread id adds an entry; a caller that
// must refuse unknown threads has to check the map first. The caller holds the lock.
ThreadQueue& queue_of(WindowState& state, DWORD thread)
{
    auto& queue = state.queues[thread];
    if (!queue)
        queue = std::make_unique<ThreadQueue>();
    return *queue;
}

// The caller holds the lock. `keys`, when given, is the key table that becomes the queue's own
// once this message is removed, so key state moves in step with the messages read rather than
// ahead of them.
void queue_message(WindowState& state, DWORD thread, const MSG& msg, bool front,
                   std::shared_ptr<const KeyTable> keys)
{
    ThreadQueue& queue = queue_of(state, thread);
    if (front)
        queue.messages.push_front(QueuedMessage{msg, std::move(keys)});
    else
        queue.messages.push_back(QueuedMessage{msg, std::move(keys)});
    queue.wake.notify_all();
    // A thread waiting inside SDL does not hear the condition variable, so it needs an event
    // instead. Clearing the flag first means a run of posts pushes one wake event, not one each.
    if (queue.waiting_on_video) {
        queue.waiting_on_video = false;
        wake_video_thread();
    }
}

} // namespace platform

using namespace platform;

namespace {

// The window filter value that selects messages belonging to the thread itself, those with a null
// window.
const HWND thread_only = reinterpret_cast<HWND>(-1);

bool matches(const MSG& msg, HWND window, UINT min, UINT max)
{
    // A null filter lets messages of all windows and of the thread through; a real handle must
    // match exactly.
    if (window == thread_only ? msg.hwnd != nullptr : (window && msg.hwnd != window))
        return false;
    // Zero for both bounds means no filter, not a range holding just message 0.
    if (min == 0 && max == 0)
        return true;
    return msg.message >= min && msg.message <= max;
}

bool in_range(UINT message, UINT min, UINT max)
{
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

// Stamps the message with the time and cursor position of its making, which for a post is the
// moment of posting, not of reading. It reads the shared cursor, so the caller holds the lock.
MSG make_msg(HWND window, UINT message, WPARAM wparam, LPARAM lparam, const WindowState& state)
{
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    msg.time = timeGetTime();
    msg.pt = state.cursor;
    return msg;
}

// Looks for a message as PeekMessage orders them, due timers only with
// `timers`; under the lock.
bool find_message(WindowState& state, DWORD thread, MSG& out, HWND window, UINT min, UINT max, bool remove,
                  bool timers = true)
{
    ThreadQueue& queue = queue_of(state, thread);
    DWORD now = timeGetTime();
    check_hover(state, thread, now);
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (matches(it->msg, window, min, max)) {
            out = it->msg;
            if (remove) {
                // The key table is copied out before the erase below, which destroys the queued
                // entry and the iterator to it.
                if (it->keys) {
                    queue.keys = *it->keys;
                    queue.keys_synced = true;
                }
                queue.messages.erase(it);
            }
            return true;
        }
    }
    if (in_range(WM_PAINT, min, max) && window != thread_only) {
        for (auto& entry : state.windows) {
            Window& w = *entry.second;
            // Painting is a flag on the window, so several invalidations before the next read give
            // one WM_PAINT. It is looked at after the posted messages, which therefore delay it.
            if (w.thread == thread && w.needs_paint && w.visible && !w.destroying &&
                (!window || window == w.handle)) {
                out = make_msg(w.handle, WM_PAINT, 0, 0, state);
                if (remove)
                    w.needs_paint = false;
                return true;
            }
        }
    }
    if (timers && in_range(WM_TIMER, min, max)) {
        for (Timer& timer : queue.timers) {
            if (window == thread_only ? timer.window != nullptr : (window && timer.window != window))
                continue;
            // The unsigned difference stays right when the millisecond clock wraps: last
            // 0xFFFFFFF0 and now 0x10 give 32.
            if (now - timer.last >= timer.elapse) {
                out = make_msg(timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.procedure),
                               state);
                // The next interval counts from the pickup, so missed ticks merge: a 50 ms timer
                // read after 170 ms gives one message and is next due 50 ms later.
                if (remove)
                    timer.last = now;
                return true;
            }
        }
    }
    // Quit comes last and waits until the queue is truly empty, including messages that the
    // caller's filter passed over, so posts made before quitting are not lost behind it.
    if (queue.quit && in_range(WM_QUIT, min, max) && queue.messages.empty()) {
        out = make_msg(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quit_code), 0, state);
        if (remove)
            queue.quit = false;
        return true;
    }
    return false;
}

BOOL peek(LPMSG msg, HWND window, UINT min, UINT max, UINT flags, bool timers = true)
{
    // These run before the lock is taken, since it cannot be taken twice by one thread, and before
    // the search, so that messages they post can be found by this same peek.
    pump_video_events();
    paint_control_windows();
    receive_broadcasts();
    serve_message_boxes();
    WindowState& state = window_state();
    std::unique_lock<std::mutex> guard(state.lock);
    DWORD thread = GetCurrentThreadId();
    MSG found{};
    if (!find_message(state, thread, found, window, min, max, (flags & PM_REMOVE) != 0, timers))
        return FALSE;
    if (found.message == WM_QUIT && (flags & PM_REMOVE)) {
        // The thread's pump ends here: if it showed other threads' message
        // boxes, they must no longer wait for it.
        guard.unlock();
        message_box_thread_stopped();
        guard.lock();
    }
    // The waiting calls pass null: they ask whether a message is there, not what it is.
    if (msg)
        *msg = found;
    ThreadQueue& queue = queue_of(state, thread);
    // Kept for GetMessageTime and GetMessagePos; a peek that leaves the message in place updates
    // them too.
    queue.last_time = found.time;
    queue.last_point = found.pt;
    return TRUE;
}

// Waits until a message may have arrived: a post, a timer or hover falling
// due, or (on the video thread) the next look at SDL's events.
void wait_for_message()
{
    WindowState& state = window_state();
    std::unique_lock<std::mutex> guard(state.lock);
    ThreadQueue& queue = queue_of(state, GetCurrentThreadId());
    if (!queue.messages.empty() || queue.quit)
        return;
    // Waiting releases the lock so others can post. The short limit brings the caller back to look
    // at timers and SDL events, which do not signal this condition; an early wake does no harm
    // because the callers peek again in a loop.
    queue.wake.wait_for(guard, std::chrono::milliseconds(5));
}

// The milliseconds until a timer (only with `timers`) or the hover of the
// thread falls due (0 when one is due), at most `most`; under the lock.
DWORD until_due(WindowState& state, const ThreadQueue& queue, DWORD thread, DWORD now, DWORD most, bool timers)
{
    // With a 100 ms timer last fired at 1000 and now 1030, 30 ms have passed and 70 are left; a
    // `most` of 50 would give 50.
    DWORD left = most;
    if (timers)
        for (const Timer& timer : queue.timers)
            left = std::min(left, now - timer.last >= timer.elapse ? 0 : timer.elapse - (now - timer.last));
    const Window* w = find_window(state, state.mouse_over);
    if (w && w->thread == thread && (w->track & TME_HOVER))
        left = std::min(left, now - w->hover_start >= w->hover_time ? 0 : w->hover_time - (now - w->hover_start));
    return left;
}

// Waits up to `milliseconds` (at most 100) for a message to be queued, a
// timer (only with `timers`) or hover to fall due or, on the video thread,
// SDL's next event.
void wait_for_message_or_input(DWORD milliseconds, bool timers)
{
    WindowState& state = window_state();
    const DWORD thread = GetCurrentThreadId();
    std::unique_lock<std::mutex> guard(state.lock);
    ThreadQueue& queue = queue_of(state, thread);
    if (!queue.messages.empty() || queue.quit)
        return;
    // Broadcasts and other threads' message boxes wake nothing: the wait
    // ends often enough for the peek after it to see them.
    constexpr DWORD longest = 100;
    // The smaller value also tames INFINITE, which is the largest DWORD and so becomes 100.
    const DWORD wait = until_due(state, queue, thread, timeGetTime(), std::min(milliseconds, longest), timers);
    if (wait == 0)
        return;
    if (!video_waits_here()) {
        queue.wake.wait_for(guard, std::chrono::milliseconds(wait));
        return;
    }
    // A post from here on pushes SDL an event that ends the wait.
    queue.waiting_on_video = true;
    // Posters need the lock to queue anything. The flag was set while it was still held, so a post
    // landing between this unlock and the wait already sees the flag and pushes its event.
    guard.unlock();
    wait_for_video_event(wait);
    guard.lock();
    // The wait may have ended by timeout or by ordinary input, with the flag still set; left so, a
    // later post would push a needless event.
    queue.waiting_on_video = false;
}

// Adds a timer or replaces the one with the same window and id, which restarts its interval. A
// window's timer goes to the queue of the thread owning the window, whichever thread calls.
UINT_PTR set_timer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    DWORD thread = GetCurrentThreadId();
    if (window) {
        Window* w = find_window(state, window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = w->thread;
    }
    ThreadQueue& queue = queue_of(state, thread);
    Timer timer;
    timer.window = window;
    timer.elapse = std::max<UINT>(elapse, USER_TIMER_MINIMUM);
    timer.procedure = procedure;
    timer.last = timeGetTime();
    for (Timer& existing : queue.timers) {
        // A timer with neither window nor id matches no existing one, so each such call makes a
        // new timer.
        if (existing.window == window && existing.id == id && (window || id)) {
            timer.id = id;
            existing = timer;
            return id;
        }
    }
    // Without a window, an id that matched nothing above is replaced by a fresh one from the
    // shared counter, so the caller must keep the returned value to kill the timer.
    timer.id = window ? id : state.next_timer_id++;
    queue.timers.push_back(timer);
    return window ? (id ? id : 1) : timer.id;
}

} // namespace

BOOL PeekMessageW(LPMSG msg, HWND window, UINT min, UINT max, UINT remove)
{
    return peek(msg, window, min, max, remove);
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT min, UINT max, UINT remove)
{
    return peek(msg, window, min, max, remove);
}

BOOL GetMessageW(LPMSG msg, HWND window, UINT min, UINT max)
{
    // Reads into a local so that WM_QUIT is recognised even when the caller passes a null `msg`.
    // The FALSE returned for WM_QUIT is what ends a usual message loop.
    MSG found{};
    while (!peek(&found, window, min, max, PM_REMOVE))
        wait_for_message();
    if (msg)
        *msg = found;
    return found.message != WM_QUIT;
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT min, UINT max)
{
    return GetMessageW(msg, window, min, max);
}

BOOL WaitMessage()
{
    // The message is left in place for the caller's next peek or get.
    while (!peek(nullptr, nullptr, 0, 0, PM_NOREMOVE))
        wait_for_message();
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* /*handles*/, BOOL /*wait_all*/, DWORD milliseconds,
                                DWORD wake_mask)
{
    // Waiting on handles is refused; only the message side of the call is served, and of
    // `wake_mask` only the timer bit is read.
    if (count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const bool timers = (wake_mask & QS_TIMER) != 0;
    const DWORD start = timeGetTime();
    for (;;) {
        // Peeking comes before the timeout check, so a timeout of 0 still looks once.
        if (peek(nullptr, nullptr, 0, 0, PM_NOREMOVE, timers))
            return WAIT_OBJECT_0;
        const DWORD elapsed = timeGetTime() - start;
        if (milliseconds != INFINITE && elapsed >= milliseconds)
            return WAIT_TIMEOUT;
        // Only the rest of the time is passed on: with nothing arriving, 250 ms is spent as waits
        // of about 100, 100 and 50.
        wait_for_message_or_input(milliseconds == INFINITE ? INFINITE : milliseconds - elapsed, timers);
    }
}

// Makes characters only for Backspace, Tab, Enter, Escape and Ctrl with a letter; other keys
// return FALSE and queue nothing.
BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    WPARAM key = msg->wParam;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt = msg->message == WM_SYSKEYDOWN;
    WPARAM character = 0;
    if (key == VK_BACK || key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)
        character = key;
    else if (ctrl && !alt && key >= 'A' && key <= 'Z')
        character = key - 'A' + 1;
    if (!character)
        return FALSE;
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    Window* w = find_window(state, msg->hwnd);
    if (!w)
        return FALSE;
    MSG out = *msg;
    out.message = alt ? WM_SYSCHAR : WM_CHAR;
    out.wParam = character;
    // Put at the front so the character is read right after its key press, ahead of input already
    // queued behind it.
    queue_message(state, w->thread, out, true);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    // For a timer with a callback, the search put the procedure in lParam; it is called directly
    // and the window procedure does not see the message.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    return send_to(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DispatchMessageA(const MSG* msg)
{
    return DispatchMessageW(msg);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    WindowState& state = window_state();
    std::unique_lock<std::mutex> guard(state.lock);
    // Without a window the message goes to the calling thread's own queue.
    if (!window) {
        queue_message(state, GetCurrentThreadId(), make_msg(nullptr, message, wparam, lparam, state));
        return TRUE;
    }
    if (window == HWND_BROADCAST) {
        for (auto& entry : state.windows)
            if (!entry.second->destroying && !entry.second->parent)
                queue_message(state, entry.second->thread,
                              make_msg(entry.first, message, wparam, lparam, state));
        // The windows of this process are served under the lock, which is then released so that
        // reaching other processes does not hold up threads here.
        guard.unlock();
        broadcast_to_other_processes(message, wparam, lparam);
        return TRUE;
    }
    Window* w = find_window(state, window);
    if (!w || w->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    queue_message(state, w->thread, make_msg(window, message, wparam, lparam, state));
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return PostMessageW(window, message, wparam, lparam);
}

BOOL PostThreadMessageW(DWORD thread, UINT message, WPARAM wparam, LPARAM lparam)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    // Checked first because queue_message would otherwise create a queue for a thread id that does
    // not exist.
    if (!state.queues.count(thread)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    queue_message(state, thread, make_msg(nullptr, message, wparam, lparam, state));
    return TRUE;
}

// Sends only within the calling thread; a window of another thread fails with ERROR_ACCESS_DENIED.
// The inner block ends the lock before sending, as a window procedure may well call back into
// functions here that take it.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    {
        WindowState& state = window_state();
        std::lock_guard<std::mutex> guard(state.lock);
        Window* w = find_window(state, window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    return send_to(window, message, wparam, lparam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return send_narrow(window, message, wparam, lparam);
}

// Only raises a flag on the calling thread's queue; the peek turns it into WM_QUIT once posted
// messages are used up.
void PostQuitMessage(int exit_code)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    ThreadQueue& queue = queue_of(state, GetCurrentThreadId());
    queue.quit = true;
    queue.quit_code = exit_code;
    queue.wake.notify_all();
}

LONG GetMessageTime()
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    return static_cast<LONG>(queue_of(state, GetCurrentThreadId()).last_time);
}

DWORD GetMessagePos()
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    POINT p = queue_of(state, GetCurrentThreadId()).last_point;
    // Packs x into the low word and y into the high, 16 bits each: (3, 2) gives 0x00020003.
    // Negative coordinates survive only if the reader sign-extends each half.
    return static_cast<DWORD>(MAKELONG(p.x, p.y));
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    return set_timer(window, id, elapse, procedure);
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    // All queues are searched because a window's timer sits with the window's thread, not the
    // caller's. Erasing the entry is enough to stop it, as ticks are made from this list when read
    // and not queued ahead.
    for (auto& entry : state.queues) {
        auto& timers = entry.second->timers;
        auto it = std::find_if(timers.begin(), timers.end(),
                               [&](const Timer& t) { return t.window == window && t.id == id; });
        if (it != timers.end()) {
            timers.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

namespace platform {

// Posts to the top-level windows of this process alone, skipping those being destroyed; unlike a
// post to HWND_BROADCAST, it passes nothing on to other processes.
void post_to_every_window(UINT message, WPARAM wparam, LPARAM lparam)
{
    WindowState& state = window_state();
    std::lock_guard<std::mutex> guard(state.lock);
    for (auto& entry : state.windows)
        if (!entry.second->destroying && !entry.second->parent)
            queue_message(state, entry.second->thread, make_msg(entry.first, message, wparam, lparam, state));
}

} // namespace platform
