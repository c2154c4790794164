/*
 * Loads a file or a string into one block of memory and exposes it as a seekable read buffer. The
 * get area set by setg marks the bytes really read, while the capacity may be larger. Storage
 * circulates through one spare per thread: the destructor offers its block, and take_storage
 * claims it for the next buffer on that thread.
 */
#include "a3d/AnimationBytes.h"

#include "kiln/base/PakFile.h"
#include "orvel/ThreadSpare.h"
#include "win/type_names.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <typeinfo>

namespace orvel::kiln::a3d {

namespace {

// Storage larger than this is let go rather than kept for the next file.
constexpr std::size_t kept_file_bytes_limit = std::size_t{2} << 20;

struct KeptFileBytes
{
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};

} // namespace

AnimationBytes::~AnimationBytes()
{
    if (!bytes_ || capacity_ > kept_file_bytes_limit)
        return;
    KeptFileBytes* kept = ThreadSpare<KeptFileBytes>::get();
    // The spare is replaced just by a larger block, so a small file does not push out storage that
    // a bigger one could use.
    if (kept && capacity_ > kept->capacity) {
        kept->bytes = std::move(bytes_);
        kept->capacity = capacity_;
    }
}

void AnimationBytes::take_storage(std::size_t capacity)
{
    KeptFileBytes* kept = ThreadSpare<KeptFileBytes>::get();
    if (kept && kept->capacity >= capacity) {
        bytes_ = std::move(kept->bytes);
        capacity_ = kept->capacity;
        // The pointer has been moved out, so the capacity must drop to 0; otherwise the next
        // buffer would accept a null block as large enough.
        kept->capacity = 0;
    } else {
        bytes_.reset(new char[capacity]);
        capacity_ = capacity;
    }
}

bool AnimationBytes::read(const std::string& path)
{
    Kiln::PakFileHandle* file = Kiln::pak_file_open(path.c_str(), "rb");
    if (!file)
        return false;
    // Sized by the file's length where it tells it (then the last read
    // finds the end), grown by halves otherwise.
    std::size_t size = 0, capacity = 65536;
    if (Kiln::pak_file_seek(file, 0, SEEK_END) == 0) {
        const std::int32_t length = Kiln::pak_file_tell(file);
        // The spare byte saves a growth step: for 1000 bytes the capacity is at least 1001, so
        // after the data is in there is still room to ask for more, and the read that returns 0
        // ends the loop.
        if (length >= 0)
            capacity = std::size_t(length) + 1;
    }
    Kiln::pak_file_seek(file, 0, SEEK_SET);
    take_storage(capacity);
    for (;;) {
        if (size == capacity_) {
            // From the starting 65536 bytes this gives 98304, then 147456.
            const std::size_t larger = capacity_ + capacity_ / 2;
            std::unique_ptr<char[]> grown(new char[larger]);
            std::memcpy(grown.get(), bytes_.get(), size);
            bytes_ = std::move(grown);
            capacity_ = larger;
        }
        // The read call takes an int count, so one request is capped at 1 GiB and the loop fetches
        // the rest.
        const int want = static_cast<int>(std::min<std::size_t>(capacity_ - size, std::size_t(1) << 30));
        const int n = Kiln::pak_file_read(bytes_.get() + size, 1, want, file);
        if (n <= 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    Kiln::pak_file_close(file);
    setg(bytes_.get(), bytes_.get(), bytes_.get() + size);
    return true;
}

void AnimationBytes::assign(const std::string& bytes)
{
    // At least one byte is asked for, since a request of 0 would match an empty spare and yield a
    // null pointer.
    take_storage(std::max<std::size_t>(bytes.size(), 1));
    std::memcpy(bytes_.get(), bytes.data(), bytes.size());
    setg(bytes_.get(), bytes_.get(), bytes_.get() + bytes.size());
}

const char* AnimationBytes::name() const
{
    // Static, so that the returned pointer stays valid after the call.
    static const std::string described = platform::type_name(typeid(std::stringbuf));
    return described.c_str();
}

AnimationBytes::pos_type AnimationBytes::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                 std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in))
        return pos_type(off_type(-1));
    const off_type base = direction == std::ios_base::beg   ? 0
                          : direction == std::ios_base::cur ? off_type(gptr() - eback())
                                                            : off_type(egptr() - eback());
    const off_type target = base + offset;
    // The end itself is a valid target. With 100 bytes and 40 read, +10 from the current place
    // gives 50, while +1 from the end gives 101 and fails with the position unchanged.
    if (target < 0 || target > off_type(egptr() - eback()))
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

AnimationBytes::pos_type AnimationBytes::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

} // namespace orvel::kiln::a3d
