/*
 * Walks a list of action records and, for each, dispatches it at once, hands it to the scene with
 * a delay, or turns to its else list when its conditions fail. An else list is read from the
 * properties and goes through the same walk, so its records have conditions, delays and else lists
 * of their own. The public overloads differ only in the container they take.
 */
#include "game/logic/ActionLanguage.h"

#include "game/core/ActionDispatcher.h"
#include "game/logic/ActionScene.h"
#include "game/logic/CustomAction.h"
#include "game/core/LogicActions.h"
#include "game/logic/PropertyNode.h"
#include "orvel/Profiler.h"

namespace orvel::kiln_game::sun_vale {

CustomAction::CustomAction(const NamedProperties& record)
    : BaseAction(logic::custom_action_action), properties(record)
{
}

namespace {

// The leading decimal number of the text; 0 when it does not begin with one.
float delay_of(const NamedProperties& record)
{
    float delay = 0.0f;
    record.get_value("action_delay", delay);
    return delay;
}

template <class Container> void dispatch_all(const Container& actions, ActionScene* scene)
{
    for (const ActionRecord& record : actions) {
        if (!record)
            continue;
        // Conditions are tested now, before a delay begins.
        if (check_conditions(*record, scene)) {
            const float delay = delay_of(*record);
            // Only a delay of exactly 0 is sent from here. Other values, negative ones included,
            // go to the scene's delayed entries.
            if (delay == 0.0f)
                scene->action_dispatcher().dispatch(CustomAction(*record));
            else
                scene->add_delayed_entry(delay, *record);
            continue;
        }
        std::string base;
        std::string manager_id;
        // The else list is found through these two attributes, so a failed record that lacks
        // either is skipped.
        if (!record->get_value("prop_base", base) || !record->get_value("property_manager_id", manager_id))
            continue;
        orvel::ProfileScope profile("dispatch_custom_actions::else_actions");
        Container otherwise;
        {
            // A prop_base of "door/open" reads the list at "door/open/else_actions". The inner
            // block ends the node's life before the else actions run.
            logic::PropertyNode node(base + "/else_actions", manager_id);
            read_action_list(node.value("actions", ""), node.path(), manager_id, otherwise);
        }
        // The else actions are handled here, before the next record of the outer list.
        if (!otherwise.empty())
            dispatch_all(otherwise, scene);
    }
}

} // namespace

void dispatch_custom_actions(const ActionVector& actions, ActionScene* scene)
{
    // dispatch_all uses the scene unchecked, so a null scene has to stop here.
    if (scene)
        dispatch_all(actions, scene);
}

void dispatch_custom_actions(const ActionList& actions, ActionScene* scene)
{
    if (scene)
        dispatch_all(actions, scene);
}

} // namespace orvel::kiln_game::sun_vale
