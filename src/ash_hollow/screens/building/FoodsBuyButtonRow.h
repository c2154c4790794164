#pragma once
// The buy button's row for the "foods" tab: keyed by the selected food's
// name, labelled "root/common/@buy_foods", shown while a food is selected;
// a press buys it and clears the key so the next refresh rebuilds the
// button; while the button is active the HUD previews the meal's morale and
// magic units. Main thread only.
#include "ash_hollow/screens/building/BuildingBuyButtons.h"

namespace orvel::kiln_game::ash_hollow {

class FoodsScrollTreeControl;

class FoodsBuyButtonRow : public BuyButtonRow
{
public:
    explicit FoodsBuyButtonRow(AHScene* scene) : scene_(scene) {}

    const std::vector<std::string>& tab_names() const override;
    std::string path_suffix() const override { return "/food/buy_foods"; }
    bool bind(const boost::shared_ptr<ScrollTabControl>& tab) override;
    Key current_key() const override;
    std::string label_path(const Key& key) const override;
    float price(const Key& key) const override;
    bool shows(const Key& key) const override;
    bool buy() override;
    bool previews() const override { return true; }
    void preview(bool active) override;

    const boost::shared_ptr<FoodsScrollTreeControl>& tab() const { return tab_; }

private:
    AHScene* scene_ = nullptr;
    boost::shared_ptr<FoodsScrollTreeControl> tab_;
};

} // namespace orvel::kiln_game::ash_hollow
