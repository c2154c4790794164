/*
 * Counts duel wins until enough are reached, or completes at once if the named opponent is already
 * behind the hero. activate() binds the properties, offers the opponents' names for choosing,
 * registers the two actions and then looks at the duel's standing. From there on_duel_action()
 * drives the count, which is saved after the base block.
 */
#include "sun_vale/tasks/kinds/DuelWinTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<DuelWinTaskSceneObject, 2>
    duel_win_task_scene_object_registration("class orvel::kiln_game::sun_vale::DuelWinTaskSceneObject");

const logic::ActionId duel_win_action("duel_win");
const logic::ActionId duel_win_new_day_action("new_day");

} // namespace

DuelWinTaskSceneObject::~DuelWinTaskSceneObject() = default;

void DuelWinTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    BaseTaskSceneObject::write(stream);
    stream.write_raw32(wins_);
}

void DuelWinTaskSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    BaseTaskSceneObject::read(stream);
    stream.read_raw32(wins_);
}

void DuelWinTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("opponent_name", std::string(), make_value_updater(&opponent_name_));
    holder()->int_value("need_win", 1, make_value_updater(&need_win_));
    holder()->bool_value("during_one_day", false, make_value_updater(&during_one_day_));
    Scene* town = task_scene();
    const DuelStanding* duel = town ? find_duel_standing(*town) : nullptr;
    if (duel) {
        if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters()) {
            std::string names;
            // Joins the names with "; " between them, so two opponents A and B give "A; B".
            // Without a duel or a registry no choice is offered, and the task works all the same.
            for (const std::string& name : duel->opponents_in_use())
                names += (names.empty() ? "" : "; ") + name;
            orvel::properties::value_selecters_register(
                *registry, parameters_path(), "opponent_name",
                orvel::properties::make_strings_selecter(names, false, false, false));
        }
    }
    kind_registrator_ = make_registrator();
    if (kind_registrator_) {
        kind_registrator_->register_action(
            duel_win_action, [this](const logic::BaseAction& action) { on_duel_action(action); });
        kind_registrator_->register_action(
            duel_win_new_day_action, [this](const logic::BaseAction& action) { on_duel_action(action); });
    }
    // The standing matters only for an open task with a named opponent; this comes last, so the
    // handlers are registered even when it returns.
    if (is_complete() || opponent_name_.empty() || !duel)
        return;
    const std::vector<std::string> order = duel->opponents_in_use();
    const auto found = std::find(order.begin(), order.end(), opponent_name_);
    // With the order A, B, C and opponent B at index 1, a current position of 2 completes the
    // task, while a position of 1 leaves it open. A name not in the order changes nothing.
    if (found != order.end())
        set_complete(static_cast<std::int32_t>(found - order.begin()) < duel->current_position());
}

void DuelWinTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void DuelWinTaskSceneObject::on_duel_action(const logic::BaseAction& action)
{
    // Handled before the completion test: a new day clears the count of a one-day task even when
    // it is complete, but does not reopen it.
    if (action.id == duel_win_new_day_action) {
        if (during_one_day_)
            wins_ = 0;
        return;
    }
    if (!(action.id == duel_win_action) || is_complete())
        return;
    if (opponent_name_.empty()) {
        ++wins_;
    } else {
        const Scene* town = task_scene();
        const DuelStanding* duel = town ? find_duel_standing(*town) : nullptr;
        // The win is credited by asking who the current opponent is, so this relies on "duel_win"
        // arriving before the duel moves on to the next one.
        if (duel && duel->current_opponent() == opponent_name_)
            ++wins_;
    }
    // Compared after every win, counted or not: with 2 needed and 1 counted, beating somebody else
    // leaves the task open.
    set_complete(need_win_ <= static_cast<std::uint32_t>(wins_));
}

std::wstring DuelWinTaskSceneObject::text() const
{
    // The one-day wording appears only from two wins up; a single win uses the plain text. A named
    // opponent has its own text, which mentions neither count nor day.
    if (opponent_name_.empty()) {
        if (need_win_ < 2)
            return task_text("root/tasks/@duel_win");
        orvel::TextParams params;
        params.set_uint(L"%count%", need_win_);
        return task_formatted_text(
            during_one_day_ ? "root/tasks/@duel_win_one_day" : "root/tasks/@duel_win_count", params);
    }
    orvel::TextParams params;
    Scene* town = task_scene();
    // Without a town the display name cannot be looked up, so the raw name is widened character by
    // character.
    params.set_text(L"%opponent_name%", town ? character_display_name(*town, opponent_name_)
                                             : std::wstring(opponent_name_.begin(), opponent_name_.end()));
    return task_formatted_text("root/tasks/@duel_win_opponent", params);
}

} // namespace orvel::kiln_game::sun_vale
