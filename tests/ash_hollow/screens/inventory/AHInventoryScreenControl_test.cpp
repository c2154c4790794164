// The second layer's inventory screen in a real town: the grid, the counts,
// the goods cell, the tooltips and the previews on the HUD's bars, the
// close mask and the clicks.
#include "InventoryScreenTown.h"

#include "ash_hollow/hud/panels/InterfaceStatValueControl.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/hero/HeroSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
using ash_hollow_test::InventoryScreenTown;
using orvel::math::Point2;

// A slot is a group of items sharing one cell, and the screen knows the cell by the last of them,
// so that is the one given back. Items added without a slot name are found under their own name,
// the goods together under "goods". The result is null when no slot matches.
boost::shared_ptr<sv::InventoryItemSceneObject> last_of(InventoryScreenTown& town, const std::string& slot)
{
    for (const auto& items : town.town.scene->inventory->slots)
        if (!items.empty() && items.back().lock()->slot_name == slot)
            return items.back().lock();
    return {};
}

// Collects the texts of the markup children in their order and passes over other widgets. With no
// tooltip, or content of another type, the list is empty, so a comparison fails with a readable
// message and not with a crash.
std::vector<std::wstring> tooltip_lines(const ah::AHInventoryScreenControl& screen)
{
    std::vector<std::wstring> lines;
    if (!screen.shown_tooltip())
        return lines;
    const auto* content = dynamic_cast<ah::TooltipContentControl*>(screen.shown_tooltip()->content());
    if (!content)
        return lines;
    for (const auto& child : content->children())
        if (const auto markup = boost::dynamic_pointer_cast<orvel::kiln::StaticTextMarkup>(child))
            lines.push_back(markup->text());
    return lines;
}

// The log is only ever added to, so this is the total since it was last cleared. The tests run an
// update between a press and the count.
std::size_t close_count(const std::vector<std::string>& log)
{
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), "close_screen"));
}

TEST(AHInventoryScreenControl, ThreeColumnsPutTheFourthCellCentredUnderTheMiddleWithCountsFromTwo)
{
    InventoryScreenTown town;
    town.add("a", 1);
    town.add("b", 2);
    town.add("c", 1);
    town.add("d", 3);
    ah::AHInventoryScreenControl screen(*town.town.scene);
    // Cells of 100 in the 300 wide rectangle at (100, 100); two rows of 20
    // centred in its 200: the block's top is at 100 + (200 - 40) / 2.
    EXPECT_EQ(screen.cell_position(last_of(town, "a").get()), Point2<int>(140, 180));
    EXPECT_EQ(screen.cell_position(last_of(town, "b").get()), Point2<int>(240, 180));
    EXPECT_EQ(screen.cell_position(last_of(town, "c").get()), Point2<int>(340, 180));
    // The last row holds one cell, which is centred in the 300: it starts at 100 + (300 - 100) / 2
    // = 200, and the picture 40 further on. The second row is 20 below the first.
    EXPECT_EQ(screen.cell_position(last_of(town, "d").get()), Point2<int>(240, 200));
    const auto labels = screen.labels();
    // Only b with 2 and d with 3 get a count; the single items a and c have none. The label stands
    // at an offset of (3, 4) from the picture's corner at (240, 180).
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, L"2");
    EXPECT_EQ(labels[0].position, Point2<int>(243, 184));
    EXPECT_EQ(labels[1].text, L"3");
    EXPECT_EQ(screen.item_at({245, 205}), last_of(town, "d"));
    EXPECT_EQ(screen.item_at({10, 10}), nullptr);
}

TEST(AHInventoryScreenControl, TheGoodsCellShowsTheGoodsPictureFromTwoGoodsAndListsThemInItsTooltip)
{
    InventoryScreenTown town;
    town.add("silk", 1, "goods");
    ah::AHInventoryScreenControl one(*town.town.scene);
    EXPECT_TRUE(one.labels().empty());
    // One good shows its own 10 x 10 picture, centred in the first cell.
    EXPECT_EQ(one.cell_position(last_of(town, "goods").get()), Point2<int>(245, 195));

    town.add("wool", 1, "goods");
    town.add("gem", 1, "goods");
    // The second screen is built after the goods are added, so the check does not depend on an
    // open screen following changes to the inventory.
    ah::AHInventoryScreenControl screen(*town.town.scene);
    ASSERT_EQ(screen.labels().size(), 1u);
    EXPECT_EQ(screen.labels()[0].text, L"3");
    // The larger picture is centred in the same cell, which begins at x 200: 200 + (100 - 30) / 2
    // is 235, and 100 + (200 - 30) / 2 is 185.
    EXPECT_EQ(screen.cell_position(last_of(town, "goods").get()), Point2<int>(235, 185)) << "the 30 x 30 picture";
    screen.show_tooltip(last_of(town, "goods"), {100, 120});
    ASSERT_TRUE(screen.shown_tooltip());
    const auto* content = dynamic_cast<ah::TooltipContentControl*>(screen.shown_tooltip()->content());
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->children().size(), 3u) << "one button per good";
    // Two columns: the third good starts the second row.
    EXPECT_EQ(content->children()[0]->position().x, content->children()[2]->position().x);
    EXPECT_GT(content->children()[2]->position().y, content->children()[0]->position().y);
    // The goods tooltip stands exactly at the point passed in. For other items that point is not
    // used, and the place comes from their cell or the design's anchor.
    EXPECT_EQ(screen.shown_tooltip()->position(), Point2<int>(100, 120));
    EXPECT_FALSE(town.hud().morale_bar->preview_visible) << "the goods make no preview";
}

// A column count of zero leaves no column to place a good in, so it is treated as one: both goods
// share an x and the second goes below the first.
TEST(AHInventoryScreenControl, AZeroGoodsColumnCountLaysTheGoodsOutInOneColumn)
{
    InventoryScreenTown town(ash_hollow_test::inventory_layout("0"));
    town.add("silk", 1, "goods");
    town.add("wool", 1, "goods");
    ah::AHInventoryScreenControl screen(*town.town.scene);
    screen.show_tooltip(last_of(town, "goods"), {100, 120});
    ASSERT_TRUE(screen.shown_tooltip());
    const auto* content = dynamic_cast<ah::TooltipContentControl*>(screen.shown_tooltip()->content());
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->children().size(), 2u);
    EXPECT_EQ(content->children()[0]->position().x, content->children()[1]->position().x);
    EXPECT_GE(content->children()[1]->position().y, 6) << "below the first, dy apart";
}

TEST(AHInventoryScreenControl, TheTooltipAndThePreviewShowWhatUsingTheItemAdds)
{
    InventoryScreenTown town;
    // The potion's values are scaled by 1.25 when used: -400 magic becomes -500, and its line
    // keeps the plus sign in front of the number, giving "+-500". From 5 magic the bar's preview
    // would be far below zero and stops at 0.
    town.add("potion_x", 1, "", {{"morale", "10"}, {"magic_units", "-400"}});
    town.add("a", 1, "", {{"morale", "10"}});
    sv::HeroSceneObject& hero = *town.town.scene->hero;
    hero.params.morale = 20;
    hero.params.magic_units = 5;
    ah::AHInventoryScreenControl screen(*town.town.scene);
    const auto potion = last_of(town, "potion_x");
    screen.show_tooltip(potion, {0, 0});
    // Used, the potion adds 10 x 1.25 morale: the line says 13 (12.5 away
    // from zero) and the bar shows 32.5; magic falls to 0, not below.
    EXPECT_EQ(tooltip_lines(screen), (std::vector<std::wstring>{L"Potion", L"+13 morale", L"+-500 magic"}));
    EXPECT_TRUE(town.hud().morale_bar->preview_visible);
    // 20 and 12.5 make 32.5; the minimum covers a hero whose morale limit is lower than that. The
    // bar keeps the half that the text rounds away.
    EXPECT_FLOAT_EQ(town.hud().morale_bar->preview, std::min(32.5f, hero.effective_max_morale()));
    EXPECT_TRUE(town.hud().magic_bar->preview_visible);
    EXPECT_EQ(town.hud().magic_bar->preview, 0.0f);
    // The potion has no picture, so no cell: its tooltip stands by its
    // bottom centre on the design's anchor.
    const auto size = screen.shown_tooltip()->dimensions();
    // The anchor is (512, 100). Half the tooltip's width is taken off x and its whole height off
    // y, which puts its bottom centre on that point.
    EXPECT_EQ(screen.shown_tooltip()->position(), Point2<int>(512 - size.width / 2, 100 - size.height));

    // Other items are used unscaled: line and bar agree on 10.
    hero.params.morale = hero.effective_max_morale() - 4;
    const auto apple = last_of(town, "a");
    screen.show_tooltip(apple, {0, 0});
    EXPECT_EQ(tooltip_lines(screen), (std::vector<std::wstring>{L"Apple", L"+10 morale"}));
    EXPECT_EQ(town.hud().morale_bar->preview, hero.effective_max_morale()) << "clamped at the maximum";
    // An item with a cell has its tooltip over it: the bottom centre on the
    // top centre of its 20 x 20 picture.
    const auto over = screen.shown_tooltip()->dimensions();
    const Point2<int> cell = screen.cell_position(apple.get());
    EXPECT_EQ(screen.shown_tooltip()->position(), Point2<int>(cell.x + 10 - over.width / 2, cell.y - over.height));
}

// Only the exact value 0xFF000000 counts. A blue part of 1 or an alpha of 0xFE, each one step away
// from it, is already a miss, so the mask must not be smoothed or compressed with loss.
TEST(AHInventoryScreenControl, TheCloseMaskClosesOnItsOpaqueBlackPixelOnly)
{
    InventoryScreenTown town;
    ah::AHInventoryScreenControl screen(*town.town.scene);
    EXPECT_TRUE(screen.close_mask_hit({421, 41}));
    EXPECT_FALSE(screen.close_mask_hit({420, 40})) << "0xFF000001";
    EXPECT_FALSE(screen.close_mask_hit({422, 41})) << "0xFE000000";
    EXPECT_FALSE(screen.close_mask_hit({419, 41}));
    EXPECT_FALSE(screen.close_mask_hit({424, 41}));

    orvel::kiln::Input input;
    input.set_cursor_position(421, 41);
    town.town.log.clear();
    EXPECT_TRUE(screen.handle(orvel::kiln::SelectPressEvent(input)).value);
    town.town.update();
    EXPECT_EQ(close_count(town.town.log), 1u);
    // Neither press may close the screen: the first is on a mask pixel that is not pure black, the
    // second on the window itself. The log is not cleared in between, so the count has to stay at
    // 1 and then reach 2 with the press outside.
    input.set_cursor_position(420, 40);
    screen.handle(orvel::kiln::SelectPressEvent(input));
    input.set_cursor_position(200, 200);
    screen.handle(orvel::kiln::SelectPressEvent(input));
    town.town.update();
    EXPECT_EQ(close_count(town.town.log), 1u) << "presses on the window that hit nothing";
    input.set_cursor_position(460, 200);
    screen.handle(orvel::kiln::SelectPressEvent(input));
    town.town.update();
    EXPECT_EQ(close_count(town.town.log), 2u) << "a press outside the background";
}

TEST(AHInventoryScreenControl, AClickUsesTheItemMovesShowTooltipsAndHudEventsPassThrough)
{
    InventoryScreenTown town;
    town.add("a", 2, "", {{"morale", "10"}});
    sv::HeroSceneObject& hero = *town.town.scene->hero;
    hero.params.morale = 20;
    ah::AHInventoryScreenControl screen(*town.town.scene);
    // The only cell is centred in the rectangle, so its 20 pixel picture covers x 240 to 260. The
    // assertion makes sure that the point really meets the item before the events rely on it.
    const Point2<int> on_a(250, 190);
    ASSERT_EQ(screen.item_at(on_a), last_of(town, "a"));

    orvel::kiln::Input input;
    input.set_cursor_position(on_a.x, on_a.y);
    EXPECT_TRUE(screen.handle(orvel::kiln::PositionEvent(input, {0, 0})).value);
    EXPECT_EQ(screen.hovered_item(), last_of(town, "a"));
    EXPECT_TRUE(town.hud().morale_bar->preview_visible);
    input.set_cursor_position(60, 60);
    screen.handle(orvel::kiln::PositionEvent(input, {0, 0}));
    EXPECT_FALSE(screen.shown_tooltip());
    // The preview belongs to the hovered item, so it must go together with the tooltip; otherwise
    // the HUD would go on showing a gain nobody is pointing at.
    EXPECT_FALSE(town.hud().morale_bar->preview_visible) << "leaving the cells hides the previews";

    input.set_cursor_position(on_a.x, on_a.y);
    // Cleared so that change_skills is counted from this press alone. The press uses the item
    // without closing the screen.
    town.town.log.clear();
    EXPECT_TRUE(screen.handle(orvel::kiln::SelectPressEvent(input)).value);
    town.town.update();
    EXPECT_EQ(std::count(town.town.log.begin(), town.town.log.end(), "change_skills"), 1) << "the item was used";
    EXPECT_EQ(close_count(town.town.log), 0u);

    // Makes sure the point is over the HUD. Without this, an unhandled move would not show that
    // the screen gave way to the HUD.
    ASSERT_TRUE(town.object->is_over_interface({610, 450}));
    input.set_cursor_position(610, 450);
    EXPECT_FALSE(screen.handle(orvel::kiln::PositionEvent(input, {0, 0})).value) << "the HUD's";
    // With the cursor still over the HUD, a move is passed on but a key press is consumed, so
    // giving way depends on the kind of event as well as on the position.
    EXPECT_TRUE(screen.handle(orvel::kiln::KeyPressEvent(input, 65)).value) << "keys are the screen's";
}

} // namespace
