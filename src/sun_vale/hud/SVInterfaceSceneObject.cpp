/*
 * Keeps the HUD's switches and carries them over to the control that shows them. The control
 * exists only between on_ready and deactivate, so the setters store their value first and touch
 * the control only if there is one; on_ready then applies what was stored. Actions come in through
 * the registrator made in activate. Four switches go into the saved stream, while buttons_active_
 * and show_count_ do not.
 */
#include "sun_vale/hud/SVInterfaceSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "sun_vale/hud/InterfaceControl.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

// Constructed during static initialization, which is when the class gets registered under this
// name.
const logic::GameClassRegistration<SVInterfaceSceneObject, 2>
    interface_registration("class orvel::kiln_game::sun_vale::SVInterfaceSceneObject");

const logic::ActionId interface_show_id("show_interface");
const logic::ActionId interface_custom_action_id("custom_action");

// These four switch together. "/read_news" is kept apart because it follows discounts_enabled_.
const char* const interface_panel_buttons[] = {"/stat", "/tasks", "/task_progress", "/inventory"};

} // namespace

SVInterfaceSceneObject::SVInterfaceSceneObject() = default;

// The handlers capture `this` and use control_, so they are dropped before the control goes.
SVInterfaceSceneObject::~SVInterfaceSceneObject()
{
    registrator_.reset();
    control_.reset();
}

// The version comes first, then the base class, then the switches; read depends on exactly this
// order.
void SVInterfaceSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    SceneObject::write(stream);
    write_switches(stream, buttons_shown_, discounts_enabled_, global_spells_button_shown_, mana_panel_shown_);
}

void SVInterfaceSceneObject::read(orvel::io::IStream& stream)
{
    // A newer block is refused rather than read as the newest.
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    // Only the members change here. A control that is to show them gets them in on_ready.
    SceneObject::read(stream);
    read_switches(stream, version,
                  {buttons_shown_, discounts_enabled_, global_spells_button_shown_, mana_panel_shown_});
}

void SVInterfaceSceneObject::on_update(float seconds)
{
    // control_ is tested after this call, so a control made during it gets its first update in the
    // same frame.
    check_ready();
    if (control_)
        control_->update(seconds);
}

// Without a dispatcher no handler is registered, but the setters can still be called directly. The
// handlers hold a bare `this`, so the registrator must not outlive the object.
void SVInterfaceSceneObject::activate()
{
    SceneObject::activate();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        for (const logic::ActionId& id : {interface_show_id, interface_custom_action_id})
            registrator_->register_action(id,
                                          [this](const logic::BaseAction& action) { handle_action(action); });
    }
}

// The switches survive, so the next on_ready can give a new control the same state.
void SVInterfaceSceneObject::deactivate()
{
    SceneObject::deactivate();
    registrator_.reset();
    control_.reset();
}

// If no control is made the rest is skipped, and the other methods cope with the null pointer.
void SVInterfaceSceneObject::on_ready()
{
    control_ = layer_control_makers().make_interface_control(*this);
    if (!control_)
        return;
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(control_.get(), 1, 0));
    apply_buttons();
    control_->set_mana_panel(mana_panel_shown_);
    // Show and hide actions that came before the control existed have been counted and take effect
    // here.
    control_->set_visible(show_count_ >= 0);
}

// The panel buttons and the task line need both flags: with buttons_shown_ true and
// buttons_active_ false they are hidden. The news button combines buttons_active_ with its own
// switch instead.
void SVInterfaceSceneObject::apply_buttons()
{
    if (!control_)
        return;
    const bool panel = buttons_shown_ && buttons_active_;
    for (const char* button : interface_panel_buttons)
        control_->show_button(button, panel);
    control_->set_current_task_shown(panel);
    control_->show_button("/read_news", discounts_enabled_ && buttons_active_);
}

void SVInterfaceSceneObject::show_stat_preview(const std::string& stat, float value)
{
    if (control_ && is_stat_name(stat))
        control_->show_stat_preview(stat, value);
}

void SVInterfaceSceneObject::hide_stat_preview(const std::string& stat)
{
    if (control_ && is_stat_name(stat))
        control_->hide_stat_preview(stat);
}

void SVInterfaceSceneObject::show_stat_pending(const std::string& stat, float value)
{
    if (control_ && is_stat_name(stat))
        control_->show_stat_pending(stat, value);
}

void SVInterfaceSceneObject::hide_stat_pending(const std::string& stat)
{
    if (control_ && is_stat_name(stat))
        control_->hide_stat_pending(stat);
}

// Adds the control's position to the anchor it reports: (0, 0) and (100, 28) give (100, 28). An
// answer of (0, 0) also stands for an unknown stat, a missing control or a control without that
// display.
orvel::math::Point2<int> SVInterfaceSceneObject::stat_position(const std::string& stat)
{
    if (!control_ || !is_stat_name(stat) || !control_->has_stat_display(stat))
        return {0, 0};
    const orvel::math::Point2<int> at = control_->position();
    const orvel::math::Point2<int> anchor = control_->stat_anchor(stat);
    return {at.x + anchor.x, at.y + anchor.y};
}

orvel::math::Point2<int> SVInterfaceSceneObject::stat_icon_position(const std::string& stat)
{
    if (!control_ || !is_stat_name(stat) || !control_->has_stat_display(stat))
        return {0, 0};
    const orvel::math::Point2<int> at = control_->position();
    const orvel::math::Point2<int> icon = control_->stat_icon_anchor(stat);
    return {at.x + icon.x, at.y + icon.y};
}

void SVInterfaceSceneObject::add_money(float amount, float seconds)
{
    if (control_ && control_->has_money_display())
        control_->add_money(amount, seconds);
}

// The id alone decides the cast, so a "show_interface" action must be a BoolAction and a
// "custom_action" a CustomAction.
void SVInterfaceSceneObject::handle_action(const logic::BaseAction& action)
{
    if (action.id == interface_show_id) {
        // Counts rather than sets, so nested hides need as many shows. From 0, two hides give -2,
        // one show gives -1 and the HUD stays hidden; the second show brings 0 and it returns.
        show_count_ += static_cast<const BoolAction&>(action).flag ? 1 : -1;
        if (control_)
            control_->set_visible(show_count_ >= 0);
        return;
    }
    if (action.id == interface_custom_action_id)
        apply_switch_action(static_cast<const CustomAction&>(action).properties);
}

void SVInterfaceSceneObject::show_panel_buttons(bool show)
{
    buttons_shown_ = show;
    if (!control_)
        return;
    for (const char* button : interface_panel_buttons)
        control_->show_button(button, show);
    control_->set_current_task_shown(show);
}

void SVInterfaceSceneObject::enable_discounts(bool enable)
{
    discounts_enabled_ = enable;
    if (control_)
        control_->show_button("/read_news", enable);
}

// Nothing is passed to the control; the value is read back through global_spells_button_visible.
void SVInterfaceSceneObject::show_global_spells_button(bool show)
{
    global_spells_button_shown_ = show;
}

void SVInterfaceSceneObject::show_mana_panel(bool show)
{
    mana_panel_shown_ = show;
    if (control_)
        control_->set_mana_panel(show);
}

// Lies over the stored switches without changing them, so turning it off and on again brings back
// the buttons that were shown before.
void SVInterfaceSceneObject::set_buttons_active(bool active)
{
    buttons_active_ = active;
    apply_buttons();
}

// Asks the panel rather than mana_panel_shown_, because the panel's visibility can depend on more
// than that switch.
bool SVInterfaceSceneObject::mana_panel_visible()
{
    return control_ && control_->stat_visible("magic_units");
}

bool SVInterfaceSceneObject::global_spells_button_visible()
{
    return global_spells_button_shown_ && buttons_active_;
}

bool SVInterfaceSceneObject::is_over_buttons(const orvel::math::Point2<int>& point)
{
    return control_ && control_->is_over_buttons(point);
}

} // namespace orvel::kiln_game::sun_vale
