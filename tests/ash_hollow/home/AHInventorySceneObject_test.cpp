// The second layer's inventory greets new items: a box only when the item
// is to be shown, attached on layer 2 with order 9 and centred; nothing
// once deactivated; its screen from the layer's maker.

#include "ash_hollow/home/AHInventorySceneObject.h"
#include "ash_hollow/scene/LayerScreenMakers.h"

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "sun_vale/home/InventoryActions.h"
#include "sun_vale/home/InventoryScreenControl.h"

#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using orvel::kiln_game::ash_hollow::AHInventorySceneObject;

// Drives the inventory by dispatching item actions through the town's session and watches what it
// dispatches in return. The fixture records the container and order of each "attach_control"
// action, and added() sends an "inventory_item_added" action with its show flag. The tests then
// compare that record with the box the inventory holds.
struct AHInventory : ::testing::Test
{
    AHInventory()
    {
        // Registered before the inventory joins the town, so an attachment made while it is being
        // added would be recorded too.
        town.session->dispatcher().register_handler(logic::ActionId("attach_control"), [this](const logic::BaseAction& a) {
            const auto& attach = static_cast<const AttachControlEvent&>(a);
            attached.emplace_back(attach.container, attach.order);
        });
        inventory = town.add<AHInventorySceneObject>();
    }
    void added(const std::string& item, bool show)
    {
        town.session->dispatcher().dispatch(
            sun_vale::InventoryItemAction(logic::ActionId("inventory_item_added"), item, show));
    }

    Town town{"<root><scenes><town/></scenes></root>"};
    std::vector<std::pair<int, int>> attached;
    boost::shared_ptr<AHInventorySceneObject> inventory;
};

TEST_F(AHInventory, AnItemToBeShownGetsACentredBox)
{
    added("lamp", false);
    EXPECT_FALSE(inventory->item_added_box());
    EXPECT_TRUE(attached.empty());
    // A different name from the first item, so the box cannot depend on an item having been added
    // before.
    added("lamp_2", true);
    const auto box = inventory->item_added_box();
    ASSERT_TRUE(box);
    // Exactly one pair after two additions: the hidden item attached nothing.
    EXPECT_EQ(attached, (std::vector<std::pair<int, int>>{{2, 9}}));
    const auto app = gui::app_effective_size();
    // Integer division drops the half pixel: a box 301 wide on a 1024 wide screen would stand at
    // 361.
    EXPECT_EQ(box->position().x, (app.width - box->dimensions().width) / 2);
    EXPECT_EQ(box->position().y, (app.height - box->dimensions().height) / 2);
    // The box stays until answered.
    inventory->on_update(1.0f);
    // The same pointer, so the update neither released the box nor made another.
    EXPECT_EQ(inventory->item_added_box(), box);
}

TEST_F(AHInventory, ADeactivatedInventoryGreetsNothing)
{
    // Leaving the scene is what deactivates it here. The fixture's shared pointer keeps the object
    // alive, so it can still be asked for its box.
    town.scene->remove_object(inventory.get());
    added("lamp", true);
    EXPECT_FALSE(inventory->item_added_box());
    EXPECT_TRUE(attached.empty());
}

} // namespace
