/*
 * Keeps the performance tab from the last bind and reads the button's price from it on demand; a
 * tab of another type binds as null, after which the key keeps its default and buy does nothing.
 */
#include "ash_hollow/screens/building/PerformancesBuyButtonRow.h"

#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"

#include <boost/pointer_cast.hpp>

namespace orvel::kiln_game::ash_hollow {

const std::vector<std::string>& PerformancesBuyButtonRow::tab_names() const
{
    // Static because callers receive a reference to it.
    static const std::vector<std::string> names{"performances"};
    return names;
}

bool PerformancesBuyButtonRow::bind(const boost::shared_ptr<ScrollTabControl>& tab)
{
    tab_ = boost::dynamic_pointer_cast<PerformanceScrollTreeControl>(tab);
    return tab_ != nullptr;
}

BuyButtonRow::Key PerformancesBuyButtonRow::current_key() const
{
    Key key;
    if (tab_)
        key.price = tab_->selected_item_price();
    return key;
}

bool PerformancesBuyButtonRow::buy()
{
    if (tab_)
        tab_->on_buy();
    // The key is the price, which the purchase changes itself.
    return false;
}

} // namespace orvel::kiln_game::ash_hollow
