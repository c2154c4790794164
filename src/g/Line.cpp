#include "g/Op.h"
#include "g/PixelLoops.h"

#include <cmath>

namespace orvel::g {

namespace detail {

template <class T> struct Seg
{
    T x0, y0, x1, y1;
};

template <class T> bool inside(T x, T y, const Rect& r)
{
    return x >= T(r.x0) && x < T(r.x1) && y >= T(r.y0) && y < T(r.y1);
}

// The crossing of the segment (ordered by x) with the row y = e, on the row's extent.
template <class T> bool cross_row(const Seg<T>& s, T e, const Rect& r, T& ox, T& oy)
{
    if (!(e >= std::min(s.y0, s.y1) && e <= std::max(s.y0, s.y1)))
        return false;
    T x;
    if (s.x0 == s.x1) {
        x = s.x0;
    } else {
        T k = (s.y1 - s.y0) / (s.x1 - s.x0);
        if (k == 0)
            return false;
        x = s.x0 + (e - s.y0) / k;
    }
    if (!(x >= T(r.x0) && x <= T(r.x1 - 1)))
        return false;
    ox = x;
    oy = e;
    return true;
}

// The crossing of the segment (ordered by x) with the column x = c, on the column's extent.
template <class T> bool cross_column(const Seg<T>& s, T c, const Rect& r, T& ox, T& oy)
{
    if (s.x0 == s.x1 || !(c >= s.x0 && c <= s.x1))
        return false;
    T k = (s.y1 - s.y0) / (s.x1 - s.x0);
    T y = s.y0 + k * (c - s.x0);
    if (!(y >= T(r.y0) && y <= T(r.y1 - 1)))
        return false;
    ox = c;
    oy = y;
    return true;
}

// Clips the segment to the pixels of r; an end point outside moves to a crossing with a border
// (for the first end point the near row and then the left column, for the second the far row and
// then the right column). False when an end point is neither inside nor moved.
template <class T> bool clip_segment(Seg<T>& s, const Rect& r)
{
    if (s.x0 > s.x1) {
        std::swap(s.x0, s.x1);
        std::swap(s.y0, s.y1);
    }
    bool in0 = inside(s.x0, s.y0, r), in1 = inside(s.x1, s.y1, r);
    if (in0 && in1)
        return true;
    const Seg<T> line = s;
    bool down = line.y1 > line.y0;
    if (!in0) {
        bool found = cross_row(line, T(down ? r.y0 : r.y1 - 1), r, s.x0, s.y0);
        found = cross_column(line, T(r.x0), r, s.x0, s.y0) || found;
        if (!found)
            return false;
    }
    if (!in1) {
        bool found = cross_row(line, T(down ? r.y1 - 1 : r.y0), r, s.x1, s.y1);
        found = cross_column(line, T(r.x1 - 1), r, s.x1, s.y1) || found;
        if (!found)
            return false;
    }
    return true;
}

inline bool pattern_bit(uint32_t pattern, int64_t offset)
{
    return (pattern >> (((offset % 32) + 32) % 32)) & 1u;
}

// A horizontal (Vertical false) or vertical line of the pattern, anchored at the start point.
template <int Bytes, bool Vertical> void draw_axis_line(Image& image, const Rect& clip, const UOpHLineStd& op)
{
    Rect r = intersect(clip, Rect{0, 0, image.width, image.height});
    Seg<int64_t> s{op.x, op.y, Vertical ? op.x : int64_t(op.x) + op.length,
                   Vertical ? int64_t(op.y) + op.length : op.y};
    if (r.empty() || !clip_segment(s, r))
        return;
    Rect b{int32_t(std::min(s.x0, s.x1)), int32_t(std::min(s.y0, s.y1)), 0, 0};
    b.x1 = b.x0 + int32_t(std::abs(s.x1 - s.x0)) + 1;
    b.y1 = b.y0 + int32_t(std::abs(s.y1 - s.y0)) + 1;
    Image::Lock lock(image, Image::lock_read_write, &b);
    if (!lock.bits)
        return;
    if constexpr (Vertical) {
        uint8_t* p = lock.bits;
        for (int32_t y = b.y0; y < b.y1; ++y, p += lock.pitch)
            if (pattern_bit(op.pattern, int64_t(y) - op.y))
                store_raw<Bytes>(p, op.color);
    } else {
        uint8_t* p = lock.bits;
        for (int32_t x = b.x0; x < b.x1; ++x, p += Bytes)
            if (pattern_bit(op.pattern, int64_t(x) - op.x))
                store_raw<Bytes>(p, op.color);
    }
}

// Steps along the longer axis in single precision, the running value kept relative to the locked
// rectangle as stored drawings expect. Rounding can carry the last pixels a row or column past the
// clipped segment; such pixels are held to the locked rectangle, which covers the clipped segment.
template <int Bytes> void draw_line(Image& image, const Rect& clip, const UOpLineStd& op)
{
    Rect r = intersect(clip, Rect{0, 0, image.width, image.height});
    Seg<float> s{op.segment.x0, op.segment.y0, op.segment.x1, op.segment.y1};
    if (r.empty() || !clip_segment(s, r))
        return;
    float min_x = std::min(s.x0, s.x1), min_y = std::min(s.y0, s.y1);
    float max_x = std::max(s.x0, s.x1), max_y = std::max(s.y0, s.y1);
    Rect b{int32_t(min_x), int32_t(min_y), int32_t(min_x + std::fabs(s.x1 - s.x0) + 1.0f),
           int32_t(min_y + std::fabs(s.y1 - s.y0) + 1.0f)};
    Rect lock_rect{b.x0, b.y0, std::max(b.x1, int32_t(std::ceil(max_x)) + 1),
                   std::max(b.y1, int32_t(std::ceil(max_y)) + 1)};
    lock_rect = intersect(lock_rect, r);
    Image::Lock lock(image, Image::lock_read_write, &lock_rect);
    if (!lock.bits || lock_rect.empty())
        return;
    auto plot = [&](int32_t x, int32_t y) {
        x = std::clamp(x, lock_rect.x0, lock_rect.x1 - 1);
        y = std::clamp(y, lock_rect.y0, lock_rect.y1 - 1);
        store_raw<Bytes>(lock.bits + ptrdiff_t(y - lock_rect.y0) * lock.pitch +
                             ptrdiff_t(x - lock_rect.x0) * Bytes,
                         op.color);
    };
    // The floor of a running value, held to a range first so that the conversion is defined.
    auto floor_in = [](float v, int32_t lo, int32_t hi) {
        float f = std::floor(v);
        if (!(f >= float(lo)))
            return lo;
        if (f > float(hi))
            return hi;
        return int32_t(f);
    };
    int32_t dx = int32_t(std::fabs(s.x1 - s.x0)), dy = int32_t(std::fabs(s.y1 - s.y0));
    if (dx >= dy) {
        if (s.x0 > s.x1) {
            std::swap(s.x0, s.x1);
            std::swap(s.y0, s.y1);
        }
        plot(int32_t(s.x0), int32_t(s.y0));
        if (s.x1 == s.x0)
            return;
        float slope = (s.y1 - s.y0) / (s.x1 - s.x0);
        float start = std::ceil(s.x0);
        float run = float(double(s.y0) + double(slope) * (double(start) - double(s.x0)) - double(b.y0));
        for (int32_t c = int32_t(start), end = int32_t(std::ceil(s.x1)); c <= end; ++c) {
            plot(c, b.y0 + floor_in(run, lock_rect.y0 - b.y0, lock_rect.y1 - 1 - b.y0));
            run = run + slope;
        }
    } else {
        if (s.y0 > s.y1) {
            std::swap(s.x0, s.x1);
            std::swap(s.y0, s.y1);
        }
        plot(int32_t(s.x0), int32_t(s.y0));
        float slope = (s.x1 - s.x0) / (s.y1 - s.y0);
        float start = std::ceil(s.y0);
        float run = float(double(s.x0) + double(slope) * (double(start) - double(s.y0)) - double(b.x0));
        for (int32_t r_ = int32_t(start), end = int32_t(std::ceil(s.y1)); r_ <= end; ++r_) {
            plot(b.x0 + floor_in(run, lock_rect.x0 - b.x0, lock_rect.x1 - 1 - b.x0), r_);
            run = run + slope;
        }
    }
}

} // namespace detail

template <class D> class UOpHLineStdImplementation : public UOpHLineStd
{
public:
    explicit UOpHLineStdImplementation(const UOpHLineStd& op) : UOpHLineStd(op) {}
    ORVEL_G_COLOR_ENTRIES
    template <class F> void on()
    {
        detail::draw_axis_line<FormatTraits<F>::bytes, false>(*image, *rect, *this);
    }
};

template <class D> class UOpVLineStdImplementation : public UOpVLineStd
{
public:
    explicit UOpVLineStdImplementation(const UOpVLineStd& op) : UOpVLineStd(op) {}
    ORVEL_G_COLOR_ENTRIES
    template <class F> void on()
    {
        detail::draw_axis_line<FormatTraits<F>::bytes, true>(*image, *rect, *this);
    }
};

template <class D> class UOpLineStdImplementation : public UOpLineStd
{
public:
    explicit UOpLineStdImplementation(const UOpLineStd& op) : UOpLineStd(op) {}
    ORVEL_G_COLOR_ENTRIES
    template <class F> void on() { detail::draw_line<FormatTraits<F>::bytes>(*image, *rect, *this); }
};

template <class D> void UOpHLineStd::on()
{
    UOpHLineStdImplementation<D> impl(*this);
    image->dispatch(impl);
}

template <class D> void UOpVLineStd::on()
{
    UOpVLineStdImplementation<D> impl(*this);
    image->dispatch(impl);
}

template <class D> void UOpLineStd::on()
{
    UOpLineStdImplementation<D> impl(*this);
    image->dispatch(impl);
}

ORVEL_G_COLOR_ENTRIES_DEFINE(UOpHLineStd)
ORVEL_G_COLOR_ENTRIES_DEFINE(UOpVLineStd)
ORVEL_G_COLOR_ENTRIES_DEFINE(UOpLineStd)

} // namespace orvel::g
