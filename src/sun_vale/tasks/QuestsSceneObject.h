#pragma once
// The quests of a scene: errands that characters in the town's buildings
// offer on top of the task sets, read from "root/scenes/<scene>/quests"
// ("quests_count", at most 50, as "quests/quest_<n>"; "characters" as
// "characters/<name>"). A quest becomes available once every task set of
// its "activate_after_task" is finished (checked at each
// "task_set_complete"), runs its actions when activated (normally its
// dialog, whose answers activate the quest's task sets) and is completed
// by the custom action "set_quest_complete"; a completed quest never
// becomes available again through the task sets. "activate_character"
// shows or hides a free-standing character. The available quests are the
// ones in progress whose buildings the task icons mark (QuestMarkers) while
// no task set runs. The first layer's own scene makes no quests object; the
// second layer's does.
//
// Stored block: int32 version 0 and the scene object's block (both read
// without examining them), then the available and completed quests and the
// shown characters as string sets. The records and the task-set index come
// from the description at each activation. Main thread only.
#include "game/logic/ActionLanguage.h"
#include "sun_vale/hero/HeroLookups.h"
#include "sun_vale/scene/SceneObject.h"
#include "sun_vale/tasks/QuestMarkers.h"
#include "sun_vale/tasks/QuestResultKind.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
struct BaseAction;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class QuestsSceneObject : public SceneObject, public QuestControl, public QuestMarkers
{
public:
    static constexpr int max_quests = 50;

    struct QuestData
    {
        std::set<std::string> activate_after_task;
        std::string building;
        std::string character;
        std::string interior;
        ActionVector actions;
        std::array<float, quest_result_kind_count> result_time{};
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder;
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> actions_holder;
    };
    struct CharacterData
    {
        std::string building;
        std::string character;
        ActionVector actions;
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder;
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> actions_holder;
    };

    QuestsSceneObject();
    ~QuestsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    // The only available quest becomes the key (completed ones stay).
    void set_active_quest(const std::string& quest);
    void start_only_quest(const std::string& quest) override { set_active_quest(quest); }
    std::string quest_of_task_set(const std::string& task_set) const;
    // The quest the current, unfinished task set belongs to; empty if none.
    std::string current_quest_name() const;
    boost::shared_ptr<QuestData> current_quest() const;
    bool quest_building(const std::string& quest, std::string& out) const;
    bool quest_character(const std::string& quest, std::string& out) const;
    bool quest_interior(const std::string& quest, std::string& out) const;
    void perform_quest_actions(const std::string& quest);
    bool character_building(const std::string& name, std::string& out) const;
    bool character_subject(const std::string& name, std::string& out) const;
    void perform_character_actions(const std::string& name);
    int character_subject_count() const;
    // The distinct looks of the characters in byte order, at most `max`.
    void character_subjects(std::string* out, std::size_t max) const;
    void set_character_active(const std::string& name, bool active);
    // QuestMarkers: the available quests, each with its record's building and
    // character (a quest without a record is left out).
    std::vector<Marker> quests_in_progress() const override;
    // The "name" of the quest's first "show_dialog" action with one.
    std::string dialog_of_quest(const std::string& quest) const;

    void on_action(const logic::BaseAction& action);
    void read_quests(int count);
    void read_characters(const std::string& text);
    void rebuild_task_set_quests();

    const std::map<std::string, boost::shared_ptr<QuestData>>& quests() const { return quests_; }
    const std::map<std::string, boost::shared_ptr<CharacterData>>& characters() const { return characters_; }
    const std::map<std::string, std::string>& task_set_quests() const { return task_set_quests_; }

    // Read and changed directly by the game's screens.
    std::set<std::string> active_quests;
    std::set<std::string> completed_quests;
    std::set<std::string> active_characters;

private:
    std::string quests_path() const;
    std::string manager() const;
    void seed_design_actions(const std::string& actions_path, const std::string& dialog) const;

    std::map<std::string, boost::shared_ptr<QuestData>> quests_;
    std::map<std::string, boost::shared_ptr<CharacterData>> characters_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::map<std::string, std::string> task_set_quests_;
};

} // namespace orvel::kiln_game::sun_vale
