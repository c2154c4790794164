#pragma once
// The "foods" tab of a building: one button per enabled food of one
// catalogue group, the chosen food remembered per group by the catalogue,
// an information tooltip rendered once into an image for the hovered (or,
// inside the window's tooltip zone, the selected) food, taken away when the
// cursor points at neither or another control took the move, and the purchase:
// money checked against the discounted price, a time shortfall starting a
// new day, morale capped at its maximum, the fed flag, "money_spent" then
// "food_eaten" (or "relaxed"), the food's bonus with the tutorial's
// "food-bought", and a message. Button and tooltip rebuilds requested by a
// selection or a purchase run in the next on_update. Main thread only.
#include "ash_hollow/screens/shops/ScrollItemKey.h"
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kiln {
class WidgetContainer;
} // namespace Kiln
namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class SpotsPanel;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::ash_hollow {

class AHScene;
class TooltipContentControl;

class FoodsScrollTreeControl : public ScrollTreeControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };
    using Food = sun_vale::FoodsSceneObject::FoodDataProp;

    FoodsScrollTreeControl(const std::string& group_name, AHScene* scene);
    ~FoodsScrollTreeControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_init_buttons() override;
    void on_select(const std::string& name) override;
    void on_buy_item(const std::string& name) override;

    void on_buy();
    std::string selected_item_name() const;
    float selected_item_price();

    void build_item_button(gui::ButtonWithSpots& button, const Food& item);
    bool show_item_tooltip(ButtonData* data);
    bool show_selected_item_tooltip();
    int add_improve_param_lines(gui::SpotsPanel& panel, const std::map<std::string, float>& skills);
    void add_improve_bonus_param_lines(gui::SpotsPanel& panel, const std::map<std::string, float>& skills, int y);
    ButtonData* button_at(const orvel::math::Point2<int>& point) const;
    bool owns_button(const orvel::kiln::Control* control) const;

    const std::map<std::string, boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    const std::string& group_name() const { return group_name_; }

private:
    sun_vale::FoodsSceneObject::FoodPtr find_food_(const std::string& name) const;
    float price_of_(const Food& item) const;
    void hide_previews_();
    // Takes the shown tooltip and its previews away (nothing while none is
    // shown), so that the next hover builds it again.
    void hide_tooltip_();

    AHScene* scene_ = nullptr;
    std::string group_name_;
    std::map<std::string, boost::shared_ptr<ButtonData>> buttons_;
    // buttons_ in its order, for button_at's scan on every hover, each with
    // the button it was made with (still its data's while that one lives and
    // is held there) and that button's widget (a control's own for its life;
    // its place and size are read there), and whether it is a plain
    // ButtonWithSpots, whose inside is its rectangle cut by its parents'.
    struct OrderedButton
    {
        ButtonData* data = nullptr;
        const gui::ButtonWithSpots* button = nullptr;
        boost::weak_ptr<gui::ButtonWithSpots> made;
        const Kiln::WidgetContainer* widget = nullptr;
        bool plain = false;
    };
    std::vector<OrderedButton> button_order_;
    ButtonData* tooltip_button_ = nullptr;
    // The content handed to the screen for tooltip_button_; the screen is
    // its only owner, so it expires once the screen takes the tooltip away.
    boost::weak_ptr<TooltipContentControl> shown_content_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> properties_;
    ScrollItemKey selection_;
    bool price_valid_ = false;
    float price_ = 0.0f;
    std::set<std::string> refresh_names_;
    std::string pending_scroll_name_;
};

} // namespace orvel::kiln_game::ash_hollow
