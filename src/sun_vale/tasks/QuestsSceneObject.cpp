/*
 * Runs the scene's quests from property records and three saved name sets: quests in progress,
 * completed quests and active characters. Activation subscribes to the action bus, then reads the
 * records. A finished task set opens the quests whose conditions are met, and custom actions
 * complete quests and switch characters. A quest's actions can show a dialog whose answers
 * activate a task set, so a map built from those dialogs tells which quest the current task set
 * belongs to. Records are rebuilt when their properties are read, while the sets hold bare names
 * and can outlive them.
 */
#include "sun_vale/tasks/QuestsSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/SelectBuildingPropertyValueSelecter.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/TaskTexts.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<QuestsSceneObject, 2>
    quests_scene_object_registration("class orvel::kiln_game::sun_vale::QuestsSceneObject");

const logic::ActionId quests_task_set_complete_action("task_set_complete");

// Names cut at every ";" and every blank, empty pieces dropped.
std::vector<std::string> quests_cut(const std::string& text)
{
    // For "go; stay" the ";" closes go, the blank meets an empty piece and adds nothing, and the
    // end of the text closes stay.
    std::vector<std::string> names;
    std::string current;
    for (const char c : text) {
        if (c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!current.empty())
                names.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        names.push_back(current);
    return names;
}

void quests_offer_building_picker(const std::string& path)
{
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(*registry, path, "building",
                                                    make_select_building_selecter());
}

} // namespace

QuestsSceneObject::QuestsSceneObject() = default;

QuestsSceneObject::~QuestsSceneObject() = default;

std::string QuestsSceneObject::manager() const
{
    return scene() ? scene()->name() : std::string();
}

std::string QuestsSceneObject::quests_path() const
{
    return "root/scenes/" + manager() + "/quests";
}

void QuestsSceneObject::write(orvel::io::OStream& stream) const
{
    // Only the three name sets are stored here; quest and character records come back from the
    // properties at activation. read must take the sets in this same order.
    stream.write_raw32(std::int32_t{0});
    SceneObject::write(stream);
    orvel::io::write_string_set(stream, active_quests);
    orvel::io::write_string_set(stream, completed_quests);
    orvel::io::write_string_set(stream, active_characters);
}

void QuestsSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    SceneObject::read(stream);
    orvel::io::read_string_set(stream, active_quests);
    orvel::io::read_string_set(stream, completed_quests);
    orvel::io::read_string_set(stream, active_characters);
}

void QuestsSceneObject::activate()
{
    SceneObject::activate();
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
        registrator_->register_action(quests_task_set_complete_action, handler);
        registrator_->register_action(logic::custom_action_action, handler);
    }
    holder_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(quests_path(), manager());
    holder_->int_value("quests_count", 0,
                       orvel::properties::make_property_value_updater<int>(
                           [this](const int& count) { read_quests(count); }));
    holder_->value("characters", std::string(),
                   orvel::properties::make_property_value_updater<const std::string&>(
                       [this](const std::string& text) { read_characters(text); }));
}

// The three name sets stay as they are, so progress carries over to the next activation.
void QuestsSceneObject::deactivate()
{
    SceneObject::deactivate();
    quests_.clear();
    holder_.reset();
    registrator_.reset();
}

// Offers a starting action list in design mode: the reads are made for their defaults, and the
// values returned are dropped. For quest_3 the defaults are the action show_dialog and the dialog
// name quest_3. A node that already has its own "actions" property is left alone.
void QuestsSceneObject::seed_design_actions(const std::string& actions_path, const std::string& dialog) const
{
    if (!orvel::kiln::startup_config::design_mode.get())
        return;
    orvel::kiln::KilnPropertyHolder actions(actions_path, manager());
    if (actions.properties() && actions.properties()->own_property("actions"))
        return;
    actions.value("actions", std::string("show_dialog"));
    orvel::kiln::KilnPropertyHolder show(actions_path + "/show_dialog", manager());
    show.value("name", dialog);
}

void QuestsSceneObject::read_quests(int count)
{
    // Only the upper end needs a cut: with a zero or negative count the loop below does not run
    // and no quests remain.
    count = std::min(count, max_quests);
    quests_.clear();
    using orvel::properties::make_property_value_updater;
    using orvel::properties::make_value_updater;
    for (int i = 1; i <= count; ++i) {
        const std::string key = "quest_" + std::to_string(i);
        auto quest = boost::make_shared<QuestData>();
        quests_[key] = quest;
        const std::string path = quests_path() + "/quests/" + key;
        quest->holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path, manager());
        // The updaters hold the record weakly because the record owns the holders they are given
        // to. A shared pointer there could keep both alive for ever, and a failed lock() skips a
        // record already dropped.
        const boost::weak_ptr<QuestData> weak = quest;
        quest->holder->value("activate_after_task", std::string(),
                             make_property_value_updater<const std::string&>([weak](const std::string& text) {
                                 if (const boost::shared_ptr<QuestData> record = weak.lock())
                                     record->activate_after_task = split_name_set(text);
                             }));
        // Plain field addresses are enough here, since the record that owns the field also owns
        // the holder.
        quest->holder->value("building", std::string(), make_value_updater(&quest->building));
        quest->holder->value("character", std::string(), make_value_updater(&quest->character));
        quest->holder->value("interior", std::string(), make_value_updater(&quest->interior));
        // Fills result_time in enum order: index 0 from "time_gold", 1 from "time_silver" and 2
        // from "time_bronze", with a default of 0.
        for (int kind = 0; kind < quest_result_kind_count; ++kind)
            quest->holder->float_value(
                "time_" + name_of(static_cast<QuestResultKind>(kind)), 0.0f,
                make_value_updater(&quest->result_time[static_cast<std::size_t>(kind)]));
        const std::string actions_path = path + "/actions";
        quest->actions_holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(actions_path, manager());
        seed_design_actions(actions_path, key);
        const std::string scene_manager = manager();
        quest->actions_holder->value("actions", std::string(),
                                     make_property_value_updater<const std::string&>(
                                         [weak, actions_path, scene_manager](const std::string& text) {
                                             if (const boost::shared_ptr<QuestData> record = weak.lock())
                                                 read_action_list(text, actions_path, scene_manager,
                                                                  record->actions);
                                         }));
        quests_offer_building_picker(path);
    }
    // In design mode the count can shrink under names already active: lowered from 5 to 4, it
    // makes an active quest_5 go here. Outside design mode such a name stays in the set, and
    // lookups in quests_ do not find it.
    if (orvel::kiln::startup_config::design_mode.get())
        std::erase_if(active_quests, [this](const std::string& key) { return quests_.count(key) == 0; });
    // Comes last because it searches the action lists filled in the loop.
    rebuild_task_set_quests();
}

void QuestsSceneObject::read_characters(const std::string& text)
{
    characters_.clear();
    using orvel::properties::make_property_value_updater;
    using orvel::properties::make_value_updater;
    // Records are built as in read_quests, with the same weak capture for the action list, but
    // they carry no grade times.
    for (const std::string& name : split_names(text)) {
        auto character = boost::make_shared<CharacterData>();
        characters_[name] = character;
        const std::string path = quests_path() + "/characters/" + name;
        character->holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path, manager());
        character->holder->value("building", std::string(), make_value_updater(&character->building));
        character->holder->value("character", std::string(), make_value_updater(&character->character));
        const std::string actions_path = path + "/actions";
        character->actions_holder =
            boost::make_shared<orvel::kiln::KilnPropertyHolder>(actions_path, manager());
        seed_design_actions(actions_path, name);
        const boost::weak_ptr<CharacterData> weak = character;
        const std::string scene_manager = manager();
        character->actions_holder->value(
            "actions", std::string(),
            make_property_value_updater<const std::string&>(
                [weak, actions_path, scene_manager](const std::string& text) {
                    if (const boost::shared_ptr<CharacterData> record = weak.lock())
                        read_action_list(text, actions_path, scene_manager, record->actions);
                }));
        quests_offer_building_picker(path);
    }
}

// Takes the first show_dialog action that has a name value; one without it is passed over and the
// search goes on. The result is empty when the quest is unknown or no such action exists.
std::string QuestsSceneObject::dialog_of_quest(const std::string& quest) const
{
    const auto found = quests_.find(quest);
    if (found == quests_.end())
        return {};
    for (const ActionRecord& action : found->second->actions) {
        std::string name;
        if (action && action->name == "show_dialog" && action->get_value("name", name))
            return name;
    }
    return {};
}

// Follows each quest's dialog through pages, spots and answers to the answers that activate a task
// set, and files the quest under that set's name. Say quest_2 shows dialog intro, and on page 1
// the spot door has the answer yes: its actions are read from "page_1/door/actions/yes" below the
// dialog. If they include activate_task_set with the name harvest, the map gains harvest with the
// value quest_2. These are one-time reads without updaters, so the map is as fresh as the last
// rebuild.
void QuestsSceneObject::rebuild_task_set_quests()
{
    task_set_quests_.clear();
    const std::string scene_manager = manager();
    for (const auto& [key, record] : quests_) {
        const std::string dialog = dialog_of_quest(key);
        if (dialog.empty())
            continue;
        const std::string dialog_path = "root/scenes/" + scene_manager + "/dialogs/" + dialog;
        orvel::kiln::KilnPropertyHolder dialog_node(dialog_path, scene_manager);
        const int pages = dialog_node.int_value("pages_count", 0);
        for (int n = 1; n <= pages; ++n) {
            const std::string page_path = dialog_path + "/page_" + std::to_string(n);
            orvel::kiln::KilnPropertyHolder page(page_path, scene_manager);
            for (const std::string& spot : quests_cut(page.value("spots", std::string()))) {
                const std::string spot_path = page_path + "/" + spot;
                orvel::kiln::KilnPropertyHolder spot_node(spot_path, scene_manager);
                for (const std::string& answer : quests_cut(spot_node.value("answers", std::string()))) {
                    const std::string actions_path = spot_path + "/actions/" + answer;
                    orvel::kiln::KilnPropertyHolder actions(actions_path, scene_manager);
                    const std::vector<std::string> names =
                        quests_cut(actions.value("actions", std::string()));
                    if (std::find(names.begin(), names.end(), "activate_task_set") == names.end())
                        continue;
                    orvel::kiln::KilnPropertyHolder activation(actions_path + "/activate_task_set",
                                                               scene_manager);
                    // When several quests lead to one task set, the quest visited last keeps it.
                    task_set_quests_[activation.value("name", std::string())] = key;
                }
            }
        }
    }
}

// Replaces the whole set: any other quest in progress is dropped without becoming completed, and
// the name is not checked against the records.
void QuestsSceneObject::set_active_quest(const std::string& quest)
{
    active_quests.clear();
    active_quests.insert(quest);
}

std::string QuestsSceneObject::quest_of_task_set(const std::string& task_set) const
{
    const auto found = task_set_quests_.find(task_set);
    return found == task_set_quests_.end() ? std::string() : found->second;
}

// Works backwards from the tasks object, from the current task set to its quest through the dialog
// map. A finished set gives no quest, even while it is still the current one.
std::string QuestsSceneObject::current_quest_name() const
{
    const auto* town = dynamic_cast<const Scene*>(scene());
    const TasksSceneObject* tasks = town ? town->tasks.get() : nullptr;
    if (!tasks)
        return {};
    const std::string set = tasks->current_task_set();
    if (set.empty() || tasks->is_task_set_finished(set))
        return {};
    return quest_of_task_set(set);
}

boost::shared_ptr<QuestsSceneObject::QuestData> QuestsSceneObject::current_quest() const
{
    const std::string name = current_quest_name();
    if (name.empty())
        return {};
    const auto found = quests_.find(name);
    return found == quests_.end() ? nullptr : found->second;
}

std::vector<QuestMarkers::Marker> QuestsSceneObject::quests_in_progress() const
{
    std::vector<Marker> markers;
    for (const std::string& quest : active_quests) {
        const auto found = quests_.find(quest);
        if (found != quests_.end())
            markers.push_back({quest, found->second->building, found->second->character});
    }
    return markers;
}

// The result tells whether the quest has a record. On false, out keeps its old value; on true it
// may still be empty, because the property defaults to an empty string. quest_character and
// quest_interior follow the same rule.
bool QuestsSceneObject::quest_building(const std::string& quest, std::string& out) const
{
    const auto found = quests_.find(quest);
    if (found == quests_.end())
        return false;
    out = found->second->building;
    return true;
}

bool QuestsSceneObject::quest_character(const std::string& quest, std::string& out) const
{
    const auto found = quests_.find(quest);
    if (found == quests_.end())
        return false;
    out = found->second->character;
    return true;
}

bool QuestsSceneObject::quest_interior(const std::string& quest, std::string& out) const
{
    const auto found = quests_.find(quest);
    if (found == quests_.end())
        return false;
    out = found->second->interior;
    return true;
}

void QuestsSceneObject::perform_quest_actions(const std::string& quest)
{
    const auto found = quests_.find(quest);
    auto* town = dynamic_cast<Scene*>(scene());
    if (found == quests_.end() || found->second->actions.empty() || !town)
        return;
    // A copy: an action may re-read the quests.
    const ActionVector actions = found->second->actions;
    dispatch_custom_actions(actions, town);
}

bool QuestsSceneObject::character_building(const std::string& name, std::string& out) const
{
    const auto found = characters_.find(name);
    if (found == characters_.end())
        return false;
    out = found->second->building;
    return true;
}

bool QuestsSceneObject::character_subject(const std::string& name, std::string& out) const
{
    const auto found = characters_.find(name);
    if (found == characters_.end())
        return false;
    out = found->second->character;
    return true;
}

void QuestsSceneObject::perform_character_actions(const std::string& name)
{
    const auto found = characters_.find(name);
    auto* town = dynamic_cast<Scene*>(scene());
    if (found == characters_.end() || found->second->actions.empty() || !town)
        return;
    // Copied because read_characters may drop the record while its actions run.
    const ActionVector actions = found->second->actions;
    dispatch_custom_actions(actions, town);
}

// Several characters may share one subject, so distinct values are counted: a, a and b give 2. An
// empty subject counts as a value too.
int QuestsSceneObject::character_subject_count() const
{
    std::set<std::string> looks;
    for (const auto& [name, record] : characters_)
        looks.insert(record->character);
    return static_cast<int>(looks.size());
}

// Writes the same distinct values in sorted order and stops at max. out needs room for the smaller
// of max and character_subject_count, and slots past the last value written are left untouched.
void QuestsSceneObject::character_subjects(std::string* out, std::size_t max) const
{
    std::set<std::string> looks;
    for (const auto& [name, record] : characters_)
        looks.insert(record->character);
    std::size_t i = 0;
    for (auto look = looks.begin(); look != looks.end() && i < max; ++look, ++i)
        out[i] = *look;
}

void QuestsSceneObject::set_character_active(const std::string& name, bool active)
{
    if (active)
        active_characters.insert(name);
    else
        active_characters.erase(name);
}

void QuestsSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id == quests_task_set_complete_action) {
        const auto* town = dynamic_cast<const Scene*>(scene());
        const TasksSceneObject* tasks = town ? town->tasks.get() : nullptr;
        if (!tasks)
            return;
        // Every quest neither active nor completed is tested, whichever set has just finished, and
        // opens once all the sets it names are finished: with {a, b} and only a done it stays
        // shut. An empty list passes at once, so a quest without conditions opens at the first
        // task set completion heard.
        for (const auto& [key, record] : quests_) {
            if (completed_quests.count(key) || active_quests.count(key))
                continue;
            const bool ready =
                std::all_of(record->activate_after_task.begin(), record->activate_after_task.end(),
                            [tasks](const std::string& set) { return tasks->is_task_set_finished(set); });
            if (ready)
                active_quests.insert(key);
        }
        return;
    }
    if (!(action.id == logic::custom_action_action))
        return;
    // The cast relies on the id test above: an action with this id is taken to be a CustomAction.
    const NamedProperties& properties = static_cast<const CustomAction&>(action).properties;
    std::string name;
    if (properties.name == "set_quest_complete") {
        if (properties.get_value("name", name) && !name.empty()) {
            // Membership in completed_quests is what stops the block above from opening the quest
            // again while its task sets still count as finished.
            active_quests.erase(name);
            completed_quests.insert(name);
        }
    } else if (properties.name == "activate_character") {
        // Both values must be present; a missing "activate" leaves the character as it was rather
        // than switching it off.
        bool activate = false;
        if (properties.get_value("name", name) && !name.empty() && properties.get_value("activate", activate))
            set_character_active(name, activate);
    }
}

} // namespace orvel::kiln_game::sun_vale
