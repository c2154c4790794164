#pragma once
// orvel::kiln_game::ash_hollow::AHInventorySceneObject: the hero's
// inventory in the second layer, the first layer's with a greeting for
// every new item: while active, "inventory_item_added" plays the sound
// "inventory_item_added_<item>" and, when the item is to be shown, a
// message box (design "root/gui/message_box/inventory_item_added", button
// "ok") with the item's big picture ("inventory_items/big/<item>", numbered
// items sharing their base's) and name, centred and attached (layer 2,
// order 9). Once answered the box slides away and is released. Its screen
// is the second layer's inventory screen (inventory_screen_maker).
//
// Saved: the first layer's inventory block. It registers to be created
// only: the first layer's inventory cannot be copied. Main thread only.
#include "sun_vale/home/InventorySceneObject.h"

#include <memory>

namespace orvel::kiln_game::gui {
class MessageBoxControl;
}

namespace orvel::kiln_game::ash_hollow {

class AHInventorySceneObject : public sun_vale::InventorySceneObject
{
public:
    AHInventorySceneObject();
    ~AHInventorySceneObject() override;

    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    boost::shared_ptr<sun_vale::InventoryScreenControl> create_screen_control() override;

    // The box greeting the last item shown, until it has slid away.
    const boost::shared_ptr<gui::MessageBoxControl>& item_added_box() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
