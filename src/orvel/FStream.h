#pragma once
// The object streams over disk files. Opening attaches the stream's own file
// buffer, sets the exception mask, opens the file in binary mode (plus input
// or output) and reads or writes the stream header. A file that cannot be
// opened sets state bit 4 and, when the mask selects it, throws a failure
// naming the path and the system's reason.
//
// The program opens output streams with mode 18 (out, trunc) and mask 13,
// input streams with mode 1 and mask 13 (state files) or 0 (demo files).

#include "orvel/FileBuf.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <cstdint>

namespace orvel::io {

// Holds the file buffer of a file stream.
class FStreamMixin
{
public:
    bool is_open() const { return file_buf_.is_open(); }
    FileBuf& file_buffer() { return file_buf_; }

protected:
    FileBuf file_buf_;
};

class IFStream : public IStream, public FStreamMixin
{
public:
    // Without a file; open() opens one.
    IFStream();
    IFStream(const char* name, std::int32_t mode = 1, std::uint32_t mask = 0);
    ~IFStream() override;

    // Closes a file already open, then opens `name` with mode | in | binary.
    void open(const char* name, std::int32_t mode = 1, std::uint32_t mask = 0);
    // Closes the file; a failure sets bit 4 (the mask is consulted).
    void close();
};

class OFStream : public OStream, public FStreamMixin
{
public:
    OFStream();
    OFStream(const char* name, std::int32_t mode = 18, std::uint32_t mask = 13);
    // Writes what is still gathered and closes the file; a failure here can
    // no longer be reported.
    ~OFStream() override;

    // Closes a file already open, then opens `name` with mode | out | binary.
    void open(const char* name, std::int32_t mode = 18, std::uint32_t mask = 13);
    // As open, but writes to `file`, a handle of another owner open for
    // writing, which stays open when the stream closes; an invalid handle
    // sets bit 4 (the mask is consulted).
    void attach(HANDLE file, std::uint32_t mask = 13);
    // Writes what is pending (gathered bytes included) and closes the file;
    // a failure sets bit 4 (the mask is consulted), so a caller that must
    // not lose data closes explicitly rather than leaving it to the
    // destructor.
    void close();
    // Writes what is pending (gathered bytes included) and waits until the
    // system has the file's bytes on the disk; a failure sets bit 4 (the
    // mask is consulted). Files that replace saved data call this before
    // they are renamed over it.
    void flush_to_disk();
};

} // namespace orvel::io
