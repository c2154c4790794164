#pragma once

// The X display's connection under SDL's x11 driver, apart from the rest of
// the window layer: Xlib's names (Window, None, Bool) clash with its own.

namespace platform {

// The connection's descriptor of the display `sdl_window` (an SDL_Window)
// is on, remembered for x_events_held and x_flush; -1 under any other driver.
int x_connection_of(void* sdl_window);
// True when Xlib holds events it already read off the connection (the
// connection itself then shows nothing to read). False before x_connection_of.
bool x_events_held();
// Sends what Xlib buffered for the display, so that nothing waits on a
// request not yet sent.
void x_flush();

} // namespace platform
