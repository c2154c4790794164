#pragma once
// The job office ("ratusha"): every job of the catalogue as a button in a
// scrolled grid, cheapest base wage first (equal wages keep their catalogue
// order), with its building, the wage the hero would earn and the progress
// towards expertise. Pressing an open job takes it; pressing the current job
// asks whether to go to work; pressing a job whose conditions fail offers
// to walk the hero where the first unmet requirement can be met. A press
// never rebuilds inside its own callback: the grid is rebuilt in the next
// update, keeping the hovered and pressed jobs by name. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/tasks/RequirementData.h"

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

class BuildingSceneObject;
class Scene;

// The building of that name among the scene's objects; empty when none (or
// when only another kind of object bears the name).
boost::shared_ptr<BuildingSceneObject> find_building(const Scene& scene, const std::string& name);
// Where a skill is trained: "colledge" (intellect, magic_strength, charm),
// "arena" (discipline, health), else empty.
std::string building_for_skill(const std::string& skill);

class JobButtonsControl : public ButtonsBuildingScreenControl
{
public:
    struct ButtonData
    {
        std::string name;
        // Its conditions held and its building was open at the last build.
        bool enabled = false;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    explicit JobButtonsControl(Scene* scene);
    ~JobButtonsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::string& building_name() const override;
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }

    void recreate_buttons();
    // The press callback, bound with the values of the build.
    void on_job_button(const std::string& name, bool enabled);
    // True when the point lies inside the panel control.
    bool update_tooltip(const orvel::math::Point2<int>& point);
    // Searched from the last button to the first.
    ButtonData* button_at(const orvel::math::Point2<int>& point);

    const std::vector<boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& info_tooltip() const { return tooltip_; }
    const boost::shared_ptr<gui::MessageBoxControl>& go_work_box() const { return go_work_box_; }
    const boost::shared_ptr<gui::MessageBoxControl>& not_enough_box() const { return not_enough_box_; }
    const std::string& target_building() const { return target_building_; }
    const ButtonData* hovered_button() const { return hovered_button_; }
    const ButtonData* pressed_button() const { return pressed_button_; }
    bool rebuild_pending() const { return rebuild_pending_; }

private:
    void drop_tooltip();
    void open_requirement_dialog(const std::string& job);

    Scene* scene_;
    boost::shared_ptr<Kiln::Image> back_image_;
    orvel::kiln::Control panel_;
    orvel::kiln::Control content_;
    orvel::kiln::ScrollBarControl scroll_bar_{orvel::kiln::ScrollBarControl::vertical};
    GridScrolling scrolling_{content_, panel_};
    bool rebuild_pending_ = false;
    std::vector<boost::shared_ptr<ButtonData>> buttons_;
    ButtonData* hovered_button_ = nullptr;
    ButtonData* pressed_button_ = nullptr;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    PanelCommonSettings settings_;
    std::string path_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> panel_holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_holder_;
    boost::shared_ptr<gui::MessageBoxControl> go_work_box_;
    gui::SpotsPanel title_spots_;
    boost::shared_ptr<gui::MessageBoxControl> not_enough_box_;
    std::string target_building_;
};

} // namespace orvel::kiln_game::sun_vale
