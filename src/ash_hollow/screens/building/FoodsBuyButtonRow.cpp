/*
 * Ties the buy button to the foods tab and to the HUD. The bound tab supplies the selected name
 * and price and carries out the purchase, while the preview looks the food up in the scene and
 * hands it to the HUD.
 */
#include "ash_hollow/screens/building/FoodsBuyButtonRow.h"

#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "ash_hollow/screens/shops/FoodsScrollTreeControl.h"

#include <boost/pointer_cast.hpp>

namespace orvel::kiln_game::ash_hollow {

const std::vector<std::string>& FoodsBuyButtonRow::tab_names() const
{
    static const std::vector<std::string> names{"foods"};
    return names;
}

bool FoodsBuyButtonRow::bind(const boost::shared_ptr<ScrollTabControl>& tab)
{
    // Binding a tab of another type leaves tab_ null, so the key's name stays empty and the button
    // is not shown.
    tab_ = boost::dynamic_pointer_cast<FoodsScrollTreeControl>(tab);
    return tab_ != nullptr;
}

BuyButtonRow::Key FoodsBuyButtonRow::current_key() const
{
    Key key;
    if (tab_)
        key.name = tab_->selected_item_name();
    return key;
}

std::string FoodsBuyButtonRow::label_path(const Key&) const
{
    return "root/common/@buy_foods";
}

float FoodsBuyButtonRow::price(const Key&) const
{
    return tab_ ? tab_->selected_item_price() : 0.0f;
}

bool FoodsBuyButtonRow::shows(const Key& key) const
{
    return !key.name.empty();
}

bool FoodsBuyButtonRow::buy()
{
    if (tab_)
        tab_->on_buy();
    return true;
}

void FoodsBuyButtonRow::preview(bool active)
{
    const auto hud = find_scene_object<AHInterfaceSceneObject>(scene_);
    if (!hud)
        return;
    // Clearing comes before the tab and scene checks, so a preview can be removed even when no tab
    // is bound.
    if (!active) {
        hud->clear_preview("morale");
        hud->clear_preview("magic_units");
        return;
    }
    if (!tab_ || !scene_ || !scene_->foods)
        return;
    if (const auto food = scene_->foods->find_item(tab_->group_name(), tab_->selected_item_name()))
        hud->preview_food(*food);
}

} // namespace orvel::kiln_game::ash_hollow
