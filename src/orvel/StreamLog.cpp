/*
 * Hands each stream message to an optional sink and then to one of three logs.
 */
#include "orvel/StreamLog.h"

#include "orvel/IoLog.h"
#include "orvel/LogChannel.h"

#include <ostream>

namespace orvel::io {
namespace {

StreamLogSink& sink()
{
    static StreamLogSink s;
    return s;
}

} // namespace

void stream_log(StreamLogSeverity severity, const char* channel, const std::string& text)
{
    if (sink())
        sink()(severity, channel, text);
    // Severity picks the log only for a named channel; the name is tested for being empty, never
    // compared, and must not be null.
    LogChannel& log = !*channel                              ? default_error_log()
                      : severity == StreamLogSeverity::error ? io_error_log()
                                                             : io_warning_log();
    if (LogMessage message = log.message(); message.stream)
        *message.stream << text << std::endl;
}

void set_stream_log_sink(StreamLogSink s)
{
    sink() = std::move(s);
}

} // namespace orvel::io
