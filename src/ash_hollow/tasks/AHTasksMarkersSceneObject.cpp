/*
 * Tracks, by building name, which tasks wait at each building and whether the player has been
 * there, and hands this out as plain markers. on_update first prunes the map and then refills it
 * from the town's current tasks, while custom actions set visit flags in between. activate hooks
 * up the action handler, on_ready creates the renderable that finds this object again and draws
 * from markers(), and deactivate ends both. Tasks are held weakly, so the map does not keep a
 * finished one alive.
 */
#include "ash_hollow/tasks/AHTasksMarkersSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "ash_hollow/tasks/AHTasksMarkersRenderable.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/Object.h"
#include "orvel/OStream.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHTasksMarkersSceneObject, 3>
    tasks_markers_registration("class orvel::kiln_game::ash_hollow::AHTasksMarkersSceneObject");

bool same(const boost::weak_ptr<sun_vale::BaseTaskSceneObject>& a, const sun_vale::BaseTaskSceneObject* b)
{
    // Compares identity, not content. An expired reference locks to null and so cannot match a
    // live task.
    return a.lock().get() == b;
}

} // namespace

AHTasksMarkersSceneObject::AHTasksMarkersSceneObject() = default;

// The registration and the renderable belong to the original (its handler
// and its drawing point at it); the copy makes its own when activated.
AHTasksMarkersSceneObject::AHTasksMarkersSceneObject(const AHTasksMarkersSceneObject& other)
    : sun_vale::SceneObject(other), buildings_(other.buildings_)
{
}

AHTasksMarkersSceneObject::~AHTasksMarkersSceneObject() = default;

boost::shared_ptr<AHTasksMarkersSceneObject> AHTasksMarkersSceneObject::find(const logic::BaseScene* scene)
{
    return find_scene_object<AHTasksMarkersSceneObject>(scene);
}

void AHTasksMarkersSceneObject::activate()
{
    sun_vale::SceneObject::activate();
    // Dropped before the lookup, so a second activation does not hold two registrators and one
    // without a dispatcher keeps none from before.
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        registrator_->register_action(action_id(LayerAction::custom_action),
                                      [this](const logic::BaseAction& action) { on_custom_action(action); });
    }
}

void AHTasksMarkersSceneObject::on_custom_action(const logic::BaseAction& action)
{
    const NamedProperties& record = static_cast<const sun_vale::CustomAction&>(action).properties;
    std::string building;
    // This creates an entry if the building has none. Such an entry has no tasks, so the next
    // on_update erases it, flag included, before gathering; a visit lasts only where a task is
    // already tracked.
    if (record.name == "visit_building" && record.get_value("building_name", building))
        buildings_[building].visited = true;
}

void AHTasksMarkersSceneObject::on_ready()
{
    auto* town = dynamic_cast<sun_vale::Scene*>(scene());
    if (!town)
        return;
    // The renderable keeps a reference to the town, so it is made only once the scene is known to
    // be one.
    renderable_ = boost::make_shared<AHTasksMarkersRenderable>(*town);
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
        dispatcher->dispatch(AddRenderableEvent(renderable_, 0, 1));
}

void AHTasksMarkersSceneObject::deactivate()
{
    sun_vale::SceneObject::deactivate();
    registrator_.reset();
    if (renderable_) {
        // The dispatched event passed the pointer on, so others may still hold the renderable;
        // releasing ours alone would not end it.
        renderable_->die();
        renderable_.reset();
    }
}

void AHTasksMarkersSceneObject::on_update(float seconds)
{
    sun_vale::SceneObject::on_update(seconds);
    // No increment in the header: erasing invalidates the iterator, so each pass takes its next
    // position from erase or std::next.
    for (auto entry = buildings_.begin(); entry != buildings_.end();) {
        auto& tasks = entry->second.tasks;
        tasks.erase(std::remove_if(tasks.begin(), tasks.end(),
                                   [](const boost::weak_ptr<sun_vale::BaseTaskSceneObject>& task) {
                                       // Locked once, so the task cannot vanish between the two
                                       // tests.
                                       const auto alive = task.lock();
                                       return !alive || alive->is_complete();
                                   }),
                    tasks.end());
        // The visit flag goes with the entry. If a building's last task completes just as another
        // starts there, the gathering below makes a fresh, unvisited entry.
        entry = tasks.empty() ? buildings_.erase(entry) : std::next(entry);
    }
    const auto* town = dynamic_cast<const sun_vale::Scene*>(scene());
    if (!town || !town->tasks)
        return;
    for (const boost::shared_ptr<sun_vale::BaseTaskSceneObject>& task : town->tasks->current_tasks()) {
        // These conditions govern only joining the list. A held task that turns inactive stays
        // until it is complete or destroyed.
        if (!task || !task->is_active() || task->is_complete() || !task->has_map_marker())
            continue;
        auto& tasks = buildings_[task->target_building()].tasks;
        // The same tasks come by on every update; without this test a task current for three
        // updates would be held three times.
        if (std::none_of(tasks.begin(), tasks.end(), [&](const auto& held) { return same(held, task.get()); }))
            tasks.push_back(task);
    }
}

std::vector<AHTasksMarkersSceneObject::Marker> AHTasksMarkersSceneObject::markers() const
{
    std::vector<Marker> out;
    out.reserve(buildings_.size());
    for (const auto& [name, entry] : buildings_) {
        // Starts as not achievable, and one doable task is enough to change that. With two tasks,
        // the second doable, a visited building is drawn green; with neither doable it is drawn
        // red.
        Marker marker{name, false, entry.visited};
        for (const auto& reference : entry.tasks)
            if (const auto task = reference.lock(); task && task->is_achievable()) {
                marker.achievable = true;
                break;
            }
        out.push_back(marker);
    }
    return out;
}

void AHTasksMarkersSceneObject::write(orvel::io::OStream& stream) const
{
    // With no entries stored, a newly loaded object gathers its buildings again in on_update, with
    // their visit flags unset.
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
}

void AHTasksMarkersSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    std::int32_t reserved = 0;
    stream.read_raw32(reserved);
}

} // namespace orvel::kiln_game::ash_hollow
