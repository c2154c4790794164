#pragma once
// The HUD control of the first layer, as the interface scene object drives
// it: three stat displays ("time_units", "magic_units", "morale") with a
// preview and a pending value each, the money counter, the menu bar's
// buttons (by design name: "/stat", "/spells", "/tasks", "/task_progress",
// "/read_news", "/inventory", "/menu"), the current-task display and the
// mana panel. This is the part the scene objects call; the first layer's
// control is SVInterfaceControl, whose pieces are the nested classes
// declared here (each in its own Interface*.h). Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <string>

namespace orvel::kiln_game::sun_vale {

class InterfaceControl : public orvel::kiln::Control
{
public:
    class StatValueControl;
    class MenuAndButtonsControl;
    class HeroCornerControl;
    class MoneyControl;
    class CurrentTaskControl;
    class SubjectImageControl;

    // Called every frame by the owning scene object.
    virtual void update(float seconds) = 0;

    // Names other than the three stats are ignored by the four below.
    virtual void show_stat_preview(const std::string& stat, float value) = 0;
    virtual void hide_stat_preview(const std::string& stat) = 0;
    virtual void show_stat_pending(const std::string& stat, float value) = 0;
    virtual void hide_stat_pending(const std::string& stat) = 0;
    // Whether the control has a display for the stat; false for other names.
    virtual bool has_stat_display(const std::string& stat) const = 0;
    // The display's position inside the control plus its anchor point, and
    // plus its icon position ("icon_pos"); (0, 0) without the display.
    virtual orvel::math::Point2<int> stat_anchor(const std::string& stat) const = 0;
    virtual orvel::math::Point2<int> stat_icon_anchor(const std::string& stat) const = 0;
    virtual bool stat_visible(const std::string& stat) const = 0;

    // The money counter: its target grows by `amount`, animated over
    // `seconds`. Nothing without a money display.
    virtual bool has_money_display() const = 0;
    virtual void add_money(float amount, float seconds) = 0;

    virtual void show_button(const std::string& design_name, bool show) = 0;
    virtual void set_current_task_shown(bool shown) = 0;
    virtual void set_mana_panel(bool shown) = 0;
    // False without a menu bar.
    virtual bool is_over_buttons(const orvel::math::Point2<int>& point) = 0;
};

} // namespace orvel::kiln_game::sun_vale
