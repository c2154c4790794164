#pragma once
// The in-game interface's button bar: its background (the "_wide" picture
// in a window that is not 4:3, when the level has one), the hero's name and
// the stat, spells, tasks, newspaper, task-progress, inventory (only with an
// inventory object) and menu buttons, each running the interface's action.
// Resting the cursor on the stat, tasks or task-progress button slides in
// that button's mini window (filled at that moment) once the other two have
// slid out; any other control, a click on those buttons, or an open tasks,
// task-progress, stat, newspaper, message box or use-spell screen slides
// them all out. The newspaper icon follows the subscription; the spells
// button shows while the owner allows it and a global spell is learned, and
// is never made visible while a building is open. Main thread only.
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/hud/InterfaceControl.h"
#include "sun_vale/hud/MoveControlsController.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game::sun_vale {

class SpellsSceneObject;
class StatMiniWindowControl;
class SVInterfaceControl;
class TaskProgressMiniWindowControl;
class TasksMiniWindowControl;

// The hero has fully learned at least one spell of the group "global".
bool have_any_global_spell(const SpellsSceneObject& spells);

// The menu bar's three mini windows ("stat_mini_window",
// "tasks_mini_window", "task_progress_mini_window", in that order): each is
// attached to `parent` (the HUD, not the bar) and registered on the mover
// where it stands, to slide out to the left, where it is put; showing one
// waits until the other two have slid out. The second call takes them out
// of the tree before their owner goes.
using MiniWindows = boost::shared_ptr<orvel::kiln::Control>[3];
void add_mini_windows(orvel::kiln::Control& parent, MoveControlsController& mover, const MiniWindows& windows);
void detach_mini_windows(const MiniWindows& windows);
extern const char* const mini_window_names[3];

class InterfaceControl::MenuAndButtonsControl : public orvel::kiln::Control
{
public:
    explicit MenuAndButtonsControl(SVInterfaceControl* interface);
    ~MenuAndButtonsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The newspaper icon and the hero's name.
    void update();
    bool is_over_buttons(const orvel::math::Point2<int>& point);
    void set_news_icon(bool subscribed);

    SVInterfaceControl* interface;
    orvel::kiln::PropertyControlHolder properties;
    gui::ButtonWithSpots stat_button;
    gui::ButtonWithSpots spells_button;
    gui::ButtonWithSpots tasks_button;
    gui::ButtonWithSpots task_progress_button;
    gui::ButtonWithSpots news_button;
    gui::ButtonWithSpots inventory_button;
    gui::ButtonWithSpots menu_button;
    boost::shared_ptr<StatMiniWindowControl> stat_window;
    boost::shared_ptr<TasksMiniWindowControl> tasks_window;
    boost::shared_ptr<TaskProgressMiniWindowControl> task_progress_window;
    MoveControlsController windows_mover;
    boost::shared_ptr<Kiln::Image> background;
    std::wstring hero_name;
    gui::SpotsPanel name_panel;
    bool news_subscribed = false;

private:
    void hide_windows();
    void want_window(const std::string& name);
    bool screen_open() const;
    void update_spells_button();
    std::string path_;
};

} // namespace orvel::kiln_game::sun_vale
