#pragma once
// The messages of the object streams: the error and warning channels
// "orvel.io", and the unnamed default channel at severity error (object
// length mismatches).

#include <functional>
#include <string>

namespace orvel::io {

enum class StreamLogSeverity
{
    error,
    warning
};

// channel is "orvel.io" or "" for the default channel.
void stream_log(StreamLogSeverity severity, const char* channel, const std::string& text);

inline void stream_error(const std::string& text)
{
    stream_log(StreamLogSeverity::error, "orvel.io", text);
}
inline void stream_warning(const std::string& text)
{
    stream_log(StreamLogSeverity::warning, "orvel.io", text);
}

// Receives every message in addition to the log; for tests. Pass an empty
// function to remove it.
using StreamLogSink =
    std::function<void(StreamLogSeverity, const std::string& channel, const std::string& text)>;
void set_stream_log_sink(StreamLogSink sink);

} // namespace orvel::io
