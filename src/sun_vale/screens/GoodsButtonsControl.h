#pragma once
// The goods shop of a building: the goods of the building's catalogue group
// that the hero may still buy, as a grid sorted by catalogue price (equal
// prices keep their catalogue order). A press moves the item into the cart;
// the buy button buys the whole cart, charging and counting for morale only
// what is bought. The grid is rebuilt in the next update after every change
// of the cart, never inside a button's own callback, and the panel ignores
// input while a rebuild is pending. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/GoodsShopCart.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class GoodsButtonsControl : public ButtonsBuildingScreenControl
{
public:
    using ShopCart = GoodsShopCart;
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    GoodsButtonsControl(const std::string& building_name, Scene* scene);
    ~GoodsButtonsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::string& building_name() const override { return building_name_; }
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }
    void on_close() override;

    void recreate_buttons();
    void update_buy_button();
    void buy();
    void add_to_cart(const std::string& name);
    ButtonData* button_data_at(const orvel::math::Point2<int>& point);
    bool update_tooltip(const orvel::math::Point2<int>& point);

    Scene* scene() const { return scene_; }
    const std::string& path() const { return path_; }
    void set_needs_rebuild() { needs_rebuild_ = true; }
    bool needs_rebuild() const { return needs_rebuild_; }
    ShopCart& shop_cart() { return *shop_cart_; }
    const std::vector<boost::shared_ptr<ButtonData>>& buttons() const { return button_data_; }
    const boost::shared_ptr<gui::ButtonWithSpots>& buy_button() const { return buy_button_; }
    const boost::shared_ptr<orvel::kiln::Control>& info_tooltip() const { return tooltip_; }
    const orvel::kiln::Control& content() const { return content_; }

private:
    Scene* scene_;
    std::string building_name_;
    bool needs_rebuild_ = true;
    orvel::math::Point2<int> back_pos_{0, 0};
    boost::shared_ptr<Kiln::Image> back_image_;
    orvel::kiln::Control panel_;
    orvel::kiln::Control content_;
    orvel::kiln::ScrollBarControl scroll_bar_{orvel::kiln::ScrollBarControl::vertical};
    GridScrolling scrolling_{content_, panel_};
    std::vector<boost::shared_ptr<ButtonData>> button_data_;
    ButtonData* current_button_data_ = nullptr;
    boost::shared_ptr<orvel::kiln::Control> tooltip_;
    PanelCommonSettings settings_;
    std::string path_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> panel_properties_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_properties_;
    gui::SpotsPanel title_spots_;
    boost::shared_ptr<ShopCart> shop_cart_;
    boost::shared_ptr<gui::ButtonWithSpots> buy_button_;
};

} // namespace orvel::kiln_game::sun_vale
