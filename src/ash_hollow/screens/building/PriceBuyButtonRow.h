#pragma once
// The buy button's row of a tab whose button is keyed by the price of what
// is chosen (the clothing and performance tabs): shown while that price is
// above 0; a press clears the screen's message and calls the tab's on_buy,
// whose purchase changes the price itself. Main thread only.
#include "ash_hollow/screens/building/BuildingBuyButtons.h"

#include <boost/pointer_cast.hpp>

#include <string>
#include <utility>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

template <class Tab> class PriceBuyButtonRow : public BuyButtonRow
{
public:
    using PriceOf = float (Tab::*)();

    PriceBuyButtonRow(const std::string& tab_name, std::string path_suffix, std::string label_path,
                      PriceOf price)
        : tab_names_{tab_name}, path_suffix_(std::move(path_suffix)), label_path_(std::move(label_path)),
          price_of_(price)
    {
    }

    const std::vector<std::string>& tab_names() const override { return tab_names_; }
    std::string path_suffix() const override { return path_suffix_; }
    bool bind(const boost::shared_ptr<ScrollTabControl>& tab) override
    {
        tab_ = boost::dynamic_pointer_cast<Tab>(tab);
        return tab_ != nullptr;
    }
    Key current_key() const override
    {
        Key key;
        if (tab_)
            key.price = ((*tab_).*price_of_)();
        return key;
    }
    std::string label_path(const Key&) const override { return label_path_; }
    float price(const Key& key) const override { return key.price; }
    bool shows(const Key& key) const override { return key.price > 0; }
    bool buy() override
    {
        if (tab_)
            tab_->on_buy();
        return false;
    }
    bool clears_message() const override { return true; }

private:
    std::vector<std::string> tab_names_;
    std::string path_suffix_;
    std::string label_path_;
    PriceOf price_of_;
    boost::shared_ptr<Tab> tab_;
};

} // namespace orvel::kiln_game::ash_hollow
