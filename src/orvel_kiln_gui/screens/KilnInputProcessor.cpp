/*
 * Turns raw mouse and key reports into events for the screen system and keeps the Input state
 * those events refer to. Presses, moves, wheel steps and characters are dispatched at once and
 * lost if stack commands are queued. Releases and key states go through must_defer instead: they
 * are either delivered directly or appended to deferred_. flush_deferred later empties that queue
 * in arrival order through the same deliver function.
 */
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"

#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "properties/KilnVisualHoldersManager.h"

namespace orvel::kiln {
namespace {

bool tool_active()
{
    return visual_holders_manager_active();
}

} // namespace

KilnInputProcessor::KilnInputProcessor(ScreenSystem& system) : system_(system) {}

bool KilnInputProcessor::must_defer() const
{
    // A release also waits behind older waiting reports, even with no command queued, so it cannot
    // overtake them. During a flush that second condition is off, and queued commands alone cause
    // a wait.
    return system_.commands_pending() || (!deferred_.empty() && !flushing_);
}

void KilnInputProcessor::mouse_moved(int x, int y)
{
    if (tool_active())
        return;
    const orvel::math::Point2<int> old = input_.cursor_position();
    // The state changes before the dispatch, so handlers read the new position from Input and the
    // step from the event. A move from (100, 50) to (104, 47) carries (4, -3). The position is
    // kept even when dispatch refuses the event.
    input_.set_cursor_position(x, y);
    {
        PositionEvent event(input_, {x - old.x, y - old.y});
        system_.dispatch(event);
    }
    system_.on_cursor_moved(x, y);
}

void KilnInputProcessor::mouse_pressed(int, int, int click_code)
{
    if (tool_active())
        return;
    switch (click_code) {
    case 1: {
        SelectPressEvent event(input_);
        system_.dispatch(event);
        break;
    }
    case 2: {
        // The second press of a double click opens rather than presses
        // again: a shop's item button must not buy twice, nor buy what
        // moved under the pointer after the first press. A control that
        // counts every click (a check box) takes the open event as one.
        OpenEventA open(input_);
        system_.dispatch(open);
        break;
    }
    case 3: {
        MiddlePressEvent event(input_);
        system_.dispatch(event);
        break;
    }
    case -1: {
        ContextPressEvent event(input_);
        system_.dispatch(event);
        break;
    }
    case -2: {
        {
            // If a handler of the press queues a stack command, the open event that follows is
            // refused by dispatch and not kept.
            ContextPressEvent press(input_);
            system_.dispatch(press);
        }
        ContextOpenEvent open(input_);
        system_.dispatch(open);
        break;
    }
    default:
        break;
    }
}

void KilnInputProcessor::mouse_released(int, int, int click_code)
{
    if (tool_active())
        return;
    Deferred kind;
    switch (click_code) {
    case 1:
        kind = Deferred::select_release;
        break;
    case -1:
        kind = Deferred::context_release;
        break;
    case 3:
        kind = Deferred::middle_release;
        break;
    default:
        return;
    }
    const DeferredReport report{kind, 0};
    if (must_defer())
        deferred_.push_back(report);
    else
        deliver(report);
}

void KilnInputProcessor::wheel(int steps)
{
    if (tool_active())
        return;
    WheelEvent event(input_, steps * 120);
    system_.dispatch(event);
}

void KilnInputProcessor::mouse_hover(int x, int y)
{
    if (tool_active())
        return;
    system_.on_cursor_hover(x, y);
}

void KilnInputProcessor::mouse_left_window()
{
    if (tool_active())
        return;
    // The point (-1, -1) lies outside the client area and serves the leave test alone; the cursor
    // position in Input stays as it was.
    system_.on_cursor_moved(-1, -1);
}

void KilnInputProcessor::hover_track()
{
    system_.track_hover();
}

void KilnInputProcessor::key_released(int key)
{
    if (tool_active())
        return;
    const DeferredReport report{Deferred::key_release, key};
    if (must_defer())
        deferred_.push_back(report);
    else
        deliver(report);
}

void KilnInputProcessor::key_pressed(int key)
{
    if (tool_active())
        return;
    if (must_defer()) {
        // The press reaches no control, but the key is down once the
        // releases before it have been delivered.
        deferred_.push_back({Deferred::key_state_down, key});
        return;
    }
    {
        // The event goes out before the key is marked, so a handler that finds key_pressed(key)
        // already true is seeing a repeat, not a first press.
        KeyPressEvent event(input_, key);
        system_.dispatch(event);
    }
    input_.set_key(key, true);
}

void KilnInputProcessor::character(wchar_t code)
{
    if (tool_active())
        return;
    CharEvent event(input_, int(code));
    system_.dispatch(event);
}

void KilnInputProcessor::deliver(const DeferredReport& report)
{
    switch (report.kind) {
    case Deferred::select_release: {
        SelectReleaseEvent event(input_);
        system_.dispatch(event);
        break;
    }
    case Deferred::context_release: {
        ContextReleaseEvent event(input_);
        system_.dispatch(event);
        break;
    }
    case Deferred::middle_release: {
        MiddleReleaseEvent event(input_);
        system_.dispatch(event);
        break;
    }
    case Deferred::key_release: {
        {
            // Handlers of the release still see the key as held; it is cleared after they have
            // run.
            KeyReleaseEvent event(input_, report.key);
            system_.dispatch(event);
        }
        input_.set_key(report.key, false);
        break;
    }
    case Deferred::key_state_down:
        input_.set_key(report.key, true);
        break;
    }
}

void KilnInputProcessor::flush_deferred()
{
    // A handler called from the loop may lead back here. The inner call returns and leaves the
    // queue to the outer loop.
    if (flushing_)
        return;
    flushing_ = true;
    // Commands are tested again before each report. If three reports wait and the second one's
    // handler queues a command, the third stays for the next flush.
    while (!deferred_.empty() && !system_.commands_pending()) {
        // The report is copied and removed before delivery, because handlers may add to the queue
        // and a nested look at it must not find this report again.
        const DeferredReport report = deferred_.front();
        deferred_.pop_front();
        deliver(report);
    }
    flushing_ = false;
}

} // namespace orvel::kiln
