#pragma once
// An input object stream over a user data file (saved games, profiles, the
// high-score table) that takes part in demos. In a plain run it reads the
// file; while a demo is recorded it also captures what it reads into the
// demo; while one is played back it reads the captured bytes and leaves the
// disk alone. Files are matched to captures by the order in which they are
// opened. The exception mask is 0: failures only set state bits.
//
// A capture holds the bytes at the offsets the file had them, so playback
// follows the same seeks as the recorded run did and stays in step. Reads
// are all or nothing, in every mode alike.

#include "orvel/IStream.h"

#include <cstdint>
#include <cstdio>
#include <streambuf>
#include <vector>

namespace orvel::kiln {

class DemoIFStreamBuf : public std::streambuf
{
public:
    explicit DemoIFStreamBuf(const char* name);
    ~DemoIFStreamBuf() override;
    DemoIFStreamBuf(const DemoIFStreamBuf&) = delete;
    DemoIFStreamBuf& operator=(const DemoIFStreamBuf&) = delete;

    // During playback: a capture was handed out; otherwise: the file opened.
    bool is_open() const;

protected:
    std::streamsize xsgetn(char* data, std::streamsize n) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override;
    // An absolute seek is a seek from the start, so the object stream's seek works too.
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }

private:
    std::streamsize read_file(char* data, std::streamsize n);
    // Makes the capture at least `size` bytes long (new bytes are 0).
    void grow_capture(std::int64_t size);

    std::FILE* file_ = nullptr;
    std::vector<std::uint8_t>* capture_ = nullptr;
    std::int64_t position_ = 0;
};

class DemoIFStream : public orvel::io::IStream
{
public:
    explicit DemoIFStream(const char* name);
    ~DemoIFStream() override;

    bool is_open() const { return buffer_.is_open(); }

private:
    DemoIFStreamBuf buffer_;
};

} // namespace orvel::kiln
