#pragma once
// The scene's HUD object as the scene and its users see it: stat previews
// for travel forecasts, the positions of the stat displays, the money
// counter, and the switches of the HUD's panels and buttons. The first
// layer's implementation is SVInterfaceSceneObject; the second layer has
// its own. Main thread only.
#include "orvel/Math2D.h"
#include "sun_vale/scene/SceneObject.h"

#include <string>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io
namespace orvel::kiln_game {
struct NamedProperties;
}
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

    // "time_units", "magic_units" or "morale".
    static bool is_stat_name(const std::string& stat);

protected:
    // The switches every layer's block holds after the scene-object block:
    // from version 1 the buttons, from 2 the discounts, from 1 the global
    // spells button and the mana panel, in version 3 one byte more.
    struct Switches
    {
        bool& buttons_shown;
        bool& discounts_enabled;
        bool& global_spells_button_shown;
        bool& mana_panel_shown;
    };
    static void write_switches(orvel::io::OStream& stream, bool buttons_shown, bool discounts_enabled,
                               bool global_spells_button_shown, bool mana_panel_shown);
    static void read_switches(orvel::io::IStream& stream, std::int32_t version, const Switches& switches);
    // The custom actions "show_global_spells_button", "show_mana_panel" and
    // "enable_discounts": the switch is set when its parameter is present,
    // true only for the text "true". Whether the record was one of them.
    bool apply_switch_action(const NamedProperties& custom);
};

} // namespace orvel::kiln_game::sun_vale
