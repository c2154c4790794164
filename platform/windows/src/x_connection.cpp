/*
 * Finds the Xlib display behind an SDL window and keeps it in one atomic, so that the event check
 * and the flush work without a window.
 */
#include "x_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<Display*> x_display{nullptr};

} // namespace

int x_connection_of(void* sdl_window)
{
    SDL_SysWMinfo info;
    // SDL rejects the query unless the version is filled in first.
    SDL_VERSION(&info.version);
    if (!sdl_window || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdl_window), &info) ||
        info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return -1;
    x_display = info.info.x11.display;
    return ConnectionNumber(info.info.x11.display);
}

bool x_events_held()
{
    Display* display = x_display.load();
    // QueuedAlready counts without reading the connection or flushing it.
    return display && XEventsQueued(display, QueuedAlready) != 0;
}

void x_flush()
{
    if (Display* display = x_display.load())
        XFlush(display);
}

} // namespace platform
