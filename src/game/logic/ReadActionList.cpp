/*
 * Turns the text of an action list into property records, one for each name that split_list gives,
 * in that order. Both read_action_list overloads go through read_into, which calls read_action per
 * name; that opens the name's node under the base path, reads the parameters its kind declares in
 * a table, and adds values common to all kinds, such as the delay and the conditions. On the way,
 * choices for the property fields are registered under the same paths, so reading a list also
 * changes the shared selecter registry.
 */
#include "game/logic/ActionLanguage.h"

#include "game/logic/CataloguePickers.h"
#include "game/logic/PropertyNode.h"
#include "orvel/ListText.h"
#include "orvel/ValueText.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "properties/PropertyValueSelecter.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <map>

namespace orvel::kiln_game::sun_vale {

namespace {

// The choices offered for a list's "actions" property, parted by semicolons. The text is separate
// from builtin_kinds(): a new kind with parameters must be added here to be offered and there to
// have them read.
const char kActionKinds[] =
    "move_hero_to_building; visit_building; open_screen; close_screen; close_building_screen; show_object; "
    "enable_building; enable_scroll_item; activate_task_set; set_quest_complete; add_inventory_item; "
    "remove_from_inventory; remove_inventory_slot; spend_money; make_job; activate_character; "
    "enable_home_function; enable_discounts; enable_goods; enable_skill_course; set_mark; reset_mark; "
    "show_dialog; show_opponent_dialog; show_global_spells_button; show_mana_panel; start_mini_game; "
    "change_skills; take_map_item; enable_dusk; enable_eyes; subject_talked; show_make_character_screen; "
    "enable_character_input; current_dialog_next_page; activate_tutorial; set_tutorial_complete; "
    "show_survey_screen; set_max_morale; set_max_mana; set_max_morale_mana; show_tab_selector; "
    "play_animation3d; show_inventory_item_screen; enable_blood_rain; enable_blood_dusk; "
    "show_spell_in_spells_book; play_outro";

// One parameter of a built-in kind: its name, type and default text.
struct Parameter
{
    // Picks the node getter in read_parameter and how the default text is converted. That switch
    // has no default branch, so a new type without a case would leave its parameter out of the
    // record.
    enum Type
    {
        text,
        boolean,
        real,
        integer
    };
    // Serves both as the property's name in the node and as the key in the record. Plain pointers
    // are enough because the table fills them with string literals, which last as long as the
    // program.
    const char* name;
    Type type;
    const char* default_value;
};

using P = Parameter;

// The parameters of each kind, built on the first call and shared afterwards, so the returned
// reference stays valid through nested reads. An empty row, as for "close_screen", reads the same
// as no row at all.
const std::map<std::string, std::vector<Parameter>>& builtin_kinds()
{
    static const std::map<std::string, std::vector<Parameter>> kinds = {
        {"move_hero_to_building",
         {{"building_name", P::text, ""}, {"instantly", P::boolean, "false"}, {"call_on_arrive", P::boolean, "true"}}},
        {"visit_building", {{"building_name", P::text, ""}}},
        {"open_screen", {{"name", P::text, ""}}},
        {"close_screen", {}},
        {"close_building_screen", {}},
        {"show_object", {{"name", P::text, ""}, {"show", P::boolean, "true"}}},
        {"enable_building", {{"building_name", P::text, ""}, {"enable", P::boolean, "true"}}},
        {"enable_scroll_item",
         {{"group_name", P::text, ""}, {"item_name", P::text, ""}, {"enable", P::boolean, "true"}}},
        {"activate_task_set", {{"name", P::text, ""}}},
        {"set_quest_complete", {{"name", P::text, ""}}},
        {"subject_talked", {{"subject_name", P::text, ""}, {"building_name", P::text, ""}}},
        {"add_inventory_item",
         {{"name", P::text, ""}, {"slot_name", P::text, ""}, {"count", P::integer, "1"},
          {"show_modal", P::boolean, "false"}}},
        {"remove_from_inventory", {{"name", P::text, ""}}},
        {"remove_inventory_slot", {{"name", P::text, ""}}},
        {"spend_money", {{"value", P::real, "0"}}},
        {"make_job", {{"earned_money", P::real, "0"}}},
        {"activate_character", {{"name", P::text, ""}, {"activate", P::boolean, "true"}, {"final", P::boolean, "true"}}},
        {"show_survey_screen", {}},
        {"enable_character_input", {{"name", P::text, ""}, {"enabled", P::boolean, "true"}}},
        {"enable_home_function", {{"name", P::text, ""}}},
        {"enable_discounts", {{"enable", P::boolean, "true"}}},
        {"enable_goods", {{"group_name", P::text, ""}, {"item_name", P::text, ""}, {"enable", P::boolean, "true"}}},
        {"enable_skill_course", {{"group_name", P::text, ""}, {"name", P::text, ""}, {"enable", P::boolean, "true"}}},
        {"set_mark", {{"name", P::text, ""}}},
        {"reset_mark", {{"name", P::text, ""}}},
        {"show_dialog", {{"name", P::text, ""}}},
        {"show_opponent_dialog", {{"name", P::text, ""}}},
        {"show_global_spells_button", {{"show", P::boolean, "true"}}},
        {"show_mana_panel", {{"show", P::boolean, "true"}}},
        {"start_mini_game", {{"name", P::text, ""}}},
        {"change_skills", {{"name", P::text, ""}, {"value", P::real, "0"}, {"max_value", P::real, "0"}}},
        {"take_map_item", {{"name", P::text, ""}}},
        {"enable_blood_rain", {{"enable", P::boolean, "false"}}},
        {"enable_dusk", {{"enable", P::boolean, "false"}}},
        {"enable_blood_dusk", {{"enable", P::boolean, "false"}}},
        {"show_spell_in_spells_book",
         {{"group_name", P::text, ""}, {"spell_name", P::text, ""}, {"show", P::boolean, "false"}}},
        {"enable_eyes", {{"enable", P::boolean, "false"}}},
        {"current_dialog_next_page", {}},
        {"activate_tutorial", {{"action_name", P::text, ""}}},
        {"play_animation3d", {{"path", P::text, ""}, {"can_skip", P::boolean, "true"}}},
        {"play_outro", {{"path", P::text, ""}, {"can_skip", P::boolean, "true"}}},
        {"set_tutorial_complete", {{"action_name", P::text, ""}}},
        {"show_inventory_item_screen", {{"path", P::text, ""}}},
    };
    return kinds;
}

// Registers the choices for property `name` of the node at path `group`. `several` is true for the
// action list itself and false for a single value such as a screen's name. Without a registry
// nothing is registered and reading goes on.
void offer(const std::string& group, const std::string& name, const std::string& choices, bool several)
{
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(
            *registry, group, name, orvel::properties::make_strings_selecter(choices, false, several, several));
}

// Copies one parameter from the node to the record under the type the table gives it, with the
// table's text converted as the fallback: an "add_inventory_item" with no "count" set stores the
// integer 1, made from "1".
void read_parameter(logic::PropertyNode& node, const Parameter& parameter, NamedProperties& record)
{
    switch (parameter.type) {
    case P::text:
        record.set_value(parameter.name, node.value(parameter.name, parameter.default_value));
        break;
    case P::boolean:
        // The default is wrapped in a std::string so that its characters are compared; two plain
        // char pointers would compare addresses. Just the exact text "true" counts as true.
        record.set_value(parameter.name, node.bool_value(parameter.name, std::string(parameter.default_value) == "true"));
        break;
    case P::real:
        record.set_value(parameter.name,
                         node.float_value(parameter.name, orvel::text_to_float(parameter.default_value)));
        break;
    case P::integer:
        record.set_value(parameter.name, node.int_value(parameter.name, std::atoi(parameter.default_value)));
        break;
    }
}

// Builds the record of one action. With base "root/a" and name "close_screen" the node is
// "root/a/close_screen", and its conditions are read from "root/a/close_screen/conditions".
ActionRecord read_action(const std::string& name, const std::string& base, const std::string& manager_id)
{
    const std::string path = base + "/" + name;
    logic::PropertyNode node(path, manager_id);
    // The kind selects the table row and the pickers, while the node path keeps the whole name.
    const std::string kind = action_kind(name);
    auto record = boost::make_shared<NamedProperties>(kind);
    const auto& kinds = builtin_kinds();
    // An unknown kind is no error: its record simply carries the common values set further down.
    if (const auto found = kinds.find(kind); found != kinds.end()) {
        for (const Parameter& parameter : found->second)
            read_parameter(node, parameter, *record);
    }
    // The choices are registered after the parameters have been read and do not limit them, so a
    // value outside the offered ones still reaches the record unchanged.
    if (kind == "open_screen") {
        offer(path, "name", "tasks; use_spell; stat; task_progress", false);
    } else if (kind == "enable_home_function") {
        offer(path, "name", "upgrade; kitchen; repair", false);
    } else if (kind == "move_hero_to_building" || kind == "visit_building" || kind == "enable_building") {
        offer_catalogue_picker(path, "building_name", CataloguePicker::buildings, manager_id);
    } else if (kind == "enable_goods") {
        offer_catalogue_picker(path, "group_name", CataloguePicker::goods_groups, manager_id);
        offer_catalogue_picker(path, "item_name", CataloguePicker::goods, manager_id);
    } else if (kind == "enable_skill_course") {
        offer_catalogue_picker(path, "group_name", CataloguePicker::skill_course_groups, manager_id);
        offer_catalogue_picker(path, "name", CataloguePicker::skill_courses, manager_id);
    } else if (kind == "change_skills") {
        offer_catalogue_picker(path, "name", CataloguePicker::skills, manager_id);
    }
    record->set_value("action_delay", node.float_value("action_delay", 0.0f));
    logic::PropertyNode conditions(path + "/conditions", manager_id);
    // Kept as text and not evaluated here. The paths and the manager id stored next to it let a
    // holder of the record open the same nodes again.
    record->set_value("conditions", conditions.value("conditions", ""));
    record->set_value("conditions_prop_base", path + "/conditions");
    record->set_value("prop_base", path);
    record->set_value("property_manager_id", manager_id);
    if (kind == "add_inventory_item" && orvel::kiln::startup_config::design_mode.get()) {
        // The nested use list is read only so that the property window learns its nodes.
        logic::PropertyNode uses(path + "/inventory_use_actions", manager_id);
        ActionVector ignored;
        // This call recurses when the use list itself holds an "add_inventory_item", each time at
        // a deeper path, and ends at a list that names none. The records land in `ignored` and are
        // dropped with it.
        read_action_list(uses.value("actions", ""), uses.path(), manager_id, ignored);
    }
    return record;
}

template <class Container>
void read_into(const std::string& text, const std::string& base, const std::string& manager_id, Container& out)
{
    // Emptied first, so records of an earlier read never mix with the new ones and an empty text
    // leaves an empty container.
    out.clear();
    // Registered before the names are split, so a list that is still empty gets its choices too.
    offer(base, "actions", kActionKinds, true);
    std::vector<std::string> names;
    orvel::split_list(names, text);
    // Names are not compared with each other here; a repeated one would read the same node again
    // into a record of its own.
    for (const std::string& name : names)
        out.push_back(read_action(name, base, manager_id));
}

} // namespace

void read_action_list(const std::string& text, const std::string& base, std::string manager_id, ActionVector& out)
{
    read_into(text, base, manager_id, out);
}

void read_action_list(const std::string& text, const std::string& base, std::string manager_id, ActionList& out)
{
    read_into(text, base, manager_id, out);
}

} // namespace orvel::kiln_game::sun_vale
