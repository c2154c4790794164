/*
 * Connects the buy button to the clothing tab: the tab supplies the price that serves as the key,
 * and a press is passed on to it.
 */
#include "ash_hollow/screens/building/ClothingBuyButtonRow.h"

#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"

#include <boost/pointer_cast.hpp>

namespace orvel::kiln_game::ash_hollow {

const std::vector<std::string>& ClothingBuyButtonRow::tab_names() const
{
    static const std::vector<std::string> names{"clothing"};
    return names;
}

bool ClothingBuyButtonRow::bind(const boost::shared_ptr<ScrollTabControl>& tab)
{
    // A tab of another type casts to null, which also drops the tab bound before; the other
    // methods test for that.
    tab_ = boost::dynamic_pointer_cast<ClothingsScrollTreeControl>(tab);
    return tab_ != nullptr;
}

BuyButtonRow::Key ClothingBuyButtonRow::current_key() const
{
    Key key;
    if (tab_)
        key.price = tab_->price();
    return key;
}

bool ClothingBuyButtonRow::buy()
{
    if (tab_)
        tab_->on_buy();
    // The key is the price, which the purchase changes itself.
    return false;
}

} // namespace orvel::kiln_game::ash_hollow
