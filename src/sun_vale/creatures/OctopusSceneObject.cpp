/*
 * Drives the octopus with three countdowns and one direct path. Spells only arm timers in
 * on_action; update_timers later turns an expired timer into a state change, a further timer or
 * the departure. Dialog actions bypass the timers and change the state at once. The delays are
 * read once at construction, while the dialog's name is looked up at activation, since it depends
 * on the object's property path and scene.
 */
#include "sun_vale/creatures/OctopusSceneObject.h"

#include "game/core/BaseScene.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<OctopusSceneObject, 2>
    octopus_scene_object_registration("class orvel::kiln_game::sun_vale::OctopusSceneObject");

const logic::ActionId octopus_spell_applied_action("spell_applied");

} // namespace

OctopusSceneObject::OctopusSceneObject()
    : CreatureSceneObject("octopus", Look{"root/gui/octopus", "animations/octopus/octopus_",
                                          "root/common/@octopus_tooltip",
                                          {"", "attack", "half_disappearing", "full_disappearing"},
                                          "Attempt to take non-existent octopus animation state", true})
{
    orvel::kiln::KilnPropertyHolder delays("root/gui/octopus", orvel::kiln::kCommonPropertyManagerId);
    complete_delay_ = delays.float_value("complete_delay", 0.0f);
    start_delay_ = delays.float_value("start_delay", 0.0f);
    disappearing_delay_ = delays.float_value("disappearing_delay", 0.0f);
}

void OctopusSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(version);
    MaterialSceneObject::write(stream);
    write_state(stream);
    // The three floats must keep this order, which read follows; the newest one stands last so
    // that older blocks remain a prefix of the current layout.
    stream.write_float(complete_timer_);
    stream.write_float(start_timer_);
    stream.write_float(disappearing_timer_);
}

void OctopusSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t stored = orvel::io::read_version(stream, "IO", version);
    MaterialSceneObject::read(stream);
    read_state(stream);
    stream.read_float(complete_timer_);
    stream.read_float(start_timer_);
    // A version 0 block ends after the start timer. Reading a third float from it would consume
    // bytes that belong to whatever follows in the stream.
    if (stored >= 1)
        stream.read_float(disappearing_timer_);
}

void OctopusSceneObject::activate()
{
    CreatureSceneObject::activate();
    const std::string path = property_path();
    // Without a path or a scene the name keeps its earlier value, which is empty before the first
    // lookup; an empty name matches no dialog.
    if (path.empty() || !scene())
        return;
    // The holder stays in a member until deactivation, unlike the local one in the constructor,
    // because its updater is given the address of dialog_name_.
    dialog_properties_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path, scene()->name());
    dialog_name_ = dialog_properties_->value("half_disappearing_on_dialog", std::string(),
                                            orvel::properties::make_value_updater(&dialog_name_));
}

void OctopusSceneObject::deactivate()
{
    CreatureSceneObject::deactivate();
    dialog_properties_.reset();
}

void OctopusSceneObject::register_handlers(logic::PacketActionRegistrator& registrator)
{
    const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
    registrator.register_action(octopus_spell_applied_action, handler);
    registrator.register_action(logic::custom_action_action, handler);
}

void OctopusSceneObject::on_action(const logic::BaseAction& action)
{
    // Both action types arrive here, so the id decides which cast is valid. The return below keeps
    // a spell, even one with another name, from being cast to CustomAction.
    if (action.id == octopus_spell_applied_action) {
        const std::string& spell = static_cast<const NamePairAction&>(action).name;
        if (spell == "freeze")
            start_timer_ = start_delay_;
        else if (spell == "rain_fire")
            disappearing_timer_ = disappearing_delay_;
        return;
    }
    const NamedProperties& record = static_cast<const CustomAction&>(action).properties;
    if (record.name == "show_dialog") {
        std::string dialog;
        // A dialog with another name disarms the page turns, while a record with a missing or
        // empty name leaves the flag as it was.
        if (record.get_value("name", dialog) && !dialog.empty())
            dialog_armed_ = dialog == dialog_name_;
    } else if (record.name == "current_dialog_next_page" && dialog_armed_) {
        enter_state(2);
    }
}

void OctopusSceneObject::update_timers(float seconds)
{
    // The order settles ties: if the start and disappearing timers end in the same update, state 3
    // is entered last and stays.
    if (count_down(start_timer_, seconds))
        enter_state(1);
    if (count_down(disappearing_timer_, seconds)) {
        enter_state(3);
        // The complete timer is armed before its own check below, so the current update already
        // counts against it: with a delay of 1.0 and an update of 0.1 s, 0.9 s remain afterwards.
        complete_timer_ = complete_delay_;
    }
    if (count_down(complete_timer_, seconds))
        leave_scene();
}

} // namespace orvel::kiln_game::sun_vale
