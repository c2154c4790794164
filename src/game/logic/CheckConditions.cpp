#include "game/logic/ActionLanguage.h"

#include "game/logic/ActionScene.h"
#include "game/logic/CataloguePickers.h"
#include "game/logic/PropertyNode.h"
#include "orvel/ListText.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "properties/PropertyValueSelecter.h"
#include "windows.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <map>
#include <tuple>
#include <optional>

namespace orvel::kiln_game::sun_vale {

namespace {

orvel::LogChannel conditions_log("SunVale.CheckConditions", orvel::LogChannel::info, 0);

const char kConditionKinds[] = "enough_skill; enough_money; item_exist; item_in_inventory; skill_course_learned; "
                               "job_expert; have_mark; task_complete; random; job_expert_any";

void offer(const std::string& group, const std::string& name, const std::string& choices, bool several)
{
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(
            *registry, group, name, orvel::properties::make_strings_selecter(choices, false, several, several));
}

// The random draw: p clamped to 0..1 and rounded to whole percent, halves up,
// against the process's generator modulo 100, so demos replay the same draws.
bool random_holds(float percent)
{
    const float p = std::clamp(percent, 0.0f, 1.0f);
    const int threshold = static_cast<int>(static_cast<double>(p) * 100.0 + 0.5);
    return platform::rand() % 100 < threshold;
}

// Counts the entries of the list that hold; "any" needs one, anything else
// every one. An empty list never holds, and neither does one whose catalogue
// the scene lacks.
template <class Counts> bool enough_entries(const std::string& list, const std::string& param, Counts counts)
{
    std::vector<std::string> entries;
    orvel::split_list(entries, list);
    std::size_t needed = param == "any" ? 1 : entries.size();
    for (const std::string& entry : entries) {
        const std::optional<bool> counted = counts(entry);
        if (!counted)
            return false;
        if (*counted && --needed == 0)
            return true;
    }
    return false;
}

// A condition list as read from its text below one base of one property
// manager: each name with its kind and its node. Checks run every frame for
// tasks and dialogs, so a list is split once and kept with its text, base and
// manager id, and so is the holder of each node (main thread only).
struct ParsedCondition
{
    std::string piece;
    std::string kind;
    std::string path;
    boost::shared_ptr<logic::PropertyNode> node;
};

using ParsedConditions = boost::shared_ptr<std::vector<ParsedCondition>>;

// Lists are few (one per distinct text and base in the content); should made
// bases ever pile them up, the kept ones are dropped and made anew.
constexpr std::size_t kKeptConditionLists = 4096;

ParsedConditions parsed_conditions(const std::string& conditions, const std::string& base,
                                   const std::string& manager_id)
{
    using Key = std::tuple<std::string, std::string, std::string>;
    static std::map<Key, ParsedConditions, std::less<>> parsed;
    if (auto found = parsed.find(std::tie(conditions, base, manager_id)); found != parsed.end())
        return found->second;
    if (parsed.size() >= kKeptConditionLists)
        parsed.clear();
    std::vector<std::string> pieces;
    orvel::split_list(pieces, conditions);
    auto list = boost::make_shared<std::vector<ParsedCondition>>();
    for (std::string& piece : pieces) {
        std::string kind = action_kind(piece);
        std::string path = base + "/" + piece;
        list->push_back({std::move(piece), std::move(kind), std::move(path), {}});
    }
    return parsed[Key(conditions, base, manager_id)] = list;
}

// The kept holder of the condition's node, made anew when its manager went
// away or was replaced under the id, or its node was removed: it then reads
// as a holder made for this check would.
logic::PropertyNode& condition_node(ParsedCondition& condition, const std::string& manager_id,
                                    const orvel::properties::PropertyManager* manager)
{
    const logic::PropertyNode* kept = condition.node.get();
    if (!kept || !kept->properties() || kept->manager() != manager)
        condition.node = boost::make_shared<logic::PropertyNode>(condition.path, manager_id);
    return *condition.node;
}

bool condition_holds(ParsedCondition& condition, const std::string& base, const std::string& manager_id,
                     const orvel::properties::PropertyManager* manager, ActionScene* scene)
{
    const std::string& piece = condition.piece;
    logic::PropertyNode& node = condition_node(condition, manager_id, manager);
    const std::string& path = node.path();
    const std::string& kind = condition.kind;
    if (kind == "random")
        return random_holds(node.float_value("percent", 0.25f));
    if (kind == "have_mark") {
        const std::string name = node.value("name", "");
        const bool exist = node.bool_value("exist", true);
        return scene->has_mark(name) == exist;
    }
    if (kind == "enough_skill") {
        offer_catalogue_picker(path, "skill_name", CataloguePicker::skills, manager_id);
        const std::string skill = node.value("skill_name", "");
        const float value = node.float_value("value", 0.0f);
        if (skill.empty())
            return 0.0f >= value;
        const std::optional<float> have = scene->hero_skill(skill);
        return have && *have >= value;
    }
    if (kind == "enough_money") {
        const float value = node.float_value("value", 0.0f);
        const std::optional<float> money = scene->hero_money();
        return money && *money >= value;
    }
    if (kind == "item_exist" || kind == "furniture_exist" || kind == "skill_course_learned") {
        const std::string list_name =
            kind == "item_exist" ? "item_name" : kind == "furniture_exist" ? "furniture_name" : "skill_course_name";
        offer_catalogue_picker(path, "group_name",
                               kind == "item_exist"        ? CataloguePicker::goods_groups
                               : kind == "furniture_exist" ? CataloguePicker::furniture_groups
                                                           : CataloguePicker::skill_course_groups,
                               manager_id);
        offer_catalogue_picker(path, list_name,
                               kind == "item_exist"        ? CataloguePicker::goods
                               : kind == "furniture_exist" ? CataloguePicker::furniture
                                                           : CataloguePicker::skill_courses,
                               manager_id);
        const std::string group = node.value("group_name", "");
        const std::string list = node.value(list_name, "");
        const std::string param = node.value("param", "all");
        offer(path, "param", "all; any", false);
        return enough_entries(list, param, [&](const std::string& name) {
            return kind == "item_exist"        ? scene->goods_recorded(group, name)
                   : kind == "furniture_exist" ? scene->furniture_recorded(group, name)
                                               : scene->skill_course_learned(group, name);
        });
    }
    if (kind == "job_expert" || kind == "job_expert_any") {
        const bool any = kind == "job_expert_any";
        offer_catalogue_picker(path, any ? "job_names" : "job_name", CataloguePicker::job_names, manager_id);
        const std::string list = node.value(any ? "job_names" : "job_name", "");
        const std::string param = any ? std::string("any") : node.value("param", "all");
        if (!any)
            offer(path, "param", "all; any", false);
        return enough_entries(list, param, [&](const std::string& job) { return scene->job_expert(job); });
    }
    if (kind == "item_in_inventory") {
        const std::string name = node.value("name", "");
        const bool exist = node.bool_value("exist", true);
        const std::optional<bool> contains = scene->inventory_contains(name);
        return contains && *contains == exist;
    }
    if (kind == "task_complete") {
        const std::string name = node.value("name", "");
        const bool complete = node.bool_value("complete", true);
        const std::optional<bool> completed = scene->task_completed(name);
        return completed && *completed == complete;
    }
    // Unknown kinds never fail, as content has always relied on; a designer
    // hears of them.
    if (orvel::kiln::startup_config::design_mode.get()) {
        if (orvel::LogMessage m = conditions_log.message(); m.stream)
            *m.stream << "Unknown condition \"" << piece << "\" at " << base << " is ignored" << std::endl;
    }
    return true;
}

} // namespace

bool check_conditions(const NamedProperties& record, ActionScene* scene)
{
    // Read in place: the texts are only looked up, never kept.
    static const std::string conditions_key = "conditions", base_key = "conditions_prop_base",
                             manager_key = "property_manager_id";
    const auto conditions_entry = record.params.find(conditions_key);
    const auto base_entry = record.params.find(base_key);
    const auto manager_entry = record.params.find(manager_key);
    if (conditions_entry == record.params.end() || base_entry == record.params.end() ||
        manager_entry == record.params.end())
        return true;
    const std::string& conditions = conditions_entry->second;
    const std::string& base = base_entry->second;
    const std::string& manager_id = manager_entry->second;
    const ParsedConditions pieces = parsed_conditions(conditions, base, manager_id);
    if (pieces->empty())
        return true;
    offer(base, "conditions", kConditionKinds, true);
    const orvel::properties::PropertyManager* manager = logic::find_property_manager(manager_id);
    for (ParsedCondition& piece : *pieces) {
        // Without a scene nothing can be read; only unknown kinds would hold.
        if (!scene) {
            const std::string& kind = piece.kind;
            if (kind == "random" || kind == "have_mark" || kind == "enough_skill" || kind == "enough_money" ||
                kind == "item_exist" || kind == "furniture_exist" || kind == "skill_course_learned" ||
                kind == "job_expert" || kind == "job_expert_any" || kind == "item_in_inventory" ||
                kind == "task_complete")
                return false;
            continue;
        }
        if (!condition_holds(piece, base, manager_id, manager, scene))
            return false;
    }
    return true;
}

} // namespace orvel::kiln_game::sun_vale
