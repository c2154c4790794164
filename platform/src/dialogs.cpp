/*
 * Answers message boxes through a chooser callback, a presenter that shows them, or the default
 * button, logging those that no presenter answered. A chooser takes precedence over the presenter.
 * Once a main thread is set, boxes raised on other threads are queued for it, and the raising
 * thread waits until serve_message_boxes answers, the main thread stops, or the wait runs out. The
 * main thread therefore has to call serve_message_boxes regularly, and message_box_thread_stopped
 * before it stops doing so.
 */
#include "message_box.h"

#include "win/dialogs.h"
#include "win/log_hook.h"
#include "win/sync.h"
#include "win/text.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Chooser
{
    std::mutex lock;
    platform::MessageBoxChooser chooser;
};

Chooser& chooser_state()
{
    // Never deleted, so a thread that raises a box during process exit still finds a live mutex;
    // hand_off does the same.
    static Chooser* c = new Chooser;
    return *c;
}

// Constant-initialised, so a presenter installed by another library's static
// initialiser is never overwritten.
std::atomic<platform::MessageBoxPresenter> presenter{nullptr};

void log_box(const std::wstring& text, const std::wstring& caption)
{
    platform::log_line("Message box \"" + platform::wide_to_utf8(caption) +
                       "\": " + platform::wide_to_utf8(text));
}

// A box another thread handed to the main thread.
struct HandedBox
{
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
    int fallback = IDOK;
    bool taken = false; // the main thread is showing it
    bool done = false;
    int answer = 0;
};

// The lock also guards the taken, done and answer fields of a queued box. Its text, caption and
// type do not change after queuing, so they are read without it.
struct HandOff
{
    std::mutex lock;
    std::condition_variable answered;
    DWORD main = 0;
    bool stopped = false;
    std::deque<std::shared_ptr<HandedBox>> queue;
    std::chrono::milliseconds wait{5000};
};

HandOff& hand_off()
{
    static HandOff* h = new HandOff;
    return *h;
}

// True when the box went to the main thread (or was logged because that
// thread stopped); answer is then the caller's.
bool hand_to_main_thread(const std::wstring& text, const std::wstring& caption, UINT type, int fallback,
                         int& answer)
{
    HandOff& h = hand_off();
    std::unique_lock<std::mutex> guard(h.lock);
    // With no main thread set, or when already on it, the caller shows the box itself; the main
    // thread would otherwise wait for itself.
    if (!h.main || h.main == GetCurrentThreadId())
        return false;
    answer = fallback;
    if (h.stopped) {
        guard.unlock();
        log_box(text, caption);
        return true;
    }
    auto box = std::make_shared<HandedBox>();
    box->text = text;
    box->caption = caption;
    box->type = type;
    box->fallback = fallback;
    h.queue.push_back(box);
    // Fixed before the loop, so wake-ups meant for other boxes do not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + h.wait;
    while (!box->done) {
        // Once the box is on screen the wait has no limit, since the user may take any time to
        // answer.
        if (box->taken) {
            h.answered.wait(guard);
            continue;
        }
        if (h.answered.wait_until(guard, deadline) == std::cv_status::timeout && !box->taken && !box->done) {
            // The main thread is not pumping (busy, or waiting for this very
            // thread): take the box back rather than wait forever.
            for (auto it = h.queue.begin(); it != h.queue.end(); ++it)
                if (*it == box) {
                    h.queue.erase(it);
                    break;
                }
            guard.unlock();
            log_box(text, caption);
            return true;
        }
    }
    // Nothing is logged here: whoever set done has dealt with that.
    answer = box->answer;
    return true;
}

int show_box(const std::wstring& text, const std::wstring& caption, UINT type)
{
    const std::vector<platform::MessageBoxButton> buttons = platform::message_box_buttons(type);
    const int fallback = platform::message_box_default(type, buttons);
    platform::MessageBoxChooser chooser;
    {
        Chooser& c = chooser_state();
        std::lock_guard<std::mutex> guard(c.lock);
        // Copied so that the chooser runs without the lock and may itself raise a box or replace
        // the chooser.
        chooser = c.chooser;
    }
    const platform::MessageBoxPresenter show = presenter.load();
    if (!chooser && show) {
        int answer = fallback;
        if (hand_to_main_thread(text, caption, type, fallback, answer))
            return answer;
        answer = show(text, caption, type);
        // The presenter returns -1 when it could not show the box; the default answer is then used
        // and the box logged.
        if (answer != -1)
            return answer;
    }
    const int answer = chooser ? chooser(text, caption, type) : fallback;
    log_box(text, caption);
    return answer;
}

std::wstring widen(LPCSTR text)
{
    return text ? platform::utf8_to_wide(platform::ansi_to_utf8(text)) : std::wstring();
}

} // namespace

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return show_box(text ? text : L"", caption ? caption : L"Error", type);
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    return show_box(widen(text), caption ? widen(caption) : L"Error", type);
}

namespace platform {

std::vector<MessageBoxButton> message_box_buttons(UINT type)
{
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

int message_box_default(UINT type, const std::vector<MessageBoxButton>& buttons)
{
    // A default button beyond the last falls back to the first: MB_YESNO with MB_DEFBUTTON3 gives
    // index 2 of 2 buttons, so IDYES. The list must not be empty.
    size_t index = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    return buttons[index < buttons.size() ? index : 0].id;
}

MessageBoxPresenter set_message_box_presenter(MessageBoxPresenter show)
{
    return presenter.exchange(show);
}

MessageBoxChooser set_message_box_chooser(MessageBoxChooser chooser)
{
    Chooser& c = chooser_state();
    std::lock_guard<std::mutex> guard(c.lock);
    std::swap(c.chooser, chooser);
    return chooser;
}

// Passing 0 turns the hand-off off, and setting a thread again clears an earlier stop.
void set_message_box_thread(DWORD thread)
{
    HandOff& h = hand_off();
    std::lock_guard<std::mutex> guard(h.lock);
    h.main = thread;
    h.stopped = false;
}

// Has an effect only on the main thread. Waiting boxes get their default answers, and later ones
// are logged without queuing.
void message_box_thread_stopped()
{
    HandOff& h = hand_off();
    std::deque<std::shared_ptr<HandedBox>> left;
    {
        std::lock_guard<std::mutex> guard(h.lock);
        if (!h.main || h.main != GetCurrentThreadId())
            return;
        h.stopped = true;
        left.swap(h.queue);
        for (const auto& box : left) {
            box->answer = box->fallback;
            box->done = true;
        }
    }
    h.answered.notify_all();
    for (const auto& box : left)
        log_box(box->text, box->caption);
}

void serve_message_boxes()
{
    HandOff& h = hand_off();
    for (;;) {
        std::shared_ptr<HandedBox> box;
        {
            std::lock_guard<std::mutex> guard(h.lock);
            if (h.main != GetCurrentThreadId() || h.queue.empty())
                return;
            box = h.queue.front();
            h.queue.pop_front();
            // Set in the same locked step that removes the box from the queue, so a waiter whose
            // time runs out cannot take it back.
            box->taken = true;
        }
        int answer = -1;
        // Shown without the lock, so other threads can queue boxes meanwhile.
        if (const MessageBoxPresenter show = presenter.load())
            answer = show(box->text, box->caption, box->type);
        if (answer == -1) {
            log_box(box->text, box->caption);
            answer = box->fallback;
        }
        {
            std::lock_guard<std::mutex> guard(h.lock);
            box->answer = answer;
            box->done = true;
        }
        h.answered.notify_all();
    }
}

// Applies to boxes handed over from now on; returns the previous wait.
std::chrono::milliseconds set_message_box_handoff_wait(std::chrono::milliseconds wait)
{
    HandOff& h = hand_off();
    std::lock_guard<std::mutex> guard(h.lock);
    std::swap(h.wait, wait);
    return wait;
}

} // namespace platform
