#pragma once
// The buy button's row for the performance tab: keyed by the selected performance's price, labelled "root/common/@buy_performances", shown while that price is above 0; a press clears the screen's message and
// buys. Main thread only.
#include "ash_hollow/screens/building/BuildingBuyButtons.h"

namespace orvel::kiln_game::ash_hollow {

class PerformanceScrollTreeControl;

class PerformancesBuyButtonRow : public BuyButtonRow
{
public:
    const std::vector<std::string>& tab_names() const override;
    std::string path_suffix() const override { return "/performance/buy_performances"; }
    bool bind(const boost::shared_ptr<ScrollTabControl>& tab) override;
    Key current_key() const override;
    std::string label_path(const Key&) const override { return "root/common/@buy_performances"; }
    float price(const Key& key) const override { return key.price; }
    bool shows(const Key& key) const override { return key.price > 0; }
    bool buy() override;
    bool clears_message() const override { return true; }

private:
    boost::shared_ptr<PerformanceScrollTreeControl> tab_;
};

} // namespace orvel::kiln_game::ash_hollow
