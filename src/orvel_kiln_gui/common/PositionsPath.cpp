/*
 * Builds, edits and stores ordered lists of integer points. A load reads the image's pixels,
 * gathers the non-zero ones row by row, sorts them with the comparator if their values differ, and
 * then replaces the list and the image size together. The editing methods change the list in place
 * and leave width and height alone, although mirroring depends on them. Writing and reading share
 * one byte layout through write_int and read_int.
 */
#include "orvel_kiln_gui/common/PositionsPath.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <list>
#include <ostream>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/ExceptionHook.h"

namespace orvel::kiln {

using orvel::math::Point2;

// Width and height are the frame used for mirroring, not a limit on the positions: moving, turning
// or scaling may carry points outside it.
struct PositionsPath::Impl
{
    std::vector<Point2<int>> positions;
    int width = 0;
    int height = 0;
};

namespace {

// Rounds as the path always has: the integer part of value + 0.5, truncated
// toward zero (-2.7 gives -2, 2.7 gives 3).
int round_half_up_truncated(float value)
{
    return int(value + 0.5f);
}

// The 32-bit ARGB pixels of any kind of image. A memory image is read as it
// is, so even pixels with alpha 0 keep their value; any other image is drawn
// onto a cleared memory image of its size first.
std::vector<uint32_t> image_pixels(Kiln::Image* image)
{
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    std::vector<uint32_t> pixels;
    if (width <= 0 || height <= 0)
        return pixels;
    // The new elements are zero, so if no bits can be had below, the image simply yields no
    // positions.
    pixels.resize(std::size_t(width) * std::size_t(height));
    if (auto* memory = dynamic_cast<Kiln::MemoryImage*>(image)) {
        if (const uint32_t* bits = memory->GetBits())
            std::copy(bits, bits + pixels.size(), pixels.begin());
        return pixels;
    }
    Kiln::MemoryImage canvas(nullptr);
    canvas.Create(width, height);
    canvas.ClearBits();
    {
        // The inner scope ends the Graphics before the canvas's bits are read.
        Kiln::Graphics graphics(&canvas);
        graphics.DrawImage(image, 0, 0);
    }
    if (const uint32_t* bits = canvas.GetBits())
        std::copy(bits, bits + pixels.size(), pixels.begin());
    return pixels;
}

// Points are gathered and sorted in a local list, and impl is touched only afterwards, so an
// exception from the comparator leaves the path as it was.
void build_from_image(PositionsPath::Impl& impl, Kiln::Image* image, const PositionsPath::Comparator& less)
{
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const std::vector<uint32_t> pixels = image_pixels(image);

    std::list<PositionsPath::PixelPoint> points;
    bool values_differ = false;
    for (int y = 0; y < height && !pixels.empty(); ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t value = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // The whole 32-bit value is tested, not just the colour: opaque black, 0xFF000000, is
            // a position.
            if (value == 0)
                continue;
            // Comparing neighbours is enough: if no point differs from the one before it, all
            // values are equal.
            if (!points.empty() && points.back().value != value)
                values_differ = true;
            points.push_back(PositionsPath::PixelPoint{value, Point2<int>(x, y)});
        }
    }
    // std::list::sort is stable: points the comparator leaves unordered keep
    // their scan order. A path of one value is never sorted.
    if (values_differ)
        points.sort([&less](const PositionsPath::PixelPoint& a, const PositionsPath::PixelPoint& b) {
            // The comparator must be a strict ordering, false for two equal points, or the sort's
            // result is not defined.
            return less(a, b);
        });

    impl.width = width;
    impl.height = height;
    impl.positions.clear();
    impl.positions.reserve(points.size());
    for (const auto& point : points)
        impl.positions.push_back(point.position);
}

void write_int(std::ostream& out, int32_t value)
{
    // Shifting an unsigned value gives the same bytes for negative numbers on every machine: -2 is
    // written as FE FF FF FF.
    const uint32_t bits = uint32_t(value);
    const char bytes[4] = {char(bits & 0xff), char((bits >> 8) & 0xff), char((bits >> 16) & 0xff),
                           char((bits >> 24) & 0xff)};
    out.write(bytes, 4);
}

bool read_int(std::istream& in, int32_t& value)
{
    // Unsigned bytes keep values above 127 from being sign-extended when they are joined. On a
    // short read value keeps what it had.
    unsigned char bytes[4] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), 4))
        return false;
    value = int32_t(uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                    (uint32_t(bytes[3]) << 24));
    return true;
}

// Bytes left in a seekable stream, or -1 when the stream cannot tell.
std::streamoff bytes_left(std::istream& in)
{
    // Measuring may set error flags, so the state is saved here and put back on the failure paths;
    // the read position is restored as well, because the caller goes on reading from it.
    const std::istream::iostate state = in.rdstate();
    const std::streampos here = in.tellg();
    if (here == std::streampos(-1)) {
        in.clear(state);
        return -1;
    }
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    if (end == std::streampos(-1) || !in) {
        in.clear(state);
        in.seekg(here);
        return -1;
    }
    return std::streamoff(end - here);
}

} // namespace

bool PositionsPath::value_less(const PixelPoint& a, const PixelPoint& b)
{
    return a.value < b.value;
}

// The constructors that take an image or positions delegate here, so m_impl exists before they use
// it. Given a null image they leave an empty path of size 0x0.
PositionsPath::PositionsPath() : m_impl(std::make_unique<Impl>()) {}

PositionsPath::PositionsPath(Kiln::Image* image) : PositionsPath()
{
    load(image);
}

PositionsPath::PositionsPath(Kiln::Image* image, const Comparator& less) : PositionsPath()
{
    load(image, less);
}

PositionsPath::PositionsPath(std::vector<Point2<int>> positions) : PositionsPath()
{
    m_impl->positions = std::move(positions);
}

// Copies the contents rather than the pointer, so editing one path does not change the other.
PositionsPath::PositionsPath(const PositionsPath& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

PositionsPath& PositionsPath::operator=(const PositionsPath& other)
{
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
PositionsPath::~PositionsPath() = default;

void PositionsPath::load(Kiln::Image* image)
{
    load(image, Comparator(&PositionsPath::value_less));
}

void PositionsPath::load(const boost::shared_ptr<Kiln::Image>& image)
{
    load(image.get());
}

void PositionsPath::load(Kiln::Image* image, const Comparator& less)
{
    if (image)
        build_from_image(*m_impl, image, less);
}

unsigned PositionsPath::size() const
{
    return unsigned(m_impl->positions.size());
}

bool PositionsPath::empty() const
{
    return m_impl->positions.empty();
}

// The reference points into the vector, so a later load, insertion or clear can invalidate it;
// copy the point if the path may change.
const Point2<int>& PositionsPath::position(unsigned index) const
{
    if (index >= m_impl->positions.size())
        orvel::throw_runtime_error(
            orvel::SourceLocation{"PositionsPath", 256, "orvel::kiln::PositionsPath::position"},
            "Attempt to take non-existent positions-path's position");
    return m_impl->positions[index];
}

int PositionsPath::width() const
{
    return m_impl->width;
}

int PositionsPath::height() const
{
    return m_impl->height;
}

bool PositionsPath::inside(const Point2<int>& origin, const orvel::math::Dimensions2<int>& dimensions) const
{
    // An empty path counts as inside. Both edges are included, so origin 0 with width 10 accepts x
    // from 0 to 10, which is eleven values.
    return std::all_of(m_impl->positions.begin(), m_impl->positions.end(), [&](const Point2<int>& p) {
        return p.x >= origin.x && p.x <= origin.x + dimensions.width && p.y >= origin.y &&
               p.y <= origin.y + dimensions.height;
    });
}

void PositionsPath::add_position(const Point2<int>& point)
{
    m_impl->positions.push_back(point);
}

void PositionsPath::add_positions(const Point2<int>* points, unsigned count)
{
    // The points must not come from this path's own list: a vector may not insert a range of
    // itself.
    if (points && count)
        m_impl->positions.insert(m_impl->positions.end(), points, points + count);
}

void PositionsPath::insert_front(const Point2<int>& point)
{
    // Shifts every later position by one place, so the cost grows with the path, and repeated
    // calls leave the points in reverse order of insertion.
    m_impl->positions.insert(m_impl->positions.begin(), point);
}

void PositionsPath::clear()
{
    m_impl->positions.clear();
}

void PositionsPath::mirror_horizontally()
{
    for (auto& p : m_impl->positions)
        p.x = m_impl->width - p.x - 1;
}

void PositionsPath::mirror_vertically()
{
    for (auto& p : m_impl->positions)
        p.y = m_impl->height - p.y - 1;
}

void PositionsPath::translate(const orvel::math::Vector2<int>& offset)
{
    for (auto& p : m_impl->positions) {
        p.x += offset.x;
        p.y += offset.y;
    }
}

// The angle is in radians. A quarter turn takes the point one to the right of the centre to the
// one at y + 1. Results are rounded to whole numbers on each call, so many small turns drift more
// than one large one.
void PositionsPath::rotate(float angle, const Point2<int>& centre)
{
    if (m_impl->positions.empty())
        return;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (auto& p : m_impl->positions) {
        // Both differences are taken before p changes, because the new y needs the old x.
        const float dx = float(p.x - centre.x);
        const float dy = float(p.y - centre.y);
        p.x = round_half_up_truncated(float(centre.x) + (c * dx - s * dy));
        p.y = round_half_up_truncated(float(centre.y) + (c * dy + s * dx));
    }
}

// The centre stays fixed and distances from it are multiplied: factor 2 about x = 10 moves 13 to
// 16. The stored width and height are not scaled.
void PositionsPath::scale(float factor_x, float factor_y, const Point2<int>& centre)
{
    for (auto& p : m_impl->positions) {
        p.x = round_half_up_truncated(float(centre.x) + factor_x * float(p.x - centre.x));
        p.y = round_half_up_truncated(float(centre.y) + factor_y * float(p.y - centre.y));
    }
}

void PositionsPath::write(std::ostream& out, const PositionsPath& path)
{
    const Impl& impl = *path.m_impl;
    write_int(out, 0);
    write_int(out, impl.width);
    write_int(out, impl.height);
    // The count goes out directly; the -2 form is only understood when reading.
    write_int(out, int32_t(impl.positions.size()));
    for (const auto& p : impl.positions) {
        if (!out)
            return;
        write_int(out, p.x);
        write_int(out, p.y);
    }
}

// Everything is read into locals and the path is replaced at the end, so a stream that stops early
// leaves it unchanged. That case returns quietly and shows only in the stream's state.
void PositionsPath::read(std::istream& in, PositionsPath& path)
{
    int32_t marker = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t count = 0;
    if (!read_int(in, marker) || !read_int(in, width) || !read_int(in, height) || !read_int(in, count))
        return;
    if (count == -2 && !read_int(in, count))
        return;
    // The count comes from a file: refuse what no real path can be before
    // any room is reserved for it.
    if (count < 0)
        orvel::throw_runtime_error(ORVEL_HERE, "Positions path: negative position count in stream");
    const std::streamoff left = bytes_left(in);
    // Each position takes 8 bytes, so 20 bytes left allow a count of at most 2. The test is
    // skipped when the length is unknown.
    if (left >= 0 && std::streamoff(count) > left / 8)
        orvel::throw_runtime_error(ORVEL_HERE, "Positions path: position count exceeds the stream's data");

    std::vector<Point2<int>> positions;
    // A stream that cannot tell its length grows the vector as data arrives.
    positions.reserve(left >= 0 ? std::size_t(count) : std::min<std::size_t>(std::size_t(count), 4096));
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = 0;
        int32_t y = 0;
        if (!read_int(in, x) || !read_int(in, y))
            return;
        positions.emplace_back(x, y);
    }
    Impl& impl = *path.m_impl;
    impl.width = width;
    impl.height = height;
    impl.positions = std::move(positions);
}

} // namespace orvel::kiln
