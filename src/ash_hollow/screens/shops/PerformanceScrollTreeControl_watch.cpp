// Watching the selected performance: the day's shortfall of time first, the
// money and time checks, the hero's changes, the dispatches in the order the
// interface and the tasks expect, and the day's rewards at their counts.
#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "orvel/TextParams.h"
#include "sun_vale/catalogues/PerformanceViewedAction.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/PanelKit.h"
#include "webstats/WebStatistics.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::ActionId performance_get_stat_id("get_stat_param_effect");
const logic::ActionId performance_spend_stat_id("spend_stat_param_effect");
const logic::ActionId performance_money_spent_id("money_spent");

} // namespace

// Refused watches leave money and time as the checks found them. On success money and time are
// written before the first dispatch, while morale and magic units are raised after their effect
// events, so a handler of those events still reads the old morale and magic units.
void PerformanceScrollTreeControl::on_buy()
{
    if (selection_.empty())
        return;
    const std::string name = selection_.name();
    // Posted before the checks, so refused attempts are reported too.
    WebStatistics::instance().post_event("buy&name=" + name);
    sun_vale::SVPerformancesSceneObject* shows = catalogue_();
    sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const Performance* found = find_item_(name);
    if (!found || !hero || !shows)
        return;
    // Copied: a dispatched action may rebuild the catalogue's records.
    const Performance item = *found;
    const float price = price_of_(item);
    const float money_left = hero->params.money - price;
    float time_left = hero->params.time_units - item.time;
    // The shortfall has to be taken before the call, which may change time_units. With 3 units
    // left and a performance of 5 the shortfall is 2; if the hero then has 10 units, time_left
    // becomes 8.
    if (item.time > hero->params.time_units) {
        // The new day stays started even when the watch is refused below.
        const float shortfall = item.time - hero->params.time_units;
        hero->on_time_units_exhausted();
        time_left = hero->params.time_units - shortfall;
    }
    BuildingScreenHost* screen = host();
    // Zero left is enough: money 50 at a price of 50 passes.
    if (money_left < 0) {
        show_message_path("root/common/@not_enough_money");
        if (screen)
            screen->show_no_money_help();
        return;
    }
    // Reached only through the new-day branch, since otherwise the performance fits in the time
    // left. A shortfall of 12 against 10 new units gives -2 and is refused.
    if (time_left < 0) {
        show_message(sun_vale::screen_text("root/common/@not_enough_time_units"));
        show_go_sleep_button();
        return;
    }
    show_message(sun_vale::screen_text("root/common/@performance_viewed"));
    if (screen)
        screen->play_activity_animation("circus", false, {});
    // The call receives the balance after the purchase, not the price: 120 at a price of 50 passes
    // 70.
    hero->params.accumulate_increase(money_left);
    hero->params.time_units = time_left;
    // The count is read before the dispatches and again after them, so a reward is given only on
    // the watch that crosses its threshold. For a threshold of 3, a count going from 2 to 3 gives
    // the reward, and one going from 3 to 4 does not.
    const unsigned views_before = shows->view_count(group_name_, name);
    const bool spell_given = views_before >= item.learn_spell_views_count;
    const bool skill_given = views_before >= item.skill_views_count;
    const float morale_top = hero->effective_max_morale();
    const float magic_top = hero->effective_max_magic_units();
    // scene_ is known to be set here, because hero was reached through it. Without a dispatcher
    // the hero still pays and gains; only the events are skipped.
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_);
    sun_vale::InterfaceSceneObject* hud = scene_->interface.get();
    if (dispatcher) {
        if (item.morale > 0 && hero->params.morale < morale_top)
            dispatcher->dispatch(sun_vale::GetStatParamEffectEvent(performance_get_stat_id, "morale"));
        // The visible mana panel matters for the event alone; the magic units are added below
        // either way.
        if (item.magic_units > 0 && hero->params.magic_units < magic_top && hud && hud->mana_panel_visible())
            dispatcher->dispatch(sun_vale::GetStatParamEffectEvent(performance_get_stat_id, "magic_units"));
        dispatcher->dispatch(sun_vale::NameValueAction(performance_spend_stat_id, "time_units", item.time));
    }
    // A negative bonus counts as zero, and the top caps the sum: morale 95 plus 10 under a top of
    // 100 ends at 100.
    hero->params.morale = std::min(hero->params.morale + std::max(item.morale, 0.0f), morale_top);
    hero->params.magic_units =
        std::min(hero->params.magic_units + std::max(item.magic_units, 0.0f), magic_top);
    if (dispatcher) {
        dispatcher->dispatch(
            sun_vale::NameValueAction(performance_money_spent_id, scene_->current_building, price));
        dispatcher->dispatch(sun_vale::PerformanceViewedAction(group_name_, name));
    }
    sun_vale::play_sound("performance_viewed", *scene_, false);
    // The spell is taught by setting its progress: no "spell_learned" is
    // sent and nothing is shown.
    if (!spell_given && shows->view_count(group_name_, name) >= item.learn_spell_views_count)
        if (sun_vale::SpellsSceneObject* spells = scene_->spells.get())
            if (const sun_vale::SpellsSceneObject::SpellPtr spell =
                    spells->find_item(item.spell_group, item.spell_name))
                spells->learn_progress[item.spell_group][item.spell_name] = spell->learn_units;
    // An empty skill_name means the performance has no skill reward.
    if (!skill_given && !item.skill_name.empty() &&
        shows->view_count(group_name_, name) >= item.skill_views_count)
        give_skill_(item);
}

// Expects scene_ and its hero to exist, which on_buy has checked.
void PerformanceScrollTreeControl::give_skill_(const Performance& item)
{
    sun_vale::HeroSceneObject& hero = *scene_->hero;
    const float raised = hero.skill_value(item.skill_name) + static_cast<float>(item.skill_value);
    // The upper bound is held at zero or more because std::clamp needs its bounds in order. A
    // value of 48 raised by 5 under a maximum of 50 becomes 50.
    hero.set_skill_value(item.skill_name,
                         std::clamp(raised, 0.0f, std::max(hero.skill_max(item.skill_name), 0.0f)));
    orvel::TextParams params;
    // The configured points, also when the skill's maximum took fewer.
    params.set_int(L"%value%", static_cast<int>(item.skill_value));
    params.set_text(L"%skill%", sun_vale::screen_text("root/skill_names/@" + item.skill_name));
    // The member keeps the box alive, as the attach event carries only a plain pointer to it.
    message_box_ = sun_vale::create_message_box(
        "ok", *scene_, "performance_skill_gained",
        sun_vale::screen_text("root/messages/@performance_skill_gained", params), {});
    if (!message_box_)
        return;
    sun_vale::centre_message_box(*message_box_);
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_))
        dispatcher->dispatch(AttachControlEvent(message_box_.get(), 2, 0));
}

} // namespace orvel::kiln_game::ash_hollow
