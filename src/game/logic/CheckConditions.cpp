#include "game/logic/ActionLanguage.h"

#include "game/logic/ActionScene.h"
#include "game/logic/CataloguePickers.h"
#include "game/logic/PropertyNode.h"
#include "orvel/ListText.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "properties/Property.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/PropertyView.h"
#include "windows.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <optional>

namespace orvel::kiln_game::sun_vale {

namespace {

orvel::LogChannel conditions_log("SunVale.CheckConditions", orvel::LogChannel::info, 0);

const char kConditionKinds[] = "enough_skill; enough_money; item_exist; item_in_inventory; skill_course_learned; "
                               "job_expert; have_mark; task_complete; random; job_expert_any";

// Names and choices stay literals until a designer's registry takes them.
void offer(const std::string& group, const char* name, const char* choices, bool several)
{
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(
            *registry, group, name, orvel::properties::make_strings_selecter(choices, false, several, several));
}

// The kinds a condition may name, told apart once when its list is split.
enum class ConditionKind
{
    random,
    have_mark,
    enough_skill,
    enough_money,
    item_exist,
    furniture_exist,
    skill_course_learned,
    job_expert,
    job_expert_any,
    item_in_inventory,
    task_complete,
    unknown
};

ConditionKind condition_kind(const std::string& kind)
{
    static const std::map<std::string, ConditionKind, std::less<>> kinds = {
        {"random", ConditionKind::random},
        {"have_mark", ConditionKind::have_mark},
        {"enough_skill", ConditionKind::enough_skill},
        {"enough_money", ConditionKind::enough_money},
        {"item_exist", ConditionKind::item_exist},
        {"furniture_exist", ConditionKind::furniture_exist},
        {"skill_course_learned", ConditionKind::skill_course_learned},
        {"job_expert", ConditionKind::job_expert},
        {"job_expert_any", ConditionKind::job_expert_any},
        {"item_in_inventory", ConditionKind::item_in_inventory},
        {"task_complete", ConditionKind::task_complete}};
    const auto found = kinds.find(kind);
    return found == kinds.end() ? ConditionKind::unknown : found->second;
}

// The parameter names and defaults read per check, made once rather than
// per read.
const std::string kName = "name", kExist = "exist", kComplete = "complete", kPercent = "percent",
                  kSkillName = "skill_name", kValue = "value", kGroupName = "group_name",
                  kItemName = "item_name", kFurnitureName = "furniture_name",
                  kSkillCourseName = "skill_course_name", kJobName = "job_name", kJobNames = "job_names",
                  kParam = "param", kAll = "all", kAny = "any", kEmpty;

// The random draw: p clamped to 0..1 and rounded to whole percent, halves up,
// against the process's generator modulo 100, so demos replay the same draws.
bool random_holds(float percent)
{
    const float p = std::clamp(percent, 0.0f, 1.0f);
    const int threshold = static_cast<int>(static_cast<double>(p) * 100.0 + 0.5);
    return platform::rand() % 100 < threshold;
}

// The parameters of one condition as its kind reads them from its node.
struct ConditionParams
{
    std::string text;                // the mark, skill, group, item or task name; a job list
    std::vector<std::string> entries; // the names of a list the kind counts
    bool any = false;                // the list's "param" is "any"
    bool flag = true;                // "exist" / "complete"
    float number = 0.0f;             // "value" / "percent"
};

// A condition list as read from its text below one base of one property
// manager: each name with its kind and its node. Checks run every frame for
// tasks and dialogs, so a list is split once and kept with its text, base and
// manager id, and so is the holder of each node (main thread only). The
// parameters read are kept too, while no property anywhere changed since
// (property_change_count).
struct ParsedCondition
{
    std::string piece;
    ConditionKind kind = ConditionKind::unknown;
    std::string path;
    boost::shared_ptr<logic::PropertyNode> node;
    ConditionParams params;
    bool params_kept = false;
    std::uint64_t params_count = 0;
};

using ParsedConditions = boost::shared_ptr<std::vector<ParsedCondition>>;

// Lists are few (one per distinct text and base in the content); should made
// bases ever pile them up, the kept ones are dropped and made anew.
constexpr std::size_t kKeptConditionLists = 4096;

ParsedConditions make_conditions(const std::string& conditions, const std::string& base)
{
    std::vector<std::string> pieces;
    orvel::split_list(pieces, conditions);
    auto list = boost::make_shared<std::vector<ParsedCondition>>();
    for (std::string& piece : pieces) {
        const ConditionKind kind = condition_kind(action_kind(piece));
        std::string path = base + "/" + piece;
        list->push_back({std::move(piece), kind, std::move(path), {}, {}, false, 0});
    }
    return list;
}

ParsedConditions parsed_conditions(const std::string& conditions, const std::string& base,
                                   const std::string& manager_id)
{
    using Key = std::tuple<std::string, std::string, std::string>;
    static std::map<Key, ParsedConditions, std::less<>> parsed;
    // A record is mostly checked again and again: the list found last is
    // tried first, its three texts compared for equality alone.
    static const Key* last_key = nullptr;
    static ParsedConditions last;
    if (last_key && std::get<0>(*last_key) == conditions && std::get<1>(*last_key) == base &&
        std::get<2>(*last_key) == manager_id)
        return last;
    auto found = parsed.find(std::tie(conditions, base, manager_id));
    if (found == parsed.end()) {
        if (parsed.size() >= kKeptConditionLists) {
            last_key = nullptr;
            parsed.clear();
        }
        found = parsed.emplace(Key(conditions, base, manager_id), make_conditions(conditions, base)).first;
    }
    last_key = &found->first;
    last = found->second;
    return last;
}

// The kept holder of the condition's node, made anew when its manager went
// away or was replaced under the id, or its node was removed: it then reads
// as a holder made for this check would.
logic::PropertyNode& condition_node(ParsedCondition& condition, const std::string& manager_id,
                                    const orvel::properties::PropertyManager* manager)
{
    const logic::PropertyNode* kept = condition.node.get();
    if (!kept || !kept->properties() || kept->manager() != manager) {
        condition.node = boost::make_shared<logic::PropertyNode>(condition.path, manager_id);
        condition.params_kept = false;
    }
    return *condition.node;
}

// Reads the kind's parameters from the node, creating the missing ones with
// their defaults, and offers the designer's pickers.
void read_params(ConditionKind kind, logic::PropertyNode& node, const std::string& manager_id,
                 ConditionParams& out)
{
    const std::string& path = node.path();
    switch (kind) {
    case ConditionKind::random:
        out.number = node.float_value(kPercent, 0.25f);
        break;
    case ConditionKind::have_mark:
    case ConditionKind::item_in_inventory:
        out.text = node.value(kName, kEmpty);
        out.flag = node.bool_value(kExist, true);
        break;
    case ConditionKind::task_complete:
        out.text = node.value(kName, kEmpty);
        out.flag = node.bool_value(kComplete, true);
        break;
    case ConditionKind::enough_skill:
        offer_catalogue_picker(path, kSkillName, CataloguePicker::skills, manager_id);
        out.text = node.value(kSkillName, kEmpty);
        out.number = node.float_value(kValue, 0.0f);
        break;
    case ConditionKind::enough_money:
        out.number = node.float_value(kValue, 0.0f);
        break;
    case ConditionKind::item_exist:
    case ConditionKind::furniture_exist:
    case ConditionKind::skill_course_learned: {
        const std::string& list_name = kind == ConditionKind::item_exist        ? kItemName
                                       : kind == ConditionKind::furniture_exist ? kFurnitureName
                                                                                : kSkillCourseName;
        offer_catalogue_picker(path, kGroupName,
                               kind == ConditionKind::item_exist ? CataloguePicker::goods_groups
                               : kind == ConditionKind::furniture_exist
                                   ? CataloguePicker::furniture_groups
                                   : CataloguePicker::skill_course_groups,
                               manager_id);
        offer_catalogue_picker(path, list_name,
                               kind == ConditionKind::item_exist        ? CataloguePicker::goods
                               : kind == ConditionKind::furniture_exist ? CataloguePicker::furniture
                                                                        : CataloguePicker::skill_courses,
                               manager_id);
        out.text = node.value(kGroupName, kEmpty);
        const std::string list = node.value(list_name, kEmpty);
        out.any = node.value(kParam, kAll) == kAny;
        offer(path, "param", "all; any", false);
        out.entries.clear();
        orvel::split_list(out.entries, list);
        break;
    }
    case ConditionKind::job_expert:
    case ConditionKind::job_expert_any: {
        const bool any = kind == ConditionKind::job_expert_any;
        offer_catalogue_picker(path, any ? kJobNames : kJobName, CataloguePicker::job_names, manager_id);
        const std::string list = node.value(any ? kJobNames : kJobName, kEmpty);
        out.any = any || node.value(kParam, kAll) == kAny;
        if (!any)
            offer(path, "param", "all; any", false);
        out.entries.clear();
        orvel::split_list(out.entries, list);
        break;
    }
    case ConditionKind::unknown:
        break;
    }
}

// Counts the entries that hold; "any" needs one, anything else every one. An
// empty list never holds, and neither does one whose catalogue the scene
// lacks.
template <class Counts> bool enough_entries(const std::vector<std::string>& entries, bool any, Counts counts)
{
    std::size_t needed = any ? 1 : entries.size();
    for (const std::string& entry : entries) {
        const std::optional<bool> counted = counts(entry);
        if (!counted)
            return false;
        if (*counted && --needed == 0)
            return true;
    }
    return false;
}

bool condition_holds(ParsedCondition& condition, const std::string& base, const std::string& manager_id,
                     const orvel::properties::PropertyManager* manager, ActionScene* scene)
{
    logic::PropertyNode& node = condition_node(condition, manager_id, manager);
    const ConditionKind kind = condition.kind;
    ConditionParams& p = condition.params;
    // Kept parameters stand for reads that would change nothing and tell
    // nobody: none while a designer's registries record reads and offers.
    if (!condition.params_kept || condition.params_count != orvel::properties::property_change_count() ||
        orvel::properties::property_view_holder() || orvel::properties::value_selecters()) {
        read_params(kind, node, manager_id, p);
        condition.params_kept = true;
        condition.params_count = orvel::properties::property_change_count();
    }
    switch (kind) {
    case ConditionKind::random:
        return random_holds(p.number);
    case ConditionKind::have_mark:
        return scene->has_mark(p.text) == p.flag;
    case ConditionKind::enough_skill: {
        if (p.text.empty())
            return 0.0f >= p.number;
        const std::optional<float> have = scene->hero_skill(p.text);
        return have && *have >= p.number;
    }
    case ConditionKind::enough_money: {
        const std::optional<float> money = scene->hero_money();
        return money && *money >= p.number;
    }
    case ConditionKind::item_exist:
    case ConditionKind::furniture_exist:
    case ConditionKind::skill_course_learned:
        return enough_entries(p.entries, p.any, [&](const std::string& name) {
            return kind == ConditionKind::item_exist        ? scene->goods_recorded(p.text, name)
                   : kind == ConditionKind::furniture_exist ? scene->furniture_recorded(p.text, name)
                                                            : scene->skill_course_learned(p.text, name);
        });
    case ConditionKind::job_expert:
    case ConditionKind::job_expert_any:
        return enough_entries(p.entries, p.any, [&](const std::string& job) { return scene->job_expert(job); });
    case ConditionKind::item_in_inventory: {
        const std::optional<bool> contains = scene->inventory_contains(p.text);
        return contains && *contains == p.flag;
    }
    case ConditionKind::task_complete: {
        const std::optional<bool> completed = scene->task_completed(p.text);
        return completed && *completed == p.flag;
    }
    case ConditionKind::unknown:
        break;
    }
    // Unknown kinds never fail, as content has always relied on; a designer
    // hears of them.
    if (orvel::kiln::startup_config::design_mode.get()) {
        if (orvel::LogMessage m = conditions_log.message(); m.stream)
            *m.stream << "Unknown condition \"" << condition.piece << "\" at " << base << " is ignored" << std::endl;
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
            if (piece.kind != ConditionKind::unknown)
                return false;
            continue;
        }
        if (!condition_holds(piece, base, manager_id, manager, scene))
            return false;
    }
    return true;
}

} // namespace orvel::kiln_game::sun_vale
