/*
 * Turns a log call into an open message on a stream, or an empty one when a filter refuses it.
 * Opening first loads the level file if that is still pending, then asks the master filter and
 * after it a named or default one; both must pass. Only then does begin fetch the stream, if none
 * is set yet, and start the message.
 */
#include "orvel/LogChannel.h"

#include <atomic>

namespace orvel {
namespace {

// Error wins over warning when both bits are set; neither gives info.
int severity_from_flags(int flags)
{
    if (flags & LogChannel::error)
        return log_error;
    if (flags & LogChannel::warning)
        return log_warning;
    return log_info;
}

// Cleared before the first message loads the level file, so it is read at most once.
std::atomic<bool> levels_pending{true};

void load_levels_once()
{
    // The plain load spares later messages the exchange, which lets one thread through. The flag
    // is already false by then, so a message logged inside load_levels does not load again.
    if (levels_pending.load(std::memory_order_acquire) && levels_pending.exchange(false))
        LogChannel::load_levels();
}

} // namespace

LogChannel::LogChannel(const char* name, int flags, int32_t level)
    : getter_(&default_log_stream), name_(name ? name : ""), filter_(log_filter(name_)),
      severity_(severity_from_flags(flags)), level_(level)
{
}

LogChannel::LogChannel(LogStream& stream, const char* name, int flags, int32_t level)
    : stream_(&stream), name_(name ? name : ""), filter_(log_filter(name_)),
      severity_(severity_from_flags(flags)), level_(level)
{
}

LogChannel::LogChannel(LogStream& stream, int flags, int32_t level)
    : stream_(&stream), severity_(severity_from_flags(flags)), level_(level)
{
}

LogMessage LogChannel::open(int32_t level)
{
    load_levels_once();
    if (!master_log_filter().passes(severity_, level))
        return {};
    const LogFilter& filter = filter_ ? *filter_ : default_log_filter();
    if (!filter.passes(severity_, level))
        return {};
    return begin(name_.c_str(), level);
}

LogMessage LogChannel::message(const char* first_text)
{
    LogMessage m = message();
    if (m.stream && first_text)
        *m.stream << first_text;
    return m;
}

LogMessage LogChannel::open_named(const char* name, int32_t level)
{
    load_levels_once();
    std::string sub = name ? name : "";
    LogLockGuard guard;
    if (!master_log_filter().passes(severity_, level))
        return {};
    // "!" and "*" are not looked up; like a name without its own filter, they use the default one.
    const LogFilter* own = sub == "!" || sub == "*" ? nullptr : find_log_filter(sub);
    const LogFilter& filter = own ? *own : default_log_filter();
    if (!filter.passes(severity_, level))
        return {};
    return begin(sub.c_str(), level);
}

LogMessage LogChannel::begin(const char* name, int32_t level)
{
    // open_named already holds this lock when it calls begin, so the lock has to be re-entrant.
    LogLockGuard guard;
    if (!stream_ && getter_)
        stream_ = &getter_();
    if (!stream_)
        return {};
    auto sentry = std::make_shared<LogStream::Sentry>(*stream_);
    stream_->buffer().begin_message(name, severity_, level);
    return LogMessage(stream_, std::move(sentry));
}

// Null until a stream is set, which for a channel on the default stream happens at its first
// accepted message.
const char* LogChannel::file_name() const
{
    return stream_ ? stream_->buffer().file_name().c_str() : nullptr;
}

LogChannel& default_error_log()
{
    static LogChannel* channel = new LogChannel(default_log_stream(), LogChannel::error, 0);
    return *channel;
}

LogChannel& default_warning_log()
{
    static LogChannel* channel = new LogChannel(default_log_stream(), LogChannel::warning, 0);
    return *channel;
}

LogChannel& default_info_log()
{
    static LogChannel* channel = new LogChannel(default_log_stream(), LogChannel::info, 0);
    return *channel;
}

} // namespace orvel
