#pragma once
// The base of every task kind: one goal of a task set. A task knows its set
// and its own name (a kind word, optionally numbered), waits while a current
// task named in its "active_after" list is unfinished, and completes once:
// the first time its goal holds it announces "task_complete" with its name
// to the whole scene and then runs its "on_complete" actions. A waiting task
// that turns active at another task's completion runs its "on_activate"
// actions, inside that completion and before the completing task's own
// actions. Parameters are read at every activation from
// "root/scenes/<scene>/tasks/<set>/tasks/<task>" in the scene's property
// manager; only the progress is saved.
//
// Stored block ("IO", version 1): the version, the scene object's block,
// the set name, the task name, complete, then (from 1) completion handled,
// active and active valid. A newer block throws IOVersionException before
// anything else is read. Kinds put their own version before this block and
// their own fields after it.
//
// Main thread only.
#include "game/logic/ActionLanguage.h"
#include "game/logic/CataloguePickers.h"
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <set>
#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
struct BaseAction;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class Scene;

class BaseTaskSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t version = 1;

    BaseTaskSceneObject();
    BaseTaskSceneObject(const std::string& task_set_name, const std::string& task_name);
    ~BaseTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    // The readiness step, then the active test while its cache is stale.
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    virtual std::wstring text() const = 0;
    virtual std::wstring short_text() const { return text(); }
    virtual std::wstring help_text() const { return std::wstring(); }
    virtual std::string target_building() const = 0;
    virtual std::string group_name() const { return group_name_; }
    virtual bool has_map_marker() const { return true; }
    virtual bool is_listed() const { return true; }
    virtual bool is_achievable() const { return true; }

    // Follows the value; the first change to true announces the completion
    // and runs the on-complete actions, later ones do neither.
    void set_complete(bool value);
    bool is_complete() const { return complete_; }
    // No unfinished current task is named in "active_after". Cached until the
    // next "task_complete" the task hears.
    bool is_active() const;
    void on_task_completed(const logic::BaseAction& action);

    const std::string& task_set_name() const { return task_set_name_; }
    const std::string& task_name() const { return task_name_; }
    bool completion_handled() const { return completion_handled_; }
    // The cache of is_active, as it stands.
    bool active_cached() const { return active_; }
    bool active_valid() const { return active_valid_; }
    const std::set<std::string>& active_after() const { return active_after_; }
    const ActionVector& on_complete_actions() const { return on_complete_actions_; }
    const ActionVector& on_activate_actions() const { return on_activate_actions_; }
    // The parameter node's path for the task in the scene.
    std::string parameters_path() const;

protected:
    // The parameter node while activated, else empty.
    const boost::shared_ptr<orvel::kiln::KilnPropertyHolder>& holder() const { return holder_; }
    // The first layer's scene that owns the task, or null.
    Scene* task_scene() const;
    // The name of the owning scene, empty outside a scene.
    std::string scene_name() const;
    // A registration group on the scene's action bus; empty outside a
    // running game.
    boost::shared_ptr<logic::PacketActionRegistrator> make_registrator() const;
    // Clears the completed flag without any announcement (the flag that the
    // completion was handled stays).
    void reopen() { complete_ = false; }
    // Registers the picker of the catalogue kind for a key of the task node,
    // when the property window's picker registry exists.
    void offer_picker(const std::string& key, CataloguePicker kind) const;

private:
    void run_actions(const ActionVector& actions);

    std::string task_set_name_;
    std::string task_name_;
    std::string group_name_;
    bool complete_ = false;
    mutable bool active_ = true;
    mutable bool active_valid_ = false;
    bool completion_handled_ = false;
    std::set<std::string> active_after_;
    ActionVector on_complete_actions_;
    ActionVector on_activate_actions_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> on_complete_holder_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> on_activate_holder_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace orvel::kiln_game::sun_vale
