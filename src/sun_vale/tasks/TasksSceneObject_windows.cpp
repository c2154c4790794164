// The windows, rewards, music and saving of the tasks object.
#include "sun_vale/tasks/TasksSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseGameSession.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/Game.h"
#include "game/logic/GameSession.h"
#include "game/logic/MusicSwitcher.h"
#include "orvel/LogChannel.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/TaskWindows.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

// Puts the task windows on screen, takes them down again, and pays out and saves the result of a
// set. Windows come from task_window_makers, are attached through the dispatcher and are held in
// members. Closing only starts a change: window_bookkeeping later notices which windows are hidden
// or closed, drops them and triggers what follows, such as music or the survey.
// completion_sequence opens the result windows, and open_final_screen relies on the trophy room it
// left behind to decide whether the final window may start at once.
orvel::LogChannel tasks_windows_log("SunVale.Tasks", orvel::LogChannel::info, 0);

// Gives null when the scene or its game is missing, or when the game's owner is not a GameSession;
// set_music and save_game then do nothing.
GameSession* tasks_session_of(const Scene* scene)
{
    logic::BaseGame* game = scene ? scene->owner() : nullptr;
    return game ? dynamic_cast<GameSession*>(game->owner()) : nullptr;
}

} // namespace

// The stored bonus is a fraction of the hero's effective maximum: 0.1 with a maximum of 120 gives
// 12 morale.
float TasksSceneObject::morale_bonus_for_place(std::uint32_t place) const
{
    const Scene* owner = town();
    if (place >= 5 || place >= morale_bonus_.size() || !owner || !owner->hero)
        return 0.0f;
    return morale_bonus_[place] * owner->hero->effective_max_morale();
}

std::uint32_t TasksSceneObject::score_bonus_for_place(std::uint32_t place) const
{
    if (place >= 5 || place >= score_bonus_.size())
        return 0;
    // Game mode 1 pays a tenth more, and adding 0.5 before the cast rounds to the nearest whole
    // number: 18 becomes 19.8, then 20.3, and is cut to 20.
    const float k = game_mode() == 1 ? 1.1f : 1.0f;
    return static_cast<std::uint32_t>(static_cast<float>(score_bonus_[place]) * k + 0.5f);
}

boost::shared_ptr<orvel::kiln::Control> TasksSceneObject::create_screen_control(Scene& scene)
{
    return task_window_makers().make_tasks_screen(scene);
}

void TasksSceneObject::on_ready()
{
    Scene* owner = town();
    if (!owner)
        return;
    icon_renderable_ = task_window_makers().make_current_tasks_icon(*owner);
    if (!icon_renderable_)
        return;
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AddRenderableEvent(icon_renderable_, 0, 1));
}

void TasksSceneObject::attach(orvel::kiln::Control* control, std::int32_t container, std::int32_t order)
{
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(control, container, order));
}

// The control is attached first, and its position after that is taken as the resting place. The
// hidden place is one full height above the top edge: a window 300 high resting at (100, 40)
// starts at (100, -300). Without a controller it simply stays where it was attached.
void TasksSceneObject::slide_in(const boost::shared_ptr<orvel::kiln::Control>& control,
                                const std::string& name, std::int32_t container, std::int32_t order)
{
    attach(control.get(), container, order);
    const orvel::math::Point2<int> shown = control->position();
    const orvel::math::Point2<int> hidden(shown.x, -control->dimensions().height);
    if (arrive_controller_) {
        arrive_controller_->add_control(name, control, shown, hidden);
        control->set_position(hidden);
        arrive_controller_->show(name);
    }
}

void TasksSceneObject::open_tasks_screen()
{
    Scene* owner = town();
    if (!owner)
        return;
    tasks_screen_ = create_screen_control(*owner);
    // The name is the key to the controller, so close_screens and window_bookkeeping must use the
    // same string.
    if (tasks_screen_)
        slide_in(tasks_screen_, "tasks_screen", 0, 6);
}

void TasksSceneObject::open_task_progress_screen()
{
    Scene* owner = town();
    if (!owner)
        return;
    task_progress_screen_ = task_window_makers().make_task_progress_screen(*owner);
    if (task_progress_screen_)
        slide_in(task_progress_screen_, "task_progress_screen", 2, 0);
}

// Only starts the hiding. The pointers stay set until window_bookkeeping finds the windows hidden,
// so they must not be reset here.
void TasksSceneObject::close_screens()
{
    if (!arrive_controller_)
        return;
    if (tasks_screen_)
        arrive_controller_->hide("tasks_screen");
    if (task_progress_screen_)
        arrive_controller_->hide("task_progress_screen");
}

void TasksSceneObject::set_music(std::int32_t mode)
{
    GameSession* session = tasks_session_of(town());
    if (session && session->music_switcher())
        session->music_switcher()->set_mode(mode);
}

void TasksSceneObject::save_game()
{
    GameSession* session = tasks_session_of(town());
    if (!session)
        return;
    // The session reports a failed save itself; the play goes on.
    if (!session->save(session->game(), session->user()))
        if (orvel::LogMessage m = tasks_windows_log.message(); m.stream)
            *m.stream << "The game was not saved after the task set: " << session->last_save_error()
                      << std::endl;
}

void TasksSceneObject::window_bookkeeping()
{
    // Hidden also when the mover never knew the window.
    const auto hidden = [this](const char* name) {
        return !arrive_controller_ || arrive_controller_->is_hidden(name);
    };
    if (tasks_screen_ && hidden("tasks_screen")) {
        tasks_screen_.reset();
        tasks_screen_shown_ = false;
    }
    if (task_progress_screen_ && hidden("task_progress_screen"))
        task_progress_screen_.reset();
    if (final_screen_ && final_screen_->closed()) {
        final_screen_.reset();
        task_window_makers().release_image_textures();
        set_music(3);
    }
    // Reached when the room has closed or when none could be made. The flag is cleared at once so
    // that this step runs a single time per set.
    if (trophy_stage_done_ || (trophy_room_ && trophy_room_->closed())) {
        trophy_room_.reset();
        trophy_stage_done_ = false;
        // A final window opened under the room was disabled by open_final_screen, and its music
        // held back; both are made up for here.
        if (final_screen_) {
            final_screen_->set_enabled(true);
            set_music(5);
        } else {
            task_window_makers().release_image_textures();
        }
        // An empty task list means no further set has put tasks in the scene, so the survey may
        // start.
        if (current_tasks_.empty() && uses_survey())
            if (Scene* owner = town())
                task_window_makers().start_survey(*owner);
    }
}

void TasksSceneObject::completion_sequence()
{
    Scene* owner = town();
    if (!owner)
        return;
    run_one("close_screen", {});
    logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this);
    const auto pop_modal = [dispatcher] {
        if (dispatcher)
            dispatcher->dispatch(logic::BaseAction(logic::ActionId("pop_modal_state")));
    };

    // The room is built from the trophies recorded so far; the one just won is handed over
    // separately below.
    if (uses_trophy_room_screen())
        trophy_room_ = task_window_makers().make_trophy_room(*owner, trophies_);
    if (trophy_room_) {
        // The winner window is attached above the room, at order 3 against 2, so the room starts
        // without input. Each window pushes its own modal state and pops it on closing, which
        // keeps the two balanced.
        trophy_room_->set_enabled(false);
        trophy_room_->set_on_close(pop_modal);
        attach(trophy_room_.get(), 2, 2);
        dispatch_plain("push_modal_state");
    } else {
        // No trophy room made: the stage ends on the next frame.
        trophy_stage_done_ = true;
    }

    if (uses_task_winner_screen())
        winner_screen_ = task_window_makers().make_task_winner_screen(*owner);
    if (winner_screen_) {
        winner_screen_->set_on_close(pop_modal);
        attach(winner_screen_.get(), 2, 3);
        dispatch_plain("push_modal_state");
    } else {
        winner_stage_done_ = true;
    }

    const Trophies::Trophy trophy = fill_trophy();
    if (trophy_room_)
        trophy_room_->add_newest_trophy(trophy);

    // The flag is part of the saved block and is set before saving, so a game loaded from this
    // save does not pay the same set twice.
    if (!rewards_given_) {
        rewards_given_ = true;
        give_rewards(trophy.place);
        save_game();
    }
}

void TasksSceneObject::give_rewards(std::int32_t place)
{
    Scene* owner = town();
    if (!owner)
        return;
    // An unplaced hero (-1) is far outside the places.
    const std::uint32_t hero_at = static_cast<std::uint32_t>(place);
    if (HeroSceneObject* hero = owner->hero.get()) {
        const float morale = hero->params.morale;
        // The sum is capped at the effective maximum: 95 plus a bonus of 10 with a maximum of 100
        // gives 100.
        hero->params.morale =
            std::min(morale + morale_bonus_for_place(hero_at), hero->effective_max_morale());
    }
    if (auto* game = dynamic_cast<Game*>(owner->owner()))
        game->set_points(game->points() + static_cast<std::int32_t>(score_bonus_for_place(hero_at)));
    if (OpponentsSceneObject* opponents = owner->opponents.get()) {
        // Ranks are looked up under the last activated set, so the rewards have to be given before
        // the next set is activated.
        const std::string set = current_task_set();
        for (unsigned i = 0; i < opponents->opponent_count(); ++i) {
            const std::string name = opponents->opponent_name(i);
            const unsigned rank = opponents->rank(set, name);
            // An opponent without a place in the set earns nothing; rank 0
            // must not read as the first place's bonus.
            if (rank == 0)
                continue;
            opponents->scores[name] += static_cast<std::int32_t>(score_bonus_for_place(rank));
        }
    }
}

void TasksSceneObject::open_final_screen()
{
    Scene* owner = town();
    if (!owner)
        return;
    final_screen_ = task_window_makers().make_final_screen(*owner);
    if (final_screen_) {
        logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this);
        final_screen_->set_on_close([dispatcher] {
            if (dispatcher)
                dispatcher->dispatch(logic::BaseAction(logic::ActionId("pop_modal_state")));
        });
        attach(final_screen_.get(), 2, 0);
        dispatch_plain("push_modal_state");
    }
    // With a room still open the music change is left to window_bookkeeping, which makes it when
    // the room closes; otherwise it happens right here.
    if (trophy_room_) {
        // The room stays over the final screen and keeps running (its
        // last talk, then its exit): the final screen, beneath it, waits
        // still and takes no input until the room has closed.
        trophy_room_->enter_final_set_mode();
        if (final_screen_)
            final_screen_->set_enabled(false);
    } else {
        set_music(5);
    }
}

} // namespace orvel::kiln_game::sun_vale
