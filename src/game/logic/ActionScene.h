#pragma once
// What the action and condition language needs of the first layer's scene,
// declared here so that the scene (built with the first layer) plugs in and
// tests use fakes: the session's action bus, the scene's delayed actions, its
// marks, and the hero, inventory, task list and catalogues that conditions
// read. A scene that lacks one of those objects answers std::nullopt, and a
// condition that needs it fails.

#include "game/gui/common/NamedProperties.h"

#include <optional>
#include <string>

namespace orvel::kiln_game::logic {
class ActionDispatcher;
}

namespace orvel::kiln_game::sun_vale {

class ActionScene
{
public:
    virtual ~ActionScene() = default;

    // The action bus of the session that runs the scene's game.
    virtual logic::ActionDispatcher& action_dispatcher() = 0;
    // Keeps the action to be sent as "custom_action" once `delay` seconds of
    // scene updates have passed (see DelayedActions).
    virtual void add_delayed_entry(float delay, const NamedProperties& action) = 0;

    // Marks set by "set_mark" and removed by "reset_mark".
    virtual bool has_mark(const std::string& name) const = 0;
    // The hero's money, and a skill's value (0 when the hero has none of it).
    virtual std::optional<float> hero_money() const = 0;
    virtual std::optional<float> hero_skill(const std::string& skill) const = 0;
    // Whether the inventory holds an item of that name.
    virtual std::optional<bool> inventory_contains(const std::string& item) const = 0;
    // The completed flag of the first current task of that name; false when
    // no current task has it.
    virtual std::optional<bool> task_completed(const std::string& task) const = 0;
    // Whether the goods / furniture catalogue records the item in the group
    // (the group exists and its set holds the name).
    virtual std::optional<bool> goods_recorded(const std::string& group, const std::string& item) const = 0;
    virtual std::optional<bool> furniture_recorded(const std::string& group, const std::string& item) const = 0;
    // Whether the course's recorded value has reached its "learn_units".
    virtual std::optional<bool> skill_course_learned(const std::string& group, const std::string& course) const = 0;
    // Whether the job exists and the hero's experience in it has reached its
    // expert threshold.
    virtual std::optional<bool> job_expert(const std::string& job) const = 0;
};

} // namespace orvel::kiln_game::sun_vale
