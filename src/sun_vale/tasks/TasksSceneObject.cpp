/*
 * Runs task sets from activation to completion. activate_task_set records the set in activations_,
 * and its property list is turned into task objects owned by the scene, with only weak pointers
 * kept here. on_update then runs the start actions when nothing is in the way, tests the tasks for
 * completion and starts the winner stage; when that ends, finish_set stores the trophy and runs
 * the on-complete actions, which may activate another set. Incoming cheats only set flags that the
 * next on_update acts on, and state passes from one update to the next through such flags.
 */
#include "sun_vale/tasks/TasksSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/LogicActions.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/Game.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/GameScreenActions.h"
#include "orvel/LogChannel.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/TaskWindows.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/kinds/HaveFunTaskSceneObject.h"
#include "sun_vale/tasks/kinds/TalkToSubjectTaskSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskFactory.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<TasksSceneObject, 2>
    tasks_scene_object_registration("class orvel::kiln_game::sun_vale::TasksSceneObject");

orvel::LogChannel tasks_object_log("SunVale.Tasks", orvel::LogChannel::info, 0);

const logic::ActionId tasks_cheat_action("cheat_tasks_complete");
const logic::ActionId tasks_subject_talked_action("subject_talked");
const logic::ActionId tasks_opponents_first_action("opponents_pre_term_complete");
const logic::ActionId tasks_set_complete_action("task_set_complete");

} // namespace

TasksSceneObject::TasksSceneObject()
    : arrive_controller_(layer_control_makers().make_move_controls(
          "root/common/arrive_controllers/interface_screens", "common_property_manager_id"))
{
}

TasksSceneObject::~TasksSceneObject() = default;

// Null while the object is in no scene or in one of another class, so callers test the result
// before use.
Scene* TasksSceneObject::town() const
{
    return dynamic_cast<Scene*>(scene());
}

// Falls back to 0 when no game is found, which also turns off the opponents' race, since that
// needs mode 1.
std::int32_t TasksSceneObject::game_mode() const
{
    const Scene* owner = town();
    const auto* game = owner ? dynamic_cast<const Game*>(owner->owner()) : nullptr;
    return game ? game->game_mode() : 0;
}

void TasksSceneObject::activate()
{
    SceneObject::activate();
    const std::string manager = scene() ? scene()->name() : std::string();
    tasks_holder_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(tasks_path(manager), manager);
    // Both vectors get their full size before the loop, because the updaters keep addresses of
    // single elements; resizing either one later would leave those addresses dangling.
    morale_bonus_.assign(5, 0.0f);
    score_bonus_.assign(5, 0u);
    using orvel::properties::make_value_updater;
    for (std::size_t n = 1; n <= 5; ++n) {
        const std::string index = std::to_string(n);
        // The defaults fall with the place: morale 1.0, 0.9, 0.8, 0.7, 0.6 and score 1000, 800,
        // 600, 400, 200 for n from 1 to 5.
        tasks_holder_->float_value("morale_bonus_" + index, 1.0f - 0.1f * static_cast<float>(n - 1),
                                   make_value_updater(&morale_bonus_[n - 1]));
        tasks_holder_->int_value("score_bonus_" + index, static_cast<int>(1000 - 200 * (n - 1)),
                                 make_value_updater(&score_bonus_[n - 1]));
    }
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        // The handler captures this object, so the registrator must not outlast its time in the
        // scene; deactivate drops it.
        const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
        registrator_->register_action(tasks_cheat_action, handler);
        registrator_->register_action(logic::custom_action_action, handler);
    }
    load_on_complete_actions();
    load_on_start_actions();
}

// The property holders were given updaters that write into this object's members or call its
// methods, so they are released here together with the screens and the action registration.
void TasksSceneObject::deactivate()
{
    SceneObject::deactivate();
    tasks_holder_.reset();
    if (icon_renderable_) {
        icon_renderable_->die();
        icon_renderable_.reset();
    }
    tasks_screen_.reset();
    task_progress_screen_.reset();
    winner_screen_.reset();
    final_screen_.reset();
    on_complete_holder_.reset();
    on_start_holder_.reset();
    set_tasks_holder_.reset();
    registrator_.reset();
}

// The last activation stays current after its set is finished, because activating an empty name
// adds no entry. finish_set and the loading of the on-complete actions depend on this.
std::string TasksSceneObject::current_task_set() const
{
    return activations_.empty() ? std::string() : activations_.back().name;
}

// A place of -1 means the run is not over; finish_set writes the real one. The whole history is
// searched, so a set that is being played again still counts as finished from its earlier run.
bool TasksSceneObject::is_task_set_finished(const std::string& name) const
{
    for (const TaskSetActivation& activation : activations_)
        if (activation.name == name && activation.place != -1)
            return true;
    return false;
}

float TasksSceneObject::current_start_day() const
{
    return activations_.empty() ? 0.0f : activations_.back().start_day;
}

// Ranks count from 1: rank 1 reads the first entry. Rank 0 and ranks beyond the list give 0
// instead of reading outside it.
float TasksSceneObject::opponent_days_for_rank(std::uint32_t rank) const
{
    if (rank == 0 || rank > opponent_days_.size())
        return 0.0f;
    return opponent_days_[rank - 1];
}

bool TasksSceneObject::presenting_result() const
{
    return static_cast<bool>(winner_screen_) || static_cast<bool>(trophy_room_) ||
           static_cast<bool>(final_screen_);
}

// The result is one member list refilled on each call, so a reference from an earlier call changes
// with the next. A task that is gone leaves an empty entry, which keeps positions in step with
// current_tasks_ but obliges callers to test for null.
const CurrentTasks::TaskList& TasksSceneObject::current_tasks() const
{
    current_list_.clear();
    for (const auto& task : current_tasks_)
        current_list_.push_back(task.lock());
    return current_list_;
}

void TasksSceneObject::remove_current_tasks()
{
    // Taken first: removing a task may run code that reads the list.
    const std::vector<boost::weak_ptr<BaseTaskSceneObject>> leaving = std::move(current_tasks_);
    current_tasks_.clear();
    // The locked pointer keeps the task alive while the scene lets go of it. A task already taken
    // out of its scene has no scene pointer and is passed over.
    for (const auto& entry : leaving)
        if (const boost::shared_ptr<BaseTaskSceneObject> task = entry.lock())
            if (task->scene())
                task->scene()->remove_object(task.get());
}

// Shared loader of the two action lists. The old list and holder go first, so with no current set
// or no scene the list ends up empty and keeps nothing of an earlier set.
void TasksSceneObject::load_actions(const std::string& node,
                                    boost::shared_ptr<orvel::kiln::KilnPropertyHolder>& holder,
                                    ActionVector& actions)
{
    actions.clear();
    holder.reset();
    const std::string set = current_task_set();
    if (set.empty() || !scene())
        return;
    const std::string manager = scene()->name();
    const std::string path = tasks_path(manager) + "/" + set + "/" + node;
    holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path, manager);
    ActionVector* target = &actions;
    holder->value("actions", std::string(),
                  orvel::properties::make_property_value_updater<const std::string&>(
                      [target, path, manager](const std::string& text) {
                          read_action_list(text, path, manager, *target);
                      }));
}

void TasksSceneObject::load_on_complete_actions()
{
    load_actions("on_complete", on_complete_holder_, on_complete_actions_);
}

void TasksSceneObject::load_on_start_actions()
{
    load_actions("on_start", on_start_holder_, on_start_actions_);
}

// An empty name only takes down the present tasks and resets the flags: no entry is added and the
// start actions are not armed. With a name, the entry is added before the task list is read, since
// on_tasks_list and load_actions both ask current_task_set for the name.
void TasksSceneObject::activate_task_set(const std::string& name)
{
    orvel::ProfileScope profile("TasksSceneObject::activate_task_set");
    set_finished_ = false;
    rewards_given_ = false;
    remove_current_tasks();
    Scene* owner = town();
    if (!name.empty() && owner) {
        // Only armed here. The start actions are loaded at the end of this method and run from
        // on_update once start_conditions_hold agrees.
        start_pending_ = true;
        TaskSetActivation activation;
        activation.name = name;
        float spent = 0;
        // The used part of the day becomes the fraction: on day 3 a hero with full time units
        // gives 3.0 and one with none left gives 4.0. The test on the maximum prevents a division
        // by zero.
        if (owner->hero && owner->hero->params.max_time_units > 0)
            spent = 1.0f - owner->hero->params.time_units / owner->hero->params.max_time_units;
        activation.start_day = static_cast<float>(owner->days) + spent;
        activations_.push_back(activation);

        const std::string manager = owner->name();
        const std::string path = tasks_path(manager) + "/" + name + "/tasks";
        auto* selecter = orvel::kiln::PropertyManagerSelecter::instance();
        auto* properties = selecter ? selecter->property_manager(manager) : nullptr;
        if (properties && !properties->find_properties(tasks_path(manager) + "/" + name) &&
            std::find(missing_sets_logged_.begin(), missing_sets_logged_.end(), name) ==
                missing_sets_logged_.end()) {
            // Such a set has no tasks and would never complete; say so once.
            missing_sets_logged_.push_back(name);
            if (orvel::LogMessage m = tasks_object_log.message(); m.stream)
                *m.stream << "The task set \"" << name << "\" is not described under \""
                          << tasks_path(manager) << "\"; it has no tasks and never completes" << std::endl;
        }
        set_tasks_holder_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path, manager);
        set_tasks_holder_->value("tasks", std::string(),
                                 orvel::properties::make_property_value_updater<const std::string&>(
                                     [this](const std::string& text) { on_tasks_list(text); }));
        // Must follow the creation of set_tasks_holder_, which it reads from without a test.
        read_opponent_days();
        if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
            orvel::properties::value_selecters_register(
                *registry, path, "tasks",
                orvel::properties::make_strings_selecter(task_kind_list(), false, true, true));
        run_one("task_set_activated", {{"name", name}});
    }
    // Done for an empty name as well: the last set is still current, so its lists are read again,
    // and finish_set takes its on-complete actions from that reload.
    load_on_complete_actions();
    load_on_start_actions();
}

void TasksSceneObject::read_opponent_days()
{
    // Sized before the updaters below take the addresses of its elements, as with the bonus
    // vectors in activate.
    opponent_days_.assign(4, 0.0f);
    const bool hardcore = game_mode() == 1;
    const bool design = orvel::kiln::startup_config::design_mode.get();
    float days = 1.0f;
    for (std::size_t n = 1; n <= 4; ++n) {
        // The default grows by a rising factor: 1.0, then 1.0 * 1.2 = 1.2, 1.2 * 1.4 = 1.68 and
        // 1.68 * 1.6 = 2.688.
        days *= 1.0f + static_cast<float>(n - 1) / 5.0f;
        std::string key = "opponent_days_" + std::to_string(n);
        if (hardcore) {
            // In design mode the hardcore default is half of the normal value. It replaces the
            // running figure, so the next default grows from the halved one: with no values set,
            // 1.0 becomes 0.5, then 0.5 * 1.2 = 0.6 becomes 0.3.
            if (design)
                days = 0.5f * set_tasks_holder_->float_value(key, days);
            key = "hardcore_" + key;
        }
        set_tasks_holder_->float_value(key, days,
                                       orvel::properties::make_value_updater(&opponent_days_[n - 1]));
    }
}

// Replaces the whole set of tasks, so the old ones leave the scene before the new ones are made.
// Empty and unknown names are skipped without stopping the rest of the list.
void TasksSceneObject::on_tasks_list(const std::string& text)
{
    remove_current_tasks();
    Scene* owner = town();
    if (!owner)
        return;
    const std::string set = current_task_set();
    for (const std::string& name : split_names(text)) {
        if (name.empty())
            continue;
        const boost::shared_ptr<BaseTaskSceneObject> task = create_task(name, set);
        if (!task)
            continue;
        // The scene must take the task before the local pointer ends, because current_tasks_ holds
        // weak pointers and can't keep it alive.
        owner->add_object(task);
        current_tasks_.push_back(task);
    }
    // Tasks already satisfied complete at once.
    const std::vector<boost::weak_ptr<BaseTaskSceneObject>> made = current_tasks_;
    // Goes through a copy, since a task that completes during its update may lead to code that
    // changes current_tasks_.
    for (const auto& entry : made)
        if (const boost::shared_ptr<BaseTaskSceneObject> task = entry.lock())
            task->on_update(0.0f);
}

// Wraps a single record in a list so that built-in announcements take the same dispatch route as
// the actions read from properties. Without a Scene nothing is sent.
void TasksSceneObject::run_one(const std::string& kind,
                               const std::vector<std::pair<std::string, std::string>>& values)
{
    Scene* owner = town();
    if (!owner)
        return;
    auto record = boost::make_shared<NamedProperties>(kind);
    for (const auto& [key, value] : values)
        record->set_value(key, value);
    record->set_value("action_delay", -1.0f);
    const ActionVector actions{record};
    dispatch_custom_actions(actions, owner);
}

// A false answer loses nothing: start_pending_ stays set and on_update asks again next time, until
// the tasks screen, the dialogs and the morning news are all gone.
bool TasksSceneObject::start_conditions_hold() const
{
    const Scene* owner = town();
    if (!owner || tasks_screen_)
        return false;
    if (owner->dialogs().has_dialog())
        return false;
    return !(owner->hero && owner->hero->morning_news_showing());
}

// Tasks that no longer exist count as done, and so does an empty list, which is why on_update also
// checks that there are tasks.
bool TasksSceneObject::all_tasks_complete() const
{
    for (const auto& entry : current_tasks_) {
        const boost::shared_ptr<BaseTaskSceneObject> task = entry.lock();
        if (task && !task->is_complete())
            return false;
    }
    return true;
}

bool TasksSceneObject::opponents_finished_first() const
{
    orvel::ProfileScope profile("check_for_all_opponents_complete");
    if (final_set_reached_ || game_mode() != 1)
        return false;
    const Scene* owner = town();
    // Without the count test a scene with no opponents would pass the loop below untouched and
    // report that all of them had finished.
    if (!owner || !owner->opponents || owner->opponents->opponent_count() < 1)
        return false;
    // Worked out once and shared by the loop; a single opponent below 1.0 settles the answer as
    // false.
    const TaskSetStanding standing = task_set_standing(*owner);
    for (unsigned i = 0; i < owner->opponents->opponent_count(); ++i)
        if (opponent_task_progress(standing, owner->opponents->opponent_name(i)) < 1.0f)
            return false;
    return true;
}

// Holds the completion back while the hero is in a building or a tasks screen, the sleep screen or
// the duel window is up. The finished tasks stay finished, so the next update simply tests again.
bool TasksSceneObject::completion_conditions_hold() const
{
    const Scene* owner = town();
    if (!owner || !owner->current_building.empty() || tasks_screen_ || tasks_screen_shown_)
        return false;
    if (owner->hero && owner->hero->sleep_screen)
        return false;
    const DuelWindow* duel = find_duel_window(*owner);
    return !(duel && duel->duel_window_open());
}

void TasksSceneObject::on_update(float seconds)
{
    orvel::ProfileScope profile("TasksSceneObject::on_update");
    SceneObject::on_update(seconds);
    if (arrive_controller_)
        arrive_controller_->on_update(seconds);
    window_bookkeeping();

    if (start_pending_ && start_conditions_hold()) {
        // Cleared before the dispatch, because one of the actions may activate another set and arm
        // the flag anew. The list is copied for the same reason: such an activation reloads
        // on_start_actions_ while it is being run.
        start_pending_ = false;
        if (Scene* owner = town())
            dispatch_custom_actions(ActionVector(on_start_actions_), owner);
    }

    // An existing winner screen or a finished winner stage blocks this part, so the completion
    // sequence isn't started a second time while its result is pending.
    if (!set_finished_ && !winner_screen_ && !winner_stage_done_) {
        bool all_done = all_tasks_complete();
        if (cheat_finish_set_ && cheat_with_rewards_)
            all_done = true;
        const bool opponents_done = opponents_finished_first();
        // The empty-list test is needed because all_tasks_complete is true for no tasks, and
        // set_finished_ is false again after an activation with an empty name.
        if (!current_tasks_.empty() && (all_done || opponents_done) && completion_conditions_hold()) {
            if (opponents_done && !all_done) {
                Scene* owner = town();
                if (owner && owner->hero && !owner->hero->subject_walker().is_stopped())
                    owner->hero->subject_walker().go_to_point(std::string(), false);
                dispatch_plain("opponents_pre_term_complete");
            }
            completion_sequence();
        }
    }

    if (cheat_finish_set_) {
        // Start actions still waiting are run now without their usual conditions, since finishing
        // the set below would pass them by. The dialogs are cleared afterwards so that ones opened
        // by these actions go too.
        if (start_pending_) {
            start_pending_ = false;
            if (Scene* owner = town())
                dispatch_custom_actions(ActionVector(on_start_actions_), owner);
        }
        if (Scene* owner = town())
            owner->dialogs().clear();
    }

    if (cheat_complete_tasks_) {
        const std::vector<boost::weak_ptr<BaseTaskSceneObject>> tasks = current_tasks_;
        for (const auto& entry : tasks) {
            const boost::shared_ptr<BaseTaskSceneObject> task = entry.lock();
            // Talk tasks are left as they are, so a set containing an unfinished one stays open.
            // The completion test stands earlier in this method, so the tasks marked here are
            // noticed on the next update.
            if (task && !dynamic_cast<const TalkToSubjectTaskSceneObject*>(task.get()))
                task->set_complete(true);
        }
        cheat_complete_tasks_ = false;
    }

    if (!set_finished_) {
        // The set ends when the winner screen is closed, when the stage is marked done, or at once
        // for the cheat without rewards, which bypasses the winner stage and its conditions.
        const bool winner_over = (winner_screen_ && winner_screen_->closed()) || winner_stage_done_ ||
                                 (cheat_finish_set_ && !cheat_with_rewards_);
        if (winner_over)
            finish_set();
    }

    // Cleared last, because finish_set still reads cheat_finish_set_ to decide about the tasks
    // screen. The request therefore lasts for one update only.
    cheat_finish_set_ = false;
    cheat_with_rewards_ = false;
}

// Reads its texts from the live tasks and its name from the current set, so it has to run before
// the tasks are removed.
Trophies::Trophy TasksSceneObject::fill_trophy() const
{
    Trophies::Trophy trophy;
    trophy.task_set = current_task_set();
    if (const Scene* owner = town())
        trophy.place = hero_place(*owner);
    for (const auto& entry : current_tasks_)
        if (const boost::shared_ptr<BaseTaskSceneObject> task = entry.lock())
            trophy.task_texts.push_back(task->text());
    return trophy;
}

void TasksSceneObject::finish_set()
{
    if (trophy_room_)
        trophy_room_->set_enabled(true);
    winner_screen_.reset();
    winner_stage_done_ = false;
    set_finished_ = true;

    // The trophy is taken and the place written while the tasks still exist. Writing a place other
    // than -1 is also what makes is_task_set_finished answer true.
    const Trophies::Trophy trophy = fill_trophy();
    trophies_.push_back(trophy);
    if (!activations_.empty())
        activations_.back().place = trophy.place;

    // Kept in a local because an on-complete action may activate another set, and the announcement
    // below must name the one that ended.
    const std::string finished = current_task_set();
    activate_task_set(std::string());
    // A copy: an action that activates another set reloads the lists.
    const ActionVector on_complete = on_complete_actions_;
    Scene* owner = town();
    if (owner)
        dispatch_custom_actions(on_complete, owner);
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(NameAction(tasks_set_complete_action, finished));
    tasks_screen_shown_ = false;

    final_set_reached_ = false;
    // current_tasks_ now holds the tasks of a set activated by the on-complete actions, or
    // nothing. A set made up of exactly one "have fun" task is the final one, and the flag then
    // switches off the opponents' race.
    if (current_tasks_.size() == 1) {
        const boost::shared_ptr<BaseTaskSceneObject> only = current_tasks_.front().lock();
        final_set_reached_ = only && dynamic_cast<const HaveFunTaskSceneObject*>(only.get());
    }
    if (final_set_reached_) {
        open_final_screen();
    } else if (!cheat_finish_set_ && !current_tasks_.empty()) {
        // Set before the screen is asked for, so that completion_conditions_hold already refuses
        // to complete the new set.
        tasks_screen_shown_ = true;
        run_one("open_screen", {{"name", "tasks"}, {"just_started", "true"}});
    }
    // Comes last, when the trophy, the place and any newly activated set are already in the
    // object.
    save_game();
}

void TasksSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id == tasks_cheat_action) {
        // The id alone decides the cast, so whoever sends this id must send this record type. A
        // zero value completes the tasks, a nonzero one finishes the set, and ctrl then adds the
        // rewards.
        const auto& cheat = static_cast<const CheatTasksCompleteAction&>(action);
        const bool finish_set = cheat.value != 0;
        cheat_complete_tasks_ = !finish_set;
        if (finish_set) {
            cheat_finish_set_ = true;
            cheat_with_rewards_ = cheat.ctrl != 0;
        }
        return;
    }
    if (action.id == logic::custom_action_action)
        run_custom_action(static_cast<const CustomAction&>(action).properties);
}

// Records lacking a value they need are ignored, as are kinds not named here. "close_screen" reads
// no name and closes the screens whatever it was sent for.
void TasksSceneObject::run_custom_action(const NamedProperties& properties)
{
    std::string name;
    if (properties.name == "activate_task_set") {
        if (properties.get_value("name", name))
            activate_task_set(name);
    } else if (properties.name == "subject_talked") {
        std::string subject;
        std::string building;
        if (properties.get_value("subject_name", subject) && properties.get_value("building_name", building))
            if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
                dispatcher->dispatch(NamePairAction(tasks_subject_talked_action, subject, building));
    } else if (properties.name == "open_screen") {
        if (!properties.get_value("name", name))
            return;
        if (name == "tasks")
            open_tasks_screen();
        else if (name == "task_progress")
            open_task_progress_screen();
    } else if (properties.name == "close_screen") {
        close_screens();
    }
}

void TasksSceneObject::dispatch_plain(const char* id)
{
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(logic::BaseAction(logic::ActionId(id)));
}

} // namespace orvel::kiln_game::sun_vale
