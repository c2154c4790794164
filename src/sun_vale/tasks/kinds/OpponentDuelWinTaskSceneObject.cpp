/*
 * Drives a task that is won by beating one named opponent. Activation binds the opponent's name
 * from the property node, offers the duel standing's special opponents as choices for it, and
 * starts listening for "duel_win". The action's data is not read: the handler asks the scene's
 * duel standing who the current opponent is and compares names. The name is not in the stored
 * block, so it is there only after activation.
 */
#include "sun_vale/tasks/kinds/OpponentDuelWinTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<SpecialDuelWinTaskSceneObject, 2>
    special_duel_task_registration("class orvel::kiln_game::sun_vale::SpecialDuelWinTaskSceneObject");

const logic::ActionId special_duel_task_action("duel_win");

} // namespace

SpecialDuelWinTaskSceneObject::~SpecialDuelWinTaskSceneObject() = default;

void SpecialDuelWinTaskSceneObject::write(orvel::io::OStream& stream) const
{
    // The kind block goes before the base block, and read() must take them in the same order or
    // the stream slips.
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void SpecialDuelWinTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void SpecialDuelWinTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    holder()->value("opponent_name", std::string(), orvel::properties::make_value_updater(&opponent_name_));
    const Scene* town = task_scene();
    const DuelStanding* duel = town ? find_duel_standing(*town) : nullptr;
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters();
        registry && duel) {
        // Builds one "; " separated list, the separator going before every name but the first: "a"
        // and "b" give "a; b".
        std::string names;
        for (const std::string& name : duel->special_opponents())
            names += (names.empty() ? "" : "; ") + name;
        orvel::properties::value_selecters_register(
            *registry, parameters_path(), "opponent_name",
            orvel::properties::make_strings_selecter(names, false, false, false));
    }
    // The handler captures a bare this, so it must not be called after this object is gone;
    // deactivate() gives the registrator up.
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(special_duel_task_action,
                                           [this](const logic::BaseAction& action) { on_action(action); });
}

void SpecialDuelWinTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void SpecialDuelWinTaskSceneObject::on_action(const logic::BaseAction& action)
{
    if (!(action.id == special_duel_task_action) || is_complete())
        return;
    const Scene* town = task_scene();
    const DuelStanding* duel = town ? find_duel_standing(*town) : nullptr;
    // Needs the standing to still name the beaten opponent when the action arrives.
    if (duel && duel->current_opponent() == opponent_name_)
        set_complete(true);
}

std::wstring SpecialDuelWinTaskSceneObject::text() const
{
    orvel::TextParams params;
    // With no name set, the placeholder gets no value. Without a scene to look up the display
    // name, the raw name is widened char by char.
    if (!opponent_name_.empty()) {
        Scene* town = task_scene();
        params.set_text(L"%opponent_name%", town ? character_display_name(*town, opponent_name_)
                                                 : std::wstring(opponent_name_.begin(), opponent_name_.end()));
    }
    return task_formatted_text("root/tasks/@special_duel_win", params);
}

} // namespace orvel::kiln_game::sun_vale
