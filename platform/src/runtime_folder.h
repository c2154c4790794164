#pragma once
// The per-user folder for the program's locks and sockets.

#include <string>

namespace platform {

// $XDG_RUNTIME_DIR/orvel-<name>, else the user data folder's orvel/<name>;
// made (mode 0700) when missing. Empty when neither can be had.
std::string runtime_folder(const std::string& name);

} // namespace platform
