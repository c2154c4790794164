#pragma once
// The task-race rivals on the town map: every rival of the opponents
// catalogue is imagined to work through the current task set at its own
// pace (OpponentPace), and when that sends it to another building a small
// head travels the subject ways there (OpponentSubjectRenderable). While a
// rival's trip is on screen nothing is decided for it. On day 0 of a scene
// with a tutorial the rivals move without pictures. Idle rivals go to a
// random open building after "min_idle_action_time".."max_idle_action_time"
// days ("root/scenes/<scene>/opponents", live while active). Randomness is
// the runtime's rand, which demo playback reproduces.
//
// When no route joins two buildings the answer is kept per rival (from and
// to point, the ways object and its revision, the blocked points), so an
// unreachable target costs one route search, not one per frame, until the
// ways or the blocked points change.
//
// Stored block: the SceneObject block, int32 version 0, int32 count, then
// per rival in name order its name and its record: int32 version 0,
// building, task set, uint32 tasks done, float moved at, float idle until.
// Trips, parameters and the kept route failures are not saved. Main thread
// only.
#include "sun_vale/map/OpponentPace.h"
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game::gui {
class SubjectPointsHolder;
}
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
}

namespace orvel::kiln_game::sun_vale {

class OpponentSubjectRenderable;
class Scene;
class TasksSceneObject;

class OpponentActionsVisualizerSceneObject : public SceneObject
{
public:
    using OpponentState = sun_vale::OpponentState;

    static constexpr std::int32_t io_version = 0;

    OpponentActionsVisualizerSceneObject();
    ~OpponentActionsVisualizerSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    // The game time in days: the day counter plus the used part of the
    // hero's day (1 - time units / maximum); the counter alone without a
    // hero or a maximum.
    static float game_time(const Scene& scene);
    // A random open building other than "dom" in the scene's order of
    // buildings (rand() modulo their number); empty when none is open.
    static std::string random_open_building(const Scene& scene);
    // The current tasks that exist and are complete.
    static std::uint32_t complete_task_count(const TasksSceneObject& tasks);

    // How many route searches were made since the object was made: a
    // rival whose target has no route asks again only after a change.
    std::uint64_t route_searches() const { return route_searches_; }

    std::map<std::string, OpponentState> states;
    std::map<std::string, boost::shared_ptr<OpponentSubjectRenderable>> renderables;
    float min_idle_action_time = 1.0f;
    float max_idle_action_time = 2.0f;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;

private:
    // The last route that was not found for a rival, and what it depended on.
    struct FailedRoute
    {
        std::string from;
        std::string to;
        boost::weak_ptr<gui::SubjectPointsHolder> ways;
        std::uint64_t revision = 0;
        std::set<std::string> blocked;
    };

    Scene* town() const;
    void decide(Scene& scene, const TasksSceneObject& tasks, const std::string& name);
    // Starts the rival's move to the target when both buildings and a route
    // exist.
    void move(Scene& scene, const std::string& name, OpponentState& state, const std::string& target,
              float now);
    bool known_failure(const std::string& name, const std::string& from, const std::string& to,
                       const boost::shared_ptr<gui::SubjectPointsHolder>& ways,
                       const std::set<std::string>& blocked) const;

    std::map<std::string, FailedRoute> failed_routes_;
    std::uint64_t route_searches_ = 0;
};

} // namespace orvel::kiln_game::sun_vale
