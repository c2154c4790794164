#pragma once
// orvel::kiln_game::ash_hollow::AHTutorialSceneObject: the second layer's
// tutorial, a set of named hints shown once each the first time the player
// meets a part of the game. Other objects ask for an action by name
// (add_action); the tutorial also asks by itself each frame (the third
// quest, the church and crypt jobs, quests on offer, a learned spell, low
// morale or magic with a matching potion at hand) and on "job_maked",
// "task_complete", "inventory_item_added" and the custom actions
// "activate_task_set", "activate_tutorial" and "set_tutorial_complete".
// One action is on display at a time; a request meanwhile is dropped, not
// queued. An action runs the list "on_start" of
// "root/scenes/main/tutorial/actions/<name>" when shown and "on_complete"
// when the player ends it, and is never shown again. Nothing starts while
// "tutorial/@enabled" or the profile's "tutorial" object says no.
//
// Stored block ("IO", version 3): int32 version, int32 0, the done set; from
// 1 the "job_maked" count; from 2 the walk speed mark, the pending learned
// spell, a reserved byte and whether the hidden quest was seen; from 3
// whether the job buildings are watched. An older block leaves the later
// fields as they are; a newer one throws IOVersionException before anything
// else is read. Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <set>
#include <string>

namespace orvel::kiln {
class ScreenControl;
}
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
struct BaseAction;
} // namespace orvel::kiln_game::logic
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class TutorialView;

class AHTutorialSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 3;
    static constexpr float low_ratio = 0.4f;

    AHTutorialSceneObject();
    // Shares the overlay and the screen with the other; the copy registers
    // its own handlers when it is activated.
    AHTutorialSceneObject(const AHTutorialSceneObject& other);
    AHTutorialSceneObject& operator=(const AHTutorialSceneObject&) = delete;
    ~AHTutorialSceneObject() override;

    // The scene's tutorial, or null.
    static boost::shared_ptr<AHTutorialSceneObject> find(const logic::BaseScene* scene);

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    void add_action(const std::string& name);
    bool is_action_complete(const std::string& name) const { return completed_actions_.count(name) != 0; }
    bool has_active_action() const { return !current_action_.empty(); }
    // Ends the action on display without completing it.
    void deactivate_action();
    // The overlay's close handler: the player ended the action.
    void complete_action(const std::string& name);
    // The game screen's root control, for the heat-map tags; held weakly.
    void set_screen(const boost::shared_ptr<orvel::kiln::ScreenControl>& screen) { screen_ = screen; }
    boost::shared_ptr<orvel::kiln::ScreenControl> screen() const { return screen_.lock(); }

    void on_action(const logic::BaseAction& action);

    const std::string& current_action() const { return current_action_; }
    const std::set<std::string>& completed_actions() const { return completed_actions_; }
    std::int32_t jobs_done() const { return jobs_done_; }
    float walk_speed_mark() const { return walk_speed_mark_; }
    bool enabled() const { return enabled_; }
    bool spell_learned_pending() const { return spell_learned_pending_; }
    bool hidden_quest_seen() const { return hidden_quest_seen_; }
    bool watch_building_jobs() const { return watch_building_jobs_; }
    const boost::shared_ptr<TutorialView>& control() const { return control_; }

private:
    sun_vale::Scene* town() const;
    bool running() const;
    void start(const std::string& name);
    void run_list(const std::string& name, const char* list);
    void tag_screen(const std::string& group, const std::string& location);
    void check_building_job();
    void check_potions();
    void on_custom_action(const std::string& name, const logic::BaseAction& action);
    void set_up_control();

    boost::shared_ptr<TutorialView> control_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrations_;
    boost::weak_ptr<orvel::kiln::ScreenControl> screen_;
    std::string current_action_;
    std::set<std::string> completed_actions_;
    std::int32_t jobs_done_ = 0;
    float walk_speed_mark_ = 0.0f;
    bool enabled_ = true;
    bool spell_learned_pending_ = false;
    bool reserved_ = false;
    bool hidden_quest_seen_ = false;
    bool watch_building_jobs_ = true;
};

} // namespace orvel::kiln_game::ash_hollow
