/*
 * Stores the pixels of one level and turns them into the 32-bit ARGB words that the samplers read.
 * Depth formats get a float array, other formats a byte buffer with padded rows. sample_words
 * decodes those bytes into a cache, and one_word and shown work out facts about the resulting
 * words. These caches compare the level's version and, for palettised levels, the palette stamp,
 * so a change to the bytes goes unnoticed until the version changes too.
 */
#include "Common.h"

#include <algorithm>

namespace platform::d3d9 {

bool same_iid(REFIID a, REFIID b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// Each format accepted here also has a size in bytes_per_pixel and a case in both decode and
// write_argb, so adding a format means extending all four.
bool is_color_format(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A8L8:
    case D3DFMT_P8:
        return true;
    default:
        return false;
    }
}

bool is_depth_format(D3DFORMAT format)
{
    return format == D3DFMT_D16 || format == D3DFMT_D24X8 || format == D3DFMT_D24S8 || format == D3DFMT_D32;
}

bool is_render_target_format(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// An unknown format gives 0, which makes the constructor end up with a pitch of 0 and an empty
// buffer.
UINT bytes_per_pixel(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8:
        return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_P8:
        return 1;
    case D3DFMT_D16:
        return 2;
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
    case D3DFMT_D32:
        return 4;
    default:
        return 0;
    }
}

// Counting starts at 1, which leaves 0 free to mean "no stamp yet" in texels_stamp. Relaxed order
// is enough because the numbers only have to differ and publish no other data.
uint64_t new_level_id()
{
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// For a 2-byte format 3 pixels wide, a row takes 6 bytes and the pitch becomes (6 + 3) & ~3 = 8,
// so rows must be stepped by pitch and not by width * bpp.
Level::Level(UINT w, UINT h, D3DFORMAT f) : width(w), height(h), format(f), bpp(bytes_per_pixel(f))
{
    if (is_depth_format(f)) {
        depth.assign(size_t(w) * h, 1.0f);
    } else {
        // Rows start on 4-byte boundaries, as locks of real devices do.
        pitch = (w * bpp + 3u) & ~3u;
        // Fresh from zeroed memory: sized without writing.
        bytes.resize(size_t(pitch) * h);
        // The unused byte of X8R8G8B8 reads as opaque everywhere, from the start.
        if (f == D3DFMT_X8R8G8B8)
            for (size_t i = 3; i < bytes.size(); i += 4)
                bytes[i] = 0xFF;
    }
}

namespace {

// The top bits are repeated at the bottom so that the range ends meet: 0 stays 0, 16 gives 128 | 4
// = 132, and 31 gives 248 | 7 = 255.
inline uint32_t expand5(uint32_t v)
{
    return (v << 3) | (v >> 2);
}
inline uint32_t expand6(uint32_t v)
{
    return (v << 2) | (v >> 4);
}

// p needs no alignment, hence the memcpy. The 4-byte and 1-byte formats return from the first
// switch, before two bytes are read for the 16-bit ones. A P8 pixel without a palette reads as
// opaque white.
uint32_t decode(const uint8_t* p, D3DFORMAT format, const uint32_t* palette)
{
    uint32_t v16 = 0;
    switch (format) {
    case D3DFMT_A8R8G8B8: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case D3DFMT_X8R8G8B8: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v | 0xFF000000u;
    }
    case D3DFMT_A8:
        return uint32_t(p[0]) << 24;
    case D3DFMT_L8:
        return 0xFF000000u | uint32_t(p[0]) * 0x010101u;
    case D3DFMT_P8:
        return palette ? palette[p[0]] : 0xFFFFFFFFu;
    default:
        break;
    }
    v16 = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    switch (format) {
    case D3DFMT_R5G6B5:
        return 0xFF000000u | expand5(v16 >> 11) << 16 | expand6((v16 >> 5) & 63) << 8 | expand5(v16 & 31);
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        uint32_t a = (format == D3DFMT_X1R5G5B5 || (v16 & 0x8000)) ? 0xFF000000u : 0;
        return a | expand5((v16 >> 10) & 31) << 16 | expand5((v16 >> 5) & 31) << 8 | expand5(v16 & 31);
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
        // Multiplying by 17 repeats a 4-bit value in both halves of the byte: 8 becomes 136 and 15
        // becomes 255.
        uint32_t a = format == D3DFMT_X4R4G4B4 ? 255 : ((v16 >> 12) & 15) * 17;
        return a << 24 | ((v16 >> 8) & 15) * 17 << 16 | ((v16 >> 4) & 15) * 17 << 8 | (v16 & 15) * 17;
    }
    case D3DFMT_A8L8:
        return (v16 >> 8) << 24 | (v16 & 255) * 0x010101u;
    default:
        return 0;
    }
}

} // namespace

// The result points either into the level's own bytes, when they already have the wanted layout,
// or into the argb cache. It belongs to the level, and resizing that buffer invalidates it.
const uint32_t* Level::sample_words(const uint32_t* palette, uint64_t palette_stamp)
{
    if (format == D3DFMT_A8R8G8B8 && pitch == width * 4)
        return reinterpret_cast<const uint32_t*>(bytes.data());
    // Levels without a palette use 0 as their key, so a palette change does not make them decode
    // again.
    uint64_t wanted_palette = format == D3DFMT_P8 ? palette_stamp : 0;
    if (argb.empty() || argb_version != version || argb_palette != wanted_palette) {
        argb.resize(size_t(width) * height);
        for (UINT y = 0; y < height; ++y) {
            const uint8_t* src = row(y);
            uint32_t* dst = argb.data() + size_t(y) * width;
            for (UINT x = 0; x < width; ++x)
                dst[x] = decode(src + size_t(x) * bpp, format, palette);
        }
        argb_version = version;
        argb_palette = wanted_palette;
    }
    return argb.data();
}

// words must be what sample_words returned for the same version and palette. When the texels
// differ, word still receives the first one and the result is false; an empty level gives 0 and
// false.
bool Level::one_word(const uint32_t* words, uint64_t palette_stamp, uint32_t& word)
{
    const uint64_t wanted_palette = format == D3DFMT_P8 ? palette_stamp : 0;
    if (uniform_version != version || uniform_palette != wanted_palette) {
        const size_t count = size_t(width) * height;
        uniform = count > 0;
        for (size_t i = 1; i < count && uniform; ++i)
            uniform = words[i] == words[0];
        uniform_word = count > 0 ? words[0] : 0;
        uniform_version = version;
        uniform_palette = wanted_palette;
    }
    word = uniform_word;
    return uniform;
}

// Keeps one bit per block of eight pixels, set when a pixel in it has non-zero alpha. A width of
// 20 gives 3 blocks in one 64-bit word per row, the last block covering pixels 16 to 19. A null
// result means that no block is fully clear.
const uint64_t* Level::shown(const uint32_t* words, uint64_t palette_stamp, int& row_words)
{
    const size_t blocks = (size_t(width) + 7) / 8;
    row_words = int((blocks + 63) / 64);
    const uint64_t wanted_palette = format == D3DFMT_P8 ? palette_stamp : 0;
    if (shown_version != version || shown_palette != wanted_palette) {
        shown_blocks.assign(size_t(row_words) * height, 0);
        bool any_clear = false;
        for (UINT y = 0; y < height; ++y) {
            const uint32_t* row = words + size_t(y) * width;
            uint64_t* bits = shown_blocks.data() + size_t(y) * size_t(row_words);
            for (size_t b = 0; b < blocks; ++b) {
                const size_t end = std::min<size_t>(width, b * 8 + 8);
                // Whole words are ORed and shifted once: the top byte ends up non-zero exactly
                // when some pixel's alpha is.
                uint32_t alpha = 0;
                for (size_t x = b * 8; x < end; ++x)
                    alpha |= row[x];
                alpha >>= 24;
                if (alpha)
                    bits[b / 64] |= uint64_t(1) << (b % 64);
                else
                    any_clear = true;
            }
            // The bits past the last block count as shown: no clear run
            // reaches beyond the row.
            for (size_t b = blocks; b < size_t(row_words) * 64; ++b)
                bits[b / 64] |= uint64_t(1) << (b % 64);
        }
        // The empty vector is itself the cached answer "nothing clear", and the version recorded
        // below keeps later calls from scanning again.
        if (!any_clear)
            shown_blocks.clear();
        shown_version = version;
        shown_palette = wanted_palette;
    }
    return shown_blocks.empty() ? nullptr : shown_blocks.data();
}

// The stamp stays the same while version and palette do. Any change draws a new number from the
// shared counter, so even going back to an earlier palette gives a new stamp.
uint64_t Level::texels_stamp(uint64_t palette_stamp)
{
    const uint64_t wanted_palette = format == D3DFMT_P8 ? palette_stamp : 0;
    if (stamp == 0 || stamp_version != version || stamp_palette != wanted_palette) {
        stamp = new_level_id();
        stamp_version = version;
        stamp_palette = wanted_palette;
    }
    return stamp;
}

uint32_t Level::read_argb(UINT x, UINT y) const
{
    return decode(bytes.data() + size_t(y) * pitch + size_t(x) * bpp, format, nullptr);
}

// Channels are narrowed by dropping low bits, which undoes the widening in decode: 132 is stored
// as 16 in five bits and reads back as 132.
void Level::write_argb(UINT x, UINT y, uint32_t c)
{
    uint8_t* p = row(y) + size_t(x) * bpp;
    uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    uint32_t v16 = 0;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        std::memcpy(p, &c, 4);
        return;
    case D3DFMT_A8:
        p[0] = uint8_t(a);
        return;
    case D3DFMT_L8:
    case D3DFMT_P8:
        // The weights add up to 256, so a grey keeps its value: for 255, (255 * 256 + 128) >> 8 is
        // 255.
        p[0] = uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8);
        return;
    case D3DFMT_R5G6B5:
        v16 = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // The single alpha bit is set from 128 upwards, so 127 is stored as transparent.
        v16 = (a >= 128 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
        break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        v16 = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
        break;
    case D3DFMT_A8L8:
        v16 = a << 8 | ((r * 77 + g * 150 + b * 29 + 128) >> 8);
        break;
    default:
        return;
    }
    p[0] = uint8_t(v16);
    p[1] = uint8_t(v16 >> 8);
}

} // namespace platform::d3d9
