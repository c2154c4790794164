#pragma once
// Named log channels. Each source file defines its channel as a global:
//
//   static orvel::LogChannel channel("SunVale.HeroSceneObject", orvel::LogChannel::info, 0);
//   if (orvel::LogMessage m = channel.message(); m.stream) *m.stream << "moved to " << x << std::endl;
//
// A message is admitted when the master filter and the channel's own filter
// (the default filter for unnamed channels) pass its severity and level. The
// level file, the executable's base name with ".log.ini" in its folder, is
// read once, when the first message of the process is opened. Any thread may
// log; a message holds its stream's lock until its last handle goes.

#include <cstdint>
#include <memory>
#include <string>

#include "orvel/LogFilter.h"
#include "orvel/LogStream.h"

namespace orvel {

// The handle of one open message; stream is null when the message was
// filtered out or there is no stream. Copies share the message, which ends
// (its lock released) when the last copy goes.
class LogMessage
{
public:
    LogMessage() = default;
    LogMessage(LogStream* stream, std::shared_ptr<LogStream::Sentry> sentry)
        : stream(stream), sentry_(std::move(sentry))
    {
    }

    LogStream* stream = nullptr;

private:
    std::shared_ptr<LogStream::Sentry> sentry_;
};

class LogChannel
{
public:
    // Constructor flags: bit 1 makes an error channel, else bit 2 a warning
    // channel, else it is an info channel.
    enum Flags : int
    {
        error = 1,
        warning = 2,
        info = 4
    };
    using StreamGetter = LogStream& (*)();

    // A named channel on the default log stream.
    LogChannel(const char* name, int flags, int32_t level);
    // A named channel bound to its own stream.
    LogChannel(LogStream& stream, const char* name, int flags, int32_t level);
    // An unnamed channel bound to its own stream; governed by the default filter.
    LogChannel(LogStream& stream, int flags, int32_t level);
    LogChannel(const LogChannel&) = delete;
    LogChannel& operator=(const LogChannel&) = delete;

    // Opens a message at the given level (loading the level file first, once
    // per process); an empty handle when filtered out. A broken level file
    // throws orvel::Exception from the first call.
    LogMessage open(int32_t level);
    LogMessage message() { return open(level_); }
    // message(), with a first text already written into an admitted message.
    LogMessage message(const char* first_text);
    // The same under a sub-channel name, governed by that name's filter if it
    // has one, else by the default filter; the message is headed with it.
    LogMessage open_named(const char* name, int32_t level);
    LogMessage message_named(const char* name) { return open_named(name, level_); }

    // The file name of the channel's stream buffer (empty without file), or
    // null while the channel has not taken its stream yet.
    const char* file_name() const;

    const std::string& name() const { return name_; }
    int severity() const { return severity_; }
    int32_t level() const { return level_; }

    // Reads the level file; called by the first open of the process.
    static void load_levels();

private:
    LogMessage begin(const char* name, int32_t level);

    LogStream* stream_ = nullptr;
    StreamGetter getter_ = nullptr;
    std::string name_;
    LogFilter* filter_ = nullptr;
    int severity_ = log_info;
    int32_t level_ = 0;
};

// The three unnamed channels of level 0 on the default log stream, for code
// without a channel of its own. They exist from first use, so globals may
// log through them during static initialisation.
LogChannel& default_error_log();
LogChannel& default_warning_log();
LogChannel& default_info_log();

} // namespace orvel
