#pragma once
// The whole of an animation file in memory as the stream buffer its object
// stream reads: the record is parsed from memory instead of with one archive
// read per field, and the object records in the newest layout are taken
// straight from the bytes (read_new_object with the bytes). Reads and seeks
// go over the bytes as a string buffer's would; the buffer describes itself
// in failure messages as the string buffer it stands for.
//
// The storage is handed on to the thread's next file when the buffer goes:
// fresh memory the size of a file costs a page fault per page each load (on
// virtual machines several microseconds each, as much as parsing the page).

#include "orvel/StreamBufEx.h"

#include <cstddef>
#include <memory>
#include <string>

namespace orvel::kiln::a3d {

class AnimationBytes final : public io::StreamBufEx
{
public:
    AnimationBytes() = default;
    AnimationBytes(const AnimationBytes&) = delete;
    AnimationBytes& operator=(const AnimationBytes&) = delete;
    // Hands the storage on to the thread's next file; the stream must be
    // done with it.
    ~AnimationBytes() override;

    // The file at `path` through the pack-archive file system; false when it
    // cannot be opened.
    bool read(const std::string& path);
    // A copy of `bytes`.
    void assign(const std::string& bytes);

    // The bytes not read yet.
    const char* next() const { return gptr(); }
    const char* end() const { return egptr(); }

    const SystemErrorInfo* error_info() const override { return nullptr; }
    const char* name() const override;

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    // Storage of at least `capacity` bytes, the thread's kept storage when
    // it is large enough.
    void take_storage(std::size_t capacity);

    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
};

} // namespace orvel::kiln::a3d
