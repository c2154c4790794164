#pragma once
// Log streams and their buffer. A LogFileBuf gathers a message's text, puts
// the heading "[channel] error: " in front of it, indents continuation lines
// under the heading, echoes errors and warnings to an attached debugger and
// writes to a log file that it opens, by the placement rule of
// File::open_placed, on its first write-out. Text reaches the file when the
// writer ends it with std::endl or a flush, when the buffer fills, when a
// message of another name or severity begins, and when the buffer is
// destroyed; what it writes out goes to the live LogCaptures of the
// message's name as well. The text arrives in the code page (paths with
// their escapes for letters the code page lacks) and is written as UTF-8.

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "orvel/File.h"
#include "windows.h"

namespace orvel {

class LogFileBuf : public std::streambuf
{
public:
    LogFileBuf();
    ~LogFileBuf() override;
    LogFileBuf(const LogFileBuf&) = delete;
    LogFileBuf& operator=(const LogFileBuf&) = delete;

    // An empty or null name leaves the buffer without file (mode 0), so that
    // everything written to it is discarded. Returns true.
    bool set_file(const char* name, int32_t mode);
    const std::string& file_name() const { return file_name_; }

    // A message begins (the buffer lock held): text pending from a message of
    // another name or severity is written out first.
    void begin_message(const char* name, int severity, int32_t level);
    // "[name] " and then "error: " or "warning: " for those severities.
    std::string heading() const;

    // The lock that a message holds for its lifetime; re-entrant.
    void lock() { EnterCriticalSection(&lock_); }
    void unlock() { LeaveCriticalSection(&lock_); }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // buffer_full: the put area ran out in the middle of the text, so the
    // start of a letter's escape at its end is kept back for the next write.
    int_type write_out(int_type c, bool buffer_full = false);

    CRITICAL_SECTION lock_;
    bool debugger_echo_ = false;
    File file_;
    int32_t open_mode_ = 0;
    std::string file_name_;
    std::unique_ptr<char[]> text_;
    size_t text_size_ = 0;
    bool has_name_ = false;
    std::string message_name_;
    int severity_ = 2;
    int32_t level_ = 0;
    std::string heading_;
    std::string output_;
    std::string shown_;
    bool heading_pending_ = true;
    bool at_line_start_ = false;
};

class LogStream : public std::ostream
{
public:
    // Writes to the file name (by the placement rule), opened with mode | out.
    LogStream(LogFileBuf& buffer, const char* file_name, int32_t mode);
    // A stream whose buffer has no file: everything written is discarded.
    explicit LogStream(LogFileBuf& buffer);
    ~LogStream() override = default;

    LogFileBuf& buffer() { return *buffer_; }

    // Holds the stream's buffer lock for one message.
    class Sentry
    {
    public:
        explicit Sentry(LogStream& stream);
        ~Sentry();
        Sentry(const Sentry&) = delete;
        Sentry& operator=(const Sentry&) = delete;

        LogStream& stream;
        const bool ok;
    };

private:
    LogFileBuf* buffer_;
};

// The process's default log stream, made on first call: its file is the
// executable's base name with ".log". Its pending text is written out when
// the program exits.
LogStream& default_log_stream();
// That file name, computed once.
const char* default_log_file_name();

} // namespace orvel
