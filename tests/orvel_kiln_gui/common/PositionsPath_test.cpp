/*
 * Checks an ordered list of integer points that can be built from the nonzero pixels of an image
 * or from a literal list, then edited, transformed and streamed. The helpers at the top paint
 * small test images, flatten a path into a vector for comparison and spell out the expected stream
 * bytes. The image tests fix the order of the points, and the stream tests fix the binary layout
 * and what a failed read leaves behind.
 */
#include "orvel_kiln_gui/common/PositionsPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/bind/bind.hpp>

#include "kiln/graphics/MemoryImage.h"

using orvel::kiln::PositionsPath;
using orvel::math::Dimensions2;
using orvel::math::Point2;

namespace {

struct Pixel
{
    int x;
    int y;
    uint32_t value;
};

// Clears the whole image before painting, so one image can serve several cases. A pixel lands at y
// * width + x, for example (2, 1) in a width of 4 at index 6, with no bounds check. The bits are
// written directly, hence the MarkBitsChanged call. The returned pointer is the caller's own
// image, handed back so the call fits inside a constructor argument.
Kiln::MemoryImage* make_image(Kiln::MemoryImage& image, int width, int height, std::initializer_list<Pixel> pixels)
{
    image.Create(width, height);
    uint32_t* bits = image.GetBits();
    std::fill(bits, bits + width * height, 0u);
    for (const Pixel& p : pixels)
        bits[p.y * width + p.x] = p.value;
    image.MarkBitsChanged();
    return &image;
}

std::vector<Point2<int>> positions_of(const PositionsPath& path)
{
    std::vector<Point2<int>> out;
    for (unsigned i = 0; i < path.size(); ++i)
        out.push_back(path.position(i));
    return out;
}

// Writes the low byte first whatever the host's byte order: 5 becomes 05 00 00 00 and -2 becomes
// fe ff ff ff. The unsigned cast keeps the shifts of negative values well defined.
std::string ints(std::initializer_list<int32_t> values)
{
    std::string bytes;
    for (int32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(char((uint32_t(v) >> shift) & 0xff));
    return bytes;
}

// Runs against scan order within a row, so a result shows whether the comparator was used.
bool descending_x(const PositionsPath::PixelPoint& a, const PositionsPath::PixelPoint& b)
{
    return a.position.x > b.position.x;
}

} // namespace

TEST(PositionsPath, BuildsFromImageInValueOrderKeepingScanOrderForTies)
{
    Kiln::MemoryImage image(nullptr);
    {
        PositionsPath blank(make_image(image, 4, 3, {}));
        EXPECT_TRUE(blank.empty());
        EXPECT_EQ(blank.width(), 4);
        EXPECT_EQ(blank.height(), 3);
    }
    {
        // Scan order would give (0, 0), (2, 1), (1, 2); the values 3, 1, 2 reorder them.
        PositionsPath path(make_image(image, 4, 3, {{0, 0, 3}, {2, 1, 1}, {1, 2, 2}}));
        EXPECT_EQ(positions_of(path), (std::vector<Point2<int>>{{2, 1}, {1, 2}, {0, 0}}));
    }
    {
        // Equal values keep scan order; value 1 (alpha 0) is still a position.
        PositionsPath path(make_image(image, 4, 3, {{3, 0, 1}, {1, 1, 1}, {2, 1, 1}, {0, 2, 0}}));
        EXPECT_EQ(positions_of(path), (std::vector<Point2<int>>{{3, 0}, {1, 1}, {2, 1}}));
    }
    {
        // A caller's comparator is not used when all values are equal.
        PositionsPath path(make_image(image, 4, 1, {{0, 0, 7}, {3, 0, 7}}),
                           boost::bind(&descending_x, boost::placeholders::_1, boost::placeholders::_2));
        EXPECT_EQ(positions_of(path), (std::vector<Point2<int>>{{0, 0}, {3, 0}}));
        // Now the values differ, so the comparator decides and x = 3 comes first, where value
        // order would put x = 0 first. The load also replaces the earlier points.
        path.load(make_image(image, 4, 1, {{0, 0, 7}, {3, 0, 8}}),
                  boost::bind(&descending_x, boost::placeholders::_1, boost::placeholders::_2));
        EXPECT_EQ(positions_of(path), (std::vector<Point2<int>>{{3, 0}, {0, 0}}));
        path.load(static_cast<Kiln::Image*>(nullptr));
        EXPECT_EQ(path.size(), 2u) << "a null image leaves the path";
    }
}

TEST(PositionsPath, PositionOutOfRangeRaises)
{
    PositionsPath path({{1, 2}, {3, 4}});
    EXPECT_EQ(path.position(1), Point2<int>(3, 4));
    // With two points, index 2 is the first one out of range.
    EXPECT_THROW(path.position(2), std::runtime_error);
    try {
        path.position(5);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Attempt to take non-existent positions-path's position");
    }
}

TEST(PositionsPath, EditsAndTransforms)
{
    Kiln::MemoryImage image(nullptr);
    PositionsPath path(make_image(image, 10, 5, {{0, 0, 1}, {9, 4, 2}}));
    // The image size sets the mirror axis: x becomes 9 - x in a width of 10, and below y becomes 4
    // - y in a height of 5.
    path.mirror_horizontally();
    EXPECT_EQ(positions_of(path), (std::vector<Point2<int>>{{9, 0}, {0, 4}}));
    path.mirror_vertically();
    EXPECT_EQ(positions_of(path), (std::vector<Point2<int>>{{9, 4}, {0, 0}}));

    PositionsPath turn({{10, 0}});
    // A positive quarter turn takes the +x axis to the +y axis.
    turn.rotate(float(M_PI / 2), Point2<int>(0, 0));
    EXPECT_EQ(turn.position(0), Point2<int>(0, 10));
    PositionsPath grow({{3, 4}});
    grow.scale(2.0f, 0.5f, Point2<int>(0, 0));
    EXPECT_EQ(grow.position(0), Point2<int>(6, 2));
    PositionsPath negative({{-3, 0}});
    negative.scale(0.9f, 1.0f, Point2<int>(0, 0)); // -2.7 truncates to -2
    EXPECT_EQ(negative.position(0).x, -2);

    PositionsPath edit;
    edit.add_position({1, 1});
    const Point2<int> more[] = {{2, 2}, {3, 3}};
    edit.add_positions(more, 2);
    edit.insert_front({0, 0});
    edit.translate({10, 20});
    EXPECT_EQ(positions_of(edit), (std::vector<Point2<int>>{{10, 20}, {11, 21}, {12, 22}, {13, 23}}));
    PositionsPath copy = edit;
    edit.clear();
    EXPECT_TRUE(edit.empty());
    EXPECT_EQ(copy.size(), 4u);

    // The far edges count as inside here, so (10, 10) fits an area of 10 by 10, unlike the hit
    // test of a control.
    struct Case
    {
        Point2<int> point;
        bool inside;
    } cases[] = {{{10, 10}, true}, {{0, 0}, true}, {{11, 0}, false}, {{0, -1}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PositionsPath({c.point}).inside({0, 0}, Dimensions2<int>(10, 10)), c.inside)
            << c.point.x << "," << c.point.y;
    // No point lies outside, so an empty path fits even an area of no size.
    EXPECT_TRUE(PositionsPath().inside({0, 0}, Dimensions2<int>(0, 0)));
}

TEST(PositionsPath, WritesAndReadsBinaryForm)
{
    Kiln::MemoryImage image(nullptr);
    PositionsPath path(make_image(image, 5, 6, {{1, 2, 1}, {3, 4, 2}}));
    std::ostringstream out;
    PositionsPath::write(out, path);
    // The layout is a leading 0, width, height, point count, then x and y per point, as 32-bit
    // integers.
    EXPECT_EQ(out.str(), ints({0, 5, 6, 2, 1, 2, 3, 4}));

    // The second form puts -2 where the count would be and the count after it; both must read back
    // to the same path.
    for (const std::string& form : {out.str(), ints({0, 5, 6, -2, 2, 1, 2, 3, 4})}) {
        std::istringstream in(form);
        PositionsPath back;
        PositionsPath::read(in, back);
        EXPECT_EQ(positions_of(back), positions_of(path));
        EXPECT_EQ(back.width(), 5);
        EXPECT_EQ(back.height(), 6);
    }
}

TEST(PositionsPath, RefusesHostileCountsAndKeepsThePath)
{
    // The counts that throw are bigger than the data behind them or negative. 0x20000000 points of
    // 8 bytes come to 2^32 bytes, a size that wraps to 0 in 32 bits. "count beyond data" announces
    // three points and holds two.
    struct Case
    {
        const char* what;
        std::string bytes;
        bool throws;
    } cases[] = {
        {"huge count", ints({0, 5, 5, 0x7fffffff, 1, 2}), true},
        {"huge count after marker", ints({0, 5, 5, -2, 0x20000000}), true},
        {"negative count", ints({0, 5, 5, -7}), true},
        {"count beyond data", ints({0, 5, 5, 3, 1, 2, 3, 4}), true},
        {"truncated header", ints({0, 5}), false},
    };
    for (const Case& c : cases) {
        PositionsPath path({{9, 9}});
        std::istringstream in(c.bytes);
        if (c.throws)
            EXPECT_THROW(PositionsPath::read(in, path), std::runtime_error) << c.what;
        else
            EXPECT_NO_THROW(PositionsPath::read(in, path)) << c.what;
        // The old point must survive whether or not the read threw, so nothing may be replaced
        // before the input has proved good.
        EXPECT_EQ(positions_of(path), (std::vector<Point2<int>>{{9, 9}})) << c.what;
    }
    // A stream that raises on failure raises for a short file.
    std::istringstream short_file(ints({0, 5}));
    short_file.exceptions(std::ios::failbit);
    PositionsPath path;
    EXPECT_THROW(PositionsPath::read(short_file, path), std::ios::failure);
}
