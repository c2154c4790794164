#pragma once
// The panel of a "performances" building: the hero pays money and time units
// to watch a performance and gains morale and magic units. The gain shrinks
// with every viewing of the same performance that day (a negative gain adds
// nothing), and enough viewings in one day teach a spell or raise a skill.
// Built like the food panel; buttons are built once. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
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

// The gain of the views-th viewing of a day: value − needs_k × value × views.
float performance_gain(float value, float needs_k, unsigned views);

class PerformanceButtonsControl : public ButtonsBuildingScreenControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    PerformanceButtonsControl(const std::string& group_name, Scene* scene);
    ~PerformanceButtonsControl() override;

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

    void buy(const std::string& name);
    ButtonData* button_data_at(const orvel::math::Point2<int>& point);

    const std::vector<boost::shared_ptr<ButtonData>>& buttons() const { return button_data_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& info_tooltip() const { return tooltip_; }
    const boost::shared_ptr<gui::MessageBoxControl>& message_box() const { return message_box_; }
    const ButtonData* hovered_button() const { return hovered_button_data_; }

private:
    SVPerformancesSceneObject* catalogue() const;
    void show_tooltip(const SVPerformancesSceneObject::PerformanceDataProp& item);
    bool show_previews(const SVPerformancesSceneObject::PerformanceDataProp& item);
    void end_previews();
    float price_of(const SVPerformancesSceneObject::PerformanceDataProp& item) const;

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
    ButtonData* hovered_button_data_ = nullptr;
    ButtonData* pressed_button_data_ = nullptr;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    boost::shared_ptr<gui::MessageBoxControl> message_box_;
    gui::SpotsPanel title_spots_;
};

} // namespace orvel::kiln_game::sun_vale
