/*
 * Runs one school lesson as a row of refusals followed by the charges and the gain. The checks go
 * from progress through morale, magic and time to money, and a refusal returns an outcome whose
 * taken flag is false. After them the time, progress, morale and magic are written straight into
 * the hero and the progress table. Spending is announced through the scene's dispatcher, and the
 * page adds its own steps through the hooks.
 */
#include "ash_hollow/screens/schools/Lesson.h"

#include "ash_hollow/hero/BonusesSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "game/core/ActionDispatcher.h"
#include "orvel/TextParams.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "webstats/WebStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::ActionId lesson_money_spent_id("money_spent");
const logic::ActionId lesson_spend_stat_id("spend_stat_param_effect");

void lesson_message(BuildingScreenHost* host, const std::string& path,
                    const orvel::TextParams& params = orvel::TextParams())
{
    if (host)
        host->show_message(path.empty() ? std::wstring() : sun_vale::screen_text(path, params));
}

void spend_stat(logic::ActionDispatcher* dispatcher, const std::string& param)
{
    if (dispatcher)
        dispatcher->dispatch(sun_vale::NameValueAction(lesson_spend_stat_id, param, 0.0f));
}

// The value moved by the change and kept within 0 and the top; a cost taken
// from a positive value is shown as spent.
float change_within(float value, float change, float top, logic::ActionDispatcher* dispatcher,
                    const std::string& param)
{
    // The inner max keeps the bounds in order, as std::clamp needs a low bound no higher than the
    // high one. A value of 5 changed by -8 ends at 0.
    const float changed = std::clamp(value + change, 0.0f, std::max(top, 0.0f));
    if (value > 0 && change < 0)
        spend_stat(dispatcher, param);
    return changed;
}

} // namespace

LessonOutcome take_lesson(AHScene& scene, BuildingScreenHost* host, const LessonKind& kind, const LessonItem& item,
                 const LessonRates& rates, sun_vale::FloatTable& progress, const LessonHooks& hooks)
{
    sun_vale::HeroSceneObject* hero = scene.hero.get();
    if (!hero)
        return {};
    const std::string report = kind.report + "&group_name=" + item.group + "&name=" + item.name;
    float stored = 0.0f;
    bool paid = false;
    if (const auto group = progress.find(item.group); group != progress.end())
        if (const auto entry = group->second.find(item.name); entry != group->second.end()) {
            // The presence of the entry, not its value, says the price was paid, so an item stored
            // at 0 is not charged again.
            paid = true;
            // A save from before progress was kept finite counts as a start.
            stored = std::isfinite(entry->second) ? entry->second : 0.0f;
        }
    // Before anything is taken: an item with nothing (left) to learn gives
    // no lesson and costs nothing.
    if (stored >= item.learn_units) {
        lesson_message(host, "root/common/@already_learned");
        return {};
    }
    sun_vale::HeroParams& params = hero->params;
    // Without a morale base the hero has no morale to learn with.
    const float morale_ratio = params.max_morale > 0 ? params.morale / params.max_morale : 0.0f;
    // A ratio equal to the threshold is refused too: with the default rates, morale 20 of 100
    // gives no lesson, 50 of 100 a slowed one and 60 of 100 a normal one.
    if (rates.disable_threshold >= morale_ratio) {
        lesson_message(host, "root/common/@morale_less_than_threshold");
        return {};
    }
    // Costs are negative, so spending the last unit is allowed: 10 magic units with a change of
    // -10 make 0 and pass.
    if (params.magic_units + item.magic_change < 0) {
        lesson_message(host, "root/common/@not_enough_mana");
        if (kind.report_no_mana)
            WebStatistics::instance().post_event(report + "&no_mana=true");
        return {};
    }
    const float today = params.time_units;
    float rest = today - item.time;
    if (item.time > today) {
        // The new day stays even when the lesson is refused below.
        hero->on_time_units_exhausted();
        // today still holds the units from before the new day, so only the shortfall is taken from
        // the new amount: 5 left, a cost of 8 and 24 units after the call give 24 - 3 = 21.
        rest = params.time_units - (item.time - today);
    }
    // rest can be negative only when the shortfall exceeds even the new day's units; a kind that
    // does not refuse this goes on with the lesson.
    if (rest < 0 && kind.refuse_short_time) {
        lesson_message(host, "root/common/@not_enough_time_units");
        if (hooks.short_of_time)
            hooks.short_of_time();
        return {};
    }
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(scene);
    bool started_now = false;
    if (!paid) {
        const float price =
            hero->discounted_price(item.price, kind.discount_place.empty() ? item.group : kind.discount_place);
        if (params.money < price) {
            if (host)
                host->show_message_path("root/common/@not_enough_money");
            if (kind.report_no_money)
                WebStatistics::instance().post_event(report + "&no_money=true");
            if (host)
                host->show_no_money_help();
            return {};
        }
        // Receives the balance left after the price, not the amount spent: 500 with a price of 120
        // passes 380.
        params.accumulate_increase(params.money - price);
        if (hooks.enrolled)
            hooks.enrolled();
        if (dispatcher)
            dispatcher->dispatch(sun_vale::NameValueAction(lesson_money_spent_id, scene.current_building, price));
        if (hooks.paid)
            hooks.paid();
        started_now = true;
    }
    lesson_message(host, "");
    // A cost longer than a whole day ends at 0, not below.
    params.time_units = std::max(rest, 0.0f);
    spend_stat(dispatcher, "time_units");

    // Morale is read here before this lesson's own morale change, which therefore affects only the
    // next lesson.
    float gain = sun_vale::lesson_gain(item.time, hero->param(item.used_skill), hero->param_max(item.used_skill),
                                       hero->param("morale"), hero->param_max("morale"));
    const bool slowdown = rates.slowdown_threshold >= morale_ratio;
    if (slowdown)
        gain *= rates.slowdown_k;
    // With 40 stored, a gain of 10 and a speed of 1.1 the result is 55, where scaling the gain
    // alone would give 51.
    float speed = 1.0f;
    if (const boost::shared_ptr<BonusesSceneObject> bonuses = scene.bonuses_object())
        speed = bonuses->bonus_value("cources_speed_k", 1.0f);
    // The bonus compounds what was stored, not only the gain.
    float reached = (stored + gain) * speed;
    // An infinite or NaN result keeps the old progress, but the lesson still counts as taken and
    // its costs still apply.
    if (!std::isfinite(reached))
        reached = stored;
    // Reaching 49.5 of 50 leaves 0.01 and is rounded up to 50; an overshoot gives a negative
    // remainder and lands on the goal as well. Assigning learn_units itself is what lets the
    // completion test below compare floats with ==.
    if (1.0f - reached / item.learn_units <= 0.02f)
        reached = item.learn_units;
    reached = std::min(reached, item.learn_units);
    if (host)
        host->play_activity_animation(kind.animation, slowdown, {});
    // Written even when the progress did not grow, because the entry is also the record that the
    // item was paid for.
    progress[item.group][item.name] = reached;

    // Capped by the effective maximum, while the morale ratio above divides by the base
    // max_morale.
    params.morale = change_within(params.morale, item.morale_change, hero->effective_max_morale(), dispatcher, "morale");
    params.magic_units = change_within(params.magic_units, item.magic_change, hero->effective_max_magic_units(),
                                       dispatcher, "magic_units");
    if (hooks.changed)
        hooks.changed();

    const bool complete = reached == item.learn_units;
    if (complete) {
        if (hooks.completed)
            hooks.completed();
        lesson_message(host, "root/common/@" + kind.message + "_complete");
    } else {
        orvel::TextParams percent;
        // Truncated, so an unfinished item does not show 100: 33.3 of 50 shows 66. The max with 0
        // matters because converting a negative float to an unsigned integer is undefined.
        percent.set_uint(L"%percent%",
                         static_cast<std::uint32_t>(std::max(0.0f, std::trunc(reached / item.learn_units * 100.0f))));
        lesson_message(host, "root/common/@" + kind.message + "_complete_prc", percent);
        if (slowdown)
            lesson_message(host, "root/common/@slowdown_skill_courses");
    }
    LessonOutcome outcome{true, started_now, slowdown, complete, kind.sound};
    // The order decides mixed cases: a first lesson that completes the item plays "complete", and
    // a slowed first lesson plays "started".
    outcome.sound += complete ? "complete" : started_now ? "started" : slowdown ? "continue_slowdown" : "continue";
    sun_vale::play_sound(outcome.sound, scene, false);
    WebStatistics::instance().post_event(report);
    return outcome;
}

} // namespace orvel::kiln_game::ash_hollow
