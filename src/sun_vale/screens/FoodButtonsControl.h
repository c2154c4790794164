#pragma once
// The panel of a "foods" building: the meals and pastimes of one food
// catalogue group as a grid of buttons. Hovering shows the item's framed
// tooltip and previews the hero's time units and morale in the HUD; a press
// buys and consumes the item at once. Once the hero has eaten, further food
// is refused unless an open eat-food task asks for it; the day's discount
// may make one food free, which is claimed only when the meal goes through
// and reports no money spent. A hero short of time units eats into the
// day's end; one with none (or fewer) is refused. Buttons are built once;
// main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
class Tooltip;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class Scene;
struct NamePairAction;

// The "food_eaten" record this shop announces (group, food).
NamePairAction make_food_eaten_action(const std::string& group, const std::string& food);

class FoodButtonsControl : public ButtonsBuildingScreenControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    // `group_name` is the catalogue group, the discount place and the
    // building name.
    FoodButtonsControl(const std::string& group_name, Scene* scene);
    ~FoodButtonsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::string& building_name() const override { return group_name_; }
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }

    // The press callback of every item button.
    void buy(const std::string& name);
    // The first button containing the screen point, or null.
    ButtonData* button_data_at(const orvel::math::Point2<int>& point);
    std::string name_at(const orvel::math::Point2<int>& point);
    // The HUD preview of what buying the item would leave the hero with.
    void show_preview(const FoodsSceneObject::FoodDataProp& item);

    const std::vector<boost::shared_ptr<ButtonData>>& buttons() const { return button_data_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& info_tooltip() const { return tooltip_; }
    const boost::shared_ptr<gui::MessageBoxControl>& message_box() const { return message_box_; }
    const std::string& hovered_name() const { return hovered_name_; }
    const orvel::kiln::Control& content() const { return content_; }

private:
    void build_buttons();
    void show_tooltip(const FoodsSceneObject::FoodDataProp& item);
    void drop_hover();
    void end_previews();
    // An open eat-food task of this group (or any) and this food (or any).
    bool eat_food_task_allows(const std::string& food) const;
    void announce_free_food(const std::string& food);
    float price_of(const FoodsSceneObject::FoodDataProp& item) const;

    Scene* scene_;
    std::string group_name_;
    std::string path_;
    orvel::kiln::Control panel_;
    orvel::kiln::Control content_;
    boost::shared_ptr<Kiln::Image> back_image_;
    std::vector<boost::shared_ptr<ButtonData>> button_data_;
    PanelCommonSettings settings_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> panel_properties_;
    std::string hovered_name_;
    ButtonData* pressed_button_data_ = nullptr;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    boost::shared_ptr<gui::MessageBoxControl> message_box_;
    gui::SpotsPanel title_spots_;
};

} // namespace orvel::kiln_game::sun_vale
