#pragma once
// Internal to the pixel pipeline: the loop frame of the two-image operations and the per-pixel
// rules they share. Every rule is a template over its pair of formats, so a loop fixes its pair's
// conversion in its body and tests nothing per pixel but the key and, for drawing, the alpha.

#include "g/FormatTraits.h"
#include "g/Image.h"
#include "g/Op.h"

#include <algorithm>
#include <cstring>

namespace orvel::g::detail {

// The work of a two-image operation after clipping at the entry: the destination point and the
// source rectangle, cut so that both lie inside their images.
struct Area
{
    int32_t x = 0, y = 0;
    Rect src;
};

// Clips the source rectangle to the source image and the destination area at (x, y) to the
// destination image, moving the other by what each cut removes.
inline Area clip_area(int32_t x, int32_t y, Rect s, const Image& dst, const Image& src)
{
    int64_t dx = x, dy = y;
    int64_t sx0 = s.x0, sy0 = s.y0, sx1 = s.x1, sy1 = s.y1;
    if (sx0 < 0) {
        dx -= sx0;
        sx0 = 0;
    }
    if (sy0 < 0) {
        dy -= sy0;
        sy0 = 0;
    }
    sx1 = std::min<int64_t>(sx1, src.width);
    sy1 = std::min<int64_t>(sy1, src.height);
    if (dx < 0) {
        sx0 -= dx;
        dx = 0;
    }
    if (dy < 0) {
        sy0 -= dy;
        dy = 0;
    }
    sx1 = std::min<int64_t>(sx1, sx0 + std::max<int64_t>(0, dst.width - dx));
    sy1 = std::min<int64_t>(sy1, sy0 + std::max<int64_t>(0, dst.height - dy));
    sx1 = std::max(sx1, sx0);
    sy1 = std::max(sy1, sy0);
    Area a;
    if (sx1 <= sx0 || sy1 <= sy0 || dx >= dst.width || dy >= dst.height) {
        // Nothing to do: an empty area at the origin, whose lock names no pixel outside either image.
        return a;
    }
    a.x = int32_t(dx);
    a.y = int32_t(dy);
    a.src = Rect{int32_t(sx0), int32_t(sy0), int32_t(sx1), int32_t(sy1)};
    return a;
}

// Locks the destination (read and write) and then the source (read only) over the clipped area
// and calls row(dst_row, src_row, width) for each row; the locks are handed back source first,
// also when an exception passes.
template <class Row> void binary_loop(const BOp& op, Row&& row)
{
    Image& dst = *op.image;
    Image& src = *op.source;
    Rect whole{0, 0, src.width, src.height};
    Area a = clip_area(op.rect->x0, op.rect->y0, op.source_rect ? *op.source_rect : whole, dst, src);
    int32_t w = a.src.width(), h = a.src.height();
    Rect drect{a.x, a.y, a.x + w, a.y + h};
    Image::Lock dl(dst, Image::lock_read_write, &drect);
    Image::Lock sl(src, Image::lock_read, &a.src);
    if (w <= 0 || h <= 0 || !dl.bits || !sl.bits)
        return;
    uint8_t* d = dl.bits;
    const uint8_t* s = sl.bits;
    for (int32_t j = 0; j < h; ++j, d += dl.pitch, s += sl.pitch)
        row(d, s, w);
}

template <class F>
inline constexpr uint32_t color_mask = FormatTraits<F>::pixel_mask & ~FormatTraits<F>::filler_mask &
                                       ~(FormatTraits<F>::has_alpha ? ((1u << FormatTraits<F>::a_bits) - 1)
                                                                          << FormatTraits<F>::a_shift
                                                                    : 0u);

template <class S> constexpr bool key_matches(uint32_t pixel, uint32_t key)
{
    return ((pixel ^ key) & FormatTraits<S>::key_mask) == 0;
}

// The source alpha widened to 8 bits: a 4-bit alpha times 17, a 1-bit alpha 0 or 255.
template <class S> constexpr uint32_t alpha8(uint32_t pixel)
{
    return change_width<FormatTraits<S>::a_bits, 8>(FormatTraits<S>::alpha(pixel));
}

// ((s * a) >> 8) + ((d * (256 - a)) >> 8) on every colour channel at D's widths, each product
// truncated on its own, so a channel blended with itself loses a step (255 over 255 gives 254);
// the alpha or filler bits of d stay. a lies in 0 to 256.
template <class D> inline uint32_t blend_channels(uint32_t d, uint32_t s, uint32_t a)
{
    using T = FormatTraits<D>;
    uint32_t na = 256 - a;
    if constexpr (T::r_bits == 8 && T::r_shift == 16 && T::b_shift == 0) {
        uint32_t rb =
            ((((s & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) + ((((d & 0xFF00FFu) * na) >> 8) & 0xFF00FFu);
        uint32_t g = ((((s & 0xFF00u) * a) >> 8) & 0xFF00u) + ((((d & 0xFF00u) * na) >> 8) & 0xFF00u);
        return (d & ~color_mask<D>) | rb | g;
    } else {
        constexpr uint32_t rm = (1u << T::r_bits) - 1, gm = (1u << T::g_bits) - 1, bm = (1u << T::b_bits) - 1;
        uint32_t r = (((T::red(s) * a) >> 8) + ((T::red(d) * na) >> 8)) & rm;
        uint32_t g = (((T::green(s) * a) >> 8) + ((T::green(d) * na) >> 8)) & gm;
        uint32_t b = (((T::blue(s) * a) >> 8) + ((T::blue(d) * na) >> 8)) & bm;
        return (d & ~color_mask<D>) | r << T::r_shift | g << T::g_shift | b << T::b_shift;
    }
}

// d + ((s - d) * a >> 8) on every channel, the signed product shifted arithmetically.
template <class D> inline uint32_t blend_difference(uint32_t d, uint32_t s, uint32_t a)
{
    using T = FormatTraits<D>;
    auto mix = [a](int32_t dv, int32_t sv) { return uint32_t(dv + (((sv - dv) * int32_t(a)) >> 8)); };
    uint32_t r = mix(int32_t(T::red(d)), int32_t(T::red(s))) & ((1u << T::r_bits) - 1);
    uint32_t g = mix(int32_t(T::green(d)), int32_t(T::green(s))) & ((1u << T::g_bits) - 1);
    uint32_t b = mix(int32_t(T::blue(d)), int32_t(T::blue(s))) & ((1u << T::b_bits) - 1);
    return (d & ~color_mask<D>) | r << T::r_shift | g << T::g_shift | b << T::b_shift;
}

// Stores the raw colour into one pixel of `Bytes` bytes: the whole word, the low 16 bits, or for
// three bytes the low 16 bits and then bits 16-23.
template <int Bytes> inline void store_raw(uint8_t* p, uint32_t color)
{
    if constexpr (Bytes == 4) {
        std::memcpy(p, &color, 4);
    } else if constexpr (Bytes == 3) {
        p[0] = uint8_t(color);
        p[1] = uint8_t(color >> 8);
        p[2] = uint8_t(color >> 16);
    } else {
        uint16_t v = uint16_t(color);
        std::memcpy(p, &v, 2);
    }
}

} // namespace orvel::g::detail
