#include "orvel/IoLog.h"

namespace orvel::io {
namespace {

IoLogSink& sink()
{
    static IoLogSink s;
    return s;
}

} // namespace

// FIXME: goes to the log channels once they exist; until then only the sink sees it.
void io_log(IoLogSeverity severity, const char* channel, const std::string& text)
{
    if (sink()) sink()(severity, channel, text);
}

void set_io_log_sink(IoLogSink s)
{
    sink() = std::move(s);
}

} // namespace orvel::io
