#pragma once
// The second layer HUD's button bar, beside the first layer's
// (sun_vale/hud/InterfaceMenuAndButtonsControl.h): the spells, tasks and
// inventory buttons with their tooltips, the menu and exit buttons, the hint
// button that recharges after use (its "hint_recharged" sound once,
// "hint_recharged_sound_time" seconds before it is ready), the hero's name,
// a highlight animation over the inventory button while a new item waits,
// and the three mini windows that slide in from the left (attached to the
// HUD, not to the bar). Resting the cursor on the tasks button shows the
// tasks window unless a screen of the tasks, the hero or the spells is up;
// show_tasks_mini_window keeps it up for "task_mini_window_auto_time"
// seconds. The owner (the interface scene object, through the HUD) writes
// the allowances, the hint flag and the mode. Main thread only.
#include "ash_hollow/hud/AHInterfaceControl.h"
#include "a3d/AnimationRender.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/FakeDrawingControl.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/MoveControlsController.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class Animation3dButtonProp;
}

namespace orvel::kiln_game::sun_vale {
class StatMiniWindowControl;
class TaskProgressMiniWindowControl;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class TasksMiniWindowControl;

class AHInterfaceControl::MenuAndButtonsControl : public orvel::kiln::Control
{
public:
    explicit MenuAndButtonsControl(AHInterfaceControl* parent);
    ~MenuAndButtonsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The hero's name, the hint's recharge, the highlight and the auto-show
    // timer; called by the HUD every frame.
    void update(float seconds);
    void show_tasks_mini_window();
    // Hint and menu buttons in mode 0 (the hint only while allowed), the
    // exit button in modes 2 and 3.
    void update_buttons_visibility();
    // The spells, tasks, inventory or menu button holds the point.
    bool is_over_button(const orvel::math::Point2<int>& point);
    void on_inventory_button();
    void on_hint();
    void draw_inventory_highlight(Kiln::Graphics* graphics);
    void set_highlight_offset(const orvel::math::Vector2<int>& offset);

    AHInterfaceControl* parent_interface;
    orvel::kiln::PropertyControlHolder properties;
    gui::ButtonWithSpots spells_button;
    gui::ButtonWithSpots tasks_button;
    gui::ButtonWithSpots inventory_button;
    gui::ButtonWithSpots menu_button;
    gui::ButtonWithSpots exit_button;
    std::unique_ptr<orvel::kiln::Animation3dButtonProp> hint_button;
    float hint_countdown = 0;
    float hint_recharge_time = 0;
    float hint_sound_time = 10.0f;
    float recharge_marker = 0;
    // Only the tasks window ever gets content; the other two stay empty.
    boost::shared_ptr<sun_vale::StatMiniWindowControl> stat_window;
    boost::shared_ptr<TasksMiniWindowControl> tasks_window;
    boost::shared_ptr<sun_vale::TaskProgressMiniWindowControl> task_progress_window;
    sun_vale::MoveControlsController windows_mover;
    std::wstring hero_name;
    gui::SpotsPanel name_panel;
    bool hint_allowed = false;
    int mode = 0;
    orvel::kiln::FakeDrawingControl highlight_drawer;
    orvel::kiln::a3d::AnimationRender highlight_animation;
    orvel::kiln::KilnPropertyHolder highlight_holder;
    bool spells_allowed = true;
    bool inventory_allowed = true;
    bool inventory_highlight = false;
    float auto_show_timer = 0;
    bool auto_show_armed = false;

private:
    void hide_windows();
    bool screen_open() const;
    bool dialog_in_building() const;
    std::string path_;
};

} // namespace orvel::kiln_game::ash_hollow
