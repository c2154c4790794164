/*
 * Reads binary values from a std::streambuf and reports shortages and invalid lengths as state
 * bits. The transfer methods keep a cached position, so tell() asks the buffer only when the cache
 * is unknown. read_header() chooses between the current format and a legacy one that brings its
 * own registry. The stream also tracks reference-count blocks by object address, so an object met
 * again finds its block, and gives them up on destruction.
 */
#include "orvel/IStream.h"

#include "orvel/ErrorInfo.h"
#include "orvel/Object.h"
#include "orvel/PtrRefs.h"
#include "orvel/Registry1.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace orvel::io {
namespace {

// Stored lengths are read in pieces of this size, so a hostile length costs
// no more memory than the input actually holds.
constexpr std::int32_t read_chunk = 1 << 16;

} // namespace

IStream::IStream() = default;

IStream::IStream(std::streambuf* buffer, Registry* registry)
{
    init(buffer, registry);
}

IStream::~IStream()
{
    release_shared_blocks();
}

void IStream::release_shared_blocks()
{
    // The map is only a lookup and holds no count. Blocks made by adopt_object() carry one use of
    // the stream, and kept blocks one weak count each.
    shared_blocks_.clear();
    for (PtrRefs* refs : adopted_blocks_) {
        void* object = nullptr;
        PtrRefs::release(object, refs);
    }
    adopted_blocks_.clear();
    for (PtrRefs* refs : kept_blocks_)
        if (--refs->weak_count <= 0)
            refs->destroy();
    kept_blocks_.clear();
}

PtrRefs* IStream::shared_block(const void* address) const
{
    PtrRefs* const* found = shared_blocks_.find(address);
    // A block whose object is gone no longer speaks for the address.
    if (!found || (*found)->object_address() != address)
        return nullptr;
    return *found;
}

void IStream::remember_shared_block(const void* address, PtrRefs* refs)
{
    // Room first, so that the count is not raised for a block the list then
    // fails to keep; by doubling, as a stream keeps one block per object.
    if (kept_blocks_.size() == kept_blocks_.capacity())
        kept_blocks_.reserve(std::max<size_t>(16, 2 * kept_blocks_.capacity()));
    ++refs->weak_count;
    kept_blocks_.push_back(refs);
    // The assignment replaces an entry the address may already have, such as the block of an
    // object since destroyed.
    if (address)
        *shared_blocks_.try_emplace(address).first = refs;
}

void IStream::adopt_object(Object* object)
{
    if (!object)
        return;
    // Yields the address of the complete object, so one object reached through different bases has
    // a single key.
    const void* address = dynamic_cast<const void*>(object);
    if (shared_block(address))
        return;
    // Room is made before the block exists, so push_back() cannot throw and lose it.
    if (adopted_blocks_.size() == adopted_blocks_.capacity())
        adopted_blocks_.reserve(std::max<size_t>(16, 2 * adopted_blocks_.capacity()));
    PtrRefs* refs = new PtrRefsImpl<Object*, CheckedDeleter<Object>>(object);
    // This one use belongs to the stream, which gives it up in release_shared_blocks().
    refs->use_count = 1;
    refs->weak_count = 1;
    adopted_blocks_.push_back(refs);
    *shared_blocks_.try_emplace(address).first = refs;
}

void IStream::read_header()
{
    // Remembered so that the legacy path can return to where the probe began; -1 makes that path
    // fail.
    const std::int64_t start = tell();
    legacy_registry_.reset();
    set_registry(nullptr);

    // The probe sets no state bits: a stream shorter than four bytes is a
    // legacy stream, whatever the mask.
    char probe[header_text_size] = {};
    std::streamsize probed = 0;
    if (good() && buffer())
        probed = buffer()->sgetn(probe, 4);
    // The probe moved the buffer without counting, so the cached position no longer holds.
    position_known_ = false;
    set_state(state() | (buffer() ? 0 : no_buffer));
    consult_mask();

    // The rest of the header is read only after four matching bytes. A mismatch or shortage at any
    // later step falls through to the legacy path.
    if (probed == 4 && std::memcmp(probe, header_text, 4) == 0) {
        if (read_some(probe + 4, header_text_size - 4) == header_text_size - 4 &&
            std::memcmp(probe, header_text, header_text_size) == 0) {
            std::uint32_t stored = 0;
            read_raw32(stored);
            if (good()) {
                // Current flags other than flag_lengths stay, and the stored word adds its bits
                // except bit 0: a stored 7 adds 6.
                set_flags((flags() & ~flag_lengths) | (stored & ~std::uint32_t{1}));
                return;
            }
        }
    }

    // A partly matching header may have left failure bits, and seek() refuses a failed stream, so
    // the state is reset first.
    set_state(buffer() ? 0 : no_buffer);
    consult_mask();
    legacy_registry_ = std::make_unique<Registry1>();
    set_registry(legacy_registry_.get());
    set_flags(flags() & ~flag_lengths);
    if (start == -1 || seek(start) == -1) {
        TextualErrorInfo info("Failed to open legacy stream.");
        add_state(failed, &info);
    }
}

// All or nothing for the state: one byte short already marks the stream as failed, although the
// bytes that did arrive are in data.
void IStream::read(void* data, std::streamsize n)
{
    if (n <= 0)
        return;
    if (!buffer()) {
        add_state(short_transfer | failed);
        return;
    }
    const std::streamsize got = take(data, n);
    if (got < n)
        add_state(short_transfer | failed);
}

// Returns the number of bytes obtained and leaves it to the caller to judge a shortage; only a
// missing buffer is marked here.
std::streamsize IStream::take(void* data, std::streamsize n)
{
    std::streambuf* source = buffer();
    if (!source) {
        add_state(short_transfer | failed);
        return 0;
    }
    // Bytes the buffer holds already in memory are copied out here: most
    // reads are a few bytes, for which the buffer's block read (a virtual
    // call and a copy loop) costs several times more. The bytes and the
    // buffer's position are the same.
    if (n <= std::numeric_limits<int>::max() && detail::GetArea::held(*source) >= std::size_t(n)) {
        std::memcpy(data, detail::GetArea::next(*source), std::size_t(n));
        // The step is an int, which is why larger reads take the block path below.
        detail::GetArea::advance(*source, static_cast<int>(n));
        took(n);
        return n;
    }
    std::streamsize got = 0;
    try {
        got = buffer()->sgetn(static_cast<char*>(data), n);
    } catch (...) {
        // After a throw it is unknown how much was consumed, so the cached position is dropped
        // before the exception goes on.
        position_known_ = false;
        set_state(state() | no_buffer | failed);
        throw;
    }
    got = std::max<std::streamsize>(got, 0);
    if (position_known_)
        position_ += got;
    return got;
}

std::streamsize IStream::read_some(void* data, std::streamsize n)
{
    if (n <= 0)
        return 0;
    if (!buffer()) {
        add_state(short_transfer | failed);
        return 0;
    }
    std::streamsize got = 0;
    try {
        got = buffer()->sgetn(static_cast<char*>(data), n);
    } catch (...) {
        position_known_ = false;
        set_state(state() | no_buffer | failed);
        throw;
    }
    if (position_known_)
        position_ += std::max<std::streamsize>(got, 0);
    // Unlike read(), a partial result is no failure: 3 bytes of 8 set short_transfer alone, while
    // none at all sets failed too.
    if (got <= 0)
        add_state(short_transfer | failed);
    else if (got < n)
        add_state(short_transfer);
    return std::max<std::streamsize>(got, 0);
}

std::int64_t IStream::tell()
{
    if (!buffer() || has_failed())
        return -1;
    if (!position_known_) {
        position_ = buffer()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
        position_known_ = position_ != -1;
    }
    return position_;
}

std::int64_t IStream::seek(std::int64_t position)
{
    // -1 is what tell() returns on failure, so passing such a result back is refused.
    if (!buffer() || has_failed() || position == -1)
        return -1;
    position_ = buffer()->pubseekpos(position, std::ios_base::in);
    position_known_ = position_ != -1;
    return position_;
}

std::int64_t IStream::seek_relative(std::int64_t offset)
{
    if (!buffer() || has_failed())
        return -1;
    // Moves from the buffer's own position, so it works while the cache is unknown, and refreshes
    // the cache.
    position_ = buffer()->pubseekoff(offset, std::ios_base::cur, std::ios_base::in);
    position_known_ = position_ != -1;
    return position_;
}

void seek_back(IStream& stream, int count)
{
    stream.seek_relative(-count);
}

void IStream::read_bool(bool& value)
{
    std::uint8_t byte = 0;
    if (!check_good())
        return;
    read(&byte, 1);
    // On failure the caller's value keeps its earlier content.
    if (good())
        value = byte != 0;
}

std::int32_t IStream::read_int()
{
    std::int32_t value = 0;
    read_raw32(value);
    return value;
}

void IStream::read_string(std::string& text)
{
    text.clear();
    std::int32_t length = 0;
    read_raw32(length);
    // A length of -1 gives an empty text without an error; lower values fail the stream.
    if (!good() || length == -1)
        return;
    if (length < 0) {
        add_state_text(failed, "Invalid string length (" + std::to_string(length) + ").");
        return;
    }
    // A text the buffer holds whole is copied out of its memory at once
    // (onto the emptied text, so no overlap need be minded).
    if (std::streambuf* source = buffer(); source && detail::GetArea::held(*source) >= std::size_t(length)) {
        text.append(detail::GetArea::next(*source), std::size_t(length));
        detail::GetArea::advance(*source, length);
        took(length);
        return;
    }
    // A length of 150000 is read as 65536, 65536 and 18928 bytes, the text growing only after the
    // previous piece has arrived.
    for (std::int32_t done = 0; done < length && good();) {
        const std::int32_t step = std::min(read_chunk, length - done);
        text.resize(static_cast<std::size_t>(done) + step);
        read(text.data() + done, step);
        done += step;
    }
    // A text cut short is not handed out in part.
    if (!good())
        text.clear();
}

void IStream::read_wstring(std::wstring& text)
{
    text.clear();
    std::int32_t length = 0;
    read_raw32(length);
    if (!good() || length == -1)
        return;
    if (length < 0) {
        add_state_text(failed, "Invalid string length (" + std::to_string(length) + ").");
        return;
    }
    // The length counts 16-bit units, not bytes: a length of 3 reads 6 bytes.
    std::vector<std::uint16_t> units;
    for (std::int32_t done = 0; done < length && good();) {
        const std::int32_t step = std::min(read_chunk, length - done);
        units.resize(static_cast<std::size_t>(step));
        read(units.data(), std::streamsize{step} * 2);
        if (!good())
            break;
        // Each unit becomes one wchar_t, whatever its width, so surrogate pairs stay two elements.
        text.append(units.begin(), units.end());
        done += step;
    }
    if (!good())
        text.clear();
}

// Failure also returns 0, so a caller must check good() to tell it from an empty sequence.
std::int32_t IStream::read_count(bool escape)
{
    std::int32_t count = 0;
    read_raw32(count);
    if (!good())
        return 0;
    // With escape, -2 announces that the real count follows: -2, 5 gives 5. A second -2 is not an
    // escape and fails below.
    if (escape && count == -2) {
        read_raw32(count);
        if (!good())
            return 0;
    }
    if (count < 0) {
        add_state_text(failed, "Invalid element count (" + std::to_string(count) + ").");
        return 0;
    }
    return count;
}

} // namespace orvel::io
