/*
 * Drives the tutorial from flags that are polled on each update instead of from a script.
 * on_update first waits for the game to accept input, then lets main_steps advance the current
 * step and tips show the one-time hints that fit the moment. A message box held in message_box_
 * stops main_steps, but not tips, until the box is closed. set_target ties the steps to the town
 * by filtering clicks on the buildings and marking the wanted one. Once is_finished finds nothing
 * left to do, the object takes itself out of the scene.
 */
#include "sun_vale/tasks/TutorialSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseGameSession.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/core/User.h"
#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/dialogs/DialogPage.h"
#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/Game.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/TaskTexts.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<TutorialSceneObject, 2>
    tutorial_scene_object_registration("class orvel::kiln_game::sun_vale::TutorialSceneObject");

const char* const tutorial_common_manager = "common_property_manager_id";

} // namespace

TutorialSceneObject::TutorialSceneObject() = default;

TutorialSceneObject::~TutorialSceneObject() = default;

// Null when there is no scene or it is not a sun_vale Scene, so the methods here test the result
// before using it.
Scene* TutorialSceneObject::town() const
{
    return dynamic_cast<Scene*>(scene());
}

// Without a town this answers true, so a caller that goes on to use the dialogs must still check
// the town itself.
bool TutorialSceneObject::no_dialog() const
{
    const Scene* owner = town();
    return !owner || !owner->dialogs().has_dialog();
}

bool TutorialSceneObject::no_building_open() const
{
    const Scene* owner = town();
    return !owner || owner->current_building.empty();
}

// The strictest of the idle tests: besides dialogs and buildings, the task screens and the sleep
// screen must be away. An absent tasks object or hero does not count as busy.
bool TutorialSceneObject::quiet() const
{
    const Scene* owner = town();
    if (!owner || !no_dialog() || !no_building_open())
        return false;
    if (const TasksSceneObject* tasks = owner->tasks.get())
        if (tasks->winner_screen() || tasks->tasks_screen() || tasks->tasks_screen_shown() ||
            tasks->task_progress_screen())
            return false;
    return !(owner->hero && owner->hero->sleep_screen);
}

bool TutorialSceneObject::hero_has_job() const
{
    const Scene* owner = town();
    return owner && owner->hero && !owner->hero->job_name().empty();
}

// Empty when the hero, the jobs object or the job itself is not found. hero_at and
// point_balloon_at_work_building both take the empty name as "nowhere".
std::string TutorialSceneObject::work_building() const
{
    const Scene* owner = town();
    if (!owner || !owner->hero || !owner->jobs)
        return {};
    const JobsSceneObject::JobPtr job = owner->jobs->find_job(owner->hero->job_name());
    return job ? job->building : std::string();
}

// Being at a building means that the walker's current point equals the building's subject_point;
// the building's window need not be open.
bool TutorialSceneObject::hero_at(const std::string& building) const
{
    const Scene* owner = town();
    if (!owner || !owner->hero || building.empty())
        return false;
    const boost::shared_ptr<BuildingSceneObject> found = owner->find_building(building).lock();
    return found && owner->hero->subject_walker().current_point() == found->subject_point;
}

void TutorialSceneObject::show(const std::string& dialog, float delay)
{
    if (Scene* owner = town())
        show_dialog(dialog, *owner, delay);
}

void TutorialSceneObject::next_page()
{
    Scene* owner = town();
    if (owner && owner->dialogs().has_dialog())
        owner->dialogs().current_dialog_control()->next_page();
}

void TutorialSceneObject::run_close_screen()
{
    Scene* owner = town();
    if (!owner)
        return;
    auto record = boost::make_shared<NamedProperties>("close_screen");
    record->set_value("action_delay", -1.0f);
    const ActionVector actions{record};
    dispatch_custom_actions(actions, owner);
}

void TutorialSceneObject::show_full_interface(bool show)
{
    const Scene* owner = town();
    if (!owner)
        return;
    if (owner->interface)
        owner->interface->show_full_interface(show);
}

// Keeping the box in message_box_ is what pauses main_steps. If no box could be created the
// pointer is null and the steps carry on.
void TutorialSceneObject::show_box(const std::wstring& text)
{
    Scene* owner = town();
    if (!owner)
        return;
    message_box_ = create_message_box("ok", *owner, "tutorial_buildings_desc", text, {});
    if (!message_box_)
        return;
    centre_message_box(*message_box_);
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(message_box_.get(), 2, 0));
}

void TutorialSceneObject::describe(const std::string& building)
{
    // erase returns 0 for a building already described or not in the set, so each box comes up at
    // most once. The same set must run empty before is_finished can hold.
    if (buildings_to_describe_.erase(building) == 0)
        return;
    show_box(task_text("root/tutorial/buildings_desc/@" + building));
}

bool TutorialSceneObject::on_other_building_click(const std::string& /*building*/)
{
    // Name and building are set separately, so the name can be empty while the click filters are
    // in force; the common text serves then. With "visit_ratusha" the text is
    // root/tutorial/other_building_click/@visit_ratusha.
    show_box(target_name_.empty() ? task_text("root/common/@complete_tutorial_first")
                                  : task_text("root/tutorial/other_building_click/@" + target_name_));
    return true;
}

// Goes over every building of the town: with an empty building name all filters are cleared and no
// marker is made; otherwise all but the named building get a filter, and the named one gets the
// marker.
void TutorialSceneObject::set_target(const std::string& target, const std::string& building)
{
    // Stored before the town check, so that on_ready can apply the same target again.
    target_name_ = target;
    target_building_ = building;
    if (target_renderable_) {
        // The dispatcher was handed this renderable too, so it is told to die before the pointer
        // is dropped.
        target_renderable_->die();
        target_renderable_.reset();
    }
    Scene* owner = town();
    if (!owner)
        return;
    for (const std::string& name : owner->building_names) {
        const boost::shared_ptr<BuildingSceneObject> object = owner->find_building(name).lock();
        if (!object)
            continue;
        if (building.empty() || name == building) {
            object->click_filter.clear();
        } else {
            // The filter captures this and so must not outlive the object. The sleep step lifts
            // all filters through set_target with empty names, and is_finished requires that step.
            object->click_filter = [this](const std::string& clicked) {
                return on_other_building_click(clicked);
            };
            continue;
        }
        if (building.empty())
            continue;
        const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
        const auto animation =
            resources ? resources->animation("gui/common/tutorial_building_target") : nullptr;
        // Without the animation only the marker is left out; the other buildings are still
        // blocked.
        if (!animation)
            continue;
        orvel::kiln::KilnPropertyHolder place("root/common/tutorial/target_tooltip/" + target,
                                              tutorial_common_manager);
        // The offset is looked up by target name, not by building. A building at (300, 200) with
        // offset (10, -40) puts the marker at (310, 160).
        const auto offset = place.value<orvel::math::Point2<int>>("offset", orvel::math::Point2<int>(0, 0));
        target_renderable_ = boost::make_shared<Animation3DRenderable>();
        target_renderable_->set_animation(animation);
        set_render_position(target_renderable_->render(),
                            {object->position().x + offset.x, object->position().y + offset.y});
        if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
            dispatcher->dispatch(AddRenderableEvent(target_renderable_, 0, 3));
    }
}

// Moves the balloon on the first page of the current dialog. For each flip, 0 turns it off, a
// positive value turns it on and a negative value leaves the page's own setting.
void TutorialSceneObject::place_balloon(const orvel::math::Point2<int>& position, int flip_horizontal,
                                        int flip_vertical)
{
    Scene* owner = town();
    if (!owner || !owner->dialogs().has_dialog())
        return;
    const auto& pages = owner->dialogs().current_dialog_control()->pages();
    if (pages.empty() || !pages.front())
        return;
    for (const auto& [name, spot] : pages.front()->spots()) {
        auto* balloon = dynamic_cast<gui::DialogPageBaloonSpot*>(spot.get());
        if (name != "baloon" || !balloon)
            continue;
        balloon->place_at(position);
        if (flip_horizontal >= 0)
            balloon->set_flip_horizontal(flip_horizontal != 0);
        if (flip_vertical >= 0)
            balloon->set_flip_vertical(flip_vertical != 0);
    }
}

void TutorialSceneObject::point_balloon_at_work_building()
{
    const std::string building = work_building();
    const Scene* owner = town();
    if (building.empty() || !owner || !owner->find_building(building).lock())
        return;
    orvel::kiln::KilnPropertyHolder place("root/common/tutorial/building_baloon_pos/" + building,
                                          tutorial_common_manager);
    const auto position = place.value<orvel::math::Point2<int>>("position", orvel::math::Point2<int>(0, 0));
    // Two buildings set both flips themselves: "atelie" turns both off, "taverna" turns only the
    // vertical one on. The others keep the page's flips.
    if (building == "atelie")
        place_balloon(position, 0, 0);
    else if (building == "taverna")
        place_balloon(position, 0, 1);
    else
        place_balloon(position, -1, -1);
}

void TutorialSceneObject::remove_self()
{
    if (removed_)
        return;
    // Raised before the scene is asked, so a repeated or nested call does nothing and later
    // updates stop at their removed_ test.
    removed_ = true;
    if (logic::BaseScene* owner = scene())
        owner->remove_object(this);
}

bool TutorialSceneObject::is_finished() const
{
    // The building set is also empty before the tutorial starts; on a fresh object these tips and
    // the step flags keep the answer false until then.
    for (const bool tip : duel_tips_)
        if (!tip)
            return false;
    return town_hall_visited_ && job_taken_ && work_done_ && meal_eaten_ && slept_ && eat_reminder_shown_ &&
           morale_desc_shown_ && global_spell_help_shown_ && mana_desc_shown_ && task_button_help_shown_ &&
           course_tip_shown_ && low_morale_tip_shown_ && not_eat_tip_shown_ && buildings_to_describe_.empty();
}

void TutorialSceneObject::on_added()
{
    // Done before the tutorial switch is known; on_update shows the interface again if the
    // tutorial turns out to be off.
    show_full_interface(false);
}

void TutorialSceneObject::on_ready()
{
    // The arguments are the very fields set_target assigns, which is harmless, as a string
    // assigned to itself keeps its value.
    set_target(target_name_, target_building_);
}

void TutorialSceneObject::on_update(float seconds)
{
    orvel::ProfileScope profile("TutorialSceneObject::on_update");
    SceneObject::on_update(seconds);
    Scene* owner = town();
    if (!owner || removed_)
        return;
    if (!started_) {
        const auto* game = dynamic_cast<const Game*>(owner->owner());
        // The switch is not read until input is enabled, so started_ stays false and this branch
        // runs again on the next update.
        if (!game || !game->input_enabled())
            return;
        started_ = game->tutorial_enabled();
        if (!started_) {
            show_full_interface(true);
            remove_self();
            return;
        }
        buildings_to_describe_.insert(owner->building_names.begin(), owner->building_names.end());
    } else if (message_box_) {
        // Noticing the closed box takes this update's turn; main_steps resumes on the next one.
        if (message_box_->is_closed())
            message_box_.reset();
    } else {
        main_steps(seconds);
        if (removed_)
            return;
    }
    tips();
    if (is_finished())
        remove_self();
}

// Works on one stage at a time: each unfinished stage returns before the later ones are looked at.
// It waits for job_taken_, work_done_ and meal_eaten_ without setting them.
void TutorialSceneObject::main_steps(float seconds)
{
    Scene* owner = town();
    if (!town_hall_visited_) {
        // Tested first, so a hero already standing at the hall skips the opening dialog and its
        // target.
        if (hero_at("ratusha")) {
            town_hall_visited_ = true;
        } else if (!task_panel_shown_ && no_dialog()) {
            task_panel_shown_ = true;
            show("tutorial/task_panel");
            set_target("visit_ratusha", "ratusha");
        } else if (visit_reminder_delay_ > 0 && no_dialog()) {
            // Time counts only while no dialog is up. From 3.0, updates of 0.5 seconds reach 0 on
            // the sixth, which shows the reminder; the delay is then no longer above 0, so it
            // comes once.
            visit_reminder_delay_ -= seconds;
            if (visit_reminder_delay_ <= 0)
                show("tutorial/visit_ratusha");
        }
        return;
    }
    if (!job_taken_) {
        if (hero_has_job()) {
            run_close_screen();
        } else if (jobs_screen_opened_ && no_dialog() && !message_box_) {
            // Lowered here so that one opening of the jobs screen asks for the dialog once.
            jobs_screen_opened_ = false;
            show("tutorial/select_job");
            // A zero-second update lets the dialogs act at once without moving their time on.
            owner->dialogs().update(0.0f);
        }
        return;
    }
    if (!work_done_) {
        // Stands before the earn-money block, so the two dialogs are not both asked for in one
        // update: this one waits until the first has been closed.
        if (earn_money_shown_ && !go_work_shown_ && no_dialog() && no_building_open()) {
            go_work_shown_ = true;
            if (!owner->hero || owner->hero->subject_walker().is_stopped())
                show("tutorial/go_work");
        }
        if (!earn_money_shown_ && no_dialog() && no_building_open()) {
            earn_money_shown_ = true;
            show("tutorial/earn_money");
        }
        // The open dialog follows the hero: arriving at the work building turns one page, and the
        // opening of a building window after that turns the next. Each flag limits its turn to
        // one.
        if (!at_work_building_) {
            if (go_work_shown_ && !no_dialog() && hero_at(work_building())) {
                at_work_building_ = true;
                next_page();
            }
        } else if (!work_building_entered_ && !no_dialog() && !no_building_open()) {
            work_building_entered_ = true;
            next_page();
        }
        return;
    }
    if (meal_eaten_ && !slept_) {
        const TasksSceneObject* tasks = owner->tasks.get();
        if (!go_sleep_shown_ && !(tasks && tasks->winner_screen()) && no_building_open()) {
            go_sleep_shown_ = true;
            set_target("go_sleep", "dom");
            show("tutorial/go_sleep");
        }
        // The day counter reaching 1 marks the end of the first night: the click filters and
        // marker go, the full interface returns and the user is flagged as having played the
        // tutorial.
        if (owner->days == 1) {
            slept_ = true;
            set_target(std::string(), std::string());
            show_full_interface(true);
            logic::BaseGame* game = owner->owner();
            logic::BaseGameSession* session = game ? game->owner() : nullptr;
            if (session && session->user())
                session->user()->add_flag("tutorial_played");
        }
        return;
    }
    // The reminder's balloon stands where the town's tips stand, which a
    // building's window keeps its leave button: it waits for the town, and
    // for a hero who stands, since a walk ends in the window of the building
    // walked to, which would open under the balloon without the click that
    // puts the balloon away.
    if (slept_ && !eat_reminder_shown_) {
        if (owner->days >= 1 && owner->hero && !owner->hero->params.ate_today &&
            owner->hero->params.time_units <= 50 && owner->hero->subject_walker().is_stopped() && quiet()) {
            eat_reminder_shown_ = true;
            show("tutorial/dont_forget_eat_today");
        }
    }
}

void TutorialSceneObject::tips()
{
    const Scene* owner = town();
    if (!owner)
        return;
    // quiet() is asked again for each tip, so a dialog already opened by one holds back the next.
    if (global_spell_learned_ && !global_spell_help_shown_ && quiet()) {
        show("global_spell_task_help");
        global_spell_help_shown_ = true;
    }
    // Unlike the other flags this is a request, lowered once served, so the dialog can come again
    // whenever it is raised.
    if (new_global_spell_ && quiet()) {
        show("new_global_spell_dialog");
        new_global_spell_ = false;
    }
    if (global_spell_applied_ && !mana_desc_shown_ && quiet()) {
        show("tutorial/mana_desc");
        mana_desc_shown_ = true;
    }
    // quiet() cannot be used here: it is false while the tasks screen is open, which is exactly
    // when this tip is wanted.
    if (!task_button_help_shown_ && no_dialog() && no_building_open()) {
        const TasksSceneObject* tasks = owner->tasks.get();
        if (tasks && !tasks->winner_screen() && (tasks->tasks_screen() || tasks->tasks_screen_shown()) &&
            !tasks->task_progress_screen() && !tasks->trophy_room()) {
            show("tutorial/task_button_help_desc");
            task_button_help_shown_ = true;
        }
    }
    // A balloon can be moved only while its dialog is open, so main_steps asks for the dialog and
    // the first update that finds one open places the balloon.
    if (go_work_shown_ && !go_work_balloon_placed_ && !no_dialog()) {
        go_work_balloon_placed_ = true;
        point_balloon_at_work_building();
    }
    if (earn_money_shown_ && !earn_money_balloon_placed_ && !no_dialog()) {
        earn_money_balloon_placed_ = true;
        point_balloon_at_work_building();
    }
}

} // namespace orvel::kiln_game::sun_vale
