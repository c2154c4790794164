/*
 * Checks the base image class through a root that makes up its pixels and records its fills, so no
 * real pixel storage is needed. Reads and locks on a view travel to that root with shifted
 * coordinates, and the base drawing calls arrive there as FillRect calls. Sizes, copying,
 * rectangle intersection and ratio reduction are checked by value.
 */
#include "kiln/graphics/Image.h"
#include "kiln/graphics/Ratio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiln::Color;
using Kiln::Rect;

// A root image whose pixel at (x, y) is 0xFF000000 | x << 8 | y.
class CoordImage : public Kiln::Image
{
public:
    CoordImage(int w, int h)
    {
        mWidth = w;
        mHeight = h;
    }
    uint32_t word = 0;
    int unlocks = 0;
    std::vector<std::string> fills;
    // Only the pixel at the rectangle's top-left corner is backed by memory, so callers may read
    // just one word per lock; the next lock overwrites it.
    void do_lock(Lock& lock, const Rect& rect, int) override
    {
        lock.mRect = rect;
        word = 0xFF000000u | uint32_t(rect.mX) << 8 | uint32_t(rect.mY);
        lock.mBits = &word;
        lock.mPitch = 4;
    }
    void do_unlock(Lock&) override { ++unlocks; }
    void FillRect(const Rect& r, const Color&, int) override
    {
        fills.push_back(std::to_string(r.mX) + "," + std::to_string(r.mY) + "," + std::to_string(r.mWidth) +
                        "," + std::to_string(r.mHeight));
    }
};

TEST(Image, PixelReadsClampToTheRootAndFollowViews)
{
    auto root = boost::shared_ptr<CoordImage>(new CoordImage(10, 10));
    // The point clamps to (0, 9), whose word 0xFF000009 reads as blue 9.
    Color c = root->GetPixel(-5, 1000);
    EXPECT_EQ(c, Color(0, 0, 9, 255));
    Kiln::Image view;
    view.SetParentRect(root, Rect(2, 3, 4, 4));
    EXPECT_EQ(view.GetWidth(), 4);
    EXPECT_EQ(view.GetPixel(1, 1), Color(0, 3, 4, 255));
    {
        Kiln::Image::Lock lock(&view, Rect(1, 1, 1, 1), 1);
        EXPECT_EQ(lock.mRect, Rect(3, 4, 1, 1));
    }
    // Two GetPixel calls and the scoped lock, released at its closing brace, make three.
    EXPECT_EQ(root->unlocks, 3);

    Kiln::Image empty;
    Kiln::Image::Lock none(&empty, Rect(0, 0, 1, 1), 1);
    EXPECT_EQ(none.mBits, nullptr);
    EXPECT_EQ(empty.do_get_pixel(0, 0), Color(0, 0, 0, 0));
}

TEST(Image, BaseBodiesSizesAndCopies)
{
    CoordImage image(10, 10);
    image.DrawRect(Rect(10, 20, 5, 3), Color(), 0);
    // The outline spans 6 by 4 pixels, one more each way than the rectangle. The side strips leave
    // out the corners, so a translucent colour is not laid twice.
    EXPECT_EQ(image.fills, (std::vector<std::string>{"10,20,6,1", "10,23,6,1", "10,21,1,2", "15,21,1,2"}));
    image.fills.clear();
    // Each span is y, x, width: 4, 1, 3 fills three pixels from (1, 4).
    const int spans[] = {4, 1, 3, 5, 2, 1};
    image.FillScanLines(spans, 2, Color(), 0);
    EXPECT_EQ(image.fills, (std::vector<std::string>{"1,4,3,1", "2,5,1,1"}));

    auto parent = boost::shared_ptr<Kiln::Image>(new CoordImage(10, 10));
    Kiln::Image small, big;
    small.SetParentRect(parent, Rect(0, 0, 1, 1));
    big.SetParentRect(parent, Rect(0, 0, 9, 9));
    EXPECT_EQ(small.GetMemorySize(), big.GetMemorySize());
    // The root's extra is 10 * 10 * 4 + 1 = 401; a view's size does not grow with its area.
    EXPECT_EQ(parent->GetMemorySize(), small.GetMemorySize() + 401);

    Kiln::Image tall;
    tall.mHeight = 100;
    tall.mNumRows = 4;
    EXPECT_EQ(tall.GetCelHeight(), 25);
    tall.mAnimInfo = std::make_unique<Kiln::AnimInfo>();
    tall.mAnimInfo->mFrameMap = {1, 2};
    Kiln::Image copy(big);
    EXPECT_EQ(copy.mParent, parent);
    EXPECT_EQ(copy.mParentRect, Rect());
    Kiln::Image animated(tall);
    ASSERT_TRUE(animated.mAnimInfo);
    // The animation data is duplicated, whereas the parent above is shared.
    EXPECT_NE(animated.mAnimInfo.get(), tall.mAnimInfo.get());
    EXPECT_EQ(animated.mAnimInfo->mFrameMap, tall.mAnimInfo->mFrameMap);
}

TEST(Image, RectangleIntersectionsAndRatios)
{
    // Touching edges keep their position with zero width; a real gap gives the all-zero rectangle.
    EXPECT_EQ(Rect(0, 0, 10, 10).Intersection(Rect(10, 0, 5, 5)), Rect(10, 0, 0, 5));
    EXPECT_EQ(Rect(0, 0, 10, 10).Intersection(Rect(11, 0, 5, 5)), Rect(0, 0, 0, 0));
    // The right edge, INT32_MAX + 9, does not fit in an int, yet the width must still come out as
    // 1.
    EXPECT_EQ(Rect(INT32_MAX - 1, 0, 10, 10).Intersection(Rect(0, 0, INT32_MAX, 5)),
              Rect(INT32_MAX - 1, 0, 1, 5));
    Kiln::DoubleRect d = Kiln::DoubleRect(0, 0, 1.5, 1.5).Intersection(Kiln::DoubleRect(1, 1, 5, 5));
    EXPECT_DOUBLE_EQ(d.mWidth, 0.5);

    struct RatioCase
    {
        int a, b, n, d;
    };
    // 1280 and 768 share 256, giving 5/3; the sign stays on the numerator, and 0/0 must not divide
    // by a zero divisor.
    const RatioCase ratios[] = {
        {1280, 768, 5, 3}, {1024, 768, 4, 3}, {6, 0, 1, 0}, {-4, 6, -2, 3}, {0, 0, 0, 0}};
    for (const RatioCase& r : ratios) {
        Kiln::Ratio ratio(r.a, r.b);
        EXPECT_EQ(ratio.mNumerator, r.n) << r.a << "/" << r.b;
        EXPECT_EQ(ratio.mDenominator, r.d) << r.a << "/" << r.b;
    }
    Kiln::Ratio one;
    EXPECT_EQ(one.mNumerator, 1);
}

} // namespace
