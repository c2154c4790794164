/*
 * Feeds an object stream from a pack file handle that the buffer opens, owns and closes, with no
 * buffering of its own in between.
 */
#include "orvel_kiln/PakStream.h"

#include <climits>

namespace orvel::kiln {

PakIFStreamBuf::PakIFStreamBuf(const char* name) : file_(Kiln::pak_file_open(name, "rb")) {}

PakIFStreamBuf::~PakIFStreamBuf()
{
    if (file_)
        Kiln::pak_file_close(file_);
}

std::streamsize PakIFStreamBuf::xsgetn(char* data, std::streamsize n)
{
    if (!file_ || n <= 0 || n > INT_MAX)
        return 0;
    // One item of n bytes, so the result is 1 only for a full read; the limit above keeps the cast
    // to int exact.
    return Kiln::pak_file_read(data, static_cast<int>(n), 1, file_) == 1 ? n : 0;
}

std::streambuf::pos_type PakIFStreamBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                 std::ios_base::openmode)
{
    if (!file_)
        return pos_type(off_type(-1));
    const int origin = direction == std::ios_base::beg ? 0 : direction == std::ios_base::cur ? 1 : 2;
    Kiln::pak_file_seek(file_, static_cast<int32_t>(offset), origin);
    return pos_type(off_type(Kiln::pak_file_tell(file_)));
}

PakIFStream::PakIFStream(const char* name) : buffer_(name)
{
    // The member buffer is built after the base class, so it is attached here, before the header
    // is read through it.
    init(&buffer_);
    if (buffer_.is_open())
        read_header();
}

PakIFStream::~PakIFStream() = default;

} // namespace orvel::kiln
