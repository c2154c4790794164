#pragma once
// What the two schools' panels (the skill courses' and the spells') share:
// a titled back image over a scrolled grid of lesson buttons, each complete,
// in progress, open or denied; the hover with its tooltip and time-units
// preview, the press, the rebuild after a lesson and after every
// "job_maked" (keeping the hovered and pressed buttons by name), and the box
// that offers to walk the hero where an unmet requirement is met. A panel
// fills the grid and writes the tooltips. Main thread only.
#include "game/core/BaseAction.h"
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "sun_vale/screens/panels/ButtonGrid.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"

#include <boost/function.hpp>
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
namespace orvel::kiln_game::logic {
class ActionDispatcher;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class Scene;

class LessonGridControl : public ButtonsBuildingScreenControl
{
public:
    struct ButtonData
    {
        std::string group;
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    ~LessonGridControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }

    virtual void recreate_buttons() = 0;
    // Follows the cursor at `point`: false when it is outside the panel.
    virtual bool update_tooltip(const orvel::math::Point2<int>& point) = 0;
    void on_action(const logic::BaseAction& action);
    ButtonData* button_at(const orvel::math::Point2<int>& point);

    const std::vector<boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& info_tooltip() const { return tooltip_; }
    const boost::shared_ptr<gui::MessageBoxControl>& not_enough_box() const { return not_enough_box_; }
    const std::string& target_building() const { return target_building_; }
    const ButtonData* hovered_button() const { return hovered_button_; }
    const ButtonData* pressed_button() const { return pressed_button_; }
    bool rebuild_pending() const { return rebuild_pending_; }

protected:
    // `design`: the panel's design node; `title`: the title's text path;
    // `handle_scope`: the profiler scope of handle.
    LessonGridControl(Scene* scene, const std::string& design, const std::string& title,
                         const char* handle_scope);

    // How a lesson button looks: its design node (with the state's suffix),
    // the state, the progress, the price and the texts.
    struct LessonLook
    {
        std::string design;
        bool complete = false;
        bool started = false;
        float progress = 0.0f;
        float price = 0.0f;
        std::string in_progress_text; // with "%percent%"
        std::wstring label;
        std::string label_node; // below the design
        std::string icon;       // without "_normal" and the other states' endings
    };
    // One lesson of a course or a spell as both schools give it: refused for
    // hunger, want of time, a finished course or want of money (tested
    // before anything is paid); the first lesson pays the price; every one
    // spends its time and adds units scaled by the skill and morale.
    struct Lesson
    {
        std::string place; // the discount's and "money_spent"'s place
        float time = 0.0f;
        float learn_units = 0.0f;
        float price = 0.0f; // before the discount
        std::string skill;  // scales the units a lesson adds
        float units = 0.0f; // learned so far
        bool has_entry = false;
        std::string texts;  // "root/common/@<texts>_complete" and "_complete_prc"
        std::string sounds; // "<sounds>_complete", "_started" and "_continue"
        boost::function<void(float)> store_units;
        // Told after the first payment, before "money_spent" (when there is a
        // dispatcher), and when the lesson completes the course.
        boost::function<void(logic::ActionDispatcher&)> paid;
        boost::function<void(logic::ActionDispatcher*)> completed;
    };
    enum class Hover
    {
        outside,
        same,
        changed
    };

    // The rebuild's start: the back image and the scroll bar, the old buttons
    // gone; gives the names hovered and pressed before and the grid.
    ButtonGrid begin_rebuild(const std::string& back_image, std::string& hovered, std::string& pressed);
    // A new button, hovered or pressed again when it bears the name given.
    boost::shared_ptr<ButtonData> make_button(const std::string& group, const std::string& name,
                                              const std::string& hovered, const std::string& pressed);
    void add_lesson_spots(gui::ButtonWithSpots& button, const LessonLook& look) const;
    void place_in_grid(ButtonGrid& grid, const boost::shared_ptr<ButtonData>& data);
    void end_rebuild(const ButtonGrid& grid);
    // The hover's first steps: outside drops it, a change drops the old one
    // and takes the button under `point` (or none).
    Hover move_hover(const orvel::math::Point2<int>& point);
    void drop_hover();
    void give_lesson(const Lesson& lesson);
    // Shows the box that offers the walk to `target`.
    void offer_walk(const std::string& buttons, const std::wstring& text, const std::string& target);
    boost::shared_ptr<Kiln::Image> image(const std::string& name) const;
    bool building_open(const std::string& name) const;

    Scene* scene_;
    bool rebuild_pending_ = true;
    std::string path_;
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
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> panel_holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_holder_;
    gui::SpotsPanel title_spots_;
    boost::shared_ptr<gui::MessageBoxControl> not_enough_box_;
    std::string target_building_;
    std::unique_ptr<logic::PacketActionRegistrator> registrations_;

private:
    const char* handle_scope_;
};

} // namespace orvel::kiln_game::sun_vale
