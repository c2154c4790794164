/*
 * Switches the HUD's parts on and off, passes stat and money requests to the right widget and
 * answers where things stand on the screen. apply_mode is the broad switch and works through
 * set_menu_buttons_visible and set_panels_visible, while set_mana_panel adds a condition of its
 * own for the magic bar. Stats are addressed by name, and any_bar turns the name into a bar, or
 * into null for an unknown one. Preview, hold and release only write fields of that bar, which
 * feed_stats and the bar's own code then work with.
 */
#include "ash_hollow/hud/AHInterfaceControl.h"

#include "ash_hollow/hud/AHInterfaceMenuAndButtonsControl.h"
#include "ash_hollow/hud/panels/InterfaceCurrentTaskControl.h"
#include "ash_hollow/hud/panels/InterfaceExitZones.h"
#include "ash_hollow/hud/panels/InterfaceMoneyControl.h"
#include "ash_hollow/hud/panels/InterfaceStatValueControl.h"
#include "ash_hollow/hud/panels/InterfaceTimeUnitsStatValueControl.h"
#include "orvel_kiln_gui/widgets/Animation3dButtonProp.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/scene/Scene.h"

// The HUD's switches and its stat, money and hit-test operations.

namespace orvel::kiln_game::ash_hollow {

// Answers null for "time_units" as well as for unknown names, because the time bar is of another
// type. Code that has to reach all three bars goes through any_bar.
InterfaceStatValueControl* AHInterfaceControl::stat_bar(const std::string& stat) const
{
    if (stat == "magic_units")
        return magic_bar.get();
    if (stat == "morale")
        return morale_bar.get();
    return nullptr;
}

namespace {

// The time bar is of its own kind; the three share their values.
InterfaceStatBar* any_bar(const AHInterfaceControl& hud, const std::string& stat)
{
    if (stat == "time_units")
        return hud.time_bar.get();
    return hud.stat_bar(stat);
}

} // namespace

void AHInterfaceControl::set_panels_visible(bool visible)
{
    // Remembered so that a later set_mana_panel can combine both conditions. The magic bar shows
    // only when both are true: turning the mana panel on while the panels are hidden takes effect
    // once they return.
    panels_visible_ = visible;
    time_bar->set_visible(visible);
    magic_bar->set_visible(visible && mana_panel_);
    morale_bar->set_visible(visible);
    money->set_visible(visible);
    for (orvel::kiln::Control* picture : pictures_)
        picture->set_visible(visible);
}

void AHInterfaceControl::set_mana_panel(bool shown)
{
    mana_panel_ = shown;
    magic_bar->set_visible(panels_visible_ && shown);
}

// Hiding is unconditional, but showing skips a button that is not allowed and leaves it as it was.
// The inventory highlight follows its button, and the task panel takes clicks only while the
// buttons are shown.
void AHInterfaceControl::set_menu_buttons_visible(bool visible)
{
    menu->tasks_button.set_visible(visible);
    if (!visible || menu->inventory_allowed) {
        menu->inventory_button.set_visible(visible);
        menu->highlight_drawer.set_visible(visible);
    }
    if (!visible || menu->spells_allowed)
        menu->spells_button.set_visible(visible);
    current_task->clickable = visible;
}

// Can only turn the highlight off, when the inventory is missing or empty. A highlight that is
// already off stays off even if there are items.
void AHInterfaceControl::refresh_inventory_highlight()
{
    sun_vale::Scene* town = scene();
    if (menu->inventory_highlight)
        menu->inventory_highlight = town && town->inventory && !town->inventory->slots.empty();
}

// Sets all three buttons on each call, so at most one is selected. An unknown or empty name
// selects none, which is what clear_screen_buttons relies on. The press handlers read these states
// to choose between opening and closing.
void AHInterfaceControl::select_screen_button(const std::string& screen)
{
    menu->tasks_button.set_selected(screen == "tasks");
    menu->inventory_button.set_selected(screen == "inventory");
    menu->spells_button.set_selected(screen == "use_spell");
}

void AHInterfaceControl::clear_screen_buttons()
{
    select_screen_button(std::string());
}

// Mode 1 hides buttons and panels but leaves the task panel's visibility as it was; the other
// modes show them, with the task panel hidden in mode 2. The mode is written to the menu before
// update_buttons_visibility is called at the end.
void AHInterfaceControl::apply_mode(int mode)
{
    interface_mode = mode;
    menu->mode = mode;
    if (mode == 1) {
        set_menu_buttons_visible(false);
        set_panels_visible(false);
    } else {
        set_menu_buttons_visible(true);
        set_panels_visible(true);
        current_task->set_visible(mode != 2);
    }
    // The hidden-object mode takes the board's exit away too: the search's
    // panel has its own, and two "Leave" buttons would stand one above the
    // other.
    menu->update_buttons_visibility();
    // Leaving through the zones works in mode 3 alone.
    exit_zones->set_enabled(mode == 3);
}

void AHInterfaceControl::set_stat_preview(const std::string& stat, float value)
{
    if (InterfaceStatBar* bar = any_bar(*this, stat)) {
        bar->preview = value;
        bar->preview_visible = true;
    }
}

void AHInterfaceControl::clear_stat_preview(const std::string& stat)
{
    if (InterfaceStatBar* bar = any_bar(*this, stat))
        bar->preview_visible = false;
}

// Parks a value on the bar until release_stat_value. With the hero at 30 and a held value of 50,
// feed_stats keeps value at 30 and leaves the target at 50.
void AHInterfaceControl::hold_stat_value(const std::string& stat, float value)
{
    if (InterfaceStatBar* bar = any_bar(*this, stat)) {
        bar->target = value;
        bar->target_pending = true;
    }
}

void AHInterfaceControl::release_stat_value(const std::string& stat)
{
    if (InterfaceStatBar* bar = any_bar(*this, stat)) {
        // Only a held target is moved into value, so releasing a bar that was not held changes
        // nothing. After the release, feed_stats writes the hero's number to the target again.
        if (bar->target_pending)
            bar->value = bar->target;
        bar->target_pending = false;
    }
}

// Goes through stat_bar rather than any_bar, so "time_units" has no highlight and is ignored.
void AHInterfaceControl::start_stat_highlight(const std::string& stat)
{
    if (InterfaceStatValueControl* bar = stat_bar(stat))
        bar->play_animation();
}

orvel::math::Point2<int> AHInterfaceControl::stat_progress_point(const std::string& stat) const
{
    const InterfaceStatBar* bar = any_bar(*this, stat);
    if (!bar)
        return {0, 0};
    const orvel::math::Point2<int> at = absolute_position();
    // Adds up three offsets: the HUD's place on the screen, the bar's in the HUD and the point's
    // in the bar. With (0, 0), (300, 700) and (40, 8) the answer is (340, 708).
    return {at.x + bar->position().x + bar->value_point().x, at.y + bar->position().y + bar->value_point().y};
}

orvel::math::Point2<int> AHInterfaceControl::stat_icon_point(const std::string& stat) const
{
    const InterfaceStatBar* bar = any_bar(*this, stat);
    if (!bar)
        return {0, 0};
    const orvel::math::Point2<int> at = absolute_position();
    return {at.x + bar->position().x + bar->icon_pos().x, at.y + bar->position().y + bar->icon_pos().y};
}

bool AHInterfaceControl::stat_visible(const std::string& stat) const
{
    const InterfaceStatBar* bar = any_bar(*this, stat);
    return bar && bar->visible();
}

void AHInterfaceControl::add_pending_money(float amount, float seconds)
{
    money->add_pending_amount(amount, seconds);
}

void AHInterfaceControl::blink_money()
{
    money->start_blink();
}

bool AHInterfaceControl::is_over_button(const orvel::math::Point2<int>& point)
{
    return menu->is_over_button(point);
}

// A hidden HUD covers nothing, whatever its pieces say. Bars and pictures are left out of the
// list, so a point over them counts as outside unless a listed piece lies there too. The casts
// give the list's elements one common type.
bool AHInterfaceControl::is_over_interface(const orvel::math::Point2<int>& point)
{
    if (!visible())
        return false;
    for (orvel::kiln::Control* piece : {static_cast<orvel::kiln::Control*>(&menu->spells_button),
                                        static_cast<orvel::kiln::Control*>(&menu->tasks_button),
                                        static_cast<orvel::kiln::Control*>(&menu->inventory_button),
                                        static_cast<orvel::kiln::Control*>(&menu->menu_button),
                                        static_cast<orvel::kiln::Control*>(&menu->exit_button),
                                        static_cast<orvel::kiln::Control*>(menu->hint_button.get()),
                                        static_cast<orvel::kiln::Control*>(money.get()),
                                        static_cast<orvel::kiln::Control*>(current_task.get())})
        if (piece->visible() && piece->inside(point))
            return true;
    return false;
}

} // namespace orvel::kiln_game::ash_hollow
