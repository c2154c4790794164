/*
 * Moves the task-race rivals between buildings, one decision per rival and update. An update
 * gathers the facts of the current task set, lets the pace rules pick a task or an idle move,
 * turns that into a target building and looks for a route. A found route changes the rival's saved
 * state at once and, as a rule, puts a trip on screen. The entry in renderables then holds back
 * further decisions until the trip is dead and erased. Activation has to come first, since it
 * loads the idle time range that later moves draw from.
 */
#include "sun_vale/map/OpponentActionsVisualizerSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/Dispatchers.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/ways/CreateSubjectWay.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/gui/ways/SubjectWay.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/map/OpponentSubjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "win/debug.h"

#include <boost/make_shared.hpp>

#include <vector>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<OpponentActionsVisualizerSceneObject, 2>
    opponent_actions_visualizer_registration(
        "class orvel::kiln_game::sun_vale::OpponentActionsVisualizerSceneObject");

// The hero's home is never an idle rival's destination.
constexpr const char* visualizer_home_building = "dom";
constexpr std::int32_t visualizer_trip_deep_level = 999;
// Name, record version, two texts and three numbers.
constexpr std::int32_t visualizer_min_entry_bytes = 4 + 4 + 4 + 4 + 12;

// Field order and widths must match read_opponent_state exactly: the stream holds no field names,
// so a change on one side shifts everything read after it.
void write_opponent_state(orvel::io::OStream& stream, const OpponentState& state)
{
    stream.write_raw32(std::int32_t{0});
    stream.write_string(state.building);
    stream.write_string(state.task_set);
    stream.write_raw32(state.tasks_done);
    stream.write_float(state.moved_at);
    stream.write_float(state.idle_until);
}

void read_opponent_state(orvel::io::IStream& stream, OpponentState& state)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    stream.read_string(state.building);
    stream.read_string(state.task_set);
    stream.read_raw32(state.tasks_done);
    stream.read_float(state.moved_at);
    stream.read_float(state.idle_until);
}

} // namespace

OpponentActionsVisualizerSceneObject::OpponentActionsVisualizerSceneObject() = default;

// Trips are also handed to the dispatcher, so releasing the map's pointers need not end them;
// die() tells them to stop.
OpponentActionsVisualizerSceneObject::~OpponentActionsVisualizerSceneObject()
{
    for (auto& entry : renderables) {
        if (entry.second)
            entry.second->die();
    }
}

void OpponentActionsVisualizerSceneObject::write(orvel::io::OStream& stream) const
{
    SceneObject::write(stream);
    stream.write_raw32(io_version);
    stream.write_raw32(static_cast<std::int32_t>(states.size()));
    for (const auto& [name, state] : states) {
        stream.write_string(name);
        write_opponent_state(stream, state);
    }
}

void OpponentActionsVisualizerSceneObject::read(orvel::io::IStream& stream)
{
    // Cleared before anything is read, so a failed load cannot mix rivals of the earlier game with
    // the loaded ones.
    states.clear();
    SceneObject::read(stream);
    std::int32_t version = 0;
    stream.read_raw32(version);
    // An entry takes at least 28 bytes even with empty texts, so 280 bytes left can hold at most
    // 10 rivals.
    const std::int32_t count = read_bounded_count(stream, visualizer_min_entry_bytes);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string name;
        OpponentState state;
        stream.read_string(name);
        read_opponent_state(stream, state);
        // Tested after the whole record, so a rival cut off halfway is dropped while the complete
        // ones before it stay.
        if (!stream.good())
            break;
        states[name] = state;
    }
}

// Null when there is no scene or it is of another type; callers have to check.
Scene* OpponentActionsVisualizerSceneObject::town() const
{
    return dynamic_cast<Scene*>(scene());
}

void OpponentActionsVisualizerSceneObject::activate()
{
    SceneObject::activate();
    const Scene* owner = town();
    const std::string scene_name = owner ? owner->name() : std::string();
    holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(opponents_path(scene_name), scene_name);
    bind_float(*holder, "min_idle_action_time", min_idle_action_time);
    bind_float(*holder, "max_idle_action_time", max_idle_action_time);
    registrator = boost::make_shared<logic::PacketActionRegistrator>(logic::object_dispatcher(*this));
}

// Ends the trips on screen but keeps states, so the rivals are still in their buildings after the
// next activation.
void OpponentActionsVisualizerSceneObject::deactivate()
{
    SceneObject::deactivate();
    for (auto& entry : renderables) {
        if (entry.second)
            entry.second->die();
    }
    renderables.clear();
    holder.reset();
    registrator.reset();
}

float OpponentActionsVisualizerSceneObject::game_time(const Scene& scene)
{
    float now = static_cast<float>(static_cast<std::uint32_t>(scene.days));
    // On day 3 a hero with all units left gives 3 and one with none left gives 4, which is also
    // the start of day 4, so time does not jump back when the day changes. The maximum is tested
    // first to avoid a division by zero.
    if (scene.hero && scene.hero->params.max_time_units != 0)
        now += 1.0f - scene.hero->params.time_units / scene.hero->params.max_time_units;
    return now;
}

std::string OpponentActionsVisualizerSceneObject::random_open_building(const Scene& scene)
{
    // Points into scene.building_names, which must not change before the chosen name is copied
    // out.
    std::vector<const std::string*> open;
    for (const std::string& name : scene.building_names) {
        if (name == visualizer_home_building)
            continue;
        const boost::shared_ptr<BuildingSceneObject> building = scene.find_building(name).lock();
        if (building && building->is_enabled())
            open.push_back(&name);
    }
    // Has to come before the modulo, which would divide by zero; no random number is drawn in this
    // case.
    if (open.empty())
        return {};
    // With 5 open buildings, a drawn 17 gives index 2, the third open one.
    return *open[static_cast<std::size_t>(platform::rand()) % open.size()];
}

std::uint32_t OpponentActionsVisualizerSceneObject::complete_task_count(const TasksSceneObject& tasks)
{
    std::uint32_t count = 0;
    // Null entries are skipped here but still count in the list's size, so one of them keeps the
    // set from counting as all done.
    for (const auto& task : tasks.current_tasks()) {
        if (task && task->is_complete())
            ++count;
    }
    return count;
}

void OpponentActionsVisualizerSceneObject::on_update(float /*seconds*/)
{
    orvel::ProfileScope profile("OpponentActionsVisualizerSceneObject::on_update");
    check_ready();
    Scene* owner = town();
    if (!owner || !owner->tasks || !owner->opponents)
        return;
    const TasksSceneObject& tasks = *owner->tasks;
    if (tasks.current_tasks().empty())
        return;
    // A copy: a rival's trip may change nothing of the list, but the list
    // is the catalogue's and the loop must not depend on that.
    const std::vector<std::string> names = owner->opponents->opponent_names;
    for (const std::string& name : names) {
        if (renderables.count(name))
            continue;
        decide(*owner, tasks, name);
    }
    // Erased after the loop, so a rival whose trip has died is passed over once more and decided
    // on in the next update.
    std::erase_if(renderables, [](const auto& entry) { return !entry.second || entry.second->is_dead(); });
}

// Expects scene.opponents to be set, which on_update has checked. Creates the rival's record on
// first sight, gathers the facts, and calls move only when the target differs from the rival's
// present building.
void OpponentActionsVisualizerSceneObject::decide(Scene& scene, const TasksSceneObject& tasks,
                                                  const std::string& name)
{
    const std::string set = tasks.current_task_set();
    const float now = game_time(scene);
    auto found = states.find(name);
    if (found == states.end()) {
        OpponentState fresh;
        fresh.building = random_open_building(scene);
        fresh.task_set = set;
        fresh.moved_at = now;
        // With the default range of 1 to 2 days, a rival first seen at 3.5 stays idle until some
        // time between 4.5 and 5.5.
        fresh.idle_until = now + orvel::kiln::random_float(min_idle_action_time, max_idle_action_time);
        found = states.emplace(name, fresh).first;
    }
    OpponentState& state = found->second;
    // tasks_done counts within one set. A 5 left from the old set would hide the rival's own pace
    // in the new one until it had reached a sixth task.
    if (state.task_set != set) {
        state.task_set = set;
        state.tasks_done = 0;
    }

    const CurrentTasks::TaskList& list = tasks.current_tasks();
    OpponentPaceFacts facts;
    facts.task_count = static_cast<std::uint32_t>(list.size());
    facts.complete_count = complete_task_count(tasks);
    facts.progress = facts.task_count
                         ? static_cast<float>(facts.complete_count) / static_cast<float>(facts.task_count)
                         : 1.0f;
    facts.now = now;
    facts.elapsed = now - tasks.current_start_day();
    facts.rank = scene.opponents->rank(set, name);
    facts.duration = tasks.opponent_days_for_rank(facts.rank);

    // This may raise state.tasks_done before a move is tried, so the task counts for the rival
    // even when no trip follows.
    const OpponentPaceDecision decision = decide_opponent_pace(state, facts);
    std::string target;
    switch (decision.kind) {
    case OpponentPaceDecision::Kind::task:
        if (decision.task) {
            // The index is in range: the pace rules give one only below task_count, which is the
            // size of this same list.
            const boost::shared_ptr<BaseTaskSceneObject>& task = list[*decision.task];
            if (task && task->target_building() != state.building)
                target = task->target_building();
        }
        break;
    case OpponentPaceDecision::Kind::idle:
        // The draw may give the building the rival is already in. Then nothing moves, idle_until
        // stays in the past, and a later update draws again.
        target = random_open_building(scene);
        break;
    case OpponentPaceDecision::Kind::none:
        break;
    }
    // An empty target also gets here when the rival has a building; move turns it away.
    if (target != state.building)
        move(scene, name, state, target, now);
}

bool OpponentActionsVisualizerSceneObject::known_failure(const std::string& name, const std::string& from,
                                                         const std::string& to,
                                                         const boost::shared_ptr<gui::SubjectPointsHolder>& ways,
                                                         const std::set<std::string>& blocked) const
{
    const auto found = failed_routes_.find(name);
    if (found == failed_routes_.end())
        return false;
    const FailedRoute& failed = found->second;
    // The weak pointer does not keep old ways alive, and once they are gone it matches no present
    // object. The test of ways stops two null pointers from matching and guards the revision call.
    return failed.from == from && failed.to == to && failed.ways.lock() == ways && ways &&
           failed.revision == ways->revision() && failed.blocked == blocked;
}

void OpponentActionsVisualizerSceneObject::move(Scene& scene, const std::string& name, OpponentState& state,
                                                const std::string& target, float now)
{
    if (state.building.empty() || target.empty())
        return;
    const boost::shared_ptr<BuildingSceneObject> from = scene.find_building(state.building).lock();
    const boost::shared_ptr<BuildingSceneObject> to = scene.find_building(target).lock();
    if (!from || !to)
        return;
    const boost::shared_ptr<gui::SubjectPointsHolder>& ways = scene.current_ways();
    const std::set<std::string>& blocked = scene.task_characters;
    if (known_failure(name, from->subject_point, to->subject_point, ways, blocked))
        return;
    ++route_searches_;
    const boost::shared_ptr<gui::SubjectWay> route =
        gui::create_subject_way(ways, from->subject_point, to->subject_point, &blocked);
    // The rival's building and times stay unchanged on failure, so an idle rival may draw a
    // different target in the next update.
    if (!route) {
        FailedRoute& failed = failed_routes_[name];
        failed.from = from->subject_point;
        failed.to = to->subject_point;
        failed.ways = ways;
        failed.revision = ways ? ways->revision() : 0;
        failed.blocked = blocked;
        return;
    }
    failed_routes_.erase(name);

    if (scene.days > 0 || !scene.tutorial) {
        // Shared by renderables, which blocks new decisions for this rival, and by the event that
        // puts the trip on screen.
        auto trip = boost::make_shared<OpponentSubjectRenderable>(scene, route, name);
        trip->set_deep_level(visualizer_trip_deep_level);
        renderables[name] = trip;
        logic::object_dispatcher(*this).dispatch(AddRenderableEvent(trip, 0, 0));
    }
    // Set when the trip starts, not when it arrives, so a game saved during the trip loads with
    // the rival at its destination.
    state.building = target;
    state.moved_at = now;
    state.idle_until = now + orvel::kiln::random_float(min_idle_action_time, max_idle_action_time);
}

} // namespace orvel::kiln_game::sun_vale
