// The clothing shop's sub-group picker.
#include "sun_vale/screens/shops/ClothingShopFixture.h"

#include "sun_vale/screens/shops/ClothingGroupsControl.h"

#include <gtest/gtest.h>

namespace {
namespace sv = orvel::kiln_game::sun_vale;
} // namespace

// The corner has four items in three sub-groups. Making the picker only creates the buttons; the
// choice waits for the first frame. The catalogue lists c first, yet a is chosen.
TEST(ClothingGroups, OneButtonPerSubGroupAndTheFirstFrameChoosesTheSmallestName)
{
    clothing_shop_test::ClothingCartShop shop("");
    // Set before the picker is made, which creates its buttons from this building. The cart was
    // made earlier, under atelie, and still shows the corner's items later.
    shop.owner.building_ = "corner";
    sv::ClothingGroupsControl picker(&shop.owner, "root/gui/clothing/groups", "common_property_manager_id");
    ASSERT_EQ(picker.buttons().size(), 3u);
    EXPECT_EQ(picker.buttons().begin()->first, "a");
    EXPECT_TRUE(picker.current().empty());
    EXPECT_TRUE(shop.cart->buttons().empty());

    picker.on_update(0.1f);
    EXPECT_EQ(picker.current(), "a");
    // Choosing a sub-group first ends any colour edit through the owner.
    EXPECT_EQ(shop.owner.calls, std::vector<std::string>{"cancel_color_edit"});
    ASSERT_EQ(shop.cart->buttons().size(), 2u) << "the cart shows the items of a";
    EXPECT_EQ(shop.cart->buttons().count("a_1"), 1u);
    EXPECT_EQ(shop.cart->buttons().count("a_2"), 1u);

    // Later frames keep the choice; a press changes it.
    picker.on_update(0.1f);
    EXPECT_EQ(shop.owner.calls.size(), 1u);
    picker.select_group("c");
    EXPECT_EQ(picker.current(), "c");
    ASSERT_EQ(shop.cart->buttons().size(), 1u);
    EXPECT_EQ(shop.cart->buttons().begin()->first, "c_1");
}

// The catalogue has no group named attic. The picker gets no buttons, so its first frame has
// nothing to choose and leaves the owner alone.
TEST(ClothingGroups, AGroupWithoutItemsChoosesNothing)
{
    clothing_shop_test::ClothingCartShop shop("");
    shop.owner.building_ = "attic";
    sv::ClothingGroupsControl picker(&shop.owner, "root/gui/clothing/groups", "common_property_manager_id");
    picker.on_update(0.1f);
    EXPECT_TRUE(picker.buttons().empty());
    EXPECT_TRUE(picker.current().empty());
    EXPECT_TRUE(shop.owner.calls.empty());
}
