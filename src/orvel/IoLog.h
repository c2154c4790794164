#pragma once
// The messages of the object streams: the error and warning channels
// "orvel.io", and the unnamed default channel at severity error (object
// length mismatches).

#include <functional>
#include <string>

namespace orvel::io {

enum class IoLogSeverity { error, warning };

// channel is "orvel.io" or "" for the default channel.
void io_log(IoLogSeverity severity, const char* channel, const std::string& text);

inline void io_error(const std::string& text) { io_log(IoLogSeverity::error, "orvel.io", text); }
inline void io_warning(const std::string& text) { io_log(IoLogSeverity::warning, "orvel.io", text); }

// Receives every message in addition to the log; for tests. Pass an empty
// function to remove it.
using IoLogSink = std::function<void(IoLogSeverity, const std::string& channel, const std::string& text)>;
void set_io_log_sink(IoLogSink sink);

} // namespace orvel::io
