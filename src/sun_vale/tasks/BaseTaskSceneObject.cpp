/*
 * Keeps one task's progress and turns its parameters into behaviour. Activation reads the waiting
 * list and the two action lists and hooks the task to the scene's completion announcements.
 * is_active then answers from a cache: an announcement marks it stale, and the next question or
 * update fills it again by looking through the scene's current tasks. set_complete is the other
 * end of that path, since its dispatch is what waiting tasks hear. Without a dispatcher nothing is
 * announced or heard, and without a tasks object nothing is waited for.
 */
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/core/BaseScene.h"
#include "game/core/PacketActionRegistrator.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId task_complete_action("task_complete");

} // namespace

BaseTaskSceneObject::BaseTaskSceneObject() = default;

BaseTaskSceneObject::BaseTaskSceneObject(const std::string& task_set_name, const std::string& task_name)
    : task_set_name_(task_set_name), task_name_(task_name)
{
}

BaseTaskSceneObject::~BaseTaskSceneObject() = default;

// read takes the fields back in this order, so a new field belongs at the end, with a raised
// version and its own version check in read.
void BaseTaskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(version);
    SceneObject::write(stream);
    stream.write_string(task_set_name_);
    stream.write_string(task_name_);
    stream.write_bool(complete_);
    stream.write_bool(completion_handled_);
    stream.write_bool(active_);
    stream.write_bool(active_valid_);
}

void BaseTaskSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t stored = orvel::io::read_version(stream, "IO", version);
    SceneObject::read(stream);
    stream.read_string(task_set_name_);
    stream.read_string(task_name_);
    stream.read_bool(complete_);
    // A version 0 block ends here. The three remaining flags keep the values the object already
    // had, which for a new object means completion not handled and a stale cache.
    if (stored < 1)
        return;
    stream.read_bool(completion_handled_);
    stream.read_bool(active_);
    stream.read_bool(active_valid_);
}

void BaseTaskSceneObject::on_update(float /*seconds*/)
{
    check_ready();
    // Called for its side effect: the answer lands in the cache, so a later completion can tell a
    // waiting task from an active one.
    if (!active_valid_)
        is_active();
}

std::string BaseTaskSceneObject::scene_name() const
{
    const logic::BaseScene* owner = scene();
    return owner ? owner->name() : std::string();
}

std::string BaseTaskSceneObject::parameters_path() const
{
    return task_set_task_path(scene_name(), task_set_name_, task_name_);
}

Scene* BaseTaskSceneObject::task_scene() const
{
    return dynamic_cast<Scene*>(scene());
}

boost::shared_ptr<logic::PacketActionRegistrator> BaseTaskSceneObject::make_registrator() const
{
    logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this);
    if (!dispatcher)
        return {};
    return boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
}

void BaseTaskSceneObject::offer_picker(const std::string& key, CataloguePicker kind) const
{
    offer_catalogue_picker(parameters_path(), key, kind, scene_name());
}

void BaseTaskSceneObject::activate()
{
    SceneObject::activate();
    const std::string manager = scene_name();
    const std::string path = parameters_path();
    holder_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path, manager);
    holder_->value("active_after", std::string(),
                   orvel::properties::make_property_value_updater<const std::string&>(
                       [this](const std::string& text) { active_after_ = split_name_set(text); }));
    holder_->value("group_name", std::string(), orvel::properties::make_value_updater(&group_name_));

    struct List
    {
        const char* suffix;
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder>& holder;
        ActionVector& actions;
    };
    for (List list : {List{"/on_complete", on_complete_holder_, on_complete_actions_},
                      List{"/on_activate", on_activate_holder_, on_activate_actions_}}) {
        const std::string list_path = path + list.suffix;
        list.holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(list_path, manager);
        // list is a copy made for this pass, but its references lead to the members, so the
        // address taken here stays good after the loop.
        ActionVector* target = &list.actions;
        list.holder->value("actions", std::string(),
                           orvel::properties::make_property_value_updater<const std::string&>(
                               [target, list_path, manager](const std::string& text) {
                                   read_action_list(text, list_path, manager, *target);
                               }));
    }

    registrator_ = make_registrator();
    if (registrator_)
        registrator_->register_action(task_complete_action,
                                      [this](const logic::BaseAction& action) { on_task_completed(action); });
}

void BaseTaskSceneObject::deactivate()
{
    SceneObject::deactivate();
    registrator_.reset();
    on_activate_holder_.reset();
    on_complete_holder_.reset();
    holder_.reset();
}

bool BaseTaskSceneObject::is_active() const
{
    if (active_valid_)
        return active_;
    // The answer starts as true and is marked valid before the search, so an empty list or a scene
    // without a tasks object leaves the task active. Only an unfinished current task can hold it
    // back: with active_after {a, b}, a complete and b still open, the loop sets false. A name
    // that no current task carries blocks nothing.
    active_ = true;
    active_valid_ = true;
    if (active_after_.empty())
        return true;
    const Scene* town = task_scene();
    const auto* tasks = town ? dynamic_cast<const CurrentTasks*>(town->tasks.get()) : nullptr;
    if (!tasks)
        return active_;
    for (const boost::shared_ptr<BaseTaskSceneObject>& task : tasks->current_tasks()) {
        if (!task || task->is_complete())
            continue;
        if (active_after_.count(task->task_name())) {
            active_ = false;
            break;
        }
    }
    return active_;
}

void BaseTaskSceneObject::on_task_completed(const logic::BaseAction& action)
{
    if (!(action.id == task_complete_action))
        return;
    // The stale mark comes first, so is_active below searches again instead of returning the old
    // answer. active_ still holds that old answer: true means the task was not waiting, so its
    // activation actions are not run.
    active_valid_ = false;
    if (active_)
        return;
    if (is_active() && !on_activate_actions_.empty())
        run_actions(on_activate_actions_);
}

void BaseTaskSceneObject::set_complete(bool value)
{
    if (value == complete_)
        return;
    // Set before the announcement, because waiting tasks search the current tasks during the
    // dispatch and must find this one complete.
    complete_ = value;
    if (!value || completion_handled_)
        return;
    // Marked before dispatching, so a nested set_complete, or a later one after reopen, cannot
    // announce twice.
    completion_handled_ = true;
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(NameAction(task_complete_action, task_name_));
    if (!on_complete_actions_.empty())
        run_actions(on_complete_actions_);
}

void BaseTaskSceneObject::run_actions(const ActionVector& actions)
{
    auto* action_scene = dynamic_cast<ActionScene*>(scene());
    if (!action_scene || !find_object_dispatcher(*this))
        return;
    // A copy: an action may reactivate the task, which reads its lists anew.
    const ActionVector running = actions;
    dispatch_custom_actions(running, action_scene);
}

} // namespace orvel::kiln_game::sun_vale
