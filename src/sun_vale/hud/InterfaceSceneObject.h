#pragma once
// The scene's HUD object as the scene and its users see it: stat previews
// for travel forecasts, the positions of the stat displays, the money
// counter, and the switches of the HUD's panels and buttons. The first
// layer's implementation is SVInterfaceSceneObject; the second layer has
// its own. Main thread only.
#include "orvel/Math2D.h"
#include "sun_vale/scene/SceneObject.h"

#include <string>

namespace orvel::kiln_game::logic {
struct BaseAction;
}

namespace orvel::kiln_game::sun_vale {

class InterfaceSceneObject : public SceneObject
{
public:
    // The stat names are "time_units", "magic_units" and "morale"; others
    // are ignored. Without the HUD control these do nothing.
    virtual void show_stat_preview(const std::string& stat, float value) = 0;
    virtual void hide_stat_preview(const std::string& stat) = 0;
    virtual void show_stat_pending(const std::string& stat, float value) = 0;
    virtual void hide_stat_pending(const std::string& stat) = 0;
    // Window positions; (0, 0) without the control or for another name.
    virtual orvel::math::Point2<int> stat_position(const std::string& stat) = 0;
    virtual orvel::math::Point2<int> stat_icon_position(const std::string& stat) = 0;
    virtual void add_money(float amount, float seconds) = 0;
    virtual void handle_action(const logic::BaseAction& action) = 0;
    // The switches are kept and applied to the control when it exists.
    virtual void show_panel_buttons(bool show) = 0;
    // The tutorial hides the HUD's full controls until the first night is
    // over: they are the panel buttons and the current-task display, so the
    // choice is kept (and saved) with their switch.
    void show_full_interface(bool show) { show_panel_buttons(show); }
    virtual void enable_discounts(bool enable) = 0;
    virtual void show_global_spells_button(bool show) = 0;
    virtual void show_mana_panel(bool show) = 0;
    virtual void set_buttons_active(bool active) = 0;
    virtual bool mana_panel_visible() = 0;
    virtual bool global_spells_button_visible() = 0;
    virtual bool is_over_buttons(const orvel::math::Point2<int>& point) = 0;
};

} // namespace orvel::kiln_game::sun_vale
