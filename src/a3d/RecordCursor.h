#pragma once
// A read position in the bytes of an object stream held in memory, for the
// records of an animation taken straight from memory (see AnimationBytes).
// Every take answers false and moves nowhere when the bytes left cannot give
// what an object stream would read there without failing; the caller then
// leaves the record to the stream, which reads it (and fails) as ever. Values
// are the stream's: little-endian, as the machine stores them.

#include "orvel/BasicRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace orvel::kiln::a3d {

class RecordCursor
{
public:
    RecordCursor(const char* begin, const char* end) : at_(begin), end_(end) {}

    const char* position() const { return at_; }

    // The start of the next `n` bytes, moved past; null when fewer are left.
    const char* take_bytes(std::size_t n)
    {
        if (std::size_t(end_ - at_) < n)
            return nullptr;
        const char* start = at_;
        at_ += n;
        return start;
    }

    template <class T> bool take(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const char* bytes = take_bytes(sizeof(T));
        if (!bytes)
            return false;
        std::memcpy(&value, bytes, sizeof(T));
        return true;
    }

    // A byte, true when not 0 (IStream::read_bool).
    bool take_bool(bool& value)
    {
        std::uint8_t byte = 0;
        if (!take(byte))
            return false;
        value = byte != 0;
        return true;
    }

    // A count as IStream::read_count reads it: with `escape`, -2 announces
    // that the count follows; a negative count is refused.
    bool take_count(std::int32_t& count, bool escape = true)
    {
        const char* start = at_;
        std::int32_t n = 0;
        if (!take(n) || (escape && n == -2 && !take(n)) || n < 0) {
            at_ = start;
            return false;
        }
        count = n;
        return true;
    }

    // A string as IStream::read_string reads it: its bytes, empty for the
    // length -1; any other negative length is refused.
    bool take_string(std::string_view& text)
    {
        const char* start = at_;
        std::int32_t length = 0;
        if (!take(length) || length < -1) {
            at_ = start;
            return false;
        }
        if (length == -1) {
            text = {};
            return true;
        }
        const char* bytes = take_bytes(std::size_t(length));
        if (!bytes) {
            at_ = start;
            return false;
        }
        text = std::string_view(bytes, std::size_t(length));
        return true;
    }

    // A null object reference in any of the forms the stream's registry
    // reads (BasicRegistry::read_id): the reference tag with id 0 and a
    // word, the plain or short tag with id 0, or an untagged id 0.
    bool take_null_reference()
    {
        const char* start = at_;
        std::uint32_t tag = 0;
        if (!take(tag))
            return false;
        const bool tagged = tag == io::BasicRegistry::tag_plain || tag == io::BasicRegistry::tag_reference ||
                            tag == io::BasicRegistry::tag_short;
        std::uint32_t id = tag;
        std::uint32_t extra = 0;
        if (tagged && (!take(id) || (tag == io::BasicRegistry::tag_reference && !take(extra)))) {
            at_ = start;
            return false;
        }
        if (id != 0) {
            at_ = start;
            return false;
        }
        return true;
    }

private:
    const char* at_;
    const char* end_;
};

} // namespace orvel::kiln::a3d
