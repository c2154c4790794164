#pragma once
// orvel::kiln::PositionsPath: an ordered list of integer positions, usually
// painted by a designer as an image whose non-zero pixels are the positions
// and whose pixel values give their order (a colour ramp along the way). The
// path remembers the size of its image so it can be mirrored inside it; it
// can be moved, turned, scaled, tested against a rectangle and written to
// and read from a binary stream. PositionsPathWalker walks it.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "orvel/Math2D.h"

namespace Kiln {
class Image;
}

namespace orvel::kiln {

class PositionsPath
{
public:
    // One non-zero pixel met while building a path from an image.
    struct PixelPoint
    {
        uint32_t value = 0;
        orvel::math::Point2<int> position;
    };
    // True when the first point comes before the second.
    using Comparator = boost::function<bool(const PixelPoint&, const PixelPoint&)>;

    // The default order: smaller 32-bit pixel values first.
    static bool value_less(const PixelPoint& a, const PixelPoint& b);

    PositionsPath();
    explicit PositionsPath(Kiln::Image* image);
    PositionsPath(Kiln::Image* image, const Comparator& less);
    // A path of given positions and no image (width and height 0).
    explicit PositionsPath(std::vector<orvel::math::Point2<int>> positions);
    PositionsPath(const PositionsPath& other);
    PositionsPath& operator=(const PositionsPath& other);
    ~PositionsPath();

    // Rebuild from an image; a null image leaves the path as it was.
    void load(Kiln::Image* image);
    void load(const boost::shared_ptr<Kiln::Image>& image);
    void load(Kiln::Image* image, const Comparator& less);

    unsigned size() const;
    bool empty() const;
    // Raises a runtime error for an index not below size().
    const orvel::math::Point2<int>& position(unsigned index) const;
    int width() const;
    int height() const;
    // Every position within origin .. origin + dimensions, edges included.
    bool inside(const orvel::math::Point2<int>& origin, const orvel::math::Dimensions2<int>& dimensions) const;

    void add_position(const orvel::math::Point2<int>& point);
    void add_positions(const orvel::math::Point2<int>* points, unsigned count);
    void insert_front(const orvel::math::Point2<int>& point);
    // Removes the positions; width and height stay.
    void clear();
    void mirror_horizontally();
    void mirror_vertically();
    void translate(const orvel::math::Vector2<int>& offset);
    void rotate(float angle, const orvel::math::Point2<int>& centre);
    void scale(float factor_x, float factor_y, const orvel::math::Point2<int>& centre);

    // Binary form: int32 marker 0, width, height, count (-2 announces that
    // the count follows in a further int32), then x and y of each position,
    // all little-endian. Reading honours the stream's state and exception
    // mask; a count that is negative or larger than the bytes left in the
    // stream could hold is refused with a runtime error, the path unchanged.
    static void write(std::ostream& out, const PositionsPath& path);
    static void read(std::istream& in, PositionsPath& path);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvel::kiln
