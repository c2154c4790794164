#include "orvel/LogStream.h"

#include <cstring>

#include "orvel/LogCapture.h"
#include "orvel/LogFilter.h"
#include "win/text.h"

namespace orvel {
namespace {

// The spelling of a letter the code page lacks (win/text.h): the byte 0x98
// and six hexadecimal digits.
constexpr unsigned char escape_mark = 0x98;
constexpr size_t escape_digits = 6;

// How many bytes at the end of text begin an escape that the buffer cut off:
// they wait for the rest, so that the letter is written whole.
size_t cut_escape_length(const char* text, size_t length)
{
    for (size_t k = 1; k <= escape_digits && k <= length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[length - k]);
        if (c == escape_mark)
            return k;
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return 0;
    }
    return 0;
}

bool has_high_bytes(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

LogFileBuf::LogFileBuf()
{
    InitializeCriticalSection(&lock_);
    debugger_echo_ = IsDebuggerPresent() != FALSE;
}

LogFileBuf::~LogFileBuf()
{
    // Text still pending belongs to the log as much as what was flushed.
    lock();
    if (pbase() && pptr() > pbase())
        write_out(traits_type::eof());
    unlock();
    text_.reset();
    file_.close();
    DeleteCriticalSection(&lock_);
}

bool LogFileBuf::set_file(const char* name, int32_t mode)
{
    if (!name || !*name) {
        file_name_.clear();
        open_mode_ = 0;
    } else {
        file_name_ = name;
        open_mode_ = mode;
    }
    return true;
}

std::string LogFileBuf::heading() const
{
    std::string h;
    if (has_name_)
        h = "[" + message_name_ + "] ";
    if (severity_ == 0)
        h += "error: ";
    else if (severity_ == 1)
        h += "warning: ";
    return h;
}

void LogFileBuf::begin_message(const char* name, int severity, int32_t level)
{
    bool same = has_name_ == (name != nullptr) && (!name || message_name_ == name) && severity_ == severity;
    if (!same && pbase() && pptr() > pbase())
        write_out(traits_type::eof());
    level_ = level;
    if (!same) {
        has_name_ = name != nullptr;
        message_name_ = name ? name : "";
        severity_ = severity;
        heading_ = heading();
    }
    heading_pending_ = true;
    at_line_start_ = false;
}

LogFileBuf::int_type LogFileBuf::overflow(int_type c)
{
    if (!(open_mode_ & AbstractFile::out))
        return traits_type::eof();
    if (!text_) {
        text_size_ = AbstractFile::page_size();
        text_.reset(new char[text_size_]);
        // Two bytes stay free: one for the character that overflows, one for a terminator.
        setp(text_.get(), text_.get() + text_size_ - 2);
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    return write_out(c, true);
}

int LogFileBuf::sync()
{
    if (!pbase() || pptr() == pbase())
        return 0;
    return traits_type::eq_int_type(write_out(traits_type::eof()), traits_type::eof()) ? -1 : 0;
}

LogFileBuf::int_type LogFileBuf::write_out(int_type c, bool buffer_full)
{
    bool has_c = !traits_type::eq_int_type(c, traits_type::eof());
    if (has_c) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    int_type success = has_c ? c : traits_type::not_eof(c);
    if (pptr() == pbase())
        return success;
    const char* text = pbase();
    size_t length = static_cast<size_t>(pptr() - pbase());
    const size_t held = buffer_full ? cut_escape_length(text, length) : 0;
    length -= held;

    if (!file_.is_open() && !file_name_.empty()) {
        bool opened;
        {
            LogSuspension quiet;
            opened = File::open_placed(file_, file_name_.c_str(), open_mode_);
        }
        if (!opened)
            file_name_.clear();
    }

    // Built in a member whose storage stays, so a line written costs no allocation.
    std::string& output = output_;
    output.clear();
    if (heading_pending_) {
        output = heading_;
        heading_pending_ = false;
    } else if (at_line_start_) {
        output.append(heading_.size(), ' ');
        at_line_start_ = false;
    }
    for (size_t start = 0; start < length;) {
        const void* found = std::memchr(text + start, '\n', length - start);
        size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - text) + 1 : length;
        output.append(text + start, end - start);
        if (found && end < length)
            output.append(heading_.size(), ' ');
        start = end;
    }
    if (length > 0 && text[length - 1] == '\n')
        at_line_start_ = true;

    // The text is in the code page, and the paths in it spell the letters the
    // code page lacks as escapes. A person reads the log and searches it, so
    // it is written as UTF-8 with those letters; the text the program keeps
    // (names of files, saved texts) stays as it was.
    const bool convert = has_high_bytes(output);
    if (convert)
        shown_ = platform::ansi_to_utf8(output);
    const std::string& shown = convert ? shown_ : output;

    static const std::string unnamed;
    LogCapture::deliver(has_name_ ? message_name_ : unnamed, shown);

    bool done = false;
    if (debugger_echo_) {
        // The debugger's output converts the code page itself.
        if (severity_ == 0 || severity_ == 1)
            OutputDebugStringA(output.c_str());
        done = true;
    }
    if (file_.is_open()) {
        int32_t size = static_cast<int32_t>(shown.size());
        // A failed write reports itself on the I/O error channel, which may be
        // this very log: on a full disk that report would come back here, in
        // the middle of this line, and again for its own failure.
        ThreadLogSuspension quiet;
        if (file_.write(shown.data(), size) == size)
            done = true;
    }
    setp(text_.get(), text_.get() + text_size_ - 2);
    if (held > 0) {
        std::memmove(pbase(), text + length, held);
        pbump(static_cast<int>(held));
    }
    return done ? success : traits_type::eof();
}

LogStream::LogStream(LogFileBuf& buffer, const char* file_name, int32_t mode)
    : std::ostream(&buffer), buffer_(&buffer)
{
    buffer.set_file(file_name, mode | AbstractFile::out);
}

LogStream::LogStream(LogFileBuf& buffer) : std::ostream(&buffer), buffer_(&buffer) {}

LogStream::Sentry::Sentry(LogStream& stream) : stream(stream), ok(stream.good())
{
    stream.buffer().lock();
}

LogStream::Sentry::~Sentry()
{
    stream.buffer().unlock();
}

} // namespace orvel
