#pragma once
// The vehicle dealer's panel: the vehicles of the building's group as a
// grid of picture buttons over a titled window, the owned and the looked-at
// vehicle framed, an information picture with the price and speed and fun
// bars, and a buy button that slides in while the looked-at vehicle can be
// bought. Buying pays, adds the catalogue's morale bonus (up to the
// maximum), gives the hero the vehicle, reports "money_spent" and
// "vehicle_buyed" and closes the building screen.
//
// The bars are the vehicle's place between the lowest and highest value of
// all vehicles; with no spread (one vehicle, equal values) the bar is full.
// Main thread only.
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>

namespace orvel::kiln {
class StaticImage;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class MoveControlsController;
class Scene;

// (value - lowest) / (highest - lowest) clamped to 0..1; 1 when the range
// is empty or inverted, so a lone vehicle shows a full bar.
float vehicle_range_ratio(float value, float lowest, float highest);

class VehicleButtonsControl : public ButtonsBuildingScreenControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    VehicleButtonsControl(Scene* scene, const std::string& building_name);
    ~VehicleButtonsControl() override;

    void on_update(float seconds) override;
    const std::string& building_name() const override { return building_name_; }
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }

    void init_buttons();
    void on_select_vehicle(const std::string& name, bool initial);
    void buy();

    const std::string& selected_vehicle() const { return selected_; }
    const std::map<std::string, boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    gui::ButtonWithSpots& buy_button() { return *buy_button_; }
    orvel::kiln::StaticImage& information_picture() { return *information_; }
    MoveControlsController& move_controller() { return *move_controller_; }
    bool needs_init() const { return needs_init_; }
    // The bars of the last information picture.
    float speed_ratio() const { return speed_ratio_; }
    float fun_ratio() const { return fun_ratio_; }

private:
    void init_button_(ButtonData& data);
    bool owns_(const std::string& name) const;
    float price_of_(float price) const;

    Scene* scene_;
    std::string building_name_;
    bool needs_init_ = true;
    boost::shared_ptr<orvel::kiln::StaticImage> window_;
    std::unique_ptr<orvel::kiln::Control> view_;
    std::unique_ptr<orvel::kiln::Control> content_;
    std::map<std::string, boost::shared_ptr<ButtonData>> buttons_;
    boost::shared_ptr<orvel::kiln::StaticImage> information_;
    boost::shared_ptr<gui::ButtonWithSpots> buy_button_;
    orvel::math::Vector2<int> buy_button_offset_{0, 0};
    std::string selected_;
    PanelCommonSettings settings_;
    std::string path_;
    std::unique_ptr<orvel::kiln::RectanglePropertyHolder> properties_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> window_holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> view_holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> information_holder_;
    std::unique_ptr<MoveControlsController> move_controller_;
    float speed_ratio_ = 0.0f;
    float fun_ratio_ = 0.0f;
};

} // namespace orvel::kiln_game::sun_vale
