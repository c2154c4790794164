// The building screen's work side (a shift of the hero's job, its preview
// on the HUD), its buttons and what the panel asks of it.
#include "sun_vale/screens/MainBuildingScreenControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseGame.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/Game.h"
#include "game/gui/common/NamedProperties.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/NotEatAlarm.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/OperationImpossibleTextControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/WorkStatControl.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId work_not_eat_alarm_id("not_eat_alarm");
const logic::ActionId work_low_morale_id("cant_job_low_morale");
const logic::ActionId work_job_maked_id("job_maked");
const logic::ActionId work_spend_effect_id("spend_stat_param_effect");

// Without a scene or a dispatcher the action is dropped silently, so callers need no check of
// their own.
void work_dispatch(Scene* scene, const logic::BaseAction& action)
{
    if (scene)
        if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene))
            dispatcher->dispatch(action);
}

} // namespace

// The owning game's mode, or 0 when there is no scene or its owner is not a Game. The callers test
// it against 0: any other mode forbids a shift that would take morale below zero.
int MainBuildingScreenControl::hardcore() const
{
    const auto* game = scene_ ? dynamic_cast<const Game*>(scene_->owner()) : nullptr;
    return game ? game->game_mode() : 0;
}

// Makes all its checks before it writes to the hero, so a refused shift costs no time or morale.
// The order decides which refusal the player sees: the eating alarm, then morale, then time.
void MainBuildingScreenControl::do_work()
{
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    JobsSceneObject* jobs = scene_ ? scene_->jobs.get() : nullptr;
    if (!hero || !jobs)
        return;
    const std::string name = hero->params.job;
    const JobsSceneObject::JobPtr job = jobs->find_job(name);
    if (!job)
        return;
    if (scene_->not_eat_alarm.alarm(job->time)) {
        work_dispatch(scene_, logic::BaseAction(work_not_eat_alarm_id));
        return;
    }
    const float old_time = hero->params.time_units;
    const float old_morale = hero->params.morale;
    float new_morale = job->morale + old_morale;
    // With morale 3 and a job that takes 5, the result is -2: refused in a nonzero mode, while
    // mode 0 lets the shift go on and the clamp below makes it 0.
    if (hardcore() != 0 && new_morale < 0) {
        work_dispatch(scene_, logic::BaseAction(work_low_morale_id));
        show_message(screen_text("root/common/@not_enough_morale"));
        return;
    }
    // A shift that uses up the time exactly is allowed: 4 units less 4 leave 0. When time falls
    // short, the sleep button is offered with the message.
    const float rest = old_time - job->time;
    if (rest < 0) {
        show_message(screen_text("root/common/@not_enough_time_units"));
        show_go_sleep();
        return;
    }
    // std::clamp needs its upper bound to be no less than the lower one, hence the max with 0 in
    // case the effective maximum is negative.
    new_morale = std::clamp(new_morale, 0.0f, std::max(0.0f, hero->effective_max_morale()));
    hero->params.time_units = rest;
    hero->params.morale = new_morale;
    // Read before add_work counts this shift, so the pay follows the experience held when the
    // shift began. A halved wage is rounded with halves going up: 25 gives 12.5 and then 13.
    float wage = jobs->wage(name);
    // The hero's half-gains flag (stored in the parameter record's spell
    // flag) halves the pay.
    if (hero->params.spell_flag)
        wage = std::round(wage * 0.5f);
    // Takes the new total and not the gain: 100 in hand and a wage of 13 pass 113.
    hero->params.accumulate_increase(hero->params.money + wage);
    // Noted before add_work, so that the expert sound can be kept for the shift that crosses the
    // threshold and later shifts get the ordinary one.
    const bool already = jobs->experience(name) >= job->times_to_expert;
    jobs->add_work(name, 1);
    // Comes after the hero and the job record have changed, so the display is refreshed from the
    // new state.
    work_stat_->refresh();
    work_dispatch(scene_, FloatAction(work_job_maked_id, wage));
    work_dispatch(scene_, NameValueAction(work_spend_effect_id, "time_units", 0));
    // The morale effect is skipped when there was no morale to lose or the job doesn't take any.
    if (old_morale > 0 && job->morale < 0)
        work_dispatch(scene_, NameValueAction(work_spend_effect_id, "morale", 0));
    play_sound(!already && jobs->is_expert(name) ? "expert_now" : "do_job", *scene_, false);
}

// A nonzero handled() is the id of the control that took the event. If that is the do_work button,
// the HUD previews time and morale as a shift would leave them, under the same time and morale
// limits as do_work. Events no control took return true.
orvel::kiln::HandleResult MainBuildingScreenControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0) {
        const auto& do_work_button = button("do_work");
        HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
        JobsSceneObject* jobs = scene_ ? scene_->jobs.get() : nullptr;
        // Null unless hero and jobs both exist, so the test of job below also guards the use of
        // hero.
        const JobsSceneObject::JobPtr job = hero && jobs ? jobs->find_job(hero->params.job) : nullptr;
        bool shown = false;
        if (job && do_work_button && event.handled() == orvel::kiln::control_id(do_work_button.get())) {
            float time_left = hero->params.time_units - job->time;
            float new_morale = hero->params.morale + job->morale;
            if (time_left >= 0 && (new_morale >= 0 || hardcore() == 0) && scene_->interface) {
                new_morale = std::clamp(new_morale, 0.0f, std::max(0.0f, hero->effective_max_morale()));
                time_left = std::clamp(time_left, 0.0f, hero->params.max_time_units);
                scene_->interface->show_stat_preview("time_units", time_left);
                scene_->interface->show_stat_preview("morale", new_morale);
                stat_preview_ = true;
                shown = true;
            }
        }
        // Covers another control as well as a shift the hero can no longer afford, so an outdated
        // preview doesn't stay up.
        if (!shown)
            hide_stat_preview();
        return false;
    }
    if (dynamic_cast<const orvel::kiln::CursorEvent*>(&event))
        hide_stat_preview();
    return true;
}

// The flag makes repeated calls cheap, as cursor events lead here often, and leaves the HUD alone
// when this screen has put nothing there.
void MainBuildingScreenControl::hide_stat_preview()
{
    if (!stat_preview_)
        return;
    stat_preview_ = false;
    if (scene_ && scene_->interface) {
        scene_->interface->hide_stat_preview("time_units");
        scene_->interface->hide_stat_preview("morale");
    }
}

// The choice buttons leave to the right while the work side comes in from the left. Back takes the
// exit button's usual place; in both calls with orig_exit names the destination is named first.
void MainBuildingScreenControl::on_work_button()
{
    work_opened_ = true;
    work_stat_->refresh();
    controller_->show("work_stat");
    controller_->show("do_work");
    controller_->hide("work_right");
    controller_->hide("shop_right");
    controller_->hide("buttons");
    controller_->show("back", "orig_exit_showed_position", "orig_exit_hidden_position");
    controller_->hide("exit", "orig_exit_hidden_position", "orig_exit_showed_position");
}

// The choice buttons leave to the left while the panel enters from the right. Back rises at its
// registered place, which is the panel's own one if it gave any.
void MainBuildingScreenControl::on_shop_button()
{
    controller_->hide("go_sleep");
    controller_->hide("work");
    controller_->hide("shop");
    controller_->show("buttons");
    controller_->show("back");
    controller_->hide("exit", "orig_exit_hidden_position", "orig_exit_showed_position");
}

void MainBuildingScreenControl::on_back_button()
{
    show_message(L"");
    controller_->hide("work_stat");
    controller_->hide("do_work");
    if (can_work_) {
        // work_opened_ tells which way the choice buttons went, so they come back from the same
        // side: the right after the work side, the left after the panel, which then has to leave.
        if (work_opened_) {
            controller_->show("work_right");
            controller_->show("shop_right");
        } else {
            controller_->show("work");
            controller_->show("shop");
            controller_->hide("buttons");
        }
    } else {
        controller_->show("buttons");
    }
    controller_->hide("back");
    if (can_work_)
        controller_->show("exit", "orig_exit_showed_position", "orig_exit_hidden_position");
    else
        controller_->show("exit");
    // Cleared last, because the branch above still needs it.
    work_opened_ = false;
}

void MainBuildingScreenControl::on_go_sleep_button()
{
    close_building();
    if (HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr) {
        // The remaining time is saved before it is zeroed: with 3 units left, leftover_time_units
        // becomes 3 and time_units 0.
        hero->leftover_time_units = hero->params.time_units;
        hero->params.time_units = 0;
    }
}

void MainBuildingScreenControl::on_exit_button()
{
    close_building();
}

// Doesn't start the slides itself: it tells the panel and dispatches a close_screen action, while
// the departure begins in close(). Without a scene only the panel is told.
void MainBuildingScreenControl::close_building()
{
    if (panel_)
        panel_->on_close();
    if (scene_) {
        NamedProperties close_screen("close_screen");
        close_screen.set_value("action_delay", std::string("-1.00"));
        dispatch_custom_actions(ActionVector{boost::make_shared<NamedProperties>(close_screen)}, scene_);
    }
    hide_stat_preview();
}

// An empty text clears the line, as on_back_button does. A screen without a panel has no line, and
// the text is dropped.
void MainBuildingScreenControl::show_message(const std::wstring& text)
{
    if (message_line_)
        message_line_->set_text(text);
}

void MainBuildingScreenControl::show_go_sleep()
{
    controller_->show("go_sleep");
}

void MainBuildingScreenControl::show_exit_button(bool visible)
{
    // In a workplace the back button stands in for exit while the panel is open, so the panel's
    // request goes to it.
    const char* name = can_work_ ? "back" : "exit";
    if (visible)
        controller_->show(name);
    else
        controller_->hide(name);
}

} // namespace orvel::kiln_game::sun_vale
