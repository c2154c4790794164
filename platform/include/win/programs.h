#pragma once
// Other programs started with an argument vector, never through a shell: a
// text the game hands over (an address, a file name) is one argument and is
// never interpreted. The first argument names the program: a path when it
// holds a "/", else a name looked up in PATH. Started programs inherit none
// of the game's files or sockets, and their output goes to /dev/null.

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Starts the program detached (nobody waits for it or reaps it). 0 when it
// was started, else the reason as an errno value: ENOENT when no such
// program exists, EACCES when it may not run, EINVAL without arguments.
int start_program(const std::vector<std::string>& arguments);
// Runs the program to its end and gives its exit status; -1 when it could not
// be started, ended by a signal or ran longer than `timeout_ms` (it is then
// killed).
int run_program(const std::vector<std::string>& arguments, int timeout_ms);

// While installed, start_program and run_program give their arguments to the
// hook instead (`wait` tells which of the two asked) and answer what it
// answers, so that tests start nothing. An empty function removes it;
// returns the previous hook.
using ProgramHook = std::function<int(const std::vector<std::string>& arguments, bool wait)>;
ProgramHook set_program_hook(ProgramHook hook);

// Opens a file or folder with the desktop's opener (xdg-open); true when the
// opener was started.
bool open_with_desktop(const std::string& path);
// Shows the files selected in their folder: the file manager's "ShowItems"
// call over the session's D-Bus, else the folder opened with the desktop's
// opener. Paths are absolute UTF-8 paths; true when either way was taken.
bool show_in_folder(const std::string& folder, const std::vector<std::string>& files);
// "file://" and the absolute path with every byte but letters, digits,
// "-._~" and "/" percent-encoded, so that no path can end a D-Bus argument.
std::string file_uri(const std::string& path);

} // namespace platform
