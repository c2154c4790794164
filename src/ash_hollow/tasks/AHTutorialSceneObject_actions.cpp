// The tutorial's activation and its answers to the scene's actions.
#include "ash_hollow/tasks/AHTutorialSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/tasks/TutorialProfileObject.h"
#include "ash_hollow/tasks/TutorialView.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/core/User.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "game/logic/SceneLookups.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

// activate registers one shared handler for all of these, and on_action tells them apart by id. An
// entry added here needs a branch there, or it has no effect.
const LayerAction handled_actions[] = {LayerAction::custom_action,  LayerAction::job_maked,
                                       LayerAction::make_app_window, LayerAction::spell_learned,
                                       LayerAction::inventory_item_added, LayerAction::task_complete};

std::string parameter(const NamedProperties& record, const char* key)
{
    // Starts out empty, so the callers' tests for empty text also cover a key for which get_value
    // stores nothing.
    std::string value;
    record.get_value(key, value);
    return value;
}

} // namespace

void AHTutorialSceneObject::activate()
{
    sun_vale::SceneObject::activate();
    // The old registrator is released before a new one is made, so activating twice does not leave
    // two sets of handlers held by this object.
    registrations_.reset();
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this)) {
        registrations_ = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
        for (const LayerAction action : handled_actions)
            registrations_->register_action(action_id(action), handler);
    }
    set_up_control();
    const sun_vale::Scene* owner = town();
    // The profile hangs on the user, reached from the scene through its game and session. If a
    // link is missing or the user has no "tutorial" object, enabled_ keeps its value, which is
    // true by default.
    const logic::BaseGame* game = owner ? owner->owner() : nullptr;
    const logic::BaseGameSession* session = game ? game->owner() : nullptr;
    if (session && session->user())
        if (const auto profile =
                boost::dynamic_pointer_cast<TutorialProfileObject>(session->user()->object("tutorial")))
            enabled_ = profile->enabled();
}

void AHTutorialSceneObject::set_up_control()
{
    sun_vale::Scene* owner = town();
    if (!owner || !tutorial_view_maker())
        return;
    control_ = tutorial_view_maker()(*owner, sun_vale::object_game_resources(*this));
    if (!control_)
        return;
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(control_.get(), 2, 8));
    control_->hide();
    // This is how a hint ends when the player closes it: the overlay passes the name back and
    // complete_action records it. The handler captures this object.
    control_->set_close_handler([this](const std::string& name) { complete_action(name); });
}

void AHTutorialSceneObject::deactivate()
{
    sun_vale::SceneObject::deactivate();
    // Only the handlers go. The overlay and the current hint stay as they are.
    registrations_.reset();
}

void AHTutorialSceneObject::on_action(const logic::BaseAction& action)
{
    // Nothing is counted or noted while the tutorial is off, so jobs made in that time do not add
    // to jobs_done_.
    if (!running())
        return;
    if (action.id == action_id(LayerAction::custom_action)) {
        const auto& record = static_cast<const sun_vale::CustomAction&>(action).properties;
        on_custom_action(record.name, action);
    } else if (action.id == action_id(LayerAction::job_maked)) {
        // The increment sits behind the first test, so counting stops once the hint is complete.
        // The first job gives 1, the second gives 2 and asks for the hint, and a third gives 3 and
        // asks for nothing.
        if (!is_action_complete("job-maked") && ++jobs_done_ == 2)
            add_action("job-maked");
    } else if (action.id == action_id(LayerAction::make_app_window)) {
        if (!has_active_action())
            return;
        // The new window needs the spots built again.
        const std::string shown = current_action_;
        // add_action refuses while a hint is current, so it must be ended first. It was not
        // completed, so it is accepted again, and its "on_start" list runs a second time.
        deactivate_action();
        add_action(shown);
    } else if (action.id == action_id(LayerAction::spell_learned)) {
        // Only noted here; on_update makes the request on its next pass.
        spell_learned_pending_ = true;
    } else if (action.id == action_id(LayerAction::inventory_item_added)) {
        check_potions();
    } else if (action.id == action_id(LayerAction::task_complete)) {
        if (static_cast<const sun_vale::NameAction&>(action).name != "money")
            return;
        const sun_vale::Scene* owner = town();
        if (owner && owner->hero && owner->hero->job_name() == "herald")
            add_action("job-obtained-not-cityhall");
        // From here on on_update no longer looks for church and crypt jobs. The flag is saved, so
        // this outlasts a reload.
        if (owner && owner->tasks && owner->tasks->current_task_set() == "task0")
            watch_building_jobs_ = false;
    }
}

void AHTutorialSceneObject::on_custom_action(const std::string& name, const logic::BaseAction& action)
{
    const auto& record = static_cast<const sun_vale::CustomAction&>(action).properties;
    if (name == "activate_task_set") {
        const std::string set = parameter(record, "name");
        if (set == "task1") {
            add_action("task-list");
        } else if (set == "task2") {
            // The completeness test has to be made here as well: add_action would refuse a
            // finished hint, but by then the tasks screen would already have been asked to open.
            // The open request goes out before the hint starts.
            add_action("helper");
        } else if (set == "task5" && !is_action_complete("first-course-complete")) {
            auto open = boost::make_shared<NamedProperties>("open_screen");
            open->set_value("action_delay", -1.0f);
            open->set_value("name", std::string("tasks"));
            const sun_vale::ActionVector actions{open};
            sun_vale::dispatch_custom_actions(actions, town());
            add_action("first-course-complete");
        }
    } else if (name == "activate_tutorial") {
        const std::string wanted = parameter(record, "action_name");
        if (!wanted.empty())
            add_action(wanted);
    } else if (name == "set_tutorial_complete") {
        // Marks the hint as done without showing it. Its "on_complete" list does not run, and a
        // hint on display stays open.
        const std::string done = parameter(record, "action_name");
        if (!done.empty())
            completed_actions_.insert(done);
    }
}

} // namespace orvel::kiln_game::ash_hollow
