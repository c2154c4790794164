#pragma once
// Internal to the pixel pipeline: the averaging kernel shared by the plain and the keyed
// resampling, and the nearest-neighbour converters. Positions, borders and weights are 16.16 fixed
// point.

#include "g/Format.h"
#include "g/ResampleBlock.h"
#include "g/ResampleCollector.h"
#include "g/ResampleWide.h"

#include <cstddef>
#include <cstring>

namespace orvel::g {

namespace detail {

template <class Collector> Collector make_collector(uint32_t key)
{
    if constexpr (std::is_constructible_v<Collector, uint32_t>)
        return Collector(key);
    else
        return (void)key, Collector();
}

// The collector lives in the kernel's own frame, so that its sums stay in registers rather than
// being reloaded after every byte store of a result.
template <uint32_t Mode, class F, class Collector, bool Plain>
void resample_kernel(const KernelArgs& k, uint32_t key)
{
    Collector c = make_collector<Collector>(key);
    using T = FormatTraits<F>;
    const int32_t sw = k.src_width, sh = k.src_height, dw = k.dst_width, dh = k.dst_height;
    const int32_t step_x = (sw * 65536) / dw, step_y = (sh * 65536) / dh;
    auto at = [&](int32_t col, int32_t row) {
        return T::load(k.src + ptrdiff_t(row) * k.src_pitch + ptrdiff_t(col) * T::bytes);
    };
    if ((step_x & 0xFFFF) == 0 && (step_y & 0xFFFF) == 0 && sw > 1 && sh > 1) {
        // Blocks of more than 2^24 pixels could overflow the 32-bit sums of the fast path.
        if (Plain && int64_t(sw / dw) * (sh / dh) <= (1 << 24)) {
            block_average<F>(k, sw / dw, sh / dh);
        } else {
            for (int32_t i = 0; i < dh; ++i) {
                int32_t r0 = int32_t(int64_t(i) * sh / dh), r1 = int32_t(int64_t(i + 1) * sh / dh);
                uint8_t* out = k.dst + ptrdiff_t(i) * k.dst_pitch;
                for (int32_t j = 0; j < dw; ++j, out += T::bytes) {
                    int32_t c0 = int32_t(int64_t(j) * sw / dw), c1 = int32_t(int64_t(j + 1) * sw / dw);
                    for (int32_t r = r0; r < r1; ++r)
                        for (int32_t col = c0; col < c1; ++col)
                            c.add(at(col, r));
                    c.result(out);
                }
            }
        }
        return;
    }
    constexpr bool wrap_x = Mode == 2 || Mode == 4;
    constexpr bool wrap_y = Mode == 3 || Mode == 4;
    const int64_t mapped_w = (!wrap_x && step_x <= 65536) ? sw - 1 : sw;
    const int64_t mapped_h = (!wrap_y && step_y <= 65536) ? sh - 1 : sh;
#if defined(__SSE2__) && defined(__x86_64__)
    if constexpr (Plain && T::bytes == 4) {
        if (wide_resample_fits(mapped_w, dw, mapped_h, dh)) {
            resample_wide_8888<T::has_alpha, wrap_x, wrap_y>(k, mapped_w, mapped_h);
            return;
        }
    }
#endif
    // A clamped axis one pixel long names a neighbour past the source; the pixel itself stands in.
    auto next_x = [&](int32_t cx) { return cx + 1 < sw ? cx + 1 : (wrap_x ? 0 : cx); };
    auto next_y = [&](int32_t cy) { return cy + 1 < sh ? cy + 1 : (wrap_y ? 0 : cy); };
    Borders rows(mapped_h, dh);
    int32_t y1 = 0;
    for (int32_t i = 0; i < dh; ++i) {
        int32_t y0 = y1;
        y1 = rows.next();
        int32_t cy = y0 >> 16, ny = next_y(cy), last_row = (y1 - 1) >> 16;
        uint32_t fy = uint32_t(y0 & 0xFFFF);
        uint8_t* out = k.dst + ptrdiff_t(i) * k.dst_pitch;
        Borders columns(mapped_w, dw);
        int32_t x1 = 0;
        for (int32_t j = 0; j < dw; ++j, out += T::bytes) {
            int32_t x0 = x1;
            x1 = columns.next();
            int32_t cx = x0 >> 16, nx = next_x(cx), last_col = (x1 - 1) >> 16;
            uint32_t fx = uint32_t(x0 & 0xFFFF);
            c.add_bilinear(at(cx, cy), at(nx, cy), at(cx, ny), at(nx, ny), fx, fy);
            for (int32_t col = cx + 1; col <= last_col; ++col)
                c.add_linear(at(col, cy), at(col, ny), fy);
            for (int32_t r = cy + 1; r <= last_row; ++r)
                c.add_linear(at(cx, r), at(nx, r), fx);
            for (int32_t r = cy + 1; r <= last_row; ++r)
                for (int32_t col = cx + 1; col <= last_col; ++col)
                    c.add(at(col, r));
            c.result(out);
        }
    }
}

} // namespace detail

template <int Bytes>
void resample_nearest(uint8_t* dst, int32_t dst_pitch, int32_t dst_width, int32_t dst_height,
                      const uint8_t* src, int32_t src_pitch, int32_t src_width, int32_t src_height)
{
    const int32_t step_x = (src_width * 65536) / dst_width, step_y = (src_height * 65536) / dst_height;
    int32_t row_pos = 0;
    for (int32_t i = 0; i < dst_height; ++i, row_pos += step_y, dst += dst_pitch) {
        const uint8_t* row = src + ptrdiff_t((row_pos + step_y / 2) >> 16) * src_pitch;
        int32_t col_pos = step_x / 2;
        uint8_t* out = dst;
        for (int32_t j = 0; j < dst_width; ++j, col_pos += step_x, out += Bytes)
            std::memcpy(out, row + ptrdiff_t(col_pos >> 16) * Bytes, Bytes);
    }
}

} // namespace orvel::g
