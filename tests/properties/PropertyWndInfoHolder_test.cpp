#include "properties/PropertyWndInfoHolder.h"

#include <gtest/gtest.h>

#include <vector>

#include "kiln/graphics/Graphics.h"
#include "properties/PropertyManagerSelecter.h"

namespace {

using namespace orvel::kiln;

// Fills its own area with one colour.
class Block : public PropertyWndImageInfoContext
{
public:
    Block(int x, int y, int w, int h, Kiln::Color color) : x_(x), y_(y), w_(w), h_(h), color_(color) {}
    void position(int& x, int& y) const override
    {
        x = x_;
        y = y_;
    }
    void size(int& width, int& height) const override
    {
        width = w_;
        height = h_;
    }
    void draw(Kiln::Graphics& graphics) override
    {
        ++draws;
        graphics.SetColor(color_);
        graphics.FillRect(0, 0, w_, h_);
    }
    int draws = 0;

private:
    int x_, y_, w_, h_;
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
    holder.add("hero", 0x1, red);
    holder.add("hero", 0x3, green);
    holder.add("hero", 0x4, ignored);

    int width = -1, height = -1, pitch = -1, format = -1;
    ASSERT_TRUE(holder.image_info("hero", width, height, pitch, format, 0x1));
    EXPECT_EQ(width, 15);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(pitch, 60);
    EXPECT_EQ(format, 5);

    std::vector<uint32_t> pixels(15 * 30, 0xDEADBEEF);
    // One byte short: nothing written.
    EXPECT_EQ(holder.render("hero", pixels.data(), 1799, 0x1), 0u);
    EXPECT_EQ(pixels[0], 0xDEADBEEFu);
    EXPECT_EQ(red->draws, 0);

    ASSERT_EQ(holder.render("hero", pixels.data(), 1800, 0x1), 1800u);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[9 * 15 + 9], 0xFFFF0000u);
    EXPECT_EQ(pixels[20 * 15 + 5], 0xFF00FF00u);
    EXPECT_EQ(pixels[29 * 15 + 14], 0xFF00FF00u);
    // Between the parts the picture stays transparent black.
    EXPECT_EQ(pixels[15 * 15 + 12], 0u);
    EXPECT_EQ(ignored->draws, 0);

    // Unknown name, or no entry sharing a bit: nothing written.
    width = -1;
    EXPECT_FALSE(holder.image_info("nobody", width, height, pitch, format, 0x1));
    EXPECT_FALSE(holder.image_info("hero", width, height, pitch, format, 0x8));
    EXPECT_EQ(width, -1);
    EXPECT_EQ(holder.render("hero", pixels.data(), pixels.size() * 4, 0x8), 0u);
    EXPECT_EQ(holder.render("nobody", pixels.data(), pixels.size() * 4, 0x1), 0u);
}

TEST(PropertyWndInfoHolder, KeyedEntriesThroughTheSelectersNameTable)
{
    auto selecter = boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter);
    selecter->set_group_key("Trees", "scene.trees");
    PropertyManagerSelecter::install(selecter);

    PropertyWndInfoHolder holder;
    auto oak = block(0, 0, 4, 2);
    auto pine = block(0, 0, 3, 3);
    holder.add_keyed("oak", "trunk", "scene.trees", 1, oak);
    holder.add_keyed("oak", "crown", "scene.trees", 1, pine);
    holder.add_keyed("oak", "trunk", "", 1, pine);

    int width = 0, height = 0, pitch = 0, format = 0;
    ASSERT_TRUE(holder.image_info_keyed("oak", "trunk", "Trees", width, height, pitch, format, 1));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    // A group text the table does not know means the empty key.
    ASSERT_TRUE(holder.image_info_keyed("oak", "trunk", "Rocks", width, height, pitch, format, 1));
    EXPECT_EQ(width, 3);
    std::vector<uint32_t> pixels(16);
    EXPECT_EQ(holder.render_keyed("oak", "trunk", "Trees", pixels.data(), 32, 1), 32u);

    // Removing the last entry of a part removes the levels left empty.
    holder.remove_keyed("oak", "trunk", "scene.trees", oak);
    ASSERT_EQ(holder.by_key().at("scene.trees").at("oak").size(), 1u);
    holder.remove_keyed("oak", "crown", "scene.trees", pine);
    EXPECT_EQ(holder.by_key().count("scene.trees"), 0u);
    holder.remove_keyed("oak", "trunk", "", pine);
    EXPECT_TRUE(holder.by_key().empty());
    EXPECT_FALSE(holder.image_info_keyed("oak", "trunk", "Trees", width, height, pitch, format, 1));

    PropertyManagerSelecter::install(nullptr);
}

TEST(PropertyWndInfoHolder, ProcessWideHolder)
{
    EXPECT_EQ(PropertyWndInfoHolder::instance(), nullptr);
    PropertyWndInfoHolder& made = PropertyWndInfoHolder::make_instance();
    EXPECT_EQ(PropertyWndInfoHolder::instance(), &made);
    EXPECT_EQ(&PropertyWndInfoHolder::make_instance(), &made);
    PropertyWndInfoHolder::release();
    EXPECT_EQ(PropertyWndInfoHolder::instance(), nullptr);
}

} // namespace
