// Memory-image blits through a transformation: sub-pixel and rotated
// (bilinear), stretched (nearest or filtered) and the matrix and triangle
// blits that go through the software triangle path.

#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/SoftwarePixels.h"
#include "kiln/graphics/TriangleRasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiln {

using namespace soft;

namespace {

std::atomic<bool> stretch_up_shortcut{true};

int64_t TruncSat64(double v)
{
    if (!(v > -4.6e18))
        return v != v ? 0 : int64_t(-4.6e18);
    if (v >= 4.6e18)
        return int64_t(4.6e18);
    return int64_t(v);
}

// A colour component as a weight out of 255; a caller's value outside the
// byte range is held to its ends.
uint32_t Channel(int c)
{
    return uint32_t(std::clamp(c, 0, 255));
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
}

// Narrows [first, last] to the steps i whose position start + i * step lies
// in [lo, hi]; false when none does.
bool LimitSpan(int64_t start, int64_t step, int64_t lo, int64_t hi, int64_t& first, int64_t& last)
{
    if (step == 0)
        return start >= lo && start <= hi;
    if (step > 0) {
        first = std::max(first, CeilDiv(lo - start, step));
        last = std::min(last, FloorDiv(hi - start, step));
    } else {
        first = std::max(first, CeilDiv(hi - start, step));
        last = std::min(last, FloorDiv(lo - start, step));
    }
    return first <= last;
}

} // namespace

void MemoryImage::BltF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& k,
                       int drawMode)
{
    BltRotated(source, x, y, srcRect, clip, k, drawMode, 0.0, 0.0f, 0.0f);
}

// Every sample lies inside the source rectangle, and its right and lower
// neighbours are taken from the rectangle's edge where they would fall
// outside: a whole-pixel position draws every row and column of the source.
void MemoryImage::BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                             const Color& k, int drawMode, double angle, float cx, float cy)
{
    ResolvedSource rs = ResolveSource(source, srcRect);
    auto* src = dynamic_cast<MemoryImage*>(rs.image);
    const Rect S = ClipToImage(rs.rect, src ? src->GetWidth() : 0, src ? src->GetHeight() : 0);
    if (!src || S.mWidth <= 0 || S.mHeight <= 0)
        return;
    const double c = std::cos(angle), n = std::sin(angle);
    const float cf = float(c), nf = float(n);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    const float corners[4][2] = {
        {0, 0}, {float(S.mWidth), 0}, {0, float(S.mHeight)}, {float(S.mWidth), float(S.mHeight)}};
    for (const auto& p : corners) {
        const float X = x + cx + (p[0] - cx) * cf + (p[1] - cy) * nf;
        const float Y = y + cy - (p[0] - cx) * nf + (p[1] - cy) * cf;
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    }
    const float limit = 10000000.0f;
    minX = std::clamp(minX, -limit, limit);
    maxX = std::clamp(maxX, -limit, limit);
    minY = std::clamp(minY, -limit, limit);
    maxY = std::clamp(maxY, -limit, limit);
    const Rect inImage = clip.Intersection(Rect(0, 0, mWidth, mHeight));
    const DoubleRect box =
        DoubleRect(minX, minY, double(maxX) - minX, double(maxY) - minY).Intersection(DoubleRect(inImage));
    if (box.mWidth <= 0 || box.mHeight <= 0)
        return;

    const int64_t du = TruncSat64(c * 65536.0), dv = TruncSat64(n * 65536.0);
    const int BX = TruncSat(box.mX), BY = TruncSat(box.mY);
    const int64_t lastColumn = TruncSat64(box.mWidth - 1);
    const bool white = k == Color::White();
    const uint32_t ka = uint32_t(k.mAlpha);
    uint32_t* bits = GetBits();
    SourcePixels sp = src->GetSourcePixels();
    const int64_t hiU = int64_t(S.mWidth - 1) * 65536, hiV = int64_t(S.mHeight - 1) * 65536;
    const bool whole = angle == 0.0 && cx == 0.0f && cy == 0.0f && x == std::floor(x) && y == std::floor(y);
    auto byte = [](int c) { return c >= 0 && c <= 255; };
    const bool tinted =
        whole && drawMode == 0 && !white && byte(k.mRed) && byte(k.mGreen) && byte(k.mBlue) && byte(k.mAlpha);
    const uint32_t kr1 = uint32_t(k.mRed + 1), kg1 = uint32_t(k.mGreen + 1), kb1 = uint32_t(k.mBlue + 1);
    // Blends done in this draw by source and destination word. A clear pixel
    // over a clear pixel stays clear in every mode, so the zeroed entries
    // (and the zeroed last blend below) are true already.
    struct Met
    {
        uint32_t source, under, out;
    };
    constexpr int kMetBits = 7;
    Met met[1 << kMetBits] = {};
    // A source alpha's weight: its sample weight at a whole position, times
    // the tint's alpha.
    uint32_t tintedWeights[256] = {};
    if (tinted)
        for (uint32_t a = 0; a < 256; ++a)
            tintedWeights[a] = (((0xFFFEu * a) >> 16) * ka) >> 8;

    WithFetch(sp, [&](const auto& fetch) {
        for (int j = 0; double(j) < box.mHeight; ++j) {
            const int row = BY + j;
            if (row < inImage.mY || row >= inImage.mY + inImage.mHeight)
                continue;
            const double X0 = double(float(BX) - cx - x);
            const double Y0 = double(float(BY + j) - cy - y);
            const int64_t us = TruncSat64((X0 * c - Y0 * n + cx) * 65536.0);
            const int64_t vs = TruncSat64((X0 * n + Y0 * c + cy) * 65536.0);
            int64_t first = 0, last = lastColumn;
            if (!LimitSpan(us, du, 0, hiU, first, last) || !LimitSpan(vs, dv, 0, hiV, first, last))
                continue;
            first = std::max<int64_t>(first, inImage.mX - BX);
            last = std::min<int64_t>(last, int64_t(inImage.mX) + inImage.mWidth - 1 - BX);
            uint32_t* out = bits + size_t(row) * mWidth;
            // The filtered sample of four source pixels over the destination
            // pixel, each with its weight (its bilinear share times its alpha).
            auto blend = [&](uint32_t& dpx, uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t w00,
                             uint32_t w10, uint32_t w01, uint32_t w11) {
                auto sums = [&](uint32_t a, uint32_t b, uint32_t cc, uint32_t d, int shift) {
                    return ((t00 >> shift) & 0xFF) * a + ((t10 >> shift) & 0xFF) * b +
                           ((t01 >> shift) & 0xFF) * cc + ((t11 >> shift) & 0xFF) * d;
                };
                if (drawMode != 0) {
                    uint32_t pr = sums(w00, w10, w01, w11, 16), pg = sums(w00, w10, w01, w11, 8),
                             pb = sums(w00, w10, w01, w11, 0);
                    uint32_t ar, ag, ab;
                    if (white) {
                        ar = pr >> 8;
                        ag = pg >> 8;
                        ab = pb >> 8;
                    } else {
                        const uint32_t kr = uint32_t(k.mRed) * ka / 255, kg = uint32_t(k.mGreen) * ka / 255,
                                       kb = uint32_t(k.mBlue) * ka / 255;
                        ar = ((pr >> 8) * kr) >> 8;
                        ag = (pg * kg) >> 16;
                        ab = (pb * kb) >> 16;
                    }
                    dpx = (dpx & 0xFF000000) | (Saturate(((dpx >> 16) & 0xFF) + ar) << 16) |
                          (Saturate(((dpx >> 8) & 0xFF) + ag) << 8) | Saturate((dpx & 0xFF) + ab);
                    return;
                }
                if (!white) {
                    w00 = (w00 * ka) >> 8;
                    w10 = (w10 * ka) >> 8;
                    w01 = (w01 * ka) >> 8;
                    w11 = (w11 * ka) >> 8;
                }
                const uint32_t A = w00 + w10 + w01 + w11;
                if (A == 0)
                    return;
                uint32_t P[3] = {sums(w00, w10, w01, w11, 16), sums(w00, w10, w01, w11, 8),
                                 sums(w00, w10, w01, w11, 0)};
                if (!white) {
                    const int kc[3] = {k.mRed, k.mGreen, k.mBlue};
                    for (int ch = 0; ch < 3; ++ch) {
                        if (ch > 0)
                            P[ch] &= ~0xFFu;
                        P[ch] = (P[ch] * uint32_t(kc[ch] + 1)) >> 8;
                    }
                }
                if (A >= 251) {
                    // The filtered colour divided by its weight: an opaque
                    // source at a whole-pixel position keeps its exact colour.
                    dpx = 0xFF000000 | (Saturate(DivideByWeight(P[0], A)) << 16) |
                          (Saturate(DivideByWeight(P[1], A)) << 8) | Saturate(DivideByWeight(P[2], A));
                    return;
                }
                const uint32_t da = dpx >> 24, f = 256 - A, g = 256 - (((256 - da) * f) >> 8);
                uint32_t outc[3];
                for (int ch = 0; ch < 3; ++ch) {
                    const uint32_t dc = (dpx >> (16 - 8 * ch)) & 0xFF;
                    outc[ch] = Saturate(DivideByWeight(((dc * da) >> 8) * f + (P[ch] & ~0xFFu), g));
                }
                dpx = ((g - 1) << 24) | (outc[0] << 16) | (outc[1] << 8) | outc[2];
            };
            // The filtered blend of one source pixel (the other three
            // weights 0) under a tint of bytes drawn plainly, its
            // per-draw factors taken once: a character's tinted pieces.
            auto blendTinted = [&](uint32_t& dpx, uint32_t t00) {
                const uint32_t A = tintedWeights[t00 >> 24];
                if (A == 0)
                    return;
                const uint32_t P0 = (((t00 >> 16) & 0xFF) * A * kr1) >> 8;
                const uint32_t P1 = (((((t00 >> 8) & 0xFF) * A) & ~0xFFu) * kg1) >> 8;
                const uint32_t P2 = ((((t00 & 0xFF) * A) & ~0xFFu) * kb1) >> 8;
                if (A >= 251) {
                    dpx = 0xFF000000 | (Saturate(DivideByWeight(P0, A)) << 16) |
                          (Saturate(DivideByWeight(P1, A)) << 8) | Saturate(DivideByWeight(P2, A));
                    return;
                }
                const uint32_t da = dpx >> 24, f = 256 - A, g = 256 - (((256 - da) * f) >> 8);
                const uint32_t o0 =
                    Saturate(DivideByWeight((((dpx >> 16) & 0xFF) * da >> 8) * f + (P0 & ~0xFFu), g));
                const uint32_t o1 =
                    Saturate(DivideByWeight((((dpx >> 8) & 0xFF) * da >> 8) * f + (P1 & ~0xFFu), g));
                const uint32_t o2 = Saturate(DivideByWeight(((dpx & 0xFF) * da >> 8) * f + (P2 & ~0xFFu), g));
                dpx = ((g - 1) << 24) | (o0 << 16) | (o1 << 8) | o2;
            };
            if (whole) {
                // Unrotated at a whole-pixel position: every sample falls on a
                // source pixel (fx = fy = 1), so the other three weights are 0
                // and only that pixel is read.
                // Its weight is its alpha less one, so drawn plainly a pixel
                // of alpha 252 or more (weight 251 or more) comes out as its
                // own colour, opaque: no division is needed for it.
                const int srow = int(vs >> 16);
                if (drawMode == 0 && white) {
                    for (int64_t i = first; i <= last; ++i) {
                        const uint32_t t00 = fetch(S.mX + int((us >> 16) + i), S.mY + srow);
                        if (t00 >= 0xFC000000u)
                            out[BX + i] = t00 | 0xFF000000u;
                        else
                            blend(out[BX + i], t00, 0, 0, 0, (0xFFFEu * (t00 >> 24)) >> 16, 0, 0, 0);
                    }
                    continue;
                }
                // The pixel rule is a function of the source and destination
                // words alone: a run of one source word over one destination
                // word (a tinted piece's solid middle over the cleared canvas
                // or over another piece) blends once, and a soft edge met
                // again on the next row over the same ground is looked up.
                uint32_t lastSource = 0, lastUnder = 0, lastOut = 0;
                for (int64_t i = first; i <= last; ++i) {
                    const uint32_t t00 = fetch(S.mX + int((us >> 16) + i), S.mY + srow);
                    uint32_t& dpx = out[BX + i];
                    if (t00 == lastSource && dpx == lastUnder) {
                        dpx = lastOut;
                        continue;
                    }
                    lastSource = t00;
                    lastUnder = dpx;
                    Met& seen = met[((t00 * 0x9E3779B1u) ^ (dpx * 0x85EBCA77u)) >> (32 - kMetBits)];
                    if (seen.source == t00 && seen.under == dpx) {
                        dpx = seen.out;
                    } else {
                        if (tinted)
                            blendTinted(dpx, t00);
                        else
                            blend(dpx, t00, 0, 0, 0, (0xFFFEu * (t00 >> 24)) >> 16, 0, 0, 0);
                        seen = Met{t00, lastUnder, dpx};
                    }
                    lastOut = dpx;
                }
                continue;
            }
            for (int64_t i = first; i <= last; ++i) {
                const int64_t u = us + i * du, v = vs + i * dv;
                const int col = int(u >> 16), srow = int(v >> 16);
                const int col1 = std::min(col + 1, S.mWidth - 1), row1 = std::min(srow + 1, S.mHeight - 1);
                const uint32_t t00 = fetch(S.mX + col, S.mY + srow), t10 = fetch(S.mX + col1, S.mY + srow);
                const uint32_t t01 = fetch(S.mX + col, S.mY + row1), t11 = fetch(S.mX + col1, S.mY + row1);
                const uint32_t fx = (uint32_t(u) & 0xFFFE) + 1, fy = (uint32_t(v) & 0xFFFE) + 1;
                blend(out[BX + i], t00, t10, t01, t11, ((((0x10000 - fx) * (0x10000 - fy)) >> 16) * (t00 >> 24)) >> 16,
                      (((fx * (0x10000 - fy)) >> 16) * (t10 >> 24)) >> 16,
                      ((((0x10000 - fx) * fy) >> 16) * (t01 >> 24)) >> 16, (((fx * fy) >> 16) * (t11 >> 24)) >> 16);
            }
        }
    });
    MarkBitsChanged();
}

namespace {

struct Sums
{
    uint32_t c[4] = {0, 0, 0, 0}; // blue, green, red, alpha
};

// Where a filtered stretch reads along one axis for each place it draws:
// the two pixels it mixes (window-relative, held inside it) and the first
// one's weight.
struct Tap
{
    int a = 0, b = 0;
    uint32_t f = 0;
};

// Enlarged both ways, every pixel of a filtered stretch mixes two source
// columns of two source rows. The general filter works out each column's
// place for every source row and each row's for every column, and keeps
// every column's sums down the rows; here each place is worked out once,
// with the very same arithmetic (and kept for the next draw of the same
// geometry: a list redraws its pictures at one size), the column sums are
// kept for the source rows read only, and each pixel is mixed from them as
// it is drawn: the same sums, so the same bits. False, with nothing drawn,
// for a window whose weights would leave a channel's range (a source
// window starting left of its picture), which the general filter takes.
//
// put(d, B, G, R, A) draws one pixel. With `onto_clear`, a clear
// destination pixel becomes the colour by its alpha alone (put's own rule
// for it); four clear pixels in a row are then written at once.
template <class Put>
bool StretchUp(const SourcePixels& sp, const Rect& Dc, int X0, int Y0, int NW, int NH, double Wx, double Wy,
               double Ww, double Wh, uint32_t* bits, int pitch, bool onto_clear, Put&& put)
{
    const int DW = Dc.mWidth, DH = Dc.mHeight;
    // The places of the last draw, and whether they were in range.
    struct Columns
    {
        int DW = -1, X0 = 0, NW = 0;
        double Wx = 0, Ww = 0;
        bool valid = false;
        std::vector<Tap> taps;
        // Each column's two weights, f and 257 - f, four times over.
        std::vector<uint16_t> first_weights, second_weights;
    };
    struct Rows
    {
        int DH = -1, NH = 0;
        double Wy = 0, Wh = 0;
        bool valid = false;
        std::vector<Tap> taps;
    };
    static thread_local Columns columns;
    static thread_local Rows rows;
    if (columns.DW != DW || columns.X0 != X0 || columns.NW != NW || !(columns.Wx == Wx) ||
        !(columns.Ww == Ww)) {
        columns.DW = DW;
        columns.X0 = X0;
        columns.NW = NW;
        columns.Wx = Wx;
        columns.Ww = Ww;
        columns.valid = true;
        columns.taps.resize(size_t(DW));
        columns.first_weights.resize(size_t(DW) * 4);
        columns.second_weights.resize(size_t(DW) * 4);
        const double cstep = DW == 1 ? Ww / DW : (Ww - 1) / (DW - 1);
        for (int j = 0; j < DW; ++j) {
            const double p = Wx + j * cstep;
            const int i = TruncSat(p);
            const uint32_t f = uint32_t(TruncSat((1 - (p - i)) * 257));
            if (f > 257) {
                columns.valid = false;
                break;
            }
            columns.taps[size_t(j)] = {std::clamp(i - X0, 0, NW - 1), std::clamp(i + 1 - X0, 0, NW - 1), f};
            std::fill_n(&columns.first_weights[size_t(j) * 4], 4, uint16_t(f));
            std::fill_n(&columns.second_weights[size_t(j) * 4], 4, uint16_t(257 - f));
        }
    }
    if (!columns.valid)
        return false;
    if (rows.DH != DH || rows.NH != NH || !(rows.Wy == Wy) || !(rows.Wh == Wh)) {
        rows.DH = DH;
        rows.NH = NH;
        rows.Wy = Wy;
        rows.Wh = Wh;
        rows.valid = true;
        rows.taps.resize(size_t(DH));
        const double rstep = DH == 1 ? Wh / DH : (Wh - 1) / (DH - 1);
        const double frac = Wy - std::floor(Wy);
        for (int r = 0; r < DH; ++r) {
            const double p = frac + r * rstep;
            const int i = TruncSat(p);
            const uint32_t f = uint32_t(TruncSat((1 - (p - i)) * 256));
            if (f > 256) {
                rows.valid = false;
                break;
            }
            rows.taps[size_t(r)] = {std::clamp(i, 0, NH - 1), std::clamp(i + 1, 0, NH - 1), f};
        }
    }
    if (!rows.valid)
        return false;
    // Each source row's column sums, four 16-bit channels a pixel: blue,
    // green, red, alpha. Each is a * f + b * (257 - f), at most 255 * 257.
    static thread_local std::vector<uint16_t> lines;
    lines.resize(size_t(DW) * size_t(NH) * 4);
    WithFetch(sp, [&](const auto& fetch) {
        for (int r = 0; r < NH; ++r) {
            uint16_t* line = &lines[size_t(r) * size_t(DW) * 4];
            int j = 0;
#if defined(__SSE2__)
            // Two pixels at once, a channel to each 16-bit lane: neither
            // product nor their sum leaves the lane.
            for (; j + 2 <= DW; j += 2) {
                const Tap& t0 = columns.taps[size_t(j)];
                const Tap& t1 = columns.taps[size_t(j) + 1];
                const __m128i zero = _mm_setzero_si128();
                const __m128i a =
                    _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(fetch(X0 + t0.a, Y0 + r))),
                                                         _mm_cvtsi32_si128(int(fetch(X0 + t1.a, Y0 + r)))),
                                      zero);
                const __m128i b =
                    _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(fetch(X0 + t0.b, Y0 + r))),
                                                         _mm_cvtsi32_si128(int(fetch(X0 + t1.b, Y0 + r)))),
                                      zero);
                const __m128i fa =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(&columns.first_weights[size_t(j) * 4]));
                const __m128i fb =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(&columns.second_weights[size_t(j) * 4]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 4 * j),
                                 _mm_add_epi16(_mm_mullo_epi16(a, fa), _mm_mullo_epi16(b, fb)));
            }
#endif
            for (; j < DW; ++j) {
                const Tap& t = columns.taps[size_t(j)];
                const uint32_t a = fetch(X0 + t.a, Y0 + r), b = fetch(X0 + t.b, Y0 + r);
                // Two channels a word never carry into each other.
                const uint32_t br = (a & 0xFF00FFu) * t.f + (b & 0xFF00FFu) * (257 - t.f);
                const uint32_t ga = ((a >> 8) & 0xFF00FFu) * t.f + ((b >> 8) & 0xFF00FFu) * (257 - t.f);
                line[4 * j] = uint16_t(br);
                line[4 * j + 1] = uint16_t(ga);
                line[4 * j + 2] = uint16_t(br >> 16);
                line[4 * j + 3] = uint16_t(ga >> 16);
            }
        }
    });
    // Down the rows a channel is top * f + bottom * (256 - f), below 2^24;
    // the pixel's channel is its bits 16 to 23.
    for (int i = 0; i < DH; ++i) {
        const Tap& t = rows.taps[size_t(i)];
        const uint16_t* top = &lines[size_t(t.a) * size_t(DW) * 4];
        const uint16_t* bottom = &lines[size_t(t.b) * size_t(DW) * 4];
        uint32_t* out = bits + size_t(Dc.mY + i) * size_t(pitch) + Dc.mX;
        int j = 0;
#if defined(__SSE2__)
        // Eight channels at once in 16-bit halves: the high halves of both
        // products, and one more where their low halves carry.
        const __m128i ft = _mm_set1_epi16(short(t.f)), fb = _mm_set1_epi16(short(256 - t.f));
        const __m128i ones = _mm_set1_epi16(1);
        const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        auto mix = [&](int at) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4 * at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 4 * at));
            const __m128i la = _mm_mullo_epi16(a, ft), lb = _mm_mullo_epi16(b, fb);
            const __m128i high = _mm_add_epi16(_mm_mulhi_epu16(a, ft), _mm_mulhi_epu16(b, fb));
            const __m128i sum = _mm_add_epi16(la, lb);
            // No carry where the saturated sum equals the wrapped one.
            const __m128i no_carry = _mm_cmpeq_epi16(sum, _mm_adds_epu16(la, lb));
            return _mm_add_epi16(_mm_add_epi16(high, ones), no_carry);
        };
        // The colour by its alpha, the alpha kept.
        auto by_alpha = [&](__m128i c) {
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
            const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(c, alpha), 8);
            return _mm_or_si128(_mm_andnot_si128(alpha_lanes, scaled), _mm_and_si128(alpha_lanes, c));
        };
        for (; j + 4 <= DW; j += 4) {
            const __m128i c0 = mix(j), c1 = mix(j + 2);
            __m128i* at = reinterpret_cast<__m128i*>(out + j);
            if (onto_clear) {
                const __m128i under = _mm_loadu_si128(at);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(under, _mm_setzero_si128())) == 0xFFFF) {
                    _mm_storeu_si128(at, _mm_packus_epi16(by_alpha(c0), by_alpha(c1)));
                    continue;
                }
            }
            alignas(16) uint16_t c[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(c), c0);
            _mm_store_si128(reinterpret_cast<__m128i*>(c + 8), c1);
            for (int k = 0; k < 4; ++k)
                put(out[j + k], c[4 * k], c[4 * k + 1], c[4 * k + 2], c[4 * k + 3]);
        }
#endif
        for (; j < DW; ++j) {
            uint32_t c[4];
            for (int ch = 0; ch < 4; ++ch)
                c[ch] = (uint32_t(top[4 * j + ch]) * t.f + uint32_t(bottom[4 * j + ch]) * (256 - t.f)) >> 16;
            put(out[j], c[0], c[1], c[2], c[3]);
        }
    }
    return true;
}

} // namespace

void AllowStretchUpShortcut(bool allowed)
{
    stretch_up_shortcut.store(allowed, std::memory_order_relaxed);
}

void MemoryImage::StretchBlt(Image* source, const Rect& D, const Rect& srcRect, const Rect& clip,
                             const Color& k, int drawMode, bool fastStretch)
{
    ResolvedSource rs = ResolveSource(source, srcRect);
    auto* src = dynamic_cast<MemoryImage*>(rs.image);
    if (!src || D.mWidth <= 0 || D.mHeight <= 0)
        return;
    const Rect S = rs.rect;
    const Rect Dc = D.Intersection(clip).Intersection(Rect(0, 0, mWidth, mHeight));
    if (Dc.mWidth <= 0 || Dc.mHeight <= 0)
        return;
    const double sx = double(S.mWidth) / D.mWidth, sy = double(S.mHeight) / D.mHeight;
    const double Wx = S.mX + sx * (Dc.mX - D.mX), Wy = S.mY + sy * (Dc.mY - D.mY);
    const double Ww = S.mWidth + sx * (double(Dc.mWidth) - D.mWidth);
    const double Wh = S.mHeight + sy * (double(Dc.mHeight) - D.mHeight);
    if (Ww <= 0 || Wh <= 0)
        return;
    const int srcW = src->GetWidth(), srcH = src->GetHeight();
    if (srcW <= 0 || srcH <= 0)
        return;
    SourcePixels sp = src->GetSourcePixels();
    uint32_t* bits = GetBits();

    if (fastStretch) {
        // Any other colour tints each sample as the plain blit does: a
        // fading picture (alpha below 255) fades rather than vanishing.
        const bool white = k == Color::White();
        const uint32_t ka = Channel(k.mAlpha), kr = Channel(k.mRed), kg = Channel(k.mGreen),
                       kb = Channel(k.mBlue);
        WithFetch(sp, [&](const auto& fetch) {
            double rowPos = Wy;
            const double rowStep = Wh / Dc.mHeight, colStep = Ww / Dc.mWidth;
            for (int i = 0; i < Dc.mHeight; ++i, rowPos += rowStep) {
                const int sr = std::clamp(TruncSat(rowPos), 0, srcH - 1);
                uint32_t* out = bits + size_t(Dc.mY + i) * mWidth + Dc.mX;
                double colPos = Wx;
                for (int j = 0; j < Dc.mWidth; ++j, colPos += colStep) {
                    const uint32_t s = fetch(std::clamp(TruncSat(colPos), 0, srcW - 1), sr);
                    if (!white) {
                        out[j] = OverTinted(out[j], s, ka, kr, kg, kb);
                        continue;
                    }
                    const uint32_t sa = s >> 24;
                    if (sa == 0)
                        continue;
                    OverWeights o = Over(sa, out[j] >> 24);
                    uint32_t px = o.na << 24;
                    for (int shift = 0; shift <= 16; shift += 8)
                        px |= (((((out[j] >> shift) & 0xFF) * (256 - o.w)) >> 8) +
                               ((((s >> shift) & 0xFF) * o.w) >> 8))
                              << shift;
                    out[j] = px;
                }
            }
        });
        MarkBitsChanged();
        return;
    }

    int X0 = int(std::floor(Wx)), Y0 = int(std::floor(Wy));
    int NW = int(std::ceil(Wx - X0 + Ww)), NH = int(std::ceil(Wy - Y0 + Wh));
    if (X0 < 0)
        X0 = 0;
    if (Y0 < 0)
        Y0 = 0;
    NW = std::min(NW, srcW - X0);
    NH = std::min(NH, srcH - Y0);
    if (NW < 1 || NH < 1)
        return;
    const int DW = Dc.mWidth, DH = Dc.mHeight;
    // A colour other than white tints the filtered pixel, its alpha too.
    const bool white = k == Color::White();
    auto tint = [](uint32_t c, int by) { return c * Channel(by) / 255; };
    auto put = [&](uint32_t& d, uint32_t B, uint32_t G, uint32_t R, uint32_t A) {
        if (white && drawMode != 3 && d == 0) {
            // Over a clear pixel (a new picture) the mix is the colour by
            // its alpha alone.
            if (A > 0)
                d = (A << 24) | (((R * A) >> 8) << 16) | (((G * A) >> 8) << 8) | ((B * A) >> 8);
            return;
        }
        if (!white) {
            B = tint(B, k.mBlue);
            G = tint(G, k.mGreen);
            R = tint(R, k.mRed);
            A = tint(A, k.mAlpha);
        }
        if (drawMode == 3) {
            d = (A << 24) | (R << 16) | (G << 8) | B;
        } else if (A > 0) {
            const uint32_t da = d >> 24;
            auto mix = [&](uint32_t c, int shift) {
                return ((c * A) >> 8) + ((((d >> shift) & 0xFF) * (256 - A)) >> 8);
            };
            d = ((da + ((255 - da) * A) / 255) << 24) | (Saturate(mix(R, 16)) << 16) |
                (Saturate(mix(G, 8)) << 8) | Saturate(mix(B, 0));
        }
    };

    if (Ww < DW && Wh < DH && stretch_up_shortcut.load(std::memory_order_relaxed) &&
        StretchUp(sp, Dc, X0, Y0, NW, NH, Wx, Wy, Ww, Wh, bits, mWidth, white && drawMode != 3, put)) {
        MarkBitsChanged();
        return;
    }

    const size_t cols = size_t(DW) + 4;
    std::vector<Sums> horiz(cols * size_t(NH));
    WithFetch(sp, [&](const auto& fetch) {
        // Reads inside the window only: the last column stands in for the
        // columns past it.
        auto pixel = [&](int col, int row) { return fetch(X0 + std::clamp(col, 0, NW - 1), Y0 + row); };
        for (int r = 0; r < NH; ++r) {
            Sums* line = &horiz[size_t(r) * cols];
            if (Ww < DW) {
                const double step = DW == 1 ? Ww / DW : (Ww - 1) / (DW - 1);
                for (int kcol = 1; kcol <= DW + 2; ++kcol) {
                    const double p = Wx + (kcol - 1) * step;
                    const int i = TruncSat(p);
                    const uint32_t f = uint32_t(TruncSat((1 - (p - i)) * 257));
                    const uint32_t a = pixel(i - X0, r), b = pixel(i + 1 - X0, r);
                    for (int ch = 0; ch < 4; ++ch)
                        line[kcol].c[ch] =
                            ((a >> (8 * ch)) & 0xFF) * f + ((b >> (8 * ch)) & 0xFF) * (257 - f);
                }
            } else {
                const double q = DW / Ww;
                for (int c = 0; c < NW; ++c) {
                    const double a = (X0 + c - Wx) * q + 1, b = a + q;
                    const int ia = TruncSat(a), ib = TruncSat(b);
                    const uint32_t s = pixel(c, r);
                    auto add = [&](int column, double weight) {
                        if (column < 0 || size_t(column) >= cols)
                            return;
                        for (int ch = 0; ch < 4; ++ch)
                            line[column].c[ch] += uint32_t(TruncSat(((s >> (8 * ch)) & 0xFF) * weight));
                    };
                    if (ia == ib) {
                        add(ia, double(TruncSat(q * 257)));
                    } else {
                        add(ia, (ib - a) * 257);
                        add(ib, (b - ib) * 257);
                    }
                }
            }
        }
    });

    const size_t rows = size_t(DH) + 4;
    std::vector<Sums> vert(cols * rows);
    for (size_t column = 1; column <= size_t(DW); ++column) {
        auto cell = [&](int r) -> const Sums& {
            return horiz[size_t(std::clamp(r, 0, NH - 1)) * cols + column];
        };
        if (Wh < DH) {
            const double step = DH == 1 ? Wh / DH : (Wh - 1) / (DH - 1);
            const double frac = Wy - std::floor(Wy);
            for (int krow = 1; krow <= DH + 2; ++krow) {
                const double p = frac + (krow - 1) * step;
                const int i = TruncSat(p);
                const uint32_t f = uint32_t(TruncSat((1 - (p - i)) * 256));
                const Sums &a = cell(i), &b = cell(i + 1);
                for (int ch = 0; ch < 4; ++ch)
                    vert[size_t(krow) * cols + column].c[ch] = a.c[ch] * f + b.c[ch] * (256 - f);
            }
        } else {
            const double q = DH / Wh;
            for (int r = 0; r < NH; ++r) {
                const double a = (Y0 + r - Wy) * q + 1, b = a + q;
                const int ia = TruncSat(a), ib = TruncSat(b);
                const Sums& s = cell(r);
                auto add = [&](int row, double weight) {
                    if (row < 0 || size_t(row) >= rows)
                        return;
                    for (int ch = 0; ch < 4; ++ch)
                        vert[size_t(row) * cols + column].c[ch] += uint32_t(TruncSat(s.c[ch] * weight));
                };
                if (ia == ib) {
                    add(ia, double(TruncSat(q * 256)));
                } else {
                    add(ia, (ib - a) * 256);
                    add(ib, (b - ib) * 256);
                }
            }
        }
    }

    for (int i = 0; i < DH; ++i) {
        uint32_t* out = bits + size_t(Dc.mY + i) * mWidth + Dc.mX;
        const Sums* line = &vert[size_t(i + 1) * cols + 1];
        for (int j = 0; j < DW; ++j)
            put(out[j], Saturate(line[j].c[0] >> 16), Saturate(line[j].c[1] >> 16), Saturate(line[j].c[2] >> 16),
                Saturate(line[j].c[3] >> 16));
    }
    MarkBitsChanged();
}

void MemoryImage::BltMatrix(Image* source, float x, float y, const Matrix3& m, const Rect& clip,
                            const Color& k, int drawMode, const Rect& srcRect, bool blend)
{
    ResolvedSource rs = ResolveSource(source, srcRect);
    auto* src = dynamic_cast<MemoryImage*>(rs.image);
    if (!src)
        return;
    const Rect& S = rs.rect;
    const float tw = float(src->GetWidth()), th = float(src->GetHeight());
    const float hw = float(S.mWidth) / 2, hh = float(S.mHeight) / 2;
    const float u0 = float(S.mX) / tw, v0 = float(S.mY) / th;
    const float u1 = float(S.mX + S.mWidth) / tw, v1 = float(S.mY + S.mHeight) / th;
    StripVertex quad[4] = {{-hw, -hh, u0, v0, 0xFFFFFFFF},
                           {hw, -hh, u1, v0, 0xFFFFFFFF},
                           {-hw, hh, u0, v1, 0xFFFFFFFF},
                           {hw, hh, u1, v1, 0xFFFFFFFF}};
    for (StripVertex& q : quad) {
        const float X = m.m[0] * q.x + m.m[1] * q.y + m.m[2];
        const float Y = m.m[3] * q.x + m.m[4] * q.y + m.m[5];
        q.x = X + x - 0.5f;
        q.y = Y + y - 0.5f;
    }
    RasterizeTriangleStrip(quad, 4, src, k, drawMode, clip, GetBits(), mWidth * 4, mWidth, mHeight,
                           GetTriangleFormat(), blend, false);
    MarkBitsChanged();
}

void MemoryImage::BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count,
                                  const Rect& clip, const Color& k, int drawMode, float offsetX,
                                  float offsetY, bool blend)
{
    float su = 1, sv = 1, ou = 0, ov = 0;
    Image* drawn = texture;
    if (texture && texture->mParent) {
        Image* parent = texture->mParent.get();
        const float pw = float(parent->GetWidth()), ph = float(parent->GetHeight());
        su = float(texture->GetWidth()) / pw;
        sv = float(texture->GetHeight()) / ph;
        ou = float(texture->mParentRect.mX) / pw;
        ov = float(texture->mParentRect.mY) / ph;
        drawn = parent;
    }
    auto* tex = dynamic_cast<MemoryImage*>(drawn);
    uint32_t* bits = GetBits();
    for (int t = 0; t < count; ++t) {
        StripVertex v[3];
        bool colors = false;
        for (int i = 0; i < 3; ++i) {
            const TriVertex& in = triangles[t][i];
            v[i] = StripVertex{in.x + offsetX, in.y + offsetY, in.u * su + ou, in.v * sv + ov, in.color};
            colors = colors || in.color != 0;
        }
        RasterizeTriangleStrip(v, 3, tex, k, drawMode, clip, bits, mWidth * 4, mWidth, mHeight,
                               GetTriangleFormat(), blend, colors);
    }
    MarkBitsChanged();
}

} // namespace Kiln
