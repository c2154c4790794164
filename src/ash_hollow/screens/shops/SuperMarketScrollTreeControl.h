#pragma once
// The "super_market" tab of a building: one button per offered good of a
// super-market catalogue group; a press buys the good at once (no
// selection, no tooltip, a double press adds nothing). Money is checked
// before the furniture the good needs in the home; a purchase puts a
// super-market inventory item into the inventory, takes the money, sends
// "money_spent", counts the purchase and sends "super_market_item_buyed".
// The next update rebuilds the tree; until then the page takes no input.
// Main thread only.
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::ash_hollow {

class AHScene;

class SuperMarketScrollTreeControl : public ScrollTreeControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };
    using Item = sun_vale::SuperMarketSceneObject::ItemDataProp;

    SuperMarketScrollTreeControl(const std::string& group_name, AHScene* scene);
    ~SuperMarketScrollTreeControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_init_buttons() override;
    // Buys the good; a name the group does not have buys nothing.
    void on_select(const std::string& name) override;

    // Every furniture the good lists is owned in its furniture group.
    bool has_required_furniture(const Item& item) const;

    const std::map<std::string, boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    bool rebuild_pending() const { return rebuild_pending_; }

private:
    void build_item_button_(const Item& item, gui::ButtonWithSpots& button);

    AHScene* scene_ = nullptr;
    std::string group_name_;
    bool rebuild_pending_ = false;
    std::map<std::string, boost::shared_ptr<ButtonData>> buttons_;
    ButtonData* hovered_button_ = nullptr;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> properties_;
};

} // namespace orvel::kiln_game::ash_hollow
