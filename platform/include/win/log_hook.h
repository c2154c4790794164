#pragma once
// Where the platform layer reports what it cannot return to a caller (a
// damaged settings store, every message box: the one answered by its default
// without a display and the one shown to the user). The layer
// sits below the engine's log channels, so the engine installs a hook that
// forwards these lines to one of its channels; until then they go to stderr.

#include <functional>
#include <string>

namespace platform {

using LogHook = std::function<void(const std::string& line)>;

// Replaces the hook (an empty one restores stderr) and returns the previous.
// Any thread; the hook may be called from any thread that uses the layer.
LogHook set_log_hook(LogHook hook);

// One line, without a line end, through the hook.
void log_line(const std::string& line);

} // namespace platform
