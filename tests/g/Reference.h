#pragma once
// A slow reference model of the pixel rules, written from the rules themselves at run time (no
// tables, no templates), for the tests to compare the specialised loops against; plus a padded test
// image whose rows are longer than their pixels and a small deterministic random source.

#include "g/Format.h"
#include "g/Image.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace reference {

struct Layout
{
    int bytes;
    int rb, rs, gb, gs, bb, bs, ab, as;
    uint32_t filler;
};

inline Layout layout(int code)
{
    switch (code) {
    case 1:
        return {3, 8, 16, 8, 8, 8, 0, 0, 0, 0};
    case 2:
        return {4, 8, 16, 8, 8, 8, 0, 0, 0, 0xFF000000u};
    case 3:
        return {4, 8, 16, 8, 8, 8, 0, 8, 24, 0};
    case 4:
        return {2, 5, 11, 6, 5, 5, 0, 0, 0, 0};
    case 5:
        return {2, 5, 10, 5, 5, 5, 0, 0, 0, 0x8000};
    case 6:
        return {2, 5, 10, 5, 5, 5, 0, 1, 15, 0};
    case 7:
        return {2, 4, 8, 4, 4, 4, 0, 0, 0, 0xF000};
    case 8:
        return {2, 4, 8, 4, 4, 4, 0, 4, 12, 0};
    default:
        return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    }
}

inline uint32_t mask_of(int bytes)
{
    return bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
}

inline uint32_t field(uint32_t v, int bits, int shift)
{
    return (v >> shift) & ((1u << bits) - 1);
}

// Nearest integer to v * (2^to - 1) / (2^from - 1).
inline uint32_t widen(uint32_t v, int from, int to)
{
    if (from == to)
        return v;
    return uint32_t(std::lround(double(v) * double((1u << to) - 1) / double((1u << from) - 1)));
}

inline uint32_t convert(int dcode, uint32_t dold, int scode, uint32_t s)
{
    Layout d = layout(dcode), l = layout(scode);
    if (dcode == scode)
        return s & mask_of(d.bytes);
    uint32_t out = widen(field(s, l.rb, l.rs), l.rb, d.rb) << d.rs |
                   widen(field(s, l.gb, l.gs), l.gb, d.gb) << d.gs |
                   widen(field(s, l.bb, l.bs), l.bb, d.bb) << d.bs;
    if (d.ab)
        out |= (l.ab ? widen(field(s, l.ab, l.as), l.ab, d.ab) : (1u << d.ab) - 1) << d.as;
    return out | (dold & d.filler);
}

inline uint32_t copy(int dcode, uint32_t dold, int scode, uint32_t s)
{
    if (dcode == 2 && scode == 3)
        return s;
    return convert(dcode, dold, scode, s);
}

inline uint32_t read_as(int scode, uint32_t s, int dcode)
{
    if (dcode < 1 || dcode > 8)
        return 0;
    if (scode == dcode)
        return scode == 2 ? s & 0xFFFFFF : s & mask_of(layout(scode).bytes);
    return convert(dcode, 0, scode, s);
}

inline uint32_t alpha8(int scode, uint32_t s)
{
    Layout l = layout(scode);
    return widen(field(s, l.ab, l.as), l.ab, 8);
}

// Every colour channel of d becomes ((s * a) >> 8) + ((d * (256 - a)) >> 8); the rest of d stays.
inline uint32_t mix(int dcode, uint32_t d, uint32_t s, uint32_t a)
{
    Layout L = layout(dcode);
    auto one = [&](int bits, int shift) {
        uint32_t dv = field(d, bits, shift), sv = field(s, bits, shift);
        return ((((sv * a) >> 8) + ((dv * (256 - a)) >> 8)) & ((1u << bits) - 1)) << shift;
    };
    uint32_t colour = ((1u << L.rb) - 1) << L.rs | ((1u << L.gb) - 1) << L.gs | ((1u << L.bb) - 1) << L.bs;
    return (d & ~colour & mask_of(L.bytes)) | one(L.rb, L.rs) | one(L.gb, L.gs) | one(L.bb, L.bs);
}

inline uint32_t difference(int dcode, uint32_t d, uint32_t s, uint32_t a)
{
    Layout L = layout(dcode);
    auto one = [&](int bits, int shift) {
        int32_t dv = int32_t(field(d, bits, shift)), sv = int32_t(field(s, bits, shift));
        int32_t prod = (sv - dv) * int32_t(a);
        int32_t q = int32_t(std::floor(double(prod) / 256.0));
        return (uint32_t(dv + q) & ((1u << bits) - 1)) << shift;
    };
    return one(L.rb, L.rs) | one(L.gb, L.gs) | one(L.bb, L.bs);
}

inline uint32_t draw(int dcode, uint32_t d, int scode, uint32_t s)
{
    if (!layout(scode).ab)
        return copy(dcode, d, scode, s);
    uint32_t a = alpha8(scode, s);
    if (a == 0)
        return d;
    if (a == 255)
        return copy(dcode, d, scode, s);
    return mix(dcode, d, convert(dcode, 0, scode, s), a);
}

// The constant-alpha blend of one pixel; scode 0 marks a palettised source whose entry `s` is
// already a pixel of dcode.
inline uint32_t blend(int dcode, uint32_t d, int scode, uint32_t s, uint32_t a)
{
    bool palettised = scode == 0;
    int sc = palettised ? dcode : scode;
    bool split = dcode == 2 && (palettised || scode == 2);
    bool diff = dcode == 4 && (palettised || scode == 4);
    uint32_t sconv = palettised ? s : convert(dcode, 0, sc, s);
    if (diff)
        return difference(dcode, d, sconv, a);
    if (split)
        return mix(dcode, d, sconv, a);
    if (a == 0)
        return d;
    if (a == 255)
        return palettised ? s : copy(dcode, d, sc, s);
    return mix(dcode, d, sconv, a);
}

inline bool key_match(int scode, uint32_t s, uint32_t key)
{
    Layout l = layout(scode);
    uint32_t m = mask_of(l.bytes) & ~l.filler;
    return ((s ^ key) & m) == 0;
}

// A small deterministic generator (xorshift), so that every run sees the same cases.
struct Random
{
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return uint32_t(state >> 16);
    }
};

// An image whose rows are `padding` bytes longer than its pixels; the padding is filled with 0xA5
// so that a test can see that nothing wrote there.
class PaddedImage : public orvel::g::Image
{
public:
    explicit PaddedImage(int32_t padding_ = 5) : padding(padding_) {}
    std::unique_ptr<orvel::g::Image> clone() const override { return nullptr; }
    void allocate_pixels() override
    {
        pitch = width * orvel::g::pixel_size_of(format.code) + padding;
        bytes.assign(size_t(pitch) * size_t(height), 0xA5);
    }
    void free_pixels() override { bytes.clear(); }
    void do_lock(Lock& lock, const orvel::g::Rect* rect, int32_t mode) override
    {
        lock.rect = rect ? *rect : orvel::g::Rect{0, 0, width, height};
        lock.mode = mode;
        lock.pitch = pitch;
        lock.bits = bytes.data() + lock.rect.y0 * pitch + lock.rect.x0 * orvel::g::pixel_size_of(format.code);
        ++locks;
    }
    void do_unlock(Lock&) override { ++unlocks; }

    uint8_t* at(int32_t x, int32_t y)
    {
        return bytes.data() + y * pitch + x * orvel::g::pixel_size_of(format.code);
    }
    uint32_t pixel(int32_t x, int32_t y)
    {
        uint32_t v = 0;
        std::memcpy(&v, at(x, y), size_t(orvel::g::pixel_size_of(format.code)));
        return v;
    }
    void set(int32_t x, int32_t y, uint32_t v)
    {
        std::memcpy(at(x, y), &v, size_t(orvel::g::pixel_size_of(format.code)));
    }
    bool padding_intact() const
    {
        int32_t used = width * orvel::g::pixel_size_of(format.code);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t i = used; i < pitch; ++i)
                if (bytes[size_t(y) * pitch + i] != 0xA5)
                    return false;
        return true;
    }

    int32_t padding = 5;
    int32_t pitch = 0;
    std::vector<uint8_t> bytes;
    int locks = 0;
    int unlocks = 0;
};

} // namespace reference
