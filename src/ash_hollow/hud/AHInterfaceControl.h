#pragma once
// The second layer's in-game HUD: one window-sized control holding the
// current-task panel, the back picture, the button bar (with its mini
// windows), the morale bar, the coins picture, the magic bar, the time bar,
// the paper picture and the money counter, attached in that order, which is
// also the drawing order. The portrait is made but never attached. Its
// owner, AHInterfaceSceneObject, creates it, calls update every frame and
// writes the interface mode, the allowances and the two callbacks. Mirrors
// the first layer's SVInterfaceControl (sun_vale/hud/SVInterfaceControl.h)
// with its own pieces.
//
// The buttons run screen records with "action_delay" -1.00, so they take
// effect in the scene's next update, in order. Only key presses are
// accepted (Escape closes the task help box); cursor events go to the
// children. Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {
class HeroSceneObject;
class Scene;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class AHInterfaceSceneObject;
class InterfaceCurrentTaskControl;
class InterfaceStatBar;
class InterfaceExitZones;
class InterfaceMoneyControl;
class InterfaceStatValueControl;
class InterfaceTimeUnitsStatValueControl;

class AHInterfaceControl : public orvel::kiln::Control
{
public:
    class MenuAndButtonsControl;
    class SubjectImageControl;

    explicit AHInterfaceControl(AHInterfaceSceneObject* owner);
    ~AHInterfaceControl() override;
    AHInterfaceControl(const AHInterfaceControl&) = delete;
    AHInterfaceControl& operator=(const AHInterfaceControl&) = delete;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void update(float seconds);

    // The buttons' and panels' handlers.
    void on_tasks();
    void on_spells();
    void on_inventory();
    void on_game_menu();
    void on_exit_button();
    void on_exit_zone();
    void on_task_help();

    // Time, magic and morale bars, money counter and the three pictures;
    // the magic bar only while the mana panel is on.
    void set_panels_visible(bool visible);
    void set_mana_panel(bool shown);
    // True shows the tasks button and, where allowed, the inventory button
    // with its highlight and the spells button; false hides them all.
    void set_menu_buttons_visible(bool visible);
    void refresh_inventory_highlight();
    // Selects exactly the button of "tasks", "inventory" or "use_spell".
    void select_screen_button(const std::string& screen);
    void clear_screen_buttons();
    void send_close_screen();
    // The interface mode the owner writes (0 town, 1 hidden-object scene,
    // 2 and 3 inside buildings), applied to the menu and the panels.
    void apply_mode(int mode);

    // Names other than "time_units", "magic_units" and "morale" change
    // nothing; the point queries then answer (0, 0).
    void set_stat_preview(const std::string& stat, float value);
    void clear_stat_preview(const std::string& stat);
    void hold_stat_value(const std::string& stat, float value);
    void release_stat_value(const std::string& stat);
    void start_stat_highlight(const std::string& stat);
    orvel::math::Point2<int> stat_progress_point(const std::string& stat) const;
    orvel::math::Point2<int> stat_icon_point(const std::string& stat) const;
    bool stat_visible(const std::string& stat) const;

    // The money counter: the amount shows after `seconds`; blinking as a
    // refused purchase asks.
    void add_pending_money(float amount, float seconds);
    void blink_money();

    // Whether the point (screen coordinates) lies on a visible piece of the
    // HUD that takes the cursor: a button, the money counter or the
    // current-task panel.
    bool is_over_interface(const orvel::math::Point2<int>& point);
    bool is_over_button(const orvel::math::Point2<int>& point);

    sun_vale::Scene* scene() const;
    sun_vale::HeroSceneObject* hero() const;
    AHInterfaceSceneObject* owner() const { return owner_; }
    InterfaceStatValueControl* stat_bar(const std::string& stat) const;

    boost::shared_ptr<MenuAndButtonsControl> menu;
    boost::shared_ptr<InterfaceMoneyControl> money;
    boost::shared_ptr<InterfaceCurrentTaskControl> current_task;
    boost::shared_ptr<SubjectImageControl> portrait;
    boost::shared_ptr<InterfaceTimeUnitsStatValueControl> time_bar;
    boost::shared_ptr<InterfaceStatValueControl> magic_bar;
    boost::shared_ptr<InterfaceStatValueControl> morale_bar;
    std::unique_ptr<InterfaceExitZones> exit_zones;
    int interface_mode = 0;
    boost::function<void(int, int)> hint_callback;
    boost::function<void()> exit_callback;

private:
    struct Impl;
    void feed_stats();
    void run_screen_record(const std::string& screen, bool close);
    void show_floating_text(const std::string& path);

    AHInterfaceSceneObject* owner_;
    bool first_update_ = true;
    bool panels_visible_ = true;
    bool mana_panel_ = true;
    // The back picture, the paper and the coins.
    std::vector<orvel::kiln::Control*> pictures_;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
