#pragma once
// Buying a piece of furniture in place, on the layered home picture: every
// part of the room shows the variant placed there, the chosen item's part
// shows the variant being offered, with its tooltip, the info panel (price,
// buy button) and one pivot that steps to the next variant still for sale
// (not bought, and enabled or force-enabled). A purchase takes the money,
// places the piece (or puts it into the inventory), records it and tells
// the game and the owner. The owner attaches and sizes the control. Main
// thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace orvel::kiln {
class Tooltip;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class SubjectImage;
}

namespace orvel::kiln_game::ash_hollow {

class AHScene;
class BuyFurnituresInfoControl;

class BuyFurnituresControl : public orvel::kiln::Control
{
public:
    static constexpr const char* design_path = "root/gui/buy-furniture";
    // The home picture's folder in the content.
    static constexpr const char* home_folder = "data/game/levels/main/character/home";
    using Pivots = std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>>;
    using BoughtCallback = boost::function<void(const std::string& group, const std::string& item)>;

    BuyFurnituresControl(AHScene* scene, const std::string& group, const std::string& item);
    ~BuyFurnituresControl() override;

    void on_update(float seconds) override;
    // The composed home picture at the control's origin.
    void on_draw(Kiln::Graphics* graphics) override;

    void set_on_bought(const BoughtCallback& callback);

    sun_vale::SubjectImage& home_image();
    BuyFurnituresInfoControl& info();
    const Pivots& pivots() const;
    // The tooltip shown now; empty when none.
    const boost::shared_ptr<orvel::kiln::Tooltip>& item_tooltip() const;

    // Whether the item can still be bought in the group.
    bool is_available(const std::string& item, const std::string& group) const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
