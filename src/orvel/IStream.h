#pragma once
// The input object stream. Every typed read checks the stream first: on a
// stream with an error bit (other than 8) it reads nothing and leaves the
// target unchanged. Stored lengths and counts are never trusted beyond what
// the input holds: strings and containers grow as they are read, and
// impossible values fail the stream with a message naming them.

#include "orvel/AddressMap.h"
#include "orvel/SlotPool.h"
#include "orvel/Registry.h"
#include "orvel/Stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <streambuf>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace orvel {
class AbstractFactory;
class PtrRefs;
} // namespace orvel

namespace orvel::io {

class Object;
class Registry1;

namespace detail {

// A stream buffer's get area, reached without calling the buffer: sbumpc
// takes bytes from [gptr, egptr) one at a time and calls the buffer only
// when that range is empty, so copying a run of bytes out of the range and
// moving gptr past them leaves the buffer as that many sbumpc calls would.
// The members are the buffer's protected ones, named through this class.
class GetArea : public std::streambuf
{
public:
    static std::size_t held(const std::streambuf& buffer)
    {
        return static_cast<std::size_t>((buffer.*&GetArea::egptr)() - (buffer.*&GetArea::gptr)());
    }
    static const char* next(const std::streambuf& buffer) { return (buffer.*&GetArea::gptr)(); }
    // n is at most held(buffer).
    static void advance(std::streambuf& buffer, int n) { (buffer.*&GetArea::gbump)(n); }
};

} // namespace detail

class IStream : public virtual Stream
{
public:
    // Attaches `buffer` (not owned) with `registry` (not owned, may be null).
    explicit IStream(std::streambuf* buffer, Registry* registry = nullptr);
    ~IStream() override;

    // Reads the header, or falls back to a legacy stream read from its start.
    void read_header();

    // n bytes; fewer sets 6 (plus 1 without buffer). A throwing buffer sets 5.
    void read(void* data, std::streamsize n);
    // Up to n bytes; returns the count that came (fewer sets 2, none 6).
    std::streamsize read_some(void* data, std::streamsize n);
    // Input position, or -1 without buffer or after a failure.
    std::int64_t tell();
    // Moves to an absolute position; -1 on failure.
    std::int64_t seek(std::int64_t position);
    // Moves by `offset` from the current position; -1 on failure.
    std::int64_t seek_relative(std::int64_t offset);

    // Field readers of saved blocks. On a stream that has failed (or fails
    // during the read) nothing is stored and the field keeps the value it
    // had; whether the failure throws is the stream's exception mask's
    // matter. Readers therefore start from initialised fields
    // ("std::int32_t version = 0;", members initialised where declared), so a
    // damaged file can never leave an indeterminate version or count
    // deciding what is read next. A byte read as a bool is true when not 0.
    IStream& read_raw8(std::uint8_t& value)
    {
        read_value(value);
        return *this;
    }
    IStream& read_raw8(bool& value)
    {
        read_bool(value);
        return *this;
    }
    void read_raw16(std::int16_t& value) { read_value(value); }
    IStream& read_raw32(std::int32_t& value)
    {
        read_value(value);
        return *this;
    }
    IStream& read_raw32(std::uint32_t& value)
    {
        read_value(value);
        return *this;
    }
    IStream& read_raw32(float& value)
    {
        read_value(value);
        return *this;
    }
    void read_raw64(std::int64_t& value) { read_value(value); }
    void read_bool(bool& value);
    void read_float(float& value) { read_value(value); }
    // A 32-bit value, 0 when nothing was read.
    std::int32_t read_int();

    // A plain record written as one block (points, vectors, matrices ...).
    template <class T> void read_value(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "only plain records are read as blocks");
        // Most fields are four bytes that the buffer holds already: they are
        // copied out of its memory here, inline, leaving the same bytes and
        // state as the calls below.
        if constexpr (sizeof(T) <= 16) {
            if (take_held(&value, sizeof(T)))
                return;
        }
        if (!check_good())
            return;
        T temp;
        read(&temp, sizeof(T));
        if (good())
            value = temp;
    }

    // `count` plain records stored one after another into `out`: what as
    // many read_value calls would leave (the records that came whole
    // written, a short one and those after it left as they were and the
    // stream failed, the same bytes taken), read a block at a time. Returns
    // the number written.
    template <class T> std::size_t read_values(T* out, std::size_t count)
    {
        static_assert(std::is_trivially_copyable_v<T>, "only plain records are read as blocks");
        constexpr std::size_t block = sizeof(T) >= 1024 ? 1 : 1024 / sizeof(T);
        alignas(T) unsigned char bytes[block * sizeof(T)];
        std::size_t done = 0;
        while (done < count) {
            if (!check_good())
                return done;
            const std::size_t n = count - done < block ? count - done : block;
            const std::streamsize got = take(bytes, std::streamsize(n * sizeof(T)));
            const std::size_t whole = std::size_t(got) / sizeof(T);
            std::memcpy(static_cast<void*>(out + done), bytes, whole * sizeof(T));
            done += whole;
            if (whole < n) {
                add_state(short_transfer | failed);
                return done;
            }
        }
        return done;
    }

    // `count` plain records stored one after another, appended to `out`:
    // what as many read_value calls would leave (the records that came
    // whole, then the failure of a short one, the same bytes taken), read a
    // block of records at a time instead of one record a call.
    template <class T> void read_values(std::vector<T>& out, std::size_t count)
    {
        static_assert(std::is_trivially_copyable_v<T>, "only plain records are read as blocks");
        constexpr std::size_t block = sizeof(T) >= 4096 ? 1 : 4096 / sizeof(T);
        while (count > 0) {
            if (!check_good())
                return;
            const std::size_t n = count < block ? count : block;
            const std::size_t old = out.size();
            out.resize(old + n);
            std::streamsize got = 0;
            try {
                got = take(out.data() + old, std::streamsize(n * sizeof(T)));
            } catch (...) {
                out.resize(old);
                throw;
            }
            out.resize(old + std::size_t(got) / sizeof(T));
            if (got < std::streamsize(n * sizeof(T))) {
                add_state(short_transfer | failed);
                return;
            }
            count -= n;
        }
    }

    void read_string(std::string& text);
    void read_wstring(std::wstring& text);

    // A container's element count; with `escape`, -2 announces that the count
    // follows. A negative count fails the stream and gives 0.
    std::int32_t read_count(bool escape = true);

    // A polymorphic object: one read before for a repeated reference, null for
    // a null reference or a skipped one. A new object is made by `factory`
    // when given, else by the factory the stream names; without one it is
    // skipped (state bit 8). The caller owns a new object.
    Object* read_object(AbstractFactory* factory = nullptr)
    {
        bool is_new = false;
        return read_object(factory, is_new);
    }
    // read_object, telling whether the object is new (false for a repeated
    // reference or null).
    Object* read_object(AbstractFactory* factory, bool& is_new);
    Object* read_object_or_skip() { return read_object(nullptr); }

    // Reads a length field and moves past that many bytes.
    bool skip_object_data();

    // The next n bytes (n fits an int) when the stream is good and its
    // buffer holds them in memory, else null; nothing is taken. For readers
    // of fixed layouts that decide on several fields at once; what they
    // take they take with skip_held, so the buffer and the stream's
    // position end as if each field had been read.
    const char* held_bytes(std::size_t n) const
    {
        std::streambuf* source = buffer();
        if (!good() || !source || detail::GetArea::held(*source) < n)
            return nullptr;
        return detail::GetArea::next(*source);
    }
    // Takes n bytes that held_bytes(n) has just shown.
    void skip_held(std::size_t n)
    {
        detail::GetArea::advance(*buffer(), static_cast<int>(n));
        took(std::streamsize(n));
    }

    // A shared value block; the storage read before for a repeated
    // reference, new storage (from `factory`, else the allocator), or null.
    void* read_ref_block(AbstractFactory* factory = nullptr);
    // read_ref_block, telling whether the storage is new.
    void* read_ref_block(AbstractFactory* factory, bool& is_new);

    // The count block made in this stream for the object at `address` (its
    // complete object), or null. Once a block exists for an object, the block
    // owns it: a second block for the same object is a broken stream.
    PtrRefs* shared_block(const void* address) const;
    // Records `refs` as the block of the object at `address`; the stream
    // keeps the block (not the object) alive until it is destroyed, so that
    // the registry's record of it stays valid.
    void remember_shared_block(const void* address, PtrRefs* refs);
    // Takes ownership of an object read from this stream that no holder
    // could take (a broken stream); it is deleted with the stream.
    void adopt_object(Object* object);
    // Where the count blocks of objects read for boost::shared_ptr owners
    // are made (see SlotPool.h).
    RefsPool& refs_pool() { return refs_pool_; }
    // Where the control blocks of those boost::shared_ptr owners are made.
    OwnerPool& owner_pool() { return owner_pool_; }

    // Object bodies nest at most this deep; a deeper stream is refused
    // rather than overflowing the reader's stack.
    static constexpr int max_object_depth = 512;

protected:
    // For derived streams, which attach their buffer with init at once.
    IStream();
    void attached() override { position_known_ = false; }

private:
    // Up to n bytes from the buffer, counted into the position; the state
    // is left to the caller, but a throwing buffer sets 5 and rethrows.
    std::streamsize take(void* data, std::streamsize n);
    // Counts taken bytes into the position whether it is known or not: an
    // unknown one is asked for afresh before it is used.
    void took(std::streamsize n) { position_ += n; }
    // On a good stream whose buffer holds at least n bytes in memory, takes
    // them into `data` and answers true; otherwise takes nothing. n fits an
    // int.
    bool take_held(void* data, std::size_t n)
    {
        const char* at = held_bytes(n);
        if (!at)
            return false;
        std::memcpy(data, at, n);
        skip_held(n);
        return true;
    }
    Object* read_body(AbstractFactory& factory, std::uint32_t id);
    // The body after its stored length (-1 when lengths are not stored).
    Object* read_body(AbstractFactory& factory, std::uint32_t id, std::int32_t length);
    // Whether a block was recorded for the address, even one that has since
    // deleted its object.
    bool had_shared_block(const void* address) const { return shared_blocks_.contains(address); }
    // A new object at `address`: an older record there is stale.
    void forget_shared_block(const void* address) { shared_blocks_.erase(address); }
    void release_shared_blocks();

    std::unique_ptr<Registry1> legacy_registry_;
    AddressMap<PtrRefs*> shared_blocks_;
    // The input position, counted as bytes come, so that framing objects
    // does not ask the buffer (a system call for files) twice per object.
    // Reading the buffer past the stream makes it wrong. Meaningful only
    // while position_known_.
    std::int64_t position_ = -1;
    bool position_known_ = false;
    // One weak count of each block made while reading.
    std::vector<PtrRefs*> kept_blocks_;
    // One use and one weak count of each block of an adopted object.
    std::vector<PtrRefs*> adopted_blocks_;
    RefsPool refs_pool_;
    OwnerPool owner_pool_;
    int depth_ = 0;
};

// Moves the input back by `count` bytes to re-read a word as data, when a
// buffer is attached and the stream has not failed.
void seek_back(IStream& stream, int count);

} // namespace orvel::io
