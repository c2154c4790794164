// The rasteriser family: one function template instantiated for every
// combination of options and destination format, so that no pixel loop
// tests an option. The scan conversion is shared; the pixel stage differs.

#include "kiln/graphics/TriangleRasterizer.h"
#include "kiln/graphics/TriangleSpans.h"

#include <algorithm>
#include <utility>

namespace Kiln {

// Draws textured or vertex-coloured triangles into 32-bit and 16-bit pixels, through a table whose
// index holds five option bits and, above them, the format. The entries are null until
// InitTriangleRasterizers has run. RasterizeTriangle sorts a copy of the vertices by height,
// derives constant steps per row and per column, and walks the rows from top to bottom, the part
// above the middle vertex first. PixelStage turns the values interpolated for a pixel into a
// colour and a weight, then skips the pixel or passes it to WriteOpaque or WriteBlend.
TriangleRasterizer gTriangleRasterizers[128] = {};

namespace {

// How many rows ahead a span's destination is fetched.
constexpr int64_t kPrefetchRows = 2;

// The values times 32 are the TRI_FORMAT_ bits (F565: 2 * 32 = 0x40), and PixelType takes
// everything from F565 up as 16-bit, so the order matters.
enum Format
{
    F8888 = 0,
    F888 = 1,
    F565 = 2,
    F555 = 3
};

// Signed 32-bit additions that wrap instead of overflowing: meaningless
// gradients of degenerate triangles stay defined behaviour.
inline int32_t Add32(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

// 2^48 / d: 1/d with 32 fraction bits for d in 16.16.
inline int64_t Reciprocal(int64_t d)
{
    // d must not be zero; RasterizeTriangle returns or skips a half before it could be. For d =
    // 2.0 (0x20000) the result is 2^31, which is 0.5 with 32 fraction bits.
    return (int64_t(1) << 48) / d;
}

// Bits 32-63 of delta x reciprocal: delta / d as 16.16.
inline int32_t Slope(int64_t delta, int64_t reciprocal)
{
    // The product can pass 64 bits, hence __int128. 3.0 over 2.0: 0x30000 * 2^31 >> 32 = 0x18000,
    // or 1.5. A quotient too large for 16.16 keeps only its low 32 bits.
    return int32_t(uint32_t(uint64_t((__int128)delta * reciprocal >> 32)));
}

// (s x t) >> 16, cut to 32 bits.
inline int32_t Scale(int32_t s, int64_t t)
{
    return int32_t(uint32_t(uint64_t((__int128)s * t >> 16)));
}

inline int64_t Ceil16(int64_t a)
{
    // First whole row or column at or after a: 2.0 gives 2, 2.25 gives 3. Used for both the start
    // and the end of a range, it makes ranges half-open, so two spans that meet at an edge do not
    // both draw the pixel there.
    return (a + 0xFFFF) >> 16;
}

inline uint32_t Pack565(uint32_t w)
{
    // The masks keep the top bits of each channel and drop the alpha byte: 0xFF8040 becomes
    // 0xFC08.
    return ((w >> 8) & 0xF800) | ((w >> 5) & 0x7E0) | ((w >> 3) & 0x1F);
}

inline uint32_t Pack555(uint32_t w)
{
    return ((w >> 9) & 0x7C00) | ((w >> 6) & 0x3E0) | ((w >> 3) & 0x1F);
}

inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    // Each channel is masked, so one above 255 wraps within its own byte instead of spilling into
    // its neighbour.
    return ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

template <int Fmt> using PixelType = std::conditional_t<(Fmt >= F565), uint16_t, uint32_t>;

template <int Fmt> inline void WriteOpaque(PixelType<Fmt>& d, uint32_t w)
{
    // The 32-bit formats store alpha 255 whatever w's top byte holds, which is what lets Member
    // share opaque members between them.
    if constexpr (Fmt == F565)
        d = uint16_t(Pack565(w));
    else if constexpr (Fmt == F555)
        d = uint16_t(Pack555(w));
    else
        d = 0xFF000000 | (w & 0xFFFFFF);
}

// Blends the source term s (channels already weighted by a) with weight a.
template <int Fmt>
inline void WriteBlend(PixelType<Fmt>& d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t a)
{
    if constexpr (Fmt == F888) {
        // Weights are divided by 256, not 255, so results round down: 200 blended over 200 at a =
        // 128 gives 100 + (200 * 127 >> 8) = 199.
        const uint32_t keep = 255 - a;
        uint32_t r = sr + ((((d >> 16) & 0xFF) * keep) >> 8);
        uint32_t g = sg + ((((d >> 8) & 0xFF) * keep) >> 8);
        uint32_t b = sb + (((d & 0xFF) * keep) >> 8);
        d = 0xFF000000 | Rgb(r, g, b);
    } else if constexpr (Fmt == F8888) {
        const uint32_t ad = d >> 24;
        // Alphas are composed on a scale of 256. Over a transparent pixel, a = 128 gives aout =
        // 128, stored as 127, and ch divides the weight out again: a source term of 100 becomes
        // 100 * 256 / 128 = 200. aout is zero only when both alphas are zero, and the early return
        // then avoids the division.
        const uint32_t aout = 256 - (((256 - ad) * (256 - a)) >> 8);
        if (aout == 0) {
            d = 0;
            return;
        }
        auto ch = [&](uint32_t dc, uint32_t sc) {
            return ((((dc * ad) >> 8) * (256 - a)) + sc * 256) / aout;
        };
        d = ((aout - 1) << 24) | Rgb(ch((d >> 16) & 0xFF, sr), ch((d >> 8) & 0xFF, sg), ch(d & 0xFF, sb));
    } else {
        // The destination weight has five bits, 0 to 31. Red and blue are scaled in one
        // multiplication because blue's ten-bit product ends below red's lowest bit; green would
        // collide and is scaled apart. At a = 128, i is 15 and a full blue of 31 becomes 14.
        const uint32_t i = (255 - a) >> 3;
        const uint32_t s = Rgb(sr, sg, sb);
        uint32_t D = d;
        if constexpr (Fmt == F565) {
            uint32_t scaled = ((((D & 0xF81F) * i) >> 5) & 0xF81F) | ((((D & 0x07E0) * i) >> 5) & 0x07E0);
            d = uint16_t(scaled + Pack565(s));
        } else {
            uint32_t scaled = ((((D & 0x7C1F) * i) >> 5) & 0x7C1F) | ((((D & 0x03E0) * i) >> 5) & 0x03E0);
            d = uint16_t(scaled + Pack555(s));
        }
    }
}

// Attribute slots: 0 u, 1 v, 2 alpha, 3 red, 4 green, 5 blue.
inline int32_t& Attr(FixedVertex& v, int i)
{
    switch (i) {
    case 0:
        return v.u;
    case 1:
        return v.v;
    case 2:
        return v.alpha;
    case 3:
        return v.red;
    case 4:
        return v.green;
    default:
        return v.blue;
    }
}

inline uint32_t ClampChannel16(int32_t v)
{
    // Rounded steps can carry a channel slightly outside its range. The upper limit also keeps a
    // later product with a colour of 255 within 32 bits.
    return uint32_t(std::clamp(v, 0, 255 << 16));
}

inline uint32_t Texel(const RasterTexture* t, uint32_t index)
{
    // The unsigned comparison also catches indices that wrapped below zero; anything outside the
    // texture reads as transparent black.
    return index < uint32_t(t->count) ? t->texels[index] : 0;
}

template <int Opts, int Fmt> struct PixelStage
{
    static constexpr bool kTextured = (Opts & TRI_TEXTURED) != 0;
    static constexpr bool kVertex = (Opts & TRI_VERTEX_COLORS) != 0;
    static constexpr bool kModulate = (Opts & TRI_MODULATE) != 0;
    static constexpr bool kFilter = kTextured && (Opts & TRI_FILTER) != 0;
    static constexpr bool kBlend = kTextured && (Opts & TRI_BLEND) != 0;

    static void Run(PixelType<Fmt>& d, const int32_t* a, const RasterTexture* tex, const RasterColor* col)
    {
        if constexpr (!kTextured) {
            const uint32_t r = ClampChannel16(a[3]), g = ClampChannel16(a[4]), b = ClampChannel16(a[5]);
            // Alpha stays signed and unclamped, so a negative value fails both tests and draws
            // nothing. Above 240.0 the pixel is written opaque, above 8.0 it is blended, and
            // otherwise it is left alone.
            const int32_t alpha = a[2];
            const uint32_t W = Rgb(r >> 16, g >> 16, b >> 16);
            if (alpha > 0xF00000) {
                WriteOpaque<Fmt>(d, W);
            } else if (alpha > 0x80000) {
                const uint32_t A = uint32_t(alpha) >> 16;
                // Here red keeps all its fraction bits through the weighting and green keeps
                // eight, while blue keeps none: red 1.5 at A = 200 gives 1, where the whole-number
                // form gives 0.
                if constexpr (Fmt == F8888)
                    WriteBlend<Fmt>(d, (r * A) >> 24, ((g >> 8) * A) >> 16, ((b >> 16) * A) >> 8, A);
                else
                    WriteBlend<Fmt>(d, ((r >> 16) * A) >> 8, ((g >> 16) * A) >> 8, ((b >> 16) * A) >> 8, A);
            }
        } else {
            uint32_t S;
            if constexpr (kFilter) {
                const int32_t uf = int32_t(uint32_t(a[0]) & 0xFFFF0000u),
                              vf = int32_t(uint32_t(a[1]) & 0xFFFF0000u);
                // The arithmetic wraps on purpose: for v = -1 the index is huge and reads as 0,
                // while index + w wraps back into row 0, so the top edge blends with transparency.
                const uint32_t index = uint32_t(vf >> 16) * uint32_t(tex->width) + uint32_t(uf >> 16);
                const uint32_t w = uint32_t(tex->width);
                uint32_t t00, t10, t01, t11;
                // The sum is taken in 64 bits so that a wrapped index fails the test and goes
                // through Texel's separate checks.
                if (uint64_t(index) + w + 1 < uint64_t(uint32_t(tex->count))) {
                    const uint32_t* t = tex->texels + index;
                    t00 = t[0];
                    t10 = t[1];
                    t01 = t[w];
                    t11 = t[w + 1];
                } else {
                    t00 = Texel(tex, index);
                    t10 = Texel(tex, index + 1);
                    t01 = Texel(tex, index + w);
                    t11 = Texel(tex, index + w + 1);
                }
                // The lowest bit is forced on so that both fu and 0x10000 - fu stay within 1 to
                // 0xFFFF. With both fractions at 0 the first product would be 2^32, which wraps to
                // 0 and would lose the texel altogether.
                const uint32_t fu = ((uint32_t(a[0]) - uint32_t(uf)) & 0xFFFE) | 1;
                const uint32_t fv = ((uint32_t(a[1]) - uint32_t(vf)) & 0xFFFE) | 1;
                // Each weight is the texel's share of the area times its alpha, so transparent
                // texels add no colour and the sums come out already multiplied by alpha. Rounding
                // costs a little: midway between four opaque texels each weight is 63 and the
                // alpha is 252, still above the opaque threshold of 240 below.
                const uint32_t w00 = ((t00 >> 24) * (((0x10000 - fu) * (0x10000 - fv)) >> 16)) >> 16;
                const uint32_t w10 = ((t10 >> 24) * ((fu * (0x10000 - fv)) >> 16)) >> 16;
                const uint32_t w01 = ((t01 >> 24) * (((0x10000 - fu) * fv) >> 16)) >> 16;
                const uint32_t w11 = ((t11 >> 24) * ((fu * fv) >> 16)) >> 16;
                auto sum = [&](int shift) {
                    return (((t00 >> shift) & 0xFF) * w00 + ((t10 >> shift) & 0xFF) * w10 +
                            ((t01 >> shift) & 0xFF) * w01 + ((t11 >> shift) & 0xFF) * w11) >>
                           8;
                };
                S = (((w00 + w10 + w01 + w11) & 0xFF) << 24) | Rgb(sum(16), sum(8), sum(0));
            } else {
                const uint32_t index = (uint32_t(a[1]) >> 16) * uint32_t(tex->width) + (uint32_t(a[0]) >> 16);
                S = Texel(tex, index);
            }
            uint32_t kr = 255, kg = 255, kb = 255, ka = 255;
            if constexpr (kModulate && kVertex) {
                // A colour of 0-255 times a 16.16 channel, shifted by 24, is their product over
                // 256: 255 with 255.0 gives 254.
                kr = (uint32_t(col->red) * ClampChannel16(a[3])) >> 24;
                kg = (uint32_t(col->green) * ClampChannel16(a[4])) >> 24;
                kb = (uint32_t(col->blue) * ClampChannel16(a[5])) >> 24;
                ka = (uint32_t(col->alpha) * ClampChannel16(a[2])) >> 24;
            } else if constexpr (kModulate) {
                kr = uint32_t(col->red);
                kg = uint32_t(col->green);
                kb = uint32_t(col->blue);
                ka = uint32_t(col->alpha);
            } else if constexpr (kVertex) {
                kr = ClampChannel16(a[3]) >> 16;
                kg = ClampChannel16(a[4]) >> 16;
                kb = ClampChannel16(a[5]) >> 16;
                ka = ClampChannel16(a[2]) >> 16;
            }
            constexpr bool kModulated = kModulate || kVertex;
            uint32_t W = S;
            if constexpr (kModulated) {
                uint32_t r = (((S >> 16) & 0xFF) * kr) >> 8, g = (((S >> 8) & 0xFF) * kg) >> 8,
                         b = ((S & 0xFF) * kb) >> 8;
                // Filtered colours already carry the texel's alpha, so only ka is still to be
                // applied. Unfiltered ones are weighted once by the whole of A further down.
                if constexpr (kFilter) {
                    r = (r * ka) >> 8;
                    g = (g * ka) >> 8;
                    b = (b * ka) >> 8;
                }
                W = Rgb(r, g, b);
            }
            uint32_t A;
            if constexpr (!kBlend) {
                if constexpr (!kModulated) {
                    WriteOpaque<Fmt>(d, W);
                    return;
                }
                // Without TRI_BLEND the texel's own alpha is ignored and only the tint's alpha
                // decides; a full 255 gives 254, which is written opaque.
                A = (ka * 255) >> 8;
            } else {
                const uint32_t T = S >> 24;
                // Texels of alpha 8 or less are skipped before the tint is applied, so a faint
                // tint over a stronger texel is still blended.
                if (T <= 8)
                    return;
                A = kModulated ? (ka * T) >> 8 : T;
            }
            if (A >= 240) {
                WriteOpaque<Fmt>(d, W);
                return;
            }
            uint32_t r = (W >> 16) & 0xFF, g = (W >> 8) & 0xFF, b = W & 0xFF;
            if constexpr (!kFilter) {
                r = (r * A) >> 8;
                g = (g * A) >> 8;
                b = (b * A) >> 8;
            }
            WriteBlend<Fmt>(d, r, g, b, A);
        }
    }
};

template <int Opts, int Fmt>
void RasterizeTriangle(const FixedVertex* in, void* dest, int pitch, const RasterTexture* tex,
                       const RasterColor* col, const RasterBounds* bounds)
{
    constexpr bool kTextured = (Opts & TRI_TEXTURED) != 0;
    constexpr bool kVertex = (Opts & TRI_VERTEX_COLORS) != 0;
    constexpr bool kFilter = kTextured && (Opts & TRI_FILTER) != 0;
    // The attribute slots are ordered so that those in use form one range: u and v alone, alpha to
    // blue alone, or all six. Every loop over attributes below relies on it.
    constexpr int kFirst = kTextured ? 0 : 2;
    constexpr int kEnd = kVertex ? 6 : 2;
    constexpr int kCount = kEnd - kFirst;
    using Pixel = PixelType<Fmt>;

    FixedVertex v[3] = {in[0], in[1], in[2]};
    // Without a texture the tint is applied once per vertex rather than per pixel: a channel of
    // 255.0 with a tint of 128 becomes 127.5.
    if constexpr (!kTextured && (Opts & TRI_MODULATE) != 0) {
        for (FixedVertex& p : v) {
            p.alpha = int32_t((uint32_t(p.alpha) * uint32_t(col->alpha)) >> 8);
            p.red = int32_t((uint32_t(p.red) * uint32_t(col->red)) >> 8);
            p.green = int32_t((uint32_t(p.green) * uint32_t(col->green)) >> 8);
            p.blue = int32_t((uint32_t(p.blue) * uint32_t(col->blue)) >> 8);
        }
    }
    // Three compare-and-swap steps order the pointers by y; the vertices stay in place.
    FixedVertex* top = &v[0];
    FixedVertex* mid = &v[1];
    FixedVertex* bot = &v[2];
    if (top->y > mid->y)
        std::swap(top, mid);
    if (mid->y > bot->y)
        std::swap(mid, bot);
    if (top->y > mid->y)
        std::swap(top, mid);

    // A row is drawn when top y <= row < bottom y: from 1.25 to 3.0 only row 2 is. Different first
    // and last rows also prove that the height divided by below is not zero.
    const int64_t topRow = Ceil16(top->y), midRow = Ceil16(mid->y), botRow = Ceil16(bot->y);
    if (topRow == botRow)
        return;

    const int64_t ry = Reciprocal(int64_t(bot->y) - top->y);
    const int32_t xStep = Slope(int64_t(bot->x) - top->x, ry);
    const int64_t midDy = int64_t(mid->y) - top->y;
    // Where the long edge, top to bottom, stands at the middle vertex's height. If it meets that
    // vertex the triangle has no width, and rx would divide by zero.
    const int64_t xLongMid = int64_t(top->x) + Scale(xStep, midDy);
    if (xLongMid == mid->x)
        return;
    if constexpr (kCount <= 0)
        return;

    int32_t aStep[6] = {}, aDx[6] = {}, aLong[6] = {};
    // Attributes change by the same amount per column all over the triangle, so the widest row
    // yields the step. For (0,0), (4,2), (0,4) with u of 0, 8, 0 the long edge has x = 0 and u = 0
    // at y = 2, so u grows by 8 / 4 = 2 per pixel. A middle vertex on the left makes both
    // differences negative, and the step still holds.
    const int64_t rx = Reciprocal(int64_t(mid->x) - xLongMid);
    for (int i = kFirst; i < kEnd; ++i) {
        aStep[i] = Slope(int64_t(Attr(*bot, i)) - Attr(*top, i), ry);
        const int64_t longMid = int64_t(Attr(*top, i)) + Scale(aStep[i], midDy);
        aDx[i] = Slope(int64_t(Attr(*mid, i)) - longMid, rx);
    }
    const bool longLeft = xLongMid < mid->x;
    // Distance from the top vertex down to the first row: a top at 1.25 starts at row 2, so edges
    // and attributes are moved on by 0.75.
    const int64_t prestep = topRow * 65536 - top->y;
    int64_t xLong = int64_t(top->x) + Scale(xStep, prestep);
    for (int i = kFirst; i < kEnd; ++i)
        aLong[i] = Add32(Attr(*top, i), Scale(aStep[i], prestep));

    const int pitchPixels = pitch / int(sizeof(Pixel));
    Pixel* base = static_cast<Pixel*>(dest);

    // xLong and aLong are captured by reference and run on from one call to the next, so the upper
    // half must be walked first. Rows outside the bounds are not drawn but still advance every
    // edge.
    auto walk = [&](int64_t rowBegin, int64_t rowEnd, int64_t xShort, int32_t shortStep) {
        for (int64_t row = rowBegin; row < rowEnd; ++row) {
            const int64_t xLeft = longLeft ? xLong : xShort;
            const int64_t xRight = longLeft ? xShort : xLong;
            if (row >= bounds->y0 && row < bounds->y1) {
                const int64_t first = Ceil16(xLeft), end = Ceil16(xRight);
                const int64_t c0 = std::max<int64_t>(first, bounds->x0);
                const int64_t c1 = std::min<int64_t>(end, bounds->x1);
                if (c0 < c1) {
                    // Attributes are worked out at the first visible column from the long edge,
                    // whichever side it is on, so cutting a span at the left does not shift its
                    // texture.
                    int32_t a[6] = {};
                    for (int i = kFirst; i < kEnd; ++i)
                        a[i] = Add32(aLong[i], Scale(aDx[i], c0 * 65536 - xLong));
                    // Moves from texel corners to centres: u = 2.5, the middle of texel 2, becomes
                    // 2.0 and takes practically all its weight from that texel.
                    if constexpr (kFilter) {
                        a[0] = Add32(a[0], -0x8000);
                        a[1] = Add32(a[1], -0x8000);
                    }
                    Pixel* p = base + row * pitchPixels + c0;
                    // The destination rows lie a whole image row apart, too far for the processor
                    // to guess: a span's start and end some rows below are asked for ahead, which
                    // the spans of a small triangle otherwise wait on.
                    if (row + kPrefetchRows < bounds->y1) {
                        __builtin_prefetch(p + kPrefetchRows * pitchPixels, 1);
                        __builtin_prefetch(p + kPrefetchRows * pitchPixels + (c1 - c0 - 1), 1);
                    }
                    int64_t c = c0;
                    if constexpr (Opts == (TRI_TEXTURED | TRI_FILTER | TRI_BLEND) && Fmt == F8888) {
                        // The call returns how many leading pixels it dealt with, and the loop
                        // below finishes the rest. Multiplying the step by n modulo 2^32 gives the
                        // same values as n calls of Add32; only u and v exist for these options.
                        const int n =
                            FilteredBlendSpan8888Avx2(p, int(c1 - c0), a[0], a[1], aDx[0], aDx[1], tex);
                        p += n;
                        c += n;
                        for (int i = 0; i < 2; ++i)
                            a[i] = int32_t(uint32_t(a[i]) + uint32_t(aDx[i]) * uint32_t(n));
                    }
                    for (; c < c1; ++c, ++p) {
                        PixelStage<Opts, Fmt>::Run(*p, a, tex, col);
                        for (int i = kFirst; i < kEnd; ++i)
                            a[i] = Add32(a[i], aDx[i]);
                    }
                }
            }
            xLong += xStep;
            for (int i = kFirst; i < kEnd; ++i)
                aLong[i] = Add32(aLong[i], aStep[i]);
            xShort += shortStep;
        }
    };

    // Skipped when no row lies above the middle vertex, which includes a flat top, where midDy is
    // zero and cannot be divided by.
    if (midRow != topRow) {
        const int32_t step = Slope(int64_t(mid->x) - top->x, Reciprocal(midDy));
        walk(topRow, midRow, int64_t(top->x) + Scale(step, prestep), step);
    }
    if (botRow != midRow) {
        // The short edge restarts from the middle vertex with its own distance to the next row.
        const int32_t step = Slope(int64_t(bot->x) - mid->x, Reciprocal(int64_t(bot->y) - mid->y));
        walk(midRow, botRow, int64_t(mid->x) + Scale(step, midRow * 65536 - mid->y), step);
    }
}

// The member an option index selects within one format block: options that
// cannot change the pixels are dropped, so entries that share a member get
// one instantiation.
constexpr int Canonical(int options)
{
    // Without a texture the filter and blend bits have no effect, so option 13 becomes 4. With
    // neither texture nor vertex colours there is nothing to draw, which -1 reports.
    if (!(options & TRI_TEXTURED)) {
        if (!(options & TRI_VERTEX_COLORS))
            return -1;
        return options & (TRI_VERTEX_COLORS | TRI_MODULATE);
    }
    return options;
}

template <int Fmt, int Index> constexpr TriangleRasterizer Member()
{
    constexpr int canon = Canonical(Index);
    if constexpr (canon < 0)
        return &RasterizeNothing;
    // With an opaque write 888 produces 8888's pixels: share those members.
    else if constexpr (Fmt == F888 && (canon == TRI_TEXTURED || canon == (TRI_TEXTURED | TRI_FILTER)))
        return &RasterizeTriangle<canon, F8888>;
    else
        return &RasterizeTriangle<canon, Fmt>;
}

template <int Fmt, int... I> void FillBlock(std::integer_sequence<int, I...>)
{
    ((gTriangleRasterizers[Fmt * 32 + I] = Member<Fmt, I>()), ...);
}

} // namespace

// Stands in the table for option sets that draw nothing, so a filled table has no null entry to
// test for.
void RasterizeNothing(const FixedVertex*, void*, int, const RasterTexture*, const RasterColor*,
                      const RasterBounds*)
{
}

// The four blocks of 32 cover all 128 entries; running it again stores the same pointers.
void InitTriangleRasterizers()
{
    FillBlock<F8888>(std::make_integer_sequence<int, 32>());
    FillBlock<F888>(std::make_integer_sequence<int, 32>());
    FillBlock<F565>(std::make_integer_sequence<int, 32>());
    FillBlock<F555>(std::make_integer_sequence<int, 32>());
}

} // namespace Kiln
