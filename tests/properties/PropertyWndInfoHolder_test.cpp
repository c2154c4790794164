/*
 * Measures and paints registered drawing contexts into one pixel buffer, looked up first by plain
 * name, then by manager, node path and property name, and last through the process-wide holder
 * that the callback asks. Each painted test context is a solid block, so a pixel's value tells
 * which entry drew it. Entries are picked by the bits they share with the request, and the size is
 * that of the box from the origin to the far edge of the matching entries. The last test expects
 * no process-wide holder at its start and destroys the one it makes.
 */
#include "properties/PropertyWndInfoHolder.h"

#include <gtest/gtest.h>

#include <vector>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyWndCallback.h"
#include "properties/PropertyWndInfoContext.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using namespace orvel::kiln;
using orvel::math::Dimensions2;
using orvel::math::Point2;

// Fills its own area with one colour.
class Block : public PropertyWndInfoContext
{
public:
    Block(int x, int y, int w, int h, Kiln::Color color) : at_(x, y), size_(w, h), color_(color) {}
    Point2<int> offset() const override { return at_; }
    Dimensions2<int> size() const override { return size_; }
    // Fills from 0,0 and not from at_, so the block lands at its offset only because the caller
    // moves the origin before drawing.
    void draw(Kiln::Graphics& graphics) override
    {
        ++draws;
        graphics.SetColor(color_);
        graphics.FillRect(0, 0, size_.width, size_.height);
    }
    // Public so that a test can tell a refused or filtered request, which leaves it at 0, from one
    // that painted.
    int draws = 0;

private:
    Point2<int> at_;
    Dimensions2<int> size_;
    Kiln::Color color_;
};

boost::shared_ptr<Block> block(int x, int y, int w, int h, uint32_t argb = 0xFFFF0000)
{
    return boost::shared_ptr<Block>(new Block(x, y, w, h, Kiln::Color(argb)));
}

TEST(PropertyWndInfoHolder, SizeAndPixelsOfTheMatchingEntries)
{
    PropertyWndInfoHolder holder;
    auto red = block(0, 0, 10, 10, 0xFFFF0000);
    auto green = block(5, 20, 10, 10, 0xFF00FF00);
    auto ignored = block(100, 100, 10, 10, 0xFF0000FF);
    holder.add("hero", red, 0x1);
    // 0x3 shares a bit with the requested 0x1 and so matches without being equal to it. 0x4 shares
    // none, and its place at 100,100 must not widen the box.
    holder.add("hero", green, 0x3);
    holder.add("hero", ignored, 0x4);

    int width = -1, height = -1, pitch = -1, format = -1;
    holder.info_size("hero", &width, &height, &pitch, &format, 0x1);
    // Width is the larger of 0+10 and 5+10, height the larger of 0+10 and 20+10, and the pitch is
    // 15 pixels of 4 bytes.
    EXPECT_EQ(width, 15);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(pitch, 60);
    EXPECT_EQ(format, 5);

    // The filler is a value no block draws, so an untouched pixel can be told from a cleared one.
    // The buffer holds 15*30*4 = 1800 bytes.
    std::vector<uint32_t> pixels(15 * 30, 0xDEADBEEF);
    // One byte short: nothing written.
    EXPECT_EQ(holder.info_image("hero", pixels.data(), 1799, 0x1), 0);
    EXPECT_EQ(pixels[0], 0xDEADBEEFu);
    EXPECT_EQ(red->draws, 0);

    ASSERT_EQ(holder.info_image("hero", pixels.data(), 1800, 0x1), 1800);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    // Pixels are indexed as row*15 + column: this is the last one of the red block, and 29*15+14
    // the last of the whole buffer.
    EXPECT_EQ(pixels[9 * 15 + 9], 0xFFFF0000u);
    EXPECT_EQ(pixels[20 * 15 + 5], 0xFF00FF00u);
    EXPECT_EQ(pixels[29 * 15 + 14], 0xFF00FF00u);
    // Row 15 lies below red (rows 0 to 9) and above green (rows 20 to 29). Reading 0 there instead
    // of the filler shows that the image is cleared before the blocks are drawn.
    EXPECT_EQ(pixels[15 * 15 + 12], 0u);
    EXPECT_EQ(ignored->draws, 0);

    // Unknown name, or no entry sharing a bit: nothing written.
    width = -1;
    holder.info_size("nobody", &width, &height, &pitch, &format, 0x1);
    holder.info_size("hero", &width, &height, &pitch, &format, 0x8);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(holder.info_image("hero", pixels.data(), pixels.size() * 4, 0x8), 0);
    EXPECT_EQ(holder.info_image("nobody", pixels.data(), pixels.size() * 4, 0x1), 0);
}

TEST(PropertyWndInfoHolder, PropertyEntriesByManagerIdOrFile)
{
    // Finding a manager by its file goes through this selecter, so it must exist and know the file
    // before the holder is asked.
    PropertyManagerSelecter::set_instance(
        boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
    props_test::TempFolder folder;
    const std::string common_file = folder.file("common.xml");
    PropertyManagerSelecter::instance()->register_property_manager(kCommonPropertyManagerId, common_file);
    PropertyManagerSelecter::instance()->close_files();

    PropertyWndInfoHolder holder;
    auto oak = block(0, 0, 4, 2);
    auto pine = block(0, 0, 3, 3);
    holder.add(kCommonPropertyManagerId, "scene/trees", "oak", oak, 1);
    holder.add(kCommonPropertyManagerId, "scene/trees", "pine", pine, 1);

    int width = 0, height = 0;
    // Pitch and format may be null when the caller doesn't want them.
    holder.property_info_size("scene/trees", "oak", kCommonPropertyManagerId, &width, &height, nullptr,
                              nullptr, 1);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    // The window may name the manager by its file.
    width = 0;
    holder.property_info_size("scene/trees", "pine", common_file, &width, &height, nullptr, nullptr, 1);
    EXPECT_EQ(width, 3);
    // Room for 64 bytes, though the 4 by 2 block needs only 4*2*4 = 32, the length passed in.
    std::vector<uint32_t> pixels(16);
    EXPECT_EQ(
        holder.property_info_image("scene/trees", "oak", kCommonPropertyManagerId, pixels.data(), 32, 1), 32);

    // Removing the last entries prunes the maps.
    holder.remove(kCommonPropertyManagerId, "scene/trees", "oak");
    ASSERT_EQ(holder.by_property().at(kCommonPropertyManagerId).at("scene/trees").size(), 1u);
    holder.remove(kCommonPropertyManagerId, "scene/trees", "pine");
    EXPECT_TRUE(holder.by_property().empty());
    // The selecter is process-wide, so it is cleared here to keep it from reaching later tests.
    PropertyManagerSelecter::set_instance({});
}

TEST(PropertyWndInfoHolder, ProcessWideHolderReachedByTheCallback)
{
    EXPECT_EQ(PropertyWndInfoHolder::instance(), nullptr);
    PropertyWndInfoHolder::create();
    PropertyWndInfoHolder* made = PropertyWndInfoHolder::instance();
    ASSERT_NE(made, nullptr);
    // A second create must keep the existing holder, or entries already added would be lost.
    PropertyWndInfoHolder::create();
    EXPECT_EQ(PropertyWndInfoHolder::instance(), made);
    made->add("icon", block(0, 0, 2, 2), 1);

    PropertyWndCallback callback;
    int width = 0, height = 0, row = 0, format = 0;
    callback.info_size("icon", &width, &height, &row, &format, 1);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(row, 8);
    std::vector<uint32_t> pixels(4);
    EXPECT_EQ(callback.info_image("icon", pixels.data(), 16, 1), 16);
    EXPECT_EQ(pixels[3], 0xFFFF0000u);

    // An image context draws its image, or nothing without one.
    boost::shared_ptr<Kiln::MemoryImage> image(new Kiln::MemoryImage);
    image->Create(3, 2);
    PropertyWndImageInfoContext with(image, {1, 2});
    EXPECT_EQ(with.size(), Dimensions2<int>(3, 2));
    EXPECT_EQ(with.offset(), Point2<int>(1, 2));
    PropertyWndImageInfoContext without({});
    EXPECT_EQ(without.size(), Dimensions2<int>(0, 0));

    PropertyWndInfoHolder::destroy_instance();
    EXPECT_EQ(PropertyWndInfoHolder::instance(), nullptr);
}

} // namespace
