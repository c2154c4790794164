#include "orvel/IoLog.h"

namespace orvel {

// Function-local so that globals of other files may open files while they
// are constructed; never destroyed, as destructors of globals may still log.
LogChannel& io_info_log()
{
    static LogChannel* channel = new LogChannel("orvel.io", LogChannel::info, 0);
    return *channel;
}

LogChannel& io_warning_log()
{
    static LogChannel* channel = new LogChannel("orvel.io", LogChannel::warning, 0);
    return *channel;
}

LogChannel& io_error_log()
{
    static LogChannel* channel = new LogChannel("orvel.io", LogChannel::error, 0);
    return *channel;
}

LogChannel& io_debug_log()
{
    static LogFileBuf* buffer = new LogFileBuf;
    static LogStream* stream = new LogStream(*buffer);
    static LogChannel* channel = new LogChannel(*stream, LogChannel::info, 0);
    return *channel;
}

namespace {

// The channels exist from program start, so their filter entry is made from
// the default filter as it is then, as for every other channel.
[[maybe_unused]] LogChannel& io_channels_made = (io_info_log(), io_warning_log(), io_error_log());

} // namespace
} // namespace orvel
