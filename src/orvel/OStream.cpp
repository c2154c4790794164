#include "orvel/OStream.h"

#include "orvel/ErrorInfo.h"
#include "orvel/Object.h"
#include "orvel/Registry.h"
#include "orvel/SpareBytes.h"
#include "win/type_names.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace orvel::io {

static_assert(std::endian::native == std::endian::little, "values are stored in memory order, little-endian");


OStream::OStream() = default;

OStream::OStream(std::streambuf* buffer, Registry* registry)
{
    init(buffer, registry);
}

// The gathering storage goes back to the thread's spare (SpareBytes.h): a
// saved game is gathered whole, and fresh memory of that size would cost a
// page fault per page each save.
OStream::~OStream()
{
    keep_spare_bytes(staging_);
}

void OStream::begin_gathering()
{
    if (staging_depth_ == 0 && staging_.empty())
        take_spare_bytes(staging_);
    ++staging_depth_;
}

void OStream::make_room(std::size_t n)
{
    if (staging_.size() - staged_ >= n)
        return;
    // Zeroed room costs a pass over it, so it grows by doubling; within the
    // capacity nothing moves.
    staging_.resize(std::max({staging_.size() * 2, std::size_t{4096}, staged_ + n}));
}

namespace {

// Copies n bytes, from sizeof(Word) to twice that, as two overlapping moves
// of a Word each; neither reads or writes outside the n bytes.
template <class Word> inline void copy_two_words(char* to, const char* from, std::size_t n)
{
    Word head = 0;
    Word tail = 0;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Copies n bytes. The short runs a saved game is made of (a name, a count
// block's value) go as fixed-width moves rather than through a call.
inline void copy_run(char* to, const void* data, std::size_t n)
{
    const char* from = static_cast<const char*>(data);
    if (n >= 8 && n <= 16)
        copy_two_words<std::uint64_t>(to, from, n);
    else if (n >= 4 && n < 8)
        copy_two_words<std::uint32_t>(to, from, n);
    else
        std::memcpy(to, from, n);
}

} // namespace

bool OStream::gathered_whole(const void* data, std::size_t n, std::int32_t size)
{
    if (staging_depth_ == 0 || !good() || !buffer())
        return false;
    if (staging_.size() - staged_ < sizeof size + n)
        make_room(sizeof size + n);
    char* at = staging_.data() + staged_;
    std::memcpy(at, &size, sizeof size);
    copy_run(at + sizeof size, data, n);
    staged_ += sizeof size + n;
    return true;
}

void OStream::end_gathering()
{
    if (staging_depth_ > 0 && --staging_depth_ == 0)
        flush_staging();
}

void OStream::write_header()
{
    if (tell() == -1)
        set_flags(flags() & ~flag_lengths);
    if (good())
        write(header_text, header_text_size);
    write_raw32(flags());
}

void OStream::write(const void* data, std::streamsize n)
{
    if (n <= 0)
        return;
    if (!buffer()) {
        add_state(short_transfer | failed);
        return;
    }
    if (staging_depth_ > 0) {
        make_room(static_cast<std::size_t>(n));
        std::memcpy(staging_.data() + staged_, data, static_cast<std::size_t>(n));
        staged_ += static_cast<std::size_t>(n);
    } else
        put(static_cast<const char*>(data), n);
}

void OStream::put(const char* data, std::streamsize n)
{
    if (buffer()->sputn(data, n) < n)
        add_state(short_transfer | failed);
}

void OStream::flush_staging()
{
    std::string bytes;
    bytes.swap(staging_);
    const std::size_t staged = std::exchange(staged_, 0);
    if (staged > 0)
        put(bytes.data(), static_cast<std::streamsize>(staged));
    // The storage and its room stay for the next object: making room again
    // would zero it again.
    if (staging_.empty())
        staging_.swap(bytes);
}

void OStream::write_typed(const void* data, std::streamsize n)
{
    if (!good())
        return;
    if (!buffer()) {
        add_state(no_buffer | failed);
        return;
    }
    write(data, n);
}

std::int64_t OStream::tell()
{
    if (!buffer() || has_failed())
        return -1;
    const std::int64_t position = buffer()->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
    if (position == -1 || staging_depth_ == 0)
        return position;
    return position + static_cast<std::int64_t>(staged_);
}

std::int64_t OStream::seek(std::int64_t position)
{
    if (!buffer() || has_failed() || position == -1 || staging_depth_ > 0)
        return -1;
    return buffer()->pubseekpos(position, std::ios_base::out);
}

void OStream::write_string(const char* text, std::int32_t length)
{
    // While gathering, the length and the text go in as one piece.
    if (length > 0 && gathered_whole(text, static_cast<std::size_t>(length), length))
        return;
    write_raw32(length);
    if (good() && length > 0)
        write(text, length);
}

void OStream::write_string(const std::string& text)
{
    write_string(text.data(), static_cast<std::int32_t>(text.size()));
}

void OStream::write_wstring(const wchar_t* text, std::int32_t length)
{
    write_raw32(length);
    if (!good() || length <= 0)
        return;
    std::vector<std::uint16_t> units(text, text + length);
    write(units.data(), std::streamsize{length} * 2);
}

void OStream::write_wstring(const std::wstring& text)
{
    write_wstring(text.data(), static_cast<std::int32_t>(text.size()));
}

void OStream::write_count(std::size_t count)
{
    write_raw32(static_cast<std::int32_t>(count));
}

void OStream::write_object(const Object* object, const char* type_name)
{
    Registry& registry = default_registry();
    if (!registry.write_reference(*this, object, type_name))
        return;
    if (!(flags() & flag_lengths)) {
        object->write(*this);
        return;
    }
    begin_gathering();
    try {
        const std::size_t p0 = staged_;
        write_raw32(std::int32_t{-1});
        if (good()) {
            object->write(*this);
            const std::size_t length = staged_ - p0 - 4;
            if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
                // The placeholder stays; the object reads back with a length mismatch.
                add_state(skipped);
            } else {
                const auto stored = static_cast<std::int32_t>(length);
                std::memcpy(staging_.data() + p0, &stored, sizeof stored);
            }
        }
    } catch (...) {
        // What was gathered still goes out, as it would have without gathering.
        // The state records a short write, but the exception under way is
        // the one the caller sees.
        if (--staging_depth_ == 0 && staged_ > 0) {
            const auto n = static_cast<std::streamsize>(std::exchange(staged_, 0));
            if (buffer()->sputn(staging_.data(), n) < n)
                set_state(state() | short_transfer | failed);
        }
        throw;
    }
    end_gathering();
}

void OStream::write_object(const Object* object, const std::string& type_name)
{
    write_object(object, type_name.c_str());
}

void OStream::write_ref_block(const void* address, std::int32_t size, const char* type_name)
{
    Registry& registry = default_registry();
    if (registry.write_reference(*this, address, type_name))
        write_block_value(address, size);
}

void OStream::write_own_ref_block(OwnReference& own, const void* data, std::int32_t size, const char* type_name)
{
    Registry& registry = default_registry();
    if (registry.write_own_reference(*this, own, type_name))
        write_block_value(data, size);
}

void OStream::write_block_value(const void* data, std::int32_t size)
{
    if (size > 0 && gathered_whole(data, static_cast<std::size_t>(size), size))
        return;
    write_raw32(size);
    write_typed(data, size);
}

const char* OStream::stored_type_name(const std::type_info& type)
{
    // A saved scene names one class many times in a row.
    if (&type == last_type_)
        return last_type_name_;
    // Two type_info objects of one type (one per shared library) only make
    // two entries of the same text.
    auto [entry, made] = type_name_index_.try_emplace(&type);
    if (made) {
        try {
            type_names_.push_back(platform::type_name(type));
        } catch (...) {
            type_name_index_.erase(&type);
            throw;
        }
        *entry = &type_names_.back();
    }
    last_type_ = &type;
    last_type_name_ = (*entry)->c_str();
    return last_type_name_;
}

} // namespace orvel::io
