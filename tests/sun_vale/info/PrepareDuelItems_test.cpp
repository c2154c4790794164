// The duel preparation screen's goods: the grid of bought defence goods, the
// two slots filled and emptied by clicks through the screen system, the
// rebuild on the next update, and the tooltip that follows the cursor.
#include "sun_vale/info/PrepareDuelFixture.h"

#include <gtest/gtest.h>

namespace {

using prepare_duel_test::PrepareDuelWorld;
using Names = std::vector<std::string>;

TEST(PrepareDuelItems, OnlyBoughtGoodsWithADefenceAreListedInCatalogueOrder)
{
    PrepareDuelWorld world;
    const auto screen = world.make();
    // hat has no defence, cup and charm are not bought.
    EXPECT_EQ(world.listed(), (Names{"mill/ring", "mill/amulet", "taverna/staff"}));
    EXPECT_TRUE(screen->items_picture().visible());
    // Two columns of 40 x 40 cells with a gap of 4.
    const auto& entries = screen->item_buttons();
    auto it = entries.begin();
    EXPECT_EQ(it->button->position(), (orvel::math::Point2<int>{0, 0}));
    EXPECT_EQ((++it)->button->position(), (orvel::math::Point2<int>{44, 0}));
    EXPECT_EQ((++it)->button->position(), (orvel::math::Point2<int>{0, 44}));
    EXPECT_EQ(screen->item_content().dimensions(), (orvel::math::Dimensions2<int>{84, 84}));
}

TEST(PrepareDuelItems, WithThreeColumnsTheFourthItemStartsTheSecondRow)
{
    PrepareDuelWorld world(3);
    world.goods->add_owned("taverna", "charm");
    const auto screen = world.make();
    ASSERT_EQ(world.listed(), (Names{"mill/ring", "mill/amulet", "taverna/staff", "taverna/charm"}));
    EXPECT_EQ(screen->item_buttons().back().button->position(), (orvel::math::Point2<int>{0, 44}));
}

TEST(PrepareDuelItems, WithoutABoughtDefenceItemTheListIsHidden)
{
    PrepareDuelWorld world;
    for (const char* name : {"ring", "amulet"})
        world.goods->remove_owned("mill", name);
    world.goods->remove_owned("taverna", "staff");
    const auto screen = world.make();
    EXPECT_TRUE(world.listed().empty());
    EXPECT_FALSE(screen->items_picture().visible());
}

TEST(PrepareDuelItems, ClicksFillTwoSlotsAtMostAndGiveItemsBack)
{
    PrepareDuelWorld world;
    auto& screen = world.show();
    // The list's content starts at (310, 110).
    world.click(315, 115); // ring
    ASSERT_TRUE(screen.first_selected_item());
    EXPECT_EQ(screen.first_selected_item()->name, "ring");
    EXPECT_TRUE(screen.items_changed());
    EXPECT_EQ(world.listed().size(), 3u) << "the grid waits for the next update";
    screen.on_update(0.1f);
    EXPECT_EQ(world.listed(), (Names{"mill/amulet", "taverna/staff"}));
    EXPECT_FALSE(screen.items_changed());

    world.click(315, 115); // amulet, now first
    screen.on_update(0.1f);
    ASSERT_TRUE(screen.second_selected_item());
    EXPECT_EQ(screen.second_selected_item()->group, "mill");
    EXPECT_EQ(screen.second_selected_item()->name, "amulet");
    EXPECT_EQ(world.listed(), (Names{"taverna/staff"}));

    world.click(315, 115); // staff: both slots are full
    screen.on_update(0.1f);
    EXPECT_EQ(world.listed(), (Names{"taverna/staff"}));
    EXPECT_EQ(screen.first_selected_item()->name, "ring");
    EXPECT_EQ(screen.second_selected_item()->name, "amulet");

    // The first slot gives its item back and the second moves up.
    world.click(105, 405);
    ASSERT_TRUE(screen.first_selected_item());
    EXPECT_EQ(screen.first_selected_item()->name, "amulet");
    EXPECT_FALSE(screen.second_selected_item());
    screen.on_update(0.1f);
    EXPECT_EQ(world.listed(), (Names{"mill/ring", "taverna/staff"}));

    // An empty slot presses nothing.
    world.click(155, 405);
    EXPECT_EQ(screen.first_selected_item()->name, "amulet");
    EXPECT_FALSE(screen.items_changed());
    world.click(105, 405);
    EXPECT_FALSE(screen.first_selected_item());
    screen.on_update(0.1f);
    EXPECT_EQ(world.listed().size(), 3u);
    EXPECT_TRUE(screen.items_picture().visible());
}

TEST(PrepareDuelItems, SelectingTheSameItemTwiceKeepsOneSlot)
{
    PrepareDuelWorld world;
    const auto screen = world.make();
    screen->select_item("mill", "ring");
    screen->select_item("mill", "ring");
    EXPECT_FALSE(screen->second_selected_item());
    // A record no slot holds any more is ignored.
    const boost::weak_ptr<orvel::kiln_game::sun_vale::PrepareDuelScreenControl::SelectedItemData> stale =
        screen->first_selected_item();
    screen->unselect_item(stale);
    EXPECT_FALSE(screen->first_selected_item());
    screen->unselect_item(stale);
    EXPECT_FALSE(screen->first_selected_item());
}

TEST(PrepareDuelItems, TheTooltipFollowsTheCursor)
{
    PrepareDuelWorld world;
    auto& screen = world.show();
    world.input().mouse_moved(315, 115);
    ASSERT_TRUE(screen.hovered_goods_item());
    EXPECT_EQ(screen.hovered_goods_item(), world.goods->find_item("mill", "ring").get());
    const auto first = screen.item_tooltip();
    if (first) {
        EXPECT_EQ(first->parent(), &screen);
        EXPECT_EQ(first->position(), (orvel::math::Point2<int>{300, 310}));
    }
    world.input().mouse_moved(320, 120);
    EXPECT_EQ(screen.item_tooltip(), first) << "the same item keeps its tooltip";
    world.input().mouse_moved(360, 115);
    EXPECT_EQ(screen.hovered_goods_item(), world.goods->find_item("mill", "amulet").get());
    world.input().mouse_moved(400, 400);
    EXPECT_FALSE(screen.hovered_goods_item());
    EXPECT_FALSE(screen.item_tooltip());

    // A chosen item shows its tooltip over its slot.
    screen.select_item("taverna", "staff");
    world.input().mouse_moved(105, 405);
    EXPECT_EQ(screen.hovered_goods_item(), world.goods->find_item("taverna", "staff").get());
}

} // namespace
