#pragma once
// The records the inventory sends: "inventory_item_added" (the item's name
// and whether the award is shown modally) and "inventory_item_removed" (the
// name; show_modal false).
#include "game/core/BaseAction.h"

#include <string>

namespace orvel::kiln_game::sun_vale {

struct InventoryItemAction : logic::BaseAction
{
    InventoryItemAction(logic::ActionId action, const std::string& item_name, bool modal = false)
        : BaseAction(action), name(item_name), show_modal(modal)
    {
    }
    std::string name;
    bool show_modal = false;
};

} // namespace orvel::kiln_game::sun_vale
