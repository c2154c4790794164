// Fills, lines and blits of memory images in software. The drawing state
// object clips requests to its clip rectangle; these bodies cut everything
// to the image as well, so a caller's rectangle that reaches outside the
// image can never write outside its pixels.

#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/SoftwarePixels.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace Kiln {

using namespace soft;

namespace {

// One sum a channel: c' = (d.c (256 - w) + k.c w) >> 8; alpha na.
uint32_t ComposeSum(uint32_t d, const Color& k, uint32_t a)
{
    // Over turns the source alpha and the destination alpha into the resulting alpha na and the
    // colour weight w, which is out of 256.
    OverWeights o = Over(a, d >> 24);
    // With no alpha left the whole word becomes 0, so no stale colour stays behind under a
    // transparent pixel.
    if (o.na == 0)
        return 0;
    // The two weights add up to 256, so the shift divides the sum back into range: 100 under 200
    // with w 128 gives (100 * 128 + 200 * 128) >> 8 = 150.
    uint32_t r = ((((d >> 16) & 0xFF) * (256 - o.w)) + uint32_t(k.mRed) * o.w) >> 8;
    uint32_t g = ((((d >> 8) & 0xFF) * (256 - o.w)) + uint32_t(k.mGreen) * o.w) >> 8;
    uint32_t b = (((d & 0xFF) * (256 - o.w)) + uint32_t(k.mBlue) * o.w) >> 8;
    return (o.na << 24) | (r << 16) | (g << 8) | b;
}

bool IsWhite(const Color& k)
{
    return k == Color::White();
}

} // namespace

// The draw mode is not looked at: an opaque colour overwrites, a translucent one is composed over
// what is there.
void MemoryImage::FillRect(const Rect& rect, const Color& k, int)
{
    Rect r = ClipToImage(rect, mWidth, mHeight);
    uint32_t* bits = GetBits();
    const uint32_t K = k.ToInt();
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        uint32_t* row = bits + size_t(y) * mWidth + r.mX;
        // An opaque colour hides what lies under it, so the row is stored without reading the old
        // pixels.
        if (k.mAlpha == 255) {
            std::fill(row, row + r.mWidth, K);
            continue;
        }
        // Full-window fades cover opaque pixels; the quick loop stops at a
        // group holding one that is not, which the general sum composes.
        for (int x = 0; x < r.mWidth;) {
            // FillOverOpaque returns how many pixels it did, which may be 0. The general loop then
            // takes up to four, so x moves on in either case before the quick loop is tried again.
            // If it did the whole rest, group equals the width and nothing is left to compose.
            if (UseOpaqueRuns())
                x += FillOverOpaque(row + x, r.mWidth - x, K, uint32_t(k.mAlpha));
            const int group = std::min(x + 4, r.mWidth);
            for (; x < group; ++x)
                row[x] = ComposeSum(row[x], k, uint32_t(k.mAlpha));
        }
    }
    MarkBitsChanged();
}

// Stores zero words, transparent black, instead of blending; a rectangle wholly outside the image
// is cut to nothing.
void MemoryImage::ClearRect(const Rect& rect)
{
    Rect r = ClipToImage(rect, mWidth, mHeight);
    uint32_t* bits = GetBits();
    for (int y = r.mY; y < r.mY + r.mHeight; ++y)
        std::fill(bits + size_t(y) * mWidth + r.mX, bits + size_t(y) * mWidth + r.mX + r.mWidth, 0u);
    MarkBitsChanged();
}

// Each span is three ints in the order y, x, width. The mask holds coverWidth bytes a row, with
// its first byte standing for pixel (coverX, coverY). Spans are cut to the image but not to the
// mask, so the caller must keep their visible part within it.
void MemoryImage::FillScanLinesWithCoverage(const int* spans, int count, const Color& k, int,
                                            const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                            int)
{
    uint32_t* bits = GetBits();
    for (int i = 0; i < count; ++i) {
        const int y = spans[3 * i], x = spans[3 * i + 1], width = spans[3 * i + 2];
        Rect r = ClipToImage(Rect(x, y, width, 1), mWidth, mHeight);
        if (r.mWidth <= 0 || r.mHeight <= 0)
            continue;
        // Indexed from the cut r.mX, not the span's own x, so that a span cut at the left edge
        // still meets its own mask bytes. With the mask at (10, 5), 16 wide, pixel (12, 7) reads
        // byte 2 * 16 + 2 = 34.
        const uint8_t* mask = coverage + ptrdiff_t(y - coverY) * coverWidth + (r.mX - coverX);
        uint32_t* row = bits + size_t(y) * mWidth + r.mX;
        for (int j = 0; j < r.mWidth; ++j) {
            // Adding 1 makes mask 255 give back the colour's alpha exactly, while mask 0 gives 0;
            // alpha 200 with mask 127 gives 200 * 128 >> 8 = 100.
            uint32_t a = (uint32_t(k.mAlpha) * (uint32_t(mask[j]) + 1)) >> 8;
            if (a > 0)
                row[j] = ComposeSum(row[j], k, a);
        }
    }
    MarkBitsChanged();
}

namespace {

// Draws one pixel of a line, cut to the image.
template <class Plot> void PutPixel(uint32_t* bits, int width, int height, int x, int y, Plot& plot)
{
    // Needed for each pixel even after CutToImage, whose box is a little larger than the image.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    uint32_t& d = bits[size_t(y) * width + x];
    d = plot(d);
}

// Cuts a segment to the box [lo, hi] (Liang-Barsky); false when it misses.
bool CutSegment(double& x1, double& y1, double& x2, double& y2, double loX, double loY, double hiX,
                double hiY)
{
    // t0 and t1 bound the part of the segment inside the box, as fractions of its length. A
    // negative p means the segment enters across that edge and can only raise t0; a positive p
    // means it leaves and can only lower t1.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - loX, hiX - x1, y1 - loY, hiY - y1};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so there is no crossing to divide for: it is
        // either on the outer side, and misses, or this edge does not limit it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // From x -10 to 10 with the low edge at -2, p is -20 and q is -8, so t is 0.4 and the cut
        // end lands on -10 + 0.4 * 20 = -2.
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    // Both ends are worked out from the old x1 and y1 before either is overwritten.
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy, bx = x1 + t1 * dx, by = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    x2 = bx;
    y2 = by;
    return true;
}

// Lines whose end points lie outside the image are first cut to a margin
// around it, so that a hostile end point costs no endless walk.
bool CutToImage(double& x1, double& y1, double& x2, double& y2, int width, int height)
{
    auto inside = [&](double x, double y) { return x >= 0 && y >= 0 && x < width && y < height; };
    // A line wholly inside keeps its exact end points, so the fractions that seed the stepping are
    // not disturbed by rounding.
    if (inside(x1, y1) && inside(x2, y2))
        return true;
    return CutSegment(x1, y1, x2, y2, -2, -2, width + 1.0, height + 1.0);
}

// Steps one pixel at a time along the longer axis and moves on the shorter one when the error term
// e turns positive. The plot callback maps the old word to the new one; as the major coordinate
// grows with each step, no pixel is visited twice, which matters for plots that blend.
template <class Plot>
void Bresenham(double x1, double y1, double x2, double y2, uint32_t* bits, int width, int height, Plot plot)
{
    if (!CutToImage(x1, y1, x2, y2, width, height))
        return;
    const double dx = x2 - x1, dy = y2 - y1;
    // An exact diagonal counts as y-major, because the comparison is strict.
    const bool xMajor = std::fabs(dx) > std::fabs(dy);
    double sMaj = xMajor ? x1 : y1, sMin = xMajor ? y1 : x1;
    double eMaj = xMajor ? x2 : y2, eMin = xMajor ? y2 : x2;
    // The walk goes upward along the major axis, so a line inside the image covers the same pixels
    // whichever end is given first. The minor step must be taken after this swap.
    if (eMaj < sMaj) {
        std::swap(sMaj, eMaj);
        std::swap(sMin, eMin);
    }
    const int minorStep = eMin - sMin < 0 ? -1 : 1;
    const double loMin = std::min(sMin, eMin), hiMin = std::max(sMin, eMin);
    const double dMaj = std::fabs(eMaj - sMaj), dMin = std::fabs(eMin - sMin);
    // From (0, 0) to (4, 2) incr1 is 4, incr2 is -4 and e starts at 0, which plots (0, 0), (1, 0),
    // (2, 1), (3, 1) and (4, 2).
    const int64_t incr1 = TruncSat(2 * dMin);
    const int64_t incr2 = TruncSat(2 * (dMin - dMaj));
    int maj = TruncSat(sMaj), min = TruncSat(sMin);
    // The part of a pixel lost by truncating the minor start is fed into e, so lines with
    // fractional ends step over at the right place.
    const double frac = sMin - double(min);
    int64_t e = TruncSat(frac * double(incr1) + double(TruncSat(2 * dMin - dMaj)));
    auto draw = [&](int M, int m) {
        if (xMajor)
            PutPixel(bits, width, height, M, m, plot);
        else
            PutPixel(bits, width, height, m, M, plot);
    };
    draw(maj, min);
    // Compared as doubles, so that adding 1 cannot overflow an int; the walk ends before the first
    // whole step past the end.
    while (double(maj) + 1 <= eMaj) {
        const int next = maj + 1;
        if (e <= 0) {
            e += incr1;
        } else {
            min += minorStep;
            // Stops the walk once a minor step leaves the range between the two ends: going from
            // 2.7 down to 0.5, rows 2 and 1 may be drawn but row 0 is not.
            if (double(min) < loMin || double(min) > hiMin)
                return;
            e += incr2;
        }
        maj = next;
        draw(maj, min);
    }
}

} // namespace

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& k, int drawMode)
{
    // Level and upright lines become rectangles one pixel thick. FillRect marks the change itself,
    // hence the early returns.
    if (y1 == y2) {
        // Both ends are included, so a line from 3 to 7 is 5 pixels wide.
        int lo = TruncSat(std::min(x1, x2)), hi = TruncSat(std::max(x1, x2));
        FillRect(Rect(lo, TruncSat(y1), hi - lo + 1, TruncSat(y2 - y1 + 1.0)), k, drawMode);
        return;
    }
    if (x1 == x2) {
        int lo = TruncSat(std::min(y1, y2)), hi = TruncSat(std::max(y1, y2));
        FillRect(Rect(TruncSat(x1), lo, TruncSat(x2 - x1 + 1.0), hi - lo + 1), k, drawMode);
        return;
    }
    uint32_t* bits = GetBits();
    if (drawMode == 0) {
        // The colour is multiplied by its alpha once, before the walk, then scaled by 255/256. An
        // opaque 255 is therefore drawn as 254, and 200 at alpha 128 becomes 100.
        auto channel = [&](int c) {
            uint32_t v = k.mAlpha == 255 ? uint32_t(c) : (uint32_t(k.mAlpha) * uint32_t(c) + 128) >> 8;
            return (v * 255 + 127) >> 8;
        };
        const uint32_t L = 0xFF000000 | (channel(k.mRed) << 16) | (channel(k.mGreen) << 8) | channel(k.mBlue);
        const uint32_t keep = 256 - uint32_t(k.mAlpha);
        if (k.mAlpha == 255) {
            Bresenham(x1, y1, x2, y2, bits, mWidth, mHeight, [L](uint32_t) { return L; });
        } else {
            // L already carries the alpha, so only the old pixel is weighted here: at alpha 128 a
            // line channel of 100 over 50 gives 100 + ((50 * 128 + 127) >> 8) = 125. The
            // destination's alpha is ignored and set to 255.
            Bresenham(x1, y1, x2, y2, bits, mWidth, mHeight, [L, keep](uint32_t d) {
                uint32_t out = 0xFF000000;
                for (int shift = 0; shift <= 16; shift += 8) {
                    uint32_t c = ((L >> shift) & 0xFF) + ((((d >> shift) & 0xFF) * keep + 127) >> 8);
                    out |= Saturate(c) << shift;
                }
                return out;
            });
        }
    } else if (drawMode == 1) {
        const uint32_t ar = uint32_t(k.mRed * k.mAlpha) / 255, ag = uint32_t(k.mGreen * k.mAlpha) / 255,
                       ab = uint32_t(k.mBlue * k.mAlpha) / 255;
        // Adds the scaled colour and stops at 255 in each channel. The pixel becomes opaque,
        // whereas AdditiveBlit leaves the destination alpha as it was.
        Bresenham(x1, y1, x2, y2, bits, mWidth, mHeight, [=](uint32_t d) {
            return 0xFF000000 | (Saturate(((d >> 16) & 0xFF) + ar) << 16) |
                   (Saturate(((d >> 8) & 0xFF) + ag) << 8) | Saturate((d & 0xFF) + ab);
        });
    }
    MarkBitsChanged();
}

void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& k, int drawMode)
{
    if (y1 == y2 || x1 == x2) {
        DrawLine(x1, y1, x2, y2, k, 0);
        return;
    }
    uint32_t* bits = GetBits();
    // CutToImage moves the end points in place, so it has to run before they are truncated to
    // whole pixels.
    if (drawMode == 0 && CutToImage(x1, y1, x2, y2, mWidth, mHeight)) {
        int X1 = TruncSat(x1), Y1 = TruncSat(y1), X2 = TruncSat(x2), Y2 = TruncSat(y2);
        // Puts the upper end first, so that Y only grows and only X needs a signed step, xs. The
        // exact and the truncated coordinates must be swapped together, because both are used
        // below.
        if (Y1 > Y2) {
            std::swap(X1, X2);
            std::swap(Y1, Y2);
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int xs = X2 >= X1 ? 1 : -1;
        const int64_t adx = std::llabs(int64_t(X2) - X1), ady = int64_t(Y2) - Y1;
        // E is a 16-bit fraction telling how far the line lies towards the next pixel on the minor
        // axis. A start on whole coordinates gives 0, so the first pixel gets the full 255.
        uint32_t E = uint32_t(TruncSat(std::fabs(y1 - Y1) * std::fabs(x1 - X1) * 65536.0));
        const bool yMajor = adx < ady;
        // The slope in 1/65536 of a pixel for each major step. From (0, 0) to (8, 2) it is 16384:
        // the first step gives 191 to (1, 0) and 64 to (1, 1), and the fourth wraps E and moves Y
        // down.
        const uint32_t incr = uint32_t(TruncSat(yMajor ? std::fabs(x2 - x1) / (y2 - y1) * 65536.0
                                                       : (y2 - y1) / std::fabs(x2 - x1) * 65536.0));
        auto plot = [&](int x, int y, uint32_t g) {
            if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
                return;
            // The coverage is scaled by the colour's alpha: 255 at alpha 127 gives 255 * 128 >> 8
            // = 127.
            uint32_t a = k.mAlpha == 255 ? g : (g * uint32_t(k.mAlpha + 1)) >> 8;
            uint32_t& d = bits[size_t(y) * mWidth + x];
            d = ComposeSum(d, k, a);
        };
        int X = X1, Y = Y1;
        plot(X, Y, 255 - ((E >> 8) & 0xFF));
        if (yMajor) {
            // Runs one step short of the end, because the last pixel is plotted after the loops at
            // exactly (X2, Y2), free of the error gathered in E.
            for (int64_t i = 0; i + 1 < ady; ++i) {
                E += incr;
                if (E >= 65536) {
                    E &= 0xFFFF;
                    X += xs;
                }
                ++Y;
                uint32_t c = (E >> 8) & 0xFF;
                // The two neighbours share a total coverage of 255 between them, which keeps the
                // line's strength even as it slides from one to the other.
                plot(X, Y, 255 - c);
                if (X + xs >= 0 && X + xs < mWidth)
                    plot(X + xs, Y, c);
            }
        } else {
            for (int64_t i = 0; i + 1 < adx; ++i) {
                E += incr;
                if (E >= 65536) {
                    E &= 0xFFFF;
                    ++Y;
                }
                X += xs;
                uint32_t c = (E >> 8) & 0xFF;
                plot(X, Y, 255 - c);
                if (Y < mHeight - 1)
                    plot(X, Y + 1, c);
            }
        }
        plot(X2, Y2, 255 - ((E >> 8) & 0xFF));
    }
    MarkBitsChanged();
}

namespace {

// Walks the visible rectangle: dest row pixels left to right (or right to
// left when mirrored) with source pixels left to right.
template <bool Mirror, class Fetch, class Rule>
void BlitLoop(uint32_t* bits, int width, const Rect& v, int sx, int sy, const Fetch& fetch, Rule rule)
{
    constexpr ptrdiff_t step = Mirror ? -1 : 1;
    for (int j = 0; j < v.mHeight; ++j) {
        // Mirrored rows start at their right end and step back: with v.mX 10 and a width of 4,
        // source column sx lands on 13 and sx + 3 on 10.
        uint32_t* d = bits + size_t(v.mY + j) * width + (Mirror ? v.mX + v.mWidth - 1 : v.mX);
        const auto src = fetch.row(sy + j);
        for (int i = 0; i < v.mWidth; ++i, d += step)
            rule(*d, src[sx + i]);
    }
}

// The byte for a source pixel gives the length of the run from that pixel on, so a row can be
// entered at sx. The alpha of a run's first pixel decides how the whole run is drawn, so its
// pixels must be alike: opaque, transparent or in between. The destination must be opaque, since
// the mixed pixels are written with alpha 255.
template <bool Mirror, class Fetch>
void BlitRunLength(uint32_t* bits, int width, const Rect& v, int sx, int sy, const Fetch& fetch,
                   const uint8_t* runs, int srcStride)
{
    constexpr ptrdiff_t step = Mirror ? -1 : 1;
    for (int j = 0; j < v.mHeight; ++j) {
        uint32_t* d = bits + size_t(v.mY + j) * width + (Mirror ? v.mX + v.mWidth - 1 : v.mX);
        const auto src = fetch.row(sy + j);
        const uint8_t* run = runs + size_t(sy + j) * srcStride + sx;
        int i = 0;
        while (i < v.mWidth) {
            // At least 1, so that a zero byte cannot stall the loop, and at most what is left of
            // the visible row, because a run may go on past the clipped edge.
            const int n = std::min<int>(std::max<int>(run[i], 1), v.mWidth - i);
            const uint32_t a = src[sx + i] >> 24;
            if (a == 255) {
                for (int t = 0; t < n; ++t, d += step)
                    *d = src[sx + i + t];
            } else if (a != 0) {
                // Plain words drawn left to right can be mixed as a whole run. This branch moves d
                // and i itself, since the continue skips the shared step at the end of the loop.
                if constexpr (!Mirror && std::is_same_v<Fetch, DirectFetch>) {
                    MixRunOverOpaque(d, src.p + sx + i, n);
                    d += n;
                    i += n;
                    continue;
                }
                for (int t = 0; t < n; ++t, d += step) {
                    const uint32_t s = src[sx + i + t];
                    *d = 0xFF000000 | MixPacked(*d, s, s >> 24);
                }
            } else {
                // A transparent run costs only a pointer move; its pixels are not touched.
                d += step * n;
            }
            i += n;
        }
    }
}

// The grey tint of a whole-picture fade (credits, pictures faded in): runs
// of opaque pixels over opaque pixels go eight at a time, the rest by the
// tint's own rule. Palette pixels are looked up into a short row first.
template <class Fetch, class Rule>
void TintGreyRows(uint32_t* bits, int width, const Rect& v, int sx, int sy, const Fetch& fetch, uint32_t ka,
                  uint32_t kc, const Rule& rule)
{
    // Bounds the lookup row on the stack; wider rows are taken in pieces of 256.
    constexpr int chunk = 256;
    uint32_t looked_up[chunk];
    for (int j = 0; j < v.mHeight; ++j) {
        uint32_t* d = bits + size_t(v.mY + j) * width + v.mX;
        const auto src = fetch.row(sy + j);
        for (int start = 0; start < v.mWidth; start += chunk) {
            const int n = std::min(chunk, v.mWidth - start);
            const uint32_t* s;
            // Direct words are used in place, while palette pixels have to be expanded first,
            // because the vector routine reads consecutive words.
            if constexpr (std::is_same_v<Fetch, DirectFetch>) {
                s = src.p + sx + start;
            } else {
                for (int i = 0; i < n; ++i)
                    looked_up[i] = src[sx + start + i];
                s = looked_up;
            }
            uint32_t* to = d + start;
            for (int i = 0; i < n;) {
                // Returns the count of pixels done. The next eight at most then go by the rule, so
                // the loop advances even when the vector routine does none. It uses AVX2, so
                // callers must check UseAvx2Blits first.
                i += TintGreyOverOpaqueAvx2(to + i, s + i, n - i, ka, kc);
                const int group = std::min(i + 8, n);
                for (; i < group; ++i)
                    rule(to[i], s[i]);
            }
        }
    }
}

// Chooses the cheapest loop the tint allows: run lengths or plain compositing for white, one
// shared factor for grey, and three factors for other colours.
template <bool Mirror>
void NormalBlit(MemoryImage& dest, MemoryImage& src, const Rect& v, int sx, int sy, const Color& k)
{
    uint32_t* bits = dest.GetBits();
    const int width = dest.GetWidth();
    const bool white = IsWhite(k);
    const bool opaqueDest = !dest.mHasTrans && !dest.mHasAlpha;
    SourcePixels sp = src.GetSourcePixels();
    // The run-length path writes opaque pixels, so it is taken only when the destination's flags
    // say it has no transparency, and only without a tint.
    const uint8_t* runs = white && opaqueDest ? src.GetRLAlpha() : nullptr;
    // The view holds bare pointers, so it is taken afresh after GetRLAlpha, which can change what
    // the source holds.
    sp = src.GetSourcePixels();
    WithFetch(sp, [&](const auto& fetch) {
        if (runs) {
            BlitRunLength<Mirror>(bits, width, v, sx, sy, fetch, runs, sp.width);
        } else if (white) {
            BlitLoop<Mirror>(bits, width, v, sx, sy, fetch, [](uint32_t& d, uint32_t s) {
                uint32_t sa = s >> 24;
                if (sa == 0)
                    return;
                OverWeights o = Over(sa, d >> 24);
                d = (o.na << 24) | MixPacked(d, s, o.w);
            });
        } else if (k.mRed == k.mGreen && k.mGreen == k.mBlue) {
            const uint32_t ka = uint32_t(k.mAlpha), kc = uint32_t(k.mRed);
            const auto rule = [ka, kc](uint32_t& d, uint32_t s) {
                // The two alphas are multiplied, so 128 tinted by 128 gives 64. A product of 0
                // leaves the destination word untouched.
                uint32_t a = ((s >> 24) * ka) / 255;
                if (a == 0)
                    return;
                OverWeights o = Over(a, d >> 24);
                // Red and blue share one multiplication, 16 bits apart; each product stays below
                // 65536, so blue cannot spill into red. Red's fraction bits are masked off only
                // after the sum on the next line and may carry into red, so masking earlier would
                // change the result.
                uint32_t t = ((((s & 0xFF00FF) * kc) >> 8) & 0xFF00FF) * o.w >> 8;
                uint32_t rb = (t + (((d & 0xFF00FF) * (256 - o.w)) >> 8)) & 0xFF00FF;
                // Green keeps its fraction until both parts are added: 200 tinted by 128 over 100
                // with w 128 gives (12800 + 12800) >> 8 = 100.
                uint32_t g = ((((s >> 8) & 0xFF) * o.w * kc >> 8) + ((d >> 8) & 0xFF) * (256 - o.w)) >> 8;
                d = (o.na << 24) | rb | ((g & 0xFF) << 8);
            };
            if constexpr (!Mirror) {
                // TintGreyRows walks left to right only, so mirrored blits use the plain loop. The
                // return leaves just this lambda.
                if (UseOpaqueRuns() && UseAvx2Blits()) {
                    TintGreyRows(bits, width, v, sx, sy, fetch, ka, kc, rule);
                    return;
                }
            }
            BlitLoop<Mirror>(bits, width, v, sx, sy, fetch, rule);
        } else {
            const uint32_t ka = uint32_t(k.mAlpha), kr = uint32_t(k.mRed), kg = uint32_t(k.mGreen),
                           kb = uint32_t(k.mBlue);
            BlitLoop<Mirror>(bits, width, v, sx, sy, fetch,
                             [=](uint32_t& d, uint32_t s) { d = OverTinted(d, s, ka, kr, kg, kb); });
        }
    });
}

template <bool Mirror>
void AdditiveBlit(MemoryImage& dest, MemoryImage& src, const Rect& v, int sx, int sy, const Color& k)
{
    uint32_t* bits = dest.GetBits();
    const int width = dest.GetWidth();
    // Source alpha weights the added colour only when the image is flagged as having partial
    // alpha; otherwise its alpha bytes are ignored.
    const bool srcAlpha = src.mHasAlpha;
    SourcePixels sp = src.GetSourcePixels();
    // Adds to the three colour channels with a ceiling of 255 and keeps the destination's own
    // alpha.
    auto add = [](uint32_t& d, uint32_t ar, uint32_t ag, uint32_t ab) {
        d = (d & 0xFF000000) | (Saturate(((d >> 16) & 0xFF) + ar) << 16) |
            (Saturate(((d >> 8) & 0xFF) + ag) << 8) | Saturate((d & 0xFF) + ab);
    };
    WithFetch(sp, [&](const auto& fetch) {
        if (IsWhite(k)) {
            BlitLoop<Mirror>(bits, width, v, sx, sy, fetch, [&](uint32_t& d, uint32_t s) {
                uint32_t sa = srcAlpha ? s >> 24 : 256;
                uint32_t r = (s >> 16) & 0xFF, g = (s >> 8) & 0xFF, b = s & 0xFF;
                if (srcAlpha)
                    add(d, (r * sa) >> 8, (g * sa) >> 8, (b * sa) >> 8);
                else
                    add(d, r, g, b);
            });
            return;
        }
        // The tint's alpha is folded into its channels once for the whole blit: 200 at alpha 128
        // becomes 100.
        const uint32_t kr = uint32_t(k.mRed * k.mAlpha) / 255, kg = uint32_t(k.mGreen * k.mAlpha) / 255,
                       kb = uint32_t(k.mBlue * k.mAlpha) / 255;
        BlitLoop<Mirror>(bits, width, v, sx, sy, fetch, [&](uint32_t& d, uint32_t s) {
            uint32_t sa = s >> 24, r = (s >> 16) & 0xFF, g = (s >> 8) & 0xFF, b = s & 0xFF;
            // Blue is shifted down in two steps, red and green in one, so equal input can come out
            // lower in blue: factor 128, channel 3 and alpha 255 give 1 in red but 0 in blue.
            if (srcAlpha)
                add(d, ((kr * r) * sa) >> 16, (g * kg * sa) >> 16, (sa * ((kb * b) >> 8)) >> 8);
            else
                add(d, (kr * r) >> 8, (kg * g) >> 8, (kb * b) >> 8);
        });
    });
}

// Shared by both blits: resolves the source, cuts the rectangles to both images, then hands the
// visible part to the routine for the draw mode. Modes other than 0 and 1 draw nothing.
template <bool Mirror>
void BltBody(MemoryImage& dest, Image* source, int x, int y, const Rect& srcRect, const Color& k,
             int drawMode)
{
    if (drawMode != 0 && drawMode != 1)
        return;
    ResolvedSource rs = ResolveSource(source, srcRect);
    // The cast gives null for an image of another kind, and the blit then does nothing.
    auto* src = dynamic_cast<MemoryImage*>(rs.image);
    if (!src)
        return;
    // The source rectangle is cut to the source image too: a caller's
    // rectangle past its edge must not read outside its pixels.
    Rect s = rs.rect;
    Rect inSrc = ClipToImage(s, src->GetWidth(), src->GetHeight());
    if (inSrc != s) {
        x += inSrc.mX - s.mX;
        y += inSrc.mY - s.mY;
        s = inSrc;
    }
    Rect v = Rect(x, y, s.mWidth, s.mHeight).Intersection(Rect(0, 0, dest.GetWidth(), dest.GetHeight()));
    if (v.mWidth < 1 || v.mHeight < 1)
        return;
    // The source column for the first pixel BlitLoop writes, which is the rightmost one when
    // mirrored. Ten columns drawn at x 95 into a width of 100 show five: sx is 0 plain, but 5
    // mirrored, so columns 5 to 9 fill 99 down to 95.
    const int sx = s.mX + (Mirror ? (x + s.mWidth) - (v.mX + v.mWidth) : v.mX - x);
    const int sy = s.mY + v.mY - y;
    if (drawMode == 0)
        NormalBlit<Mirror>(dest, *src, v, sx, sy, k);
    else
        AdditiveBlit<Mirror>(dest, *src, v, sx, sy, k);
    // Reached only when something was visible; the early returns leave the destination unmarked.
    dest.MarkBitsChanged();
}

} // namespace

void MemoryImage::Blt(Image* source, int x, int y, const Rect& srcRect, const Color& k, int drawMode)
{
    BltBody<false>(*this, source, x, y, srcRect, k, drawMode);
}

// Covers the same destination pixels as Blt would; only the order of the columns is turned round.
void MemoryImage::BltMirror(Image* source, int x, int y, const Rect& srcRect, const Color& k, int drawMode)
{
    BltBody<true>(*this, source, x, y, srcRect, k, drawMode);
}

} // namespace Kiln
