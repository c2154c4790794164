#pragma once
// The "goods" tab of a building: the goods of one catalogue group that are
// enabled (by their record or by "enable_goods") and not yet bought once,
// one button each in catalogue order, with the first layer's goods tooltip
// for the hovered item. The buy button (or a double press) buys the
// selected item: money checked against the discounted price, a buy-once
// item recorded, an inventory item made ("mansion" goods under the
// inventory group "goods"), "goods_buyed" before "money_spent", morale
// raised by the catalogue's bonus up to its maximum. The next update
// rebuilds the list, so bought-once goods vanish and the selection moves
// to the nearest offered item. Main thread only.
#include "ash_hollow/screens/shops/ScrollItemKey.h"
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::ash_hollow {

class AHScene;

class ItemsScrollTreeControl : public ScrollTreeControl
{
public:
    struct ButtonData
    {
        int index = 0;
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };
    using Goods = sun_vale::GoodsSceneObject::GoodsDataProp;

    ItemsScrollTreeControl(const std::string& group_name, AHScene* scene);
    ~ItemsScrollTreeControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_init_buttons() override;
    void on_select(const std::string& name) override;
    void on_buy_item(const std::string& name) override;

    void on_buy();
    float price();
    std::string selected_item_name() const;

    // The offered item at the catalogue position, else the next offered one
    // after it, else the last offered one; empty when none is offered.
    std::string nearest_item_name(int position) const;

    const std::map<std::string, boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    const std::string& group_name() const { return group_name_; }
    bool rebuild_pending() const { return rebuild_pending_; }

private:
    void build_item_button_(const Goods& item, gui::ButtonWithSpots& button);
    sun_vale::GoodsSceneObject* goods_() const;
    float price_of_(const Goods& item) const;
    bool offered_(const Goods& item) const;
    void show_tooltip_(const ButtonData& data, const orvel::math::Point2<int>& at);

    AHScene* scene_ = nullptr;
    std::string group_name_;
    bool rebuild_pending_ = false;
    std::map<std::string, boost::shared_ptr<ButtonData>> buttons_;
    ButtonData* tooltip_button_ = nullptr;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> properties_;
    ScrollItemKey selection_;
    bool price_valid_ = false;
    float price_ = 0.0f;
    std::set<std::string> refresh_names_;
    std::string pending_scroll_name_;
};

} // namespace orvel::kiln_game::ash_hollow
