#include "orvel/StreamLog.h"

namespace orvel::io {
namespace {

StreamLogSink& sink()
{
    static StreamLogSink s;
    return s;
}

} // namespace

// FIXME: goes to the log channels once they exist; until then only the sink sees it.
void stream_log(StreamLogSeverity severity, const char* channel, const std::string& text)
{
    if (sink())
        sink()(severity, channel, text);
}

void set_stream_log_sink(StreamLogSink s)
{
    sink() = std::move(s);
}

} // namespace orvel::io
