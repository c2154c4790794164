/*
 * Holds what the HUD objects of the layers share: the check of stat names, the saved form of four
 * switches, and the custom actions that set three of them. The saved values carry no marks of
 * their own, so writing and reading must keep the same order. The actions go through the virtual
 * setters, which leaves the effect to the layer's class.
 */
#include "sun_vale/hud/InterfaceSceneObject.h"

#include "game/gui/common/NamedProperties.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

namespace orvel::kiln_game::sun_vale {

bool InterfaceSceneObject::is_stat_name(const std::string& stat)
{
    return stat == "time_units" || stat == "magic_units" || stat == "morale";
}

void InterfaceSceneObject::write_switches(orvel::io::OStream& stream, bool buttons_shown,
                                          bool discounts_enabled, bool global_spells_button_shown,
                                          bool mana_panel_shown)
{
    stream.write_bool(buttons_shown);
    stream.write_bool(discounts_enabled);
    stream.write_bool(global_spells_button_shown);
    stream.write_bool(mana_panel_shown);
}

// Version 1 holds three values, version 2 four, version 3 five, and later versions four again, the
// form write_switches produces. Below version 1 nothing is read and the switches keep their
// values.
void InterfaceSceneObject::read_switches(orvel::io::IStream& stream, std::int32_t version,
                                         const Switches& switches)
{
    if (version < 1)
        return;
    stream.read_bool(switches.buttons_shown);
    if (version >= 2)
        stream.read_bool(switches.discounts_enabled);
    stream.read_bool(switches.global_spells_button_shown);
    stream.read_bool(switches.mana_panel_shown);
    if (version == 3) {
        // The extra value is read and dropped so that the stream stands at the end of the block.
        bool discarded = false;
        stream.read_bool(discarded);
    }
}

bool InterfaceSceneObject::apply_switch_action(const NamedProperties& custom)
{
    const char* key = custom.name == "enable_discounts" ? "enable" : "show";
    if (custom.name != "show_global_spells_button" && custom.name != "show_mana_panel" &&
        custom.name != "enable_discounts")
        return false;
    std::string text;
    // A known name without its parameter still returns true: the action is recognised, but no
    // switch changes.
    if (!custom.get_value(key, text))
        return true;
    const bool flag = text == "true";
    if (custom.name == "show_global_spells_button")
        show_global_spells_button(flag);
    else if (custom.name == "show_mana_panel")
        show_mana_panel(flag);
    else
        enable_discounts(flag);
    return true;
}

} // namespace orvel::kiln_game::sun_vale
