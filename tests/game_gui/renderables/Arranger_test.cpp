// Items laid out in columns, and text lines as arranger items.

#include "game/gui/renderables/Arranger.h"
#include "game/gui/renderables/TextRenderable.h"

#include "kiln/fonts/SysFont.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using orvel::kiln_game::gui::ArrangerItem;
using orvel::kiln_game::gui::ColumnArranger;
using orvel::kiln_game::gui::SameInterfaceArrangerItem;
using orvel::math::Box2;
using orvel::math::Dimensions2;
using orvel::math::Point2;

// Minimal item for the arranger adapter: it offers the set_position, position and dimensions calls
// that TextRenderable also answers further down.
class Block
{
public:
    explicit Block(int w, int h) : size_(w, h) {}
    void set_position(const Point2<int>& p) { position_ = p; }
    const Point2<int>& position() const { return position_; }
    Dimensions2<int> dimensions() const { return size_; }

private:
    Dimensions2<int> size_;
    // (-1, -1) marks a block nobody has placed, since no layout here yields a negative coordinate.
    Point2<int> position_{-1, -1};
};

struct ArrangerTest : ::testing::Test
{
    // The items hold raw pointers into this vector, so it must not grow or be reassigned once they
    // exist. It is declared before the arranger and so outlives it.
    std::vector<Block> blocks;
    ColumnArranger arranger;

    // Call this once per test. A second call would leave the earlier items in the arranger,
    // pointing at storage that assign may have replaced.
    void fill(int count, int w, int h)
    {
        blocks.assign(size_t(count), Block(w, h));
        for (Block& b : blocks)
            arranger.add_item(boost::shared_ptr<ArrangerItem>(new SameInterfaceArrangerItem<Block>(&b)));
    }
    std::vector<Point2<int>> positions() const
    {
        std::vector<Point2<int>> out;
        for (const Block& b : blocks)
            out.push_back(b.position());
        return out;
    }
};

TEST_F(ArrangerTest, RowsOfCentredCellsWithACentredShortLastRow)
{
    fill(5, 20, 10);
    arranger.set_layout(0, 0, 300, 100, 10, 5, 3, true, 0);
    // Setting the layout moves nothing by itself; the blocks stay at the marker until arrange
    // runs.
    EXPECT_EQ(blocks[0].position(), Point2<int>(-1, -1));
    arranger.arrange();
    // Neighbours sit 103 apart, so a full row spans 2 * 103 + 20 = 226 and starts at (300 - 226) /
    // 2 = 37. The last row has two blocks, spans 123 and starts at (300 - 123) / 2 = 88. Rows step
    // by 10 + 5 = 15.
    EXPECT_EQ(positions(), (std::vector<Point2<int>>{{37, 0}, {140, 0}, {243, 0}, {88, 15}, {191, 15}}));
    // The box holds left, top, right and bottom edges, not a size: 243 + 20 = 263 and 15 + 10 =
    // 25.
    EXPECT_EQ(arranger.bounds(), Box2<int>(37, 0, 263, 25));
    EXPECT_EQ(arranger.bounds().width(), 226);

    arranger.set_layout(0, 0, 300, 100, 10, 5, 3, false, 0);
    arranger.rearrange();
    // With the flag off, the short row keeps the columns of the full row above it.
    EXPECT_EQ(blocks[3].position(), Point2<int>(37, 15));
    EXPECT_EQ(blocks[4].position(), Point2<int>(140, 15));

    // Centred: (100 - 25) / 2; at the bottom: 100 - 25.
    arranger.set_layout(0, 0, 300, 100, 10, 5, 3, true, 1);
    arranger.arrange();
    EXPECT_EQ(blocks[0].position().y, 37);
    arranger.set_layout(0, 0, 300, 100, 10, 5, 3, true, 2);
    arranger.arrange();
    EXPECT_EQ(blocks[0].position().y, 75);
    // A vertical mode other than 0, 1 or 2 places the rows at the top, as 0 does.
    arranger.set_layout(0, 0, 300, 100, 10, 5, 3, true, 9);
    arranger.arrange();
    EXPECT_EQ(blocks[0].position().y, 0);
}

TEST_F(ArrangerTest, OneColumnStacksAndEmptyOrZeroColumnsPlaceNothing)
{
    arranger.set_layout(5, 7, 100, 50, 0, 2, 1, true, 0);
    arranger.arrange();
    // Without items the bounds collapse to the area's top-left corner with zero size.
    EXPECT_EQ(arranger.bounds(), Box2<int>(5, 7, 5, 7));

    fill(3, 20, 10);
    arranger.arrange();
    // x is 5 + (100 - 20) / 2 = 45, and each row adds the height 10 and the gap 2.
    EXPECT_EQ(positions(), (std::vector<Point2<int>>{{45, 7}, {45, 19}, {45, 31}}));
    EXPECT_EQ(arranger.bounds(), Box2<int>(45, 7, 65, 41));

    // Puts the marker back, so that a placement made with zero columns would show.
    blocks[0].set_position(Point2<int>(-1, -1));
    arranger.set_layout(5, 7, 100, 50, 0, 2, 0, true, 0);
    arranger.arrange();
    EXPECT_EQ(blocks[0].position(), Point2<int>(-1, -1));
    EXPECT_EQ(arranger.bounds(), Box2<int>(5, 7, 5, 7));

    EXPECT_EQ(arranger.item_count(), 3u);
    EXPECT_THROW(arranger.item(3), std::out_of_range);
    arranger.update(0.1f);
    arranger.clear();
    EXPECT_EQ(arranger.item_count(), 0u);
}

TEST(TextArrangerItems, TextLinesReportTheirMeasuredSize)
{
    auto font = boost::shared_ptr<Kiln::Font>(new Kiln::SysFont(nullptr, "DejaVu Sans", 12, 204, false, false, false));
    orvel::kiln_game::TextRenderable wide, narrow;
    wide.set_font(font);
    wide.set_text(L"a wide line");
    narrow.set_font(font);
    narrow.set_text(L"i");
    ColumnArranger arranger;
    arranger.add_item(boost::shared_ptr<ArrangerItem>(
        new SameInterfaceArrangerItem<orvel::kiln_game::TextRenderable>(&wide)));
    arranger.add_item(boost::shared_ptr<ArrangerItem>(
        new SameInterfaceArrangerItem<orvel::kiln_game::TextRenderable>(&narrow)));
    arranger.set_layout(0, 0, 200, 200, 0, 0, 1, true, 0);
    arranger.arrange();
    // The single column is the whole 200 wide area, so the line is centred on x = 100.
    EXPECT_EQ(wide.position().x, 100 - wide.dimensions().width / 2);
    // With no gap between rows, the second line starts exactly one font height below the first.
    EXPECT_EQ(narrow.position().y, font->GetHeight());
    Point2<int> seen;
    // Reads the position back through the item interface, which must agree with the renderable
    // itself.
    arranger.item(1)->position(seen);
    EXPECT_EQ(seen, narrow.position());
}

} // namespace
