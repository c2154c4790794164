#pragma once
// The hero's home as a building panel: sleep (gives up the day's remaining
// time units), relax (time units for morale and magic units, with the
// furniture's bonuses), the upgrade and kitchen windows that slide in from
// the left while the six action buttons slide out to the right, and the
// home's interior picture behind them. Upgrade, kitchen and repair stay
// disabled until the game opens that home function; a disabled one under
// the cursor explains why in a tooltip. Main thread only.
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class PropertyControlHolder;
class Tooltip;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class HomeKitchenControl;
class HomeRepairControl;
class TrophyRoomView;
class HomeUpgradeControl;
class MoveControlsController;
class Scene;

class HomeScreenControl : public ButtonsBuildingScreenControl
{
public:
    using UpgradeControl = HomeUpgradeControl;
    using KitchenControl = HomeKitchenControl;
    using RepairControl = HomeRepairControl;

    explicit HomeScreenControl(Scene* scene);
    ~HomeScreenControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;

    const std::string& building_name() const override;
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }
    void draw_background(Kiln::Graphics* graphics, const float* offset) override;

    void sleep();
    void relax();
    void show_upgrade();
    void show_kitchen();
    void show_repair();
    void show_trophy_room();
    void back();

    Scene* scene() const { return scene_; }
    // The root of the screen's property paths.
    const std::string& holder_name() const { return path_; }
    float relax_time_units() const { return relax_time_units_; }
    float relax_value() const { return relax_value_; }
    bool kitchen_open() const { return kitchen_open_; }
    const boost::shared_ptr<gui::ButtonWithSpots>& button(const std::string& name) const;
    const boost::shared_ptr<HomeUpgradeControl>& upgrade_control() const { return upgrade_; }
    const boost::shared_ptr<HomeKitchenControl>& kitchen_control() const { return kitchen_; }
    const boost::shared_ptr<HomeRepairControl>& repair_control() const { return repair_; }
    const boost::shared_ptr<TrophyRoomView>& trophy_room() const { return popup_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& disabled_tooltip() const { return tooltip_; }
    MoveControlsController& slides() { return *controller_; }

    // The relax gains: `value` plus every owned furniture's morale, and the
    // positive magic of the owned furniture.
    static float relax_morale_gain(const Scene& scene, float value);
    static float relax_magic_gain(const Scene& scene);

private:
    void open_window(const char* window);
    void relax_preview(bool show);

    Scene* scene_;
    float relax_time_units_ = 5.0f;
    float relax_value_ = 5.0f;
    orvel::math::Point2<int> interior_pos_{0, 0};
    bool kitchen_open_ = false;
    std::string path_;
    PanelCommonSettings settings_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    struct Buttons;
    std::unique_ptr<Buttons> buttons_;
    boost::shared_ptr<HomeUpgradeControl> upgrade_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> upgrade_holder_;
    boost::shared_ptr<HomeKitchenControl> kitchen_;
    boost::shared_ptr<HomeRepairControl> repair_;
    gui::ButtonWithSpots* hovered_disabled_ = nullptr;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    boost::shared_ptr<TrophyRoomView> popup_;
    std::unique_ptr<MoveControlsController> controller_;
};

} // namespace orvel::kiln_game::sun_vale
