// The wide averaging kernel of ResampleWide.h for processors with AVX2 (asked at run time; the
// build's baseline stays SSE2). The row pass is the SSE2 one, eight 16-bit lanes wider, but keeps
// the running sums S (S[c] the sum of W before column c) and the steps D[c] = W[nx] - W[c] instead
// of W, side by side in one 32-byte table entry a column: with a = W[cx] and d = D[cx] a pixel's
// sum is
//   a + cut + S[end] - S[cx + 1] = cut + S[end] - S[cx], as S[cx + 1] = S[cx] + a,
// two loads a pixel (all sums wrap in 32 bits, which leaves every true sum below 2^32 exact).
// The pixel pass takes two pixels a register: the corner's cut (a (65536 - fx) + b fx) >> 16 - a
// is floor(d fx / 65536) (|d| < 2^28); with d = dh 65536 + dl (dl the low 16 bits, dh the signed
// rest) that is dh fx + ((dl fx) >> 16), a 32-bit product and the high half of a 16-bit one. The
// truncated mean ((sum >> 16) + 0.5) / count is taken as ((sum >> 16) + 0.5) (1 / columns)
// (1 / rows) in single precision: the quotient is at most 255.5 and lies at least 0.5 / count
// (>= 1 / 450) from every integer, while the four roundings (two reciprocals, two products) move
// it by less than 255.5 * 2^-21, so the truncation gives the same integer as the exact division
// (the tests check every case).

#include "g/ResampleWide.h"

#if defined(__SSE2__) && defined(__x86_64__)

#include <immintrin.h>
#include <type_traits>

// Everything below is compiled for AVX2. It uses no inline function or template instance that
// another file could also emit (whose copy the linker might then pick for processors without
// AVX2): its types are local to this file and its few helpers are its own.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace orvel::g::detail {

namespace {

inline int32_t Max(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

// Per pair of destination columns: the byte offsets into the table (32 bytes a column) of each
// one's cx and of the end of its further columns (last + 1), both pixels' in one 64-bit word.
struct Pair
{
    uint64_t cx, end;
};

// Beside each pair: both fx, and both 1 / (further columns + 1), in the 32-bit lanes of their
// pixel.
struct alignas(32) PairWeights
{
    __m256i fx;
    __m256 column_reciprocal;
};

// A column's running sum S[c] in the low half and its step D[c] in the high half, so that one
// load brings both.
struct alignas(32) Entry
{
    __m128i sum, step;
};

inline __m256i Both(const uint8_t* base, uint32_t first, uint32_t second)
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(base + first))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(base + second)), 1);
}

inline __m256i Load(const uint8_t* base, uint32_t offset)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(base + offset));
}

// W of four columns from `top` (and the further rows below it, `pitch` apart) and `bottom`; stores
// the running sums after each and the steps from the previous column (`previous`, W of the column
// before the group, becomes the group's last) to each of the first three, and of the last column
// before the group to the first. The 16-bit products d fy of signed d and unsigned fy are the
// signed high half plus d where fy has its top bit. `Extra` is the count of further rows where it
// is one of the common few (else -1, and `extra_rows` counts them). Footprints end inside the
// source, so with further rows the bottom row is the first of them, whose pixels are read once.
template <int Extra>
inline void RowGroup(const uint8_t* top, const uint8_t* bottom, ptrdiff_t pitch,
                     int32_t extra_rows, __m256i fy16, __m256i fy_top, Entry* table, __m128i& running,
                     __m128i& previous)
{
    const int32_t further = Extra >= 0 ? Extra : extra_rows;
    auto row = [&](const uint8_t* at) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    };
    const __m256i p0 = row(top);
    __m256i c = p0, p1;
    if (further >= 1) {
        const __m256i next = row(top + pitch);
        c = _mm256_add_epi16(c, next);
        for (int32_t r = 2; r <= further; ++r)
            c = _mm256_add_epi16(c, row(top + r * pitch));
        p1 = next;
    } else {
        p1 = row(bottom);
    }
    const __m256i d = _mm256_sub_epi16(p1, p0);
    const __m256i lo = _mm256_mullo_epi16(d, fy16);
    const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epi16(d, fy16), _mm256_and_si256(d, fy_top));
    // W = (c << 16) + d fy: c joins the product's high half (the same bits modulo 2^32). Columns 0
    // and 2, then 1 and 3.
    const __m256i high = _mm256_add_epi16(hi, c);
    const __m256i even = _mm256_unpacklo_epi16(lo, high);
    const __m256i odd = _mm256_unpackhi_epi16(lo, high);
    const __m128i w[4] = {_mm256_castsi256_si128(even), _mm256_castsi256_si128(odd),
                          _mm256_extracti128_si256(even, 1), _mm256_extracti128_si256(odd, 1)};
    table[-1].step = _mm_sub_epi32(w[0], previous);
    for (int e = 0; e < 4; ++e) {
        if (e < 3)
            table[e].step = _mm_sub_epi32(w[e + 1], w[e]);
        running = _mm_add_epi32(running, w[e]);
        table[e + 1].sum = running;
    }
    previous = w[3];
}

// The truncated means of a pair's two pixels, as 32-bit lanes.
inline __m256i Means(const Pair& p, const PairWeights& weights, const uint8_t* table, __m256 row_reciprocal)
{
    const uint32_t cx0 = uint32_t(p.cx), cx1 = uint32_t(p.cx >> 32);
    const __m256i e0 = Load(table, cx0), e1 = Load(table, cx1);
    const __m256i d = _mm256_permute2x128_si256(e0, e1, 0x31);
    const __m256i fx = weights.fx;
    const __m256i cut =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(d, 16), fx), _mm256_mulhi_epu16(d, fx));
    const __m256i area = _mm256_sub_epi32(Both(table, uint32_t(p.end), uint32_t(p.end >> 32)),
                                          _mm256_permute2x128_si256(e0, e1, 0x20));
    const __m256i sum = _mm256_add_epi32(area, cut);
    const __m256 t = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(sum, 16)), _mm256_set1_ps(0.5f));
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_mul_ps(t, weights.column_reciprocal), row_reciprocal));
}

} // namespace

template <bool Alpha, bool WrapX, bool WrapY>
void resample_wide_8888_avx2(const KernelArgs& k, int64_t mapped_w, int64_t mapped_h)
{
    const int32_t sw = k.src_width, sh = k.src_height, dw = k.dst_width, dh = k.dst_height;
    // Pairs for a width rounded up to eight; the pixels past the width repeat the last one and are
    // not stored.
    const int32_t pairs_count = ((dw + 7) & ~7) / 2;
    std::vector<Pair> pairs = std::vector<Pair>(size_t(pairs_count));
    std::vector<PairWeights> weights = std::vector<PairWeights>(size_t(pairs_count));
    {
        Borders b(mapped_w, dw);
        int32_t x1 = 0;
        uint64_t cx_at = 0, end_at = 0;
        int32_t fx[2] = {0, 0};
        float reciprocal[2] = {1.0f, 1.0f};
        for (int32_t j = 0; j < pairs_count * 2; ++j) {
            if (j < dw) {
                const int32_t x0 = x1;
                x1 = b.next();
                const int32_t cx = x0 >> 16, last = Max((x1 - 1) >> 16, cx);
                fx[j % 2] = x0 & 0xFFFF;
                reciprocal[j % 2] = 1.0f / float(last - cx + 1);
                cx_at = uint64_t(cx) * 32;
                end_at = uint64_t(last + 1) * 32;
            } else {
                fx[j % 2] = fx[(j + 1) % 2];
                reciprocal[j % 2] = reciprocal[(j + 1) % 2];
            }
            Pair& p = pairs[size_t(j / 2)];
            if (j % 2) {
                p.cx |= cx_at << 32;
                p.end |= end_at << 32;
            } else {
                p.cx = cx_at;
                p.end = end_at;
            }
            if (j % 2) {
                PairWeights& w = weights[size_t(j / 2)];
                w.fx = _mm256_set_epi32(fx[1], fx[1], fx[1], fx[1], fx[0], fx[0], fx[0], fx[0]);
                w.column_reciprocal = _mm256_set_ps(reciprocal[1], reciprocal[1], reciprocal[1], reciprocal[1],
                                                    reciprocal[0], reciprocal[0], reciprocal[0], reciprocal[0]);
            }
        }
    }
    // The table starts one entry in, so that the first group's step before it has somewhere to go.
    const int32_t padded = (sw + 3) & ~3;
    std::vector<Entry> entries = std::vector<Entry>(size_t(padded) + 2);
    Entry* table = entries.data() + 1;
    const __m256i keep = _mm256_set1_epi32(Alpha ? -1 : 0x00FFFFFF);
    Borders rows(mapped_h, dh);
    int32_t y1 = 0;
    for (int32_t i = 0; i < dh; ++i) {
        const int32_t y0 = y1;
        y1 = rows.next();
        const int32_t cy = y0 >> 16, ny = cy + 1 < sh ? cy + 1 : (WrapY ? 0 : cy);
        const int32_t extra_rows = Max(((y1 - 1) >> 16) - cy, 0), fy = y0 & 0xFFFF;
        const uint8_t* top = k.src + ptrdiff_t(cy) * k.src_pitch;
        const uint8_t* bottom = k.src + ptrdiff_t(ny) * k.src_pitch;
        const __m256i fy16 = _mm256_set1_epi16(int16_t(uint16_t(fy)));
        const __m256i fy_top = _mm256_set1_epi16(fy >= 32768 ? -1 : 0);
        __m128i running = _mm_setzero_si128(), previous = _mm_setzero_si128();
        table[0].sum = running;
        const int32_t whole = sw & ~3;
        auto groups = [&](auto extra) {
            for (int32_t col = 0; col < whole; col += 4)
                RowGroup<decltype(extra)::value>(top + ptrdiff_t(col) * 4, bottom + ptrdiff_t(col) * 4,
                                                 k.src_pitch, extra_rows, fy16, fy_top, &table[col], running,
                                                 previous);
        };
        switch (extra_rows) {
        case 0:
            groups(std::integral_constant<int, 0>());
            break;
        case 1:
            groups(std::integral_constant<int, 1>());
            break;
        case 2:
            groups(std::integral_constant<int, 2>());
            break;
        default:
            groups(std::integral_constant<int, -1>());
            break;
        }
        if (whole < sw) {
            // The last group reads copies of its rows' ends, zeros past them.
            const size_t bytes = size_t(sw - whole) * 4;
            alignas(16) uint8_t copies[17][16] = {};
            std::memcpy(copies[0], top + ptrdiff_t(whole) * 4, bytes);
            for (int32_t r = 1; r <= extra_rows; ++r)
                std::memcpy(copies[r], top + ptrdiff_t(r) * k.src_pitch + ptrdiff_t(whole) * 4, bytes);
            std::memcpy(copies[16], bottom + ptrdiff_t(whole) * 4, bytes);
            RowGroup<-1>(copies[0], copies[16], 16, extra_rows, fy16, fy_top, &table[whole], running, previous);
        }
        // The last column's neighbour is itself (clamped) or the first column (wrapping).
        const __m128i last_w = _mm_sub_epi32(table[sw].sum, table[sw - 1].sum);
        table[sw - 1].step = WrapX ? _mm_sub_epi32(table[1].sum, last_w) : _mm_setzero_si128();
        const __m256 row_reciprocal = _mm256_set1_ps(1.0f / float(extra_rows + 1));
        const uint8_t* table_bytes = reinterpret_cast<const uint8_t*>(table);
        uint8_t* out = k.dst + ptrdiff_t(i) * k.dst_pitch;
        // Eight pixels at a time: the packs interleave the pairs by 128-bit half, the permutation
        // puts the eight pixels back in order.
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        for (int32_t q = 0; q < pairs_count; q += 4) {
            auto means = [&](int32_t e) {
                return Means(pairs[size_t(q + e)], weights[size_t(q + e)], table_bytes, row_reciprocal);
            };
            const __m256i m01 = means(0), m23 = means(1), m45 = means(2), m67 = means(3);
            const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(m01, m23), _mm256_packs_epi32(m45, m67));
            const __m256i bytes = _mm256_and_si256(_mm256_permutevar8x32_epi32(packed, order), keep);
            const int32_t j = q * 2;
            if (j + 8 <= dw) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + ptrdiff_t(j) * 4), bytes);
            } else {
                alignas(32) uint8_t last[32];
                _mm256_store_si256(reinterpret_cast<__m256i*>(last), bytes);
                std::memcpy(out + ptrdiff_t(j) * 4, last, size_t(dw - j) * 4);
            }
        }
    }
}

#define ORVEL_WIDE_AVX2(A, X, Y)                                                                             \
    template void resample_wide_8888_avx2<A, X, Y>(const KernelArgs&, int64_t, int64_t);
ORVEL_WIDE_AVX2(false, false, false)
ORVEL_WIDE_AVX2(false, false, true)
ORVEL_WIDE_AVX2(false, true, false)
ORVEL_WIDE_AVX2(false, true, true)
ORVEL_WIDE_AVX2(true, false, false)
ORVEL_WIDE_AVX2(true, false, true)
ORVEL_WIDE_AVX2(true, true, false)
ORVEL_WIDE_AVX2(true, true, true)
#undef ORVEL_WIDE_AVX2

} // namespace orvel::g::detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
