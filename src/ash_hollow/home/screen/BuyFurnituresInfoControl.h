#pragma once
// The small panel beside the part of the room whose variant is being bought:
// the variant's price, in the affordable look ("/price") or not
// ("/price_no_money"), and a buy button that calls the owner's buy action.
// It neither checks the money on a press nor buys anything itself; the money
// is compared when an item is set. It stands where "root/gui/buy-furniture-
// info/positions/<sub-group>" puts it. Made hidden by its owner and attached
// to it. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>

#include <string>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class BuyFurnituresInfoControl : public orvel::kiln::Control
{
public:
    static constexpr const char* design_path = "root/gui/buy-furniture-info";

    BuyFurnituresInfoControl(orvel::kiln::Control* owner, sun_vale::Scene* scene);
    ~BuyFurnituresInfoControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Shows the item's price (an item the catalogue lacks keeps the former
    // price) and moves the panel to its sub-group's place.
    void set_item(const std::string& item, const std::string& group);
    void set_buy_callback(const boost::function<void()>& callback);

    const std::string& item() const;
    // The design path of the price's look, empty before a known item.
    const std::string& price_look() const;
    // The price text shown, empty before a known item.
    std::wstring price_text() const;
    // The design path the panel's place follows, empty before an item.
    const std::string& position_path() const;
    gui::ButtonWithSpots& buy_button();

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
