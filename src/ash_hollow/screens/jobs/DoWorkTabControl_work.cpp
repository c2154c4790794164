// One press of a work button: the checks, the day's roll-over, the pay and
// experience, the reports in the order the tasks and the HUD expect, and
// the animation whose end lets the texts follow the cursor again.
#include "ash_hollow/screens/jobs/DoWorkTabControl.h"

#include "ash_hollow/hero/BonusesSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/jobs/DoWorkTabControl_impl.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "game/core/ActionDispatcher.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "webstats/WebStatistics.h"

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::ActionId work_tab_low_morale_id("cant_job_low_morale");
// JobsScrollTreeControl listens for "job_maked" under the same spelling, so the string must change
// in both places or the job list stops following the shifts.
const logic::ActionId work_tab_job_maked_id("job_maked");
const logic::ActionId work_tab_spend_effect_id("spend_stat_param_effect");

// Gives the multiplier for a job's mana or morale change. A null scene, one that is not an
// AHScene, or one without a bonuses object gives 1, which leaves the job's own figures as they
// are.
float work_bonus_factor(sun_vale::Scene* scene, const std::string& skill)
{
    const auto* town = dynamic_cast<AHScene*>(scene);
    const boost::shared_ptr<BonusesSceneObject> bonuses = town ? town->bonuses_object() : nullptr;
    return bonuses ? bonuses->bonus_value(skill, 1.0f) : 1.0f;
}

} // namespace

void DoWorkTabControl::work(int shifts)
{
    Impl& d = *impl_;
    sun_vale::HeroSceneObject* hero = d.hero();
    sun_vale::JobsSceneObject* jobs = d.jobs();
    // Without a hero, a catalogue or a known job the press charges and pays nothing and goes
    // straight to the refreshes at the end.
    const sun_vale::JobsSceneObject::JobPtr job = hero && jobs ? jobs->find_job(hero->params.job) : nullptr;
    if (job) {
        const float n = static_cast<float>(shifts);
        float cost = job->time * n;
        const float mana_before = hero->params.magic_units;
        const float morale_before = hero->params.morale;
        // A job's costs are negative numbers that are added: 10 units, a mana of -3, two shifts
        // and a factor of 0.5 give 10 - 3 = 7. These are projections; the hero is not touched
        // until both checks have passed.
        const float mana_after = mana_before + job->mana * n * work_bonus_factor(d.scene, "work_mana_k");
        const float morale_after = morale_before + job->morale * n * work_bonus_factor(d.scene, "work_morale_k");
        logic::ActionDispatcher* dispatcher = d.scene ? sun_vale::find_scene_dispatcher(*d.scene) : nullptr;
        // Exactly zero is still allowed. Both refusals return before the day, the money or the
        // experience has changed, so the whole press is refused, not some of its shifts.
        if (mana_after < 0) {
            show_message_path("root/common/@not_enough_mana");
            return;
        }
        if (morale_after < 0) {
            if (dispatcher)
                dispatcher->dispatch(logic::BaseAction(work_tab_low_morale_id));
            show_message_path("root/common/@not_enough_morale");
            return;
        }
        // A base maximum of 0 gives no ratio to compare: no slowdown.
        const bool slowdown = hero->params.max_morale > 0 &&
                              morale_before / hero->params.max_morale <= jobs->slowdown_threshold;
        // Slowdown is judged by the morale before this press, so the press's own morale cost does
        // not count. With a maximum of 100 and a threshold of 0.25, a morale of 25 is slowed and
        // 26 is not.
        const float pay_factor = slowdown ? jobs->wage_penalty_k : 1.0f;
        if (cost > hero->params.time_units) {
            // The rest of the old day is taken off the cost before the day ends, while time_units
            // still holds it. With 2 units left and a cost of 5, 3 pass to the new day; if that
            // starts with 10, 7 remain.
            cost -= hero->params.time_units;
            hero->on_time_units_exhausted();
        }
        const float remaining = hero->params.time_units - cost;
        if (remaining >= 0) {
            // The inner max keeps the upper bound from falling below zero, because std::clamp
            // needs its low bound to be no greater than its high one.
            hero->params.morale = std::clamp(morale_after, 0.0f, std::max(0.0f, hero->effective_max_morale()));
            hero->params.magic_units =
                std::clamp(mana_after, 0.0f, std::max(0.0f, hero->effective_max_magic_units()));
            hero->params.time_units = remaining;
            // Rounded once for the whole press, not per shift: a wage of 12.5 for three shifts at
            // a factor of 0.5 is 18.75, paid as 19. The wage is read before add_work, so this
            // press's experience cannot affect its own pay.
            const float pay = std::round(jobs->wage(job->name) * n * pay_factor);
            hero->params.accumulate_increase(hero->params.money + pay);
            const bool was_expert = jobs->is_expert(job->name);
            jobs->add_work(job->name, static_cast<unsigned>(shifts));
            if (dispatcher) {
                // Sent after the money and experience are updated, because JobsScrollTreeControl
                // rebuilds the job's button on this action and reads the experience then.
                dispatcher->dispatch(sun_vale::FloatAction(work_tab_job_maked_id, pay));
                dispatcher->dispatch(sun_vale::NameValueAction(work_tab_spend_effect_id, "time_units", 0));
                // The effect is reported only when there was something to lose and the job takes
                // from it; a job that restores morale reports none.
                if (morale_before > 0 && job->morale < 0)
                    dispatcher->dispatch(sun_vale::NameValueAction(work_tab_spend_effect_id, "morale", 0));
                if (mana_before > 0 && job->mana < 0)
                    dispatcher->dispatch(sun_vale::NameValueAction(work_tab_spend_effect_id, "magic_units", 0));
            }
            if (d.scene) {
                // Comparing with the state before add_work plays this sound on the one press that
                // crosses into expert, not on later ones.
                if (!was_expert && jobs->is_expert(job->name))
                    sun_vale::play_sound("expert_now", *d.scene, false);
                sun_vale::play_sound("do_job", *d.scene, false);
            }
            if (slowdown)
                show_message_path("root/common/@slowdown_jobs");
            if (BuildingScreenHost* screen = host())
                screen->play_activity_animation("work_jobs_count_" + std::to_string(shifts), slowdown,
                                                [this] { on_work_animation_done(); });
            WebStatistics::instance().post_event(std::string("do_work&is_slowdown=") +
                                                 (slowdown ? "true" : "false"));
            d.busy = true;
        }
    }
    d.refresh_progress();
    d.refresh_progress_tooltip();
}

void DoWorkTabControl::on_work_animation_done()
{
    Impl& d = *impl_;
    // One shift is what the texts fall back to when the cursor is over none of the buttons or
    // there is no widget manager.
    int shifts = 1;
    Kiln::WidgetManager* widgets = orvel::kiln::app_widget_manager();
    if (widgets) {
        const orvel::math::Point2<int> at(widgets->mLastMouseX, widgets->mLastMouseY);
        // Control::inside does not ask whether a button is shown: a hidden
        // button under the cursor still counts, as the page always did.
        for (int i = 0; i < 3; ++i) {
            const auto& button = d.buttons[static_cast<std::size_t>(i)];
            if (button && button->orvel::kiln::Control::inside(at)) {
                // The last known position is sent again as a mouse move, so that the widgets catch
                // up with a cursor that may have rested there throughout the animation.
                widgets->OnMouseMove(at.x, at.y);
                shifts = i + 1;
                break;
            }
        }
    }
    // Must be cleared before update_values, which leaves the texts alone while a shift is playing.
    d.busy = false;
    update_values(shifts);
}

} // namespace orvel::kiln_game::ash_hollow
