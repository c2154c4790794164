// Perspective runs along rows of constant depth: a floor seen without roll,
// where 1/w and the v coordinate change from row to row but not along one.
// Each pixel's 1/w is then the row's, so the row divides once; with one v
// the run reads one texel row (two when filtering), mixed by the row's fy
// once per texel column. Only u is found per pixel, with the general
// pipeline's single-precision operations in the same order, so every pixel
// samples exactly the texels and weights it would have sampled there.

#include "PixelOps.h"
#include "SpanBlend.h"

#include <immintrin.h>

#include <atomic>

namespace platform::d3d9 {

namespace {

// Pixels whose coordinates are found before any is drawn: a multiple of 4,
// so pieces keep the four-pixel groups of the whole run.
constexpr int kPiece = 256;
// Texel columns a piece may read (the rest goes to the general loop).
constexpr int kMaxColumns = 1024;

// GroupWriter (SpanBlend.h) eight pixels at a time where the processor has
// AVX2: each half of eight takes the shortcuts of a group of four there,
// with the same arithmetic. These stay in this file, so that no copy of them
// made for AVX2 could serve the plain loops.
#define ORVEL_AVX2 __attribute__((target("avx2")))
#define ORVEL_AVX2_INLINE inline __attribute__((always_inline, target("avx2")))

ORVEL_AVX2_INLINE __m256i div255_x16(__m256i x)
{
    __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

ORVEL_AVX2_INLINE __m256i alpha_x4(__m256i lanes)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lanes, 0xFF), 0xFF);
}

template <bool Modulate, int Blend>
ORVEL_AVX2_INLINE __m256i shade8(__m256i src, __m256i dst, __m256i multiplier)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i s_lo = _mm256_unpacklo_epi8(src, zero), s_hi = _mm256_unpackhi_epi8(src, zero);
    if (Modulate) {
        __m256i m = _mm256_unpacklo_epi8(multiplier, zero);
        s_lo = div255_x16(_mm256_mullo_epi16(s_lo, m));
        s_hi = div255_x16(_mm256_mullo_epi16(s_hi, m));
        src = _mm256_packus_epi16(s_lo, s_hi);
    }
    if (Blend == kOpaque)
        return src;
    __m256i d_lo = _mm256_unpacklo_epi8(dst, zero), d_hi = _mm256_unpackhi_epi8(dst, zero);
    __m256i a_lo = alpha_x4(s_lo), a_hi = alpha_x4(s_hi);
    const __m256i full = _mm256_set1_epi16(255);
    __m256i dd_lo = _mm256_mullo_epi16(d_lo, _mm256_sub_epi16(full, a_lo));
    __m256i dd_hi = _mm256_mullo_epi16(d_hi, _mm256_sub_epi16(full, a_hi));
    __m256i out;
    if (Blend == kSrcAlpha || Blend == kSrcAlphaMaxAlpha) {
        __m256i r_lo = div255_x16(_mm256_add_epi16(_mm256_mullo_epi16(s_lo, a_lo), dd_lo));
        __m256i r_hi = div255_x16(_mm256_add_epi16(_mm256_mullo_epi16(s_hi, a_hi), dd_hi));
        out = _mm256_packus_epi16(r_lo, r_hi);
    } else {
        out = _mm256_adds_epu8(src, _mm256_packus_epi16(div255_x16(dd_lo), div255_x16(dd_hi)));
    }
    if (Blend == kSrcAlphaMaxAlpha || Blend == kPremultipliedMaxAlpha) {
        const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
        out = _mm256_or_si256(_mm256_andnot_si256(alpha, out),
                              _mm256_and_si256(alpha, _mm256_max_epu8(src, dst)));
    }
    return out;
}

template <bool Modulate, int Blend>
ORVEL_AVX2_INLINE void write8(const FastSpan& s, uint32_t* at, __m256i src)
{
    __m256i* p = reinterpret_cast<__m256i*>(at);
    const __m256i alpha = _mm256_srli_epi32(src, 24);
    int clear = 0;
    if (s.alpha_ref >= 0 || Blend == kSrcAlpha || Blend == kSrcAlphaMaxAlpha) {
        clear = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(alpha, _mm256_setzero_si256())));
        if (clear == 0xFF)
            return;
    }
    const __m256i alpha_or = _mm256_set1_epi32(int(s.alpha_or));
    if (!Modulate && Blend != kOpaque && s.alpha_ref < 255 &&
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255)))) == 0xFF) {
        _mm256_storeu_si256(p, _mm256_or_si256(src, alpha_or));
        return;
    }
    const __m256i multiplier = _mm256_set1_epi32(int(s.multiplier));
    const __m256i old = _mm256_loadu_si256(p);
    __m256i out = _mm256_or_si256(shade8<Modulate, Blend>(src, old, multiplier), alpha_or);
    __m256i shaded = Modulate ? shade8<true, kOpaque>(src, old, multiplier) : src;
    __m256i pass = _mm256_cmpgt_epi32(_mm256_srli_epi32(shaded, 24), _mm256_set1_epi32(s.alpha_ref));
    out = _mm256_or_si256(_mm256_and_si256(pass, out), _mm256_andnot_si256(pass, old));
    // A wholly clear half is left alone, as its group of four would be.
    if ((clear & 0x0F) == 0x0F)
        out = _mm256_blend_epi32(out, old, 0x0F);
    if ((clear & 0xF0) == 0xF0)
        out = _mm256_blend_epi32(out, old, 0xF0);
    _mm256_storeu_si256(p, out);
}

// The fixed-point u of n pixels from x on (rounded up to whole groups of
// four), less half a texel as the filter wants it when Linear; the lowest
// and highest texel column they start in. False when any lies outside the
// 32-bit range.
template <bool Linear>
bool find_columns(const PerspectivePlanes& p, int x, int n, float down, float w, int32_t* tu, int& low,
                  int& high)
{
    const __m128 base = _mm_set1_ps(p.base[1]), dx = _mm_set1_ps(p.dx[1]), dy = _mm_set1_ps(p.dy[1] * down);
    const __m128 x0 = _mm_set1_ps(p.x0), ws = _mm_set1_ps(w);
    const __m128i half = _mm_set1_epi32(Linear ? 32768 : 0);
    __m128i lanes = _mm_add_epi32(_mm_set1_epi32(x), _mm_set_epi32(3, 2, 1, 0));
    __m128i lo = _mm_set1_epi32(0x7FFF), hi = _mm_set1_epi32(-0x8000);
    for (int i = 0; i < n; i += 4) {
        const __m128 across = _mm_sub_ps(_mm_cvtepi32_ps(lanes), x0);
        __m128i u;
        if (!to_fixed4(_mm_mul_ps(_mm_add_ps(_mm_add_ps(base, _mm_mul_ps(dx, across)), dy), ws), u))
            return false;
        u = _mm_sub_epi32(u, half);
        _mm_store_si128(reinterpret_cast<__m128i*>(tu + i), u);
        // Columns lie within +-2^14, so 16-bit minimum and maximum order
        // them (the high halves hold the sign).
        __m128i column = _mm_srai_epi32(u, 16);
        if (n - i == 1) // lanes past the run repeat its last pixel
            column = _mm_shuffle_epi32(column, 0x00);
        else if (n - i == 2)
            column = _mm_shuffle_epi32(column, 0x54);
        else if (n - i == 3)
            column = _mm_shuffle_epi32(column, 0xA4);
        lo = _mm_min_epi16(lo, column);
        hi = _mm_max_epi16(hi, column);
        lanes = _mm_add_epi32(lanes, _mm_set1_epi32(4));
    }
    for (int i = n; i % 4 != 0; ++i)
        tu[i] = tu[n - 1];
    lo = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, 0x4E));
    lo = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, 0xB1));
    hi = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, 0x4E));
    hi = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, 0xB1));
    low = _mm_cvtsi128_si32(lo);
    high = _mm_cvtsi128_si32(hi);
    return true;
}

// find_columns eight lanes at a time, with the same operations per lane.
template <bool Linear>
ORVEL_AVX2 bool find_columns_avx2(const PerspectivePlanes& p, int x, int n, float down, float w, int32_t* tu,
                                  int& low, int& high)
{
    const __m256 base = _mm256_set1_ps(p.base[1]), dx = _mm256_set1_ps(p.dx[1]);
    const __m256 dy = _mm256_set1_ps(p.dy[1] * down), x0 = _mm256_set1_ps(p.x0), ws = _mm256_set1_ps(w);
    const __m256i half = _mm256_set1_epi32(Linear ? 32768 : 0),
                  order = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i lanes = _mm256_add_epi32(_mm256_set1_epi32(x), order);
    __m256i lo = _mm256_set1_epi32(0x7FFFFFFF), hi = _mm256_set1_epi32(-0x7FFFFFFF - 1);
    for (int i = 0; i < n; i += 8) {
        const __m256 across = _mm256_sub_ps(_mm256_cvtepi32_ps(lanes), x0);
        const __m256 t = _mm256_mul_ps(_mm256_add_ps(_mm256_add_ps(base, _mm256_mul_ps(dx, across)), dy), ws);
        const __m256 fixed = _mm256_mul_ps(t, _mm256_set1_ps(65536.0f));
        const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), fixed);
        if (_mm256_movemask_ps(_mm256_cmp_ps(magnitude, _mm256_set1_ps(1073741824.0f), _CMP_LT_OQ)) != 0xFF)
            return false;
        __m256i u = _mm256_cvttps_epi32(fixed);
        const __m256 f = _mm256_sub_ps(fixed, _mm256_cvtepi32_ps(u));
        u = _mm256_sub_epi32(u, _mm256_castps_si256(_mm256_cmp_ps(f, _mm256_set1_ps(0.5f), _CMP_GE_OQ)));
        u = _mm256_add_epi32(u, _mm256_castps_si256(_mm256_cmp_ps(f, _mm256_set1_ps(-0.5f), _CMP_LT_OQ)));
        u = _mm256_sub_epi32(u, half);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(tu + i), u);
        __m256i column = _mm256_srai_epi32(u, 16);
        if (n - i < 8) // lanes past the run repeat its last pixel
            column =
                _mm256_permutevar8x32_epi32(column, _mm256_min_epi32(order, _mm256_set1_epi32(n - i - 1)));
        lo = _mm256_min_epi32(lo, column);
        hi = _mm256_max_epi32(hi, column);
        lanes = _mm256_add_epi32(lanes, _mm256_set1_epi32(8));
    }
    for (int i = n; i % 8 != 0; ++i)
        tu[i] = tu[n - 1];
    __m128i l = _mm_min_epi32(_mm256_castsi256_si128(lo), _mm256_extracti128_si256(lo, 1));
    __m128i h = _mm_max_epi32(_mm256_castsi256_si128(hi), _mm256_extracti128_si256(hi, 1));
    l = _mm_min_epi32(l, _mm_shuffle_epi32(l, 0x4E));
    h = _mm_max_epi32(h, _mm_shuffle_epi32(h, 0x4E));
    low = _mm_cvtsi128_si32(_mm_min_epi32(l, _mm_shuffle_epi32(l, 0xB1)));
    high = _mm_cvtsi128_si32(_mm_max_epi32(h, _mm_shuffle_epi32(h, 0xB1)));
    return true;
}

// Which columns a piece's table holds: columns low .. low + count - 1
// unwrapped, or, for wrapped power-of-two widths read wider than the
// texture, the texture's own columns with the index masked.
struct Table
{
    int low = 0;
    int count = 0;
    int32_t mask = -1;
};

// False where the table would be too large, or much larger than the piece
// (strongly minified short pieces are cheaper in the general loop).
template <bool Wrap> bool choose_table(const TextureView& tex, int low, int high, int pixels, Table& table)
{
    const int width = tex.width;
    const int64_t span = int64_t(high) - low + 1;
    if (Wrap && (width & (width - 1)) == 0 && width <= kMaxColumns && span >= width)
        table = {0, width, width - 1};
    else if (span <= kMaxColumns)
        table = {low, int(span), -1};
    else
        return false;
    return table.count <= 64 + 4 * pixels;
}

// The texel column a table entry stands for.
template <bool Wrap> ORVEL_INLINE int column_of(const TextureView& tex, const Table& table, int64_t k)
{
    return table.mask >= 0 ? int(k & table.mask) : wrap_or_clamp(k, tex.width, Wrap);
}

// The two texel rows of a filtered piece mixed by fy once per column (16
// bits a channel, exact) and stored less 32768, each column interleaved
// channel by channel with its right-hand neighbour: eight 16-bit lanes per
// table entry.
template <bool Wrap>
ORVEL_INLINE void mix_pairs(const TextureView& tex, const Table& table, const uint32_t* r0,
                            const uint32_t* r1, uint32_t fy, int16_t* pairs)
{
    alignas(16) uint16_t columns[(kMaxColumns + 2) * 4];
    const __m128i zero = _mm_setzero_si128();
    const __m128i wy = _mm_set1_epi16(short(fy)), wy_top = _mm_set1_epi16(short(256 - fy));
    const __m128i bias = _mm_set1_epi16(short(0x8000));
    // Columns low .. low + count, two at a time (one spare at the end);
    // those from the first up to the texture's edge lie in order in memory.
    const int64_t low = table.low;
    const int64_t in_order = low >= 0 && low < tex.width ? tex.width - low : 0;
    for (int c = 0; c <= table.count; c += 2) {
        __m128i top, bottom;
        if (c + 1 < in_order) {
            top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + low + c));
            bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + low + c));
        } else {
            int x0 = column_of<Wrap>(tex, table, low + c), x1 = column_of<Wrap>(tex, table, low + c + 1);
            top = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(r0[x0])), _mm_cvtsi32_si128(int(r0[x1])));
            bottom = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(r1[x0])), _mm_cvtsi32_si128(int(r1[x1])));
        }
        __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), wy_top),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wy));
        _mm_store_si128(reinterpret_cast<__m128i*>(columns + c * 4), _mm_xor_si128(mixed, bias));
    }
    for (int j = 0; j < table.count; ++j) {
        __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + j * 4));
        _mm_store_si128(reinterpret_cast<__m128i*>(pairs + j * 8),
                        _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8)));
    }
}

// Four filtered texels from the mixed pairs: one signed multiply-add forms
// a pixel's two products per channel, and adding 32768 * 256 back with the
// rounding gives the general filter's sum(texel * wx * wy) + 32768, shifted
// by 16.
ORVEL_INLINE __m128i filter4(const int16_t* pairs, const Table& table, const int32_t* tu)
{
    const __m128i u = _mm_load_si128(reinterpret_cast<const __m128i*>(tu));
    alignas(16) int32_t at[4];
    _mm_store_si128(
        reinterpret_cast<__m128i*>(at),
        _mm_slli_epi32(_mm_and_si128(_mm_sub_epi32(_mm_srai_epi32(u, 16), _mm_set1_epi32(table.low)),
                                     _mm_set1_epi32(table.mask)),
                       3));
    const __m128i fx = _mm_and_si128(_mm_srli_epi32(u, 8), _mm_set1_epi32(255));
    const __m128i wx = _mm_or_si128(_mm_slli_epi32(fx, 16), _mm_sub_epi32(_mm_set1_epi32(256), fx));
    const __m128i round = _mm_set1_epi32(32768 * 256 + 32768);
    auto lane = [&](int k, __m128i weights) ORVEL_LAMBDA_INLINE {
        __m128i sum =
            _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(pairs + at[k])), weights);
        return _mm_srli_epi32(_mm_add_epi32(sum, round), 16);
    };
    __m128i a = lane(0, _mm_shuffle_epi32(wx, 0x00)), b = lane(1, _mm_shuffle_epi32(wx, 0x55));
    __m128i c = lane(2, _mm_shuffle_epi32(wx, 0xAA)), d = lane(3, _mm_shuffle_epi32(wx, 0xFF));
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
}

// Pixels i .. n of a piece four at a time, the run's last few (fewer than
// four) as its tail.
template <bool Modulate, int Blend>
ORVEL_INLINE void write_groups(const GroupWriter<Modulate, Blend>& writer, uint32_t* dst, int i, int n,
                               auto&& fetch4)
{
    for (; i < n; i += 4) {
        const __m128i src = fetch4(i);
        if (n - i >= 4)
            writer.group(dst + i, src);
        else
            writer.tail(dst + i, src, n - i);
    }
}

template <bool Wrap, bool Modulate, int Blend>
void linear_piece(const FastSpan& s, const TextureView& tex, const Table& table, const uint32_t* r0,
                  const uint32_t* r1, uint32_t fy, const int32_t* tu, int first, int n)
{
    alignas(16) int16_t pairs[kMaxColumns * 8];
    mix_pairs<Wrap>(tex, table, r0, r1, fy, pairs);
    write_groups(GroupWriter<Modulate, Blend>(s), s.dst + first, 0, n,
                 [&](int i) ORVEL_LAMBDA_INLINE { return filter4(pairs, table, tu + i); });
}

// filter4 for eight pixels: pixels k and k + 4 share a register, one in
// each half, so the packing leaves them in order.
ORVEL_AVX2_INLINE __m256i filter8(const int16_t* pairs, const Table& table, const int32_t* tu)
{
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tu));
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                       _mm256_slli_epi32(_mm256_and_si256(_mm256_sub_epi32(_mm256_srai_epi32(u, 16),
                                                                           _mm256_set1_epi32(table.low)),
                                                          _mm256_set1_epi32(table.mask)),
                                         3));
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 8), _mm256_set1_epi32(255));
    const __m256i wx =
        _mm256_or_si256(_mm256_slli_epi32(fx, 16), _mm256_sub_epi32(_mm256_set1_epi32(256), fx));
    const __m256i round = _mm256_set1_epi32(32768 * 256 + 32768);
    __m256i r[4];
    for (int k = 0; k < 4; ++k) {
        const __m256i pair = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(pairs + at[k]))),
            _mm_load_si128(reinterpret_cast<const __m128i*>(pairs + at[k + 4])), 1);
        const __m256i weights =
            _mm256_permutevar8x32_epi32(wx, _mm256_setr_epi32(k, k, k, k, k + 4, k + 4, k + 4, k + 4));
        r[k] = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pair, weights), round), 16);
    }
    return _mm256_packus_epi16(_mm256_packs_epi32(r[0], r[1]), _mm256_packs_epi32(r[2], r[3]));
}

template <bool Wrap, bool Modulate, int Blend>
ORVEL_AVX2 void linear_piece_avx2(const FastSpan& s, const TextureView& tex, const Table& table,
                                  const uint32_t* r0, const uint32_t* r1, uint32_t fy, const int32_t* tu,
                                  int first, int n)
{
    alignas(16) int16_t pairs[kMaxColumns * 8];
    mix_pairs<Wrap>(tex, table, r0, r1, fy, pairs);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        write8<Modulate, Blend>(s, s.dst + first + i, filter8(pairs, table, tu + i));
    write_groups(GroupWriter<Modulate, Blend>(s), s.dst + first, i, n,
                 [&](int k) ORVEL_LAMBDA_INLINE { return filter4(pairs, table, tu + k); });
}

// A point-sampled piece: texels straight from the row where the piece's
// columns lie in order inside it, else from a table of them.
template <bool Wrap, bool Modulate, int Blend>
void point_piece(const FastSpan& s, const TextureView& tex, const Table& table, const uint32_t* row,
                 const int32_t* tu, int first, int n)
{
    alignas(16) uint32_t copied[kMaxColumns];
    const uint32_t* texels = row;
    const bool inside = table.mask >= 0 || (table.low >= 0 && table.low + table.count <= tex.width);
    if (inside) {
        texels = table.mask >= 0 ? row : row + table.low;
    } else {
        for (int c = 0; c < table.count; ++c)
            copied[c] = row[column_of<Wrap>(tex, table, int64_t(table.low) + c)];
        texels = copied;
    }
    const __m128i start = _mm_set1_epi32(table.low), mask = _mm_set1_epi32(table.mask);
    write_groups(GroupWriter<Modulate, Blend>(s), s.dst + first, 0, n, [&](int i) ORVEL_LAMBDA_INLINE {
        const __m128i u = _mm_load_si128(reinterpret_cast<const __m128i*>(tu + i));
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at),
                        _mm_and_si128(_mm_sub_epi32(_mm_srai_epi32(u, 16), start), mask));
        return _mm_set_epi32(int(texels[at[3]]), int(texels[at[2]]), int(texels[at[1]]), int(texels[at[0]]));
    });
}

template <bool Linear, bool Wrap, bool Modulate, int Blend, bool Avx2>
void level_span(const FastSpan& s, SpanFn general)
{
    const PerspectivePlanes& p = *s.planes;
    if (p.dx[0] != 0 || p.dx[2] != 0) {
        general(s);
        return;
    }
    // 1/w and v as the general pipeline finds them at the run's first pixel;
    // with no change along x (dx * (x - x0) is a zero), every pixel's are the same.
    const TextureView tex = *s.texture; // a copy: stores to the target cannot alias it
    const float fx = float(s.x), down = float(s.y) - p.y0;
    const float rhw = p.base[0] + p.dx[0] * (fx - p.x0) + p.dy[0] * down;
    const float w = rhw != 0 ? 1.0f / rhw : 1.0f;
    const int64_t v = to_fixed((p.base[2] + p.dx[2] * (fx - p.x0) + p.dy[2] * down) * w);
    const uint32_t* r0;
    const uint32_t* r1 = nullptr;
    uint32_t fy = 0;
    if (Linear) {
        const int64_t tv = v - 32768;
        fy = uint32_t(tv >> 8) & 255;
        r0 = tex.texels + size_t(wrap_or_clamp(tv >> 16, tex.height, Wrap)) * tex.width;
        r1 = tex.texels + size_t(wrap_or_clamp((tv >> 16) + 1, tex.height, Wrap)) * tex.width;
    } else {
        r0 = tex.texels + size_t(wrap_or_clamp(v >> 16, tex.height, Wrap)) * tex.width;
    }

    alignas(32) int32_t tu[kPiece];
    for (int first = 0; first < s.count; first += kPiece) {
        const int n = s.count - first < kPiece ? s.count - first : kPiece;
        int low = 0, high = 0;
        Table table;
        const bool found = Avx2 ? find_columns_avx2<Linear>(p, s.x + first, n, down, w, tu, low, high)
                                : find_columns<Linear>(p, s.x + first, n, down, w, tu, low, high);
        if (!found || !choose_table<Wrap>(tex, low, high, n, table)) {
            FastSpan rest = s;
            rest.dst += first;
            rest.x += first;
            rest.count = n;
            general(rest);
            continue;
        }
        if (Linear && Avx2)
            linear_piece_avx2<Wrap, Modulate, Blend>(s, tex, table, r0, r1, fy, tu, first, n);
        else if (Linear)
            linear_piece<Wrap, Modulate, Blend>(s, tex, table, r0, r1, fy, tu, first, n);
        else
            point_piece<Wrap, Modulate, Blend>(s, tex, table, r0, tu, first, n);
    }
}

template <bool Linear, bool Wrap, bool Modulate, bool Avx2> LevelSpanFn pick_blend(SpanBlend blend)
{
    switch (blend) {
    case kSrcAlpha:
        return &level_span<Linear, Wrap, Modulate, kSrcAlpha, Avx2>;
    case kPremultiplied:
        return &level_span<Linear, Wrap, Modulate, kPremultiplied, Avx2>;
    case kSrcAlphaMaxAlpha:
        return &level_span<Linear, Wrap, Modulate, kSrcAlphaMaxAlpha, Avx2>;
    case kPremultipliedMaxAlpha:
        return &level_span<Linear, Wrap, Modulate, kPremultipliedMaxAlpha, Avx2>;
    default:
        return &level_span<Linear, Wrap, Modulate, kOpaque, Avx2>;
    }
}

template <bool Modulate, bool Avx2> LevelSpanFn pick(bool linear, bool wrap, SpanBlend blend)
{
    if (linear)
        return wrap ? pick_blend<true, true, Modulate, Avx2>(blend)
                    : pick_blend<true, false, Modulate, Avx2>(blend);
    return wrap ? pick_blend<false, true, Modulate, Avx2>(blend)
                : pick_blend<false, false, Modulate, Avx2>(blend);
}

std::atomic<bool> avx2_allowed{true};

} // namespace

LevelSpanFn pick_level_span(bool linear, bool wrap, bool modulate, SpanBlend blend)
{
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    if (avx2 && avx2_allowed.load(std::memory_order_relaxed))
        return modulate ? pick<true, true>(linear, wrap, blend) : pick<false, true>(linear, wrap, blend);
    return modulate ? pick<true, false>(linear, wrap, blend) : pick<false, false>(linear, wrap, blend);
}

void allow_avx2_spans(bool allowed)
{
    avx2_allowed.store(allowed, std::memory_order_relaxed);
}

} // namespace platform::d3d9
