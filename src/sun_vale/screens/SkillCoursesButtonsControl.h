#pragma once
// A school's panel: the skill courses of the school's catalogue group as
// buttons in a scrolled grid (complete, in progress, open or denied). A
// course is learned lesson by lesson: the first lesson costs the course's
// discounted price, every lesson costs its time and adds learning units
// scaled by the used skill and by morale, and the completing lesson raises
// the improved skills. A course that cannot give a lesson any more (learned,
// or with no units to learn) charges nothing. A course whose conditions fail
// offers to walk the hero where the first unmet requirement is met. The
// buttons are built in the first update and rebuilt after every lesson and
// every "job_maked", keeping the hovered and pressed courses by name.
// Main thread only.
#include "game/core/BaseAction.h"
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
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
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

// "skill_course_enrolled": the group, the course and the screen rectangle
// of its button (left, top, right, bottom).
struct NamePairRectAction : NamePairAction
{
    NamePairRectAction(logic::ActionId action, const std::string& group_text, const std::string& name_text,
                       std::int32_t left_edge, std::int32_t top_edge, std::int32_t right_edge,
                       std::int32_t bottom_edge)
        : NamePairAction(action, group_text, name_text), left(left_edge), top(top_edge), right(right_edge),
          bottom(bottom_edge)
    {
    }
    std::int32_t left, top, right, bottom;
};

NamePairAction make_skill_course_learned_action(const std::string& group, const std::string& course);
NamePairRectAction make_skill_course_enrolled_action(const std::string& group, const std::string& course,
                                                     const orvel::math::Box2<int>& rect);

class SkillCoursesButtonsControl : public ButtonsBuildingScreenControl
{
public:
    struct ButtonData
    {
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    SkillCoursesButtonsControl(Scene* scene, const std::string& building);
    ~SkillCoursesButtonsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::string& building_name() const override { return group_; }
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }

    void recreate_buttons();
    void on_course_button(const std::string& name, bool available);
    void on_action(const logic::BaseAction& action);
    bool update_tooltip(const orvel::math::Point2<int>& point);
    ButtonData* button_at(const orvel::math::Point2<int>& point);
    ButtonData* find_button(const std::string& name);
    void show_time_units_preview(const SkillCoursesSceneObject::SkillCourseDataProp& course);

    const std::vector<boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& info_tooltip() const { return tooltip_; }
    const boost::shared_ptr<gui::MessageBoxControl>& not_enough_box() const { return not_enough_box_; }
    const std::string& target_building() const { return target_building_; }
    const ButtonData* hovered_button() const { return hovered_button_; }
    const ButtonData* pressed_button() const { return pressed_button_; }
    bool rebuild_pending() const { return rebuild_pending_; }

private:
    void drop_hover();
    void open_requirement_dialog(const std::string& course);
    bool course_shown(const SkillCoursesSceneObject& courses, const SkillCoursesSceneObject::SkillCourseDataProp& course) const;

    Scene* scene_;
    std::string group_;
    bool rebuild_pending_ = true;
    boost::shared_ptr<Kiln::Image> back_image_;
    orvel::kiln::Control panel_;
    orvel::kiln::Control content_;
    orvel::kiln::ScrollBarControl scroll_bar_{orvel::kiln::ScrollBarControl::vertical};
    GridScrolling scrolling_{content_, panel_};
    std::vector<boost::shared_ptr<ButtonData>> buttons_;
    ButtonData* hovered_button_ = nullptr;
    ButtonData* pressed_button_ = nullptr;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    PanelCommonSettings settings_;
    std::string path_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> panel_holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_holder_;
    gui::SpotsPanel title_spots_;
    boost::shared_ptr<gui::MessageBoxControl> not_enough_box_;
    std::string target_building_;
    std::unique_ptr<logic::PacketActionRegistrator> registrations_;
};

} // namespace orvel::kiln_game::sun_vale
