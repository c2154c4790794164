/*
 * Stores a colour table as packed bytes and looks colours up by index or by nearest match.
 * Conversions go through entry(), which limits the index to the stored bytes, and then
 * read_pixel_as. converted() keeps its last result until another format is requested or assign()
 * drops it.
 */
#include "g/Palette.h"

#include "g/Format.h"

namespace orvel::g {

Palette::Palette(int32_t code_, uint32_t count_, const void* entries_) : code(code_), count(count_)
{
    size_t bytes = size_t(count) * size_t(pixel_size_of(code));
    if (bytes != 0) {
        auto* p = static_cast<const uint8_t*>(entries_);
        entries.assign(p, p + bytes);
    }
}

void Palette::assign(const Palette& other)
{
    // Without this exit, a self-assignment would needlessly discard the converted cache.
    if (&other == this)
        return;
    count = other.count;
    code = other.code;
    converted_code = 0;
    converted_entries.clear();
    entries = other.entries;
}

const uint8_t* Palette::entry(uint32_t index) const
{
    size_t size = size_t(pixel_size_of(code));
    size_t available = size ? entries.size() / size : 0;
    if (available == 0)
        return nullptr;
    // With 16 stored entries, index 200 reads entry 15. The limit comes from the bytes held, not
    // from `count`.
    if (index >= available)
        index = uint32_t(available - 1);
    return entries.data() + index * size;
}

void Palette::get_entry_rgba(uint8_t out[4], uint32_t index) const
{
    const uint8_t* e = entry(index);
    if (e && code == code_rgbx8888) {
        out[0] = e[2];
        out[1] = e[1];
        out[2] = e[0];
    } else if (e && code == code_rgba8888) {
        out[0] = e[2];
        out[1] = e[1];
        out[2] = e[0];
        out[3] = e[3];
    } else {
        out[0] = out[1] = out[2] = out[3] = 0;
    }
}

uint32_t Palette::convert_entry(uint32_t index, int32_t dst_code) const
{
    const uint8_t* e = entry(index);
    return e ? read_pixel_as(code, e, dst_code) : 0;
}

const uint8_t* Palette::converted(int32_t dst_code)
{
    // Only the format is compared, so entries changed in place after a conversion would still give
    // the old block.
    if (converted_code == dst_code && !converted_entries.empty())
        return converted_entries.data();
    converted_code = dst_code;
    size_t size = size_t(pixel_size_of(dst_code));
    // A pixel size of 0 still allocates 256 zero bytes, so the result is never an empty block.
    converted_entries.assign(256 * (size ? size : 1), 0);
    for (uint32_t i = 0; i < 256 && size; ++i) {
        uint32_t v = convert_entry(i, dst_code);
        // Low byte first: a 16-bit value 0x1234 is stored as 0x34, 0x12.
        for (size_t b = 0; b < size; ++b)
            converted_entries[i * size + b] = uint8_t(v >> (8 * b));
    }
    return converted_entries.data();
}

uint32_t Palette::nearest(const uint8_t* bgr) const
{
    int32_t best = 10000;
    uint32_t best_index = 0;
    size_t size = size_t(pixel_size_of(code));
    size_t available = size ? entries.size() / size : 0;
    for (uint32_t i = 0; i < count && i < available; ++i) {
        uint32_t c = read_pixel_as(code, entries.data() + i * size, code_rgbx8888);
        int32_t db = int32_t(c & 0xFF) - bgr[0];
        int32_t dg = int32_t((c >> 8) & 0xFF) - bgr[1];
        int32_t dr = int32_t((c >> 16) & 0xFF) - bgr[2];
        int32_t distance = db * db + dr * dr + dg * dg;
        if (distance == 0)
            return i;
        // Strictly less, so a black request against an entry differing by 100 in one channel
        // (distance 10000) does not select it.
        if (distance < best) {
            best = distance;
            best_index = i;
        }
    }
    return best_index;
}

} // namespace orvel::g
