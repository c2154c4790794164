/*
 * Connects the object streams to disk files through the file buffer held in the mixin. Opening
 * resets the stream, sets its exception mask and opens the file, and the header follows if nothing
 * has failed. Output streams end gathering before they close or flush, so that gathered bytes
 * reach the buffer first.
 */
#include "orvel/FStream.h"

#include "orvel/ErrorInfo.h"

namespace orvel::io {
namespace {

constexpr std::int32_t mode_in = 1;
constexpr std::int32_t mode_out = 2;
constexpr std::int32_t mode_binary = 32;

// The common part of opening: a fresh stream over the (closed) buffer with
// the given mask, then the file. Returns whether the file is open.
bool open_file(Stream& stream, FileBuf& buffer, const char* name, std::int32_t mode, std::uint32_t mask)
{
    if (buffer.is_open())
        buffer.close();
    // The stream is reset and its mask set before the file is opened, so that a failure is
    // recorded on the fresh state and judged by the new mask.
    stream.init(&buffer);
    stream.set_exceptions(mask);
    if (buffer.open(name, mode))
        return true;
    ErrorInfo info(name, buffer.error_info());
    stream.add_state(Stream::failed, &info);
    return false;
}

} // namespace

IFStream::IFStream()
{
    // The mixin is constructed after the IStream base, so the buffer can be attached no earlier
    // than this body.
    init(&file_buf_);
}

IFStream::IFStream(const char* name, std::int32_t mode, std::uint32_t mask)
{
    init(&file_buf_);
    open(name, mode, mask);
}

IFStream::~IFStream()
{
    file_buf_.close();
}

void IFStream::open(const char* name, std::int32_t mode, std::uint32_t mask)
{
    if (open_file(*this, file_buf_, name, mode | mode_in | mode_binary, mask) && !has_failed())
        read_header();
}

void IFStream::close()
{
    if (is_open() && !file_buf_.close())
        add_state(failed);
}

OFStream::OFStream()
{
    init(&file_buf_);
}

OFStream::OFStream(const char* name, std::int32_t mode, std::uint32_t mask)
{
    init(&file_buf_);
    open(name, mode, mask);
}

OFStream::~OFStream()
{
    try {
        // This must happen here, since the mixin's buffer is destroyed before the OStream base.
        while (gathering())
            end_gathering();
    } catch (...) {
        // The state has the failure; a destructor cannot report it.
    }
    file_buf_.close();
}

void OFStream::open(const char* name, std::int32_t mode, std::uint32_t mask)
{
    // The default mode 18 becomes 18 | 2 | 32 = 50.
    if (open_file(*this, file_buf_, name, mode | mode_out | mode_binary, mask) && !has_failed())
        write_header();
}

void OFStream::attach(HANDLE file, std::uint32_t mask)
{
    if (file_buf_.is_open())
        file_buf_.close();
    init(&file_buf_);
    set_exceptions(mask);
    if (file_buf_.file().attach(file, mode_out | mode_binary)) {
        if (!has_failed())
            write_header();
        return;
    }
    TextualErrorInfo info("the file handle is not valid");
    add_state(failed, &info);
}

void OFStream::close()
{
    while (gathering())
        end_gathering();
    // Closing a stream that has no open file is not an error, unlike flush_to_disk().
    if (is_open() && !file_buf_.close())
        add_state(failed);
}

void OFStream::flush_to_disk()
{
    while (gathering())
        end_gathering();
    // The order matters: pubsync() hands buffered bytes to the file before the file itself is
    // flushed, and a failed step skips the rest.
    if (!is_open() || file_buf_.pubsync() == -1 || !file_buf_.file().flush()) {
        ErrorInfo info("the file", file_buf_.error_info());
        add_state(failed, &info);
    }
}

} // namespace orvel::io
