#pragma once
// An input object stream over a file served by the pack archives (or the
// disk when no archive holds it): data that ships with the game. A file that
// cannot be opened gives a stream without data whose first read fails as the
// stream's exception mask says.

#include "kiln/base/PakFile.h"
#include "orvel/IStream.h"

#include <streambuf>

namespace orvel::kiln {

class PakIFStreamBuf : public std::streambuf
{
public:
    explicit PakIFStreamBuf(const char* name);
    ~PakIFStreamBuf() override;
    PakIFStreamBuf(const PakIFStreamBuf&) = delete;
    PakIFStreamBuf& operator=(const PakIFStreamBuf&) = delete;

    bool is_open() const { return file_ != nullptr; }

protected:
    // All n bytes or none: a short read delivers 0.
    std::streamsize xsgetn(char* data, std::streamsize n) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override;
    // An absolute seek is a seek from the start, so the object stream's seek works too.
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }

private:
    Kiln::PakFileHandle* file_ = nullptr;
};

class PakIFStream : public orvel::io::IStream
{
public:
    explicit PakIFStream(const char* name);
    ~PakIFStream() override;

    bool is_open() const { return buffer_.is_open(); }

private:
    PakIFStreamBuf buffer_;
};

} // namespace orvel::kiln
