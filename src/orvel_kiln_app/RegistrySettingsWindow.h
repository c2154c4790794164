#pragma once
// Where the engine application keeps its main window's position while the
// developer property window is open: one position per aspect mode, as the
// default value "left; top" of a key below HKEY_CURRENT_USER.

#include "windows.h"

#include <string>

namespace orvel::kiln {

// Whether a game area of this size is not 4:3.
bool is_wide_screen(int width, int height);
// "Software\\Kestrel41\\CommonParam\\AppPos" with "\\widescreen" or "\\3x4".
std::string window_position_key(int width, int height);
// Nothing is written for a window placed off the usable screen.
void save_window_position(HWND window, const std::string& key);
// Nothing moves when no position is stored or it would leave the window off screen.
void restore_window_position(HWND window, const std::string& key);

} // namespace orvel::kiln
