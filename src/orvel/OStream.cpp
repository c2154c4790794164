#include "orvel/OStream.h"

#include "orvel/ErrorInfo.h"
#include "orvel/Object.h"
#include "orvel/Registry.h"

#include <bit>
#include <limits>
#include <vector>

namespace orvel::io {

static_assert(std::endian::native == std::endian::little, "values are stored in memory order, little-endian");

OStream::OStream() = default;

OStream::OStream(std::streambuf* buffer, Registry* registry)
{
    init(buffer, registry);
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
    if (buffer()->sputn(static_cast<const char*>(data), n) < n)
        add_state(short_transfer | failed);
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
    return buffer()->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
}

std::int64_t OStream::seek(std::int64_t position)
{
    if (!buffer() || has_failed() || position == -1)
        return -1;
    return buffer()->pubseekpos(position, std::ios_base::out);
}

void OStream::write_string(const char* text, std::int32_t length)
{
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
    // The length is written by moving back over a placeholder, so the body
    // is written once without being buffered.
    const std::int64_t p0 = tell();
    write_raw32(std::int32_t{-1});
    if (!good())
        return;
    object->write(*this);
    const std::int64_t p1 = tell();
    const std::int64_t length = p1 - p0 - 4;
    if (p1 == -1 || length > std::numeric_limits<std::int32_t>::max() || seek(p0) == -1) {
        // The placeholder stays; the object reads back with a length mismatch.
        add_state(skipped);
        return;
    }
    write_raw32(static_cast<std::int32_t>(length));
    if (!has_failed() && seek(p1) == -1)
        add_state(failed);
}

void OStream::write_object(const Object* object, const std::string& type_name)
{
    write_object(object, type_name.c_str());
}

void OStream::write_ref_block(const void* address, std::int32_t size, const char* type_name)
{
    Registry& registry = default_registry();
    if (!registry.write_reference(*this, address, type_name))
        return;
    write_raw32(size);
    write_typed(address, size);
}

} // namespace orvel::io
