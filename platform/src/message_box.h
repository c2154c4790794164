#pragma once
// Message boxes are answered here in the core; the window layer, when the
// program links it, installs the presenter that shows them to a user. Without
// one (a program with no windows) a box is logged and takes its default.

#include "win/types.h"

#include <chrono>
#include <string>
#include <vector>

namespace platform {

struct MessageBoxButton
{
    int id;
    const char* text;
};

// The buttons of a box of this type, in order; one at least.
std::vector<MessageBoxButton> message_box_buttons(UINT type);
// The answer of the default button.
int message_box_default(UINT type, const std::vector<MessageBoxButton>& buttons);

// Shows the box and answers the button chosen; -1 when it could not be shown
// (no display), for which the box is logged and takes its default. Setting
// one returns the previous.
using MessageBoxPresenter = int (*)(const std::wstring& text, const std::wstring& caption, UINT type);
MessageBoxPresenter set_message_box_presenter(MessageBoxPresenter presenter);

// A box must be shown by the thread that pumps the windows' events, yet
// loader threads raise boxes too. While a main thread is set, a box that
// another thread asks the presenter for is handed to it: queued, and shown
// when the main thread's pump calls serve_message_boxes; the asking thread
// waits for the answer, as MessageBox blocks its caller (a report raised
// just before a thread gives up is so seen before it goes on). Without a
// main thread the box is presented on the asking thread, as before (a
// program without windows, or one that made none yet).
//
// So that a loader never waits forever on a main thread that is joining it:
// - once the main thread stops pumping (message_box_thread_stopped: it took
//   WM_QUIT or ended), boxes from other threads are logged with their
//   default answer, and those still queued are logged and answered so;
// - a box the main thread has not taken within the hand-off wait is taken
//   back, logged and answered with its default.
// Setting a thread (0 for none) clears a previous stop; the stop is called
// on the main thread (elsewhere it does nothing).
void set_message_box_thread(DWORD thread);
void message_box_thread_stopped();
// On the main thread: shows the boxes handed to it, in order. Elsewhere it
// does nothing.
void serve_message_boxes();
// The hand-off wait (5 s unless changed); returns the previous one.
std::chrono::milliseconds set_message_box_handoff_wait(std::chrono::milliseconds wait);

} // namespace platform
