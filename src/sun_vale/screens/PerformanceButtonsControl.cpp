/*
 * Lists the performances of one group as priced buttons, previews on the hud what viewing one
 * would change, and carries out the purchase. The item's name links everything: the constructor
 * gives it to the button, and handle and buy look the item up by it in the catalogue. handle
 * drives the tooltip and the previews from cursor events, while buy checks, pays, raises the
 * hero's stats and then grants a spell or skill once enough viewings are counted. Gains shrink
 * with the view count, which the catalogue holds, so previews, tooltip and purchase all go through
 * performance_gain.
 */
#include "sun_vale/screens/PerformanceButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/PerformanceViewedAction.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/ShopPanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const show_manager = "common_property_manager_id";
const logic::ActionId show_get_stat_id("get_stat_param_effect");
const logic::ActionId show_spend_stat_id("spend_stat_param_effect");
const logic::ActionId show_money_spent_id("money_spent");
const logic::ActionId show_not_eat_alarm_id("not_eat_alarm");

} // namespace

float performance_gain(float value, float needs_k, unsigned views)
{
    return value - needs_k * value * static_cast<float>(views);
}

PerformanceButtonsControl::PerformanceButtonsControl(const std::string& group_name, Scene* scene)
    : PricedItemsControl(group_name, scene, game_screen_path("performance"), "gui/windows/theatre_back",
                         "root/screens/titles/@building_performance")
{
    ButtonGrid cells = grid();
    const SVPerformancesSceneObject* shows = catalogue();
    const unsigned count = shows ? shows->group_item_count(group_name_) : 0u;
    for (unsigned i = 0; i < count; ++i) {
        // An index without an item is passed over and adds no button.
        const SVPerformancesSceneObject::PerformanceDataProp* item = shows->item_at(group_name_, i);
        if (!item)
            continue;
        const std::string design = path_ + "/button";
        // The name serves as the button's key, as the last part of the title's text path and as
        // the icon's file name, so the three must agree in the resources.
        add_item_button(cells, item->name, design, screen_text("root/performance_names/@" + item->name),
                        design + "/performance_name", price_of(item->price),
                        "gui/icons/performance/" + group_name_ + "/" + item->name);
    }
    show_grid(cells);
}

PerformanceButtonsControl::~PerformanceButtonsControl() = default;

SVPerformancesSceneObject* PerformanceButtonsControl::catalogue() const
{
    // Null without a scene, without a catalogue or when the object is of another type; callers
    // test for it.
    return scene_ ? dynamic_cast<SVPerformancesSceneObject*>(scene_->performances.get()) : nullptr;
}

void PerformanceButtonsControl::end_previews()
{
    InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr;
    if (!hud)
        return;
    // These must be the same three stats that show_previews sets, or a preview would stay on the
    // hud.
    for (const char* stat : {"time_units", "morale", "magic_units"})
        hud->hide_stat_preview(stat);
}

// Returns true only when the previews were set. With 3 time units left and an item that takes 4 it
// returns false, and handle then takes the old previews away.
bool PerformanceButtonsControl::show_previews(const SVPerformancesSceneObject::PerformanceDataProp& item)
{
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr;
    const SVPerformancesSceneObject* shows = catalogue();
    if (!hero || !hud || !shows || hero->params.time_units - item.time < 0)
        return false;
    const unsigned views = shows->view_count(group_name_, item.name);
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    hud->show_stat_preview("time_units", std::clamp(hero->params.time_units - item.time, 0.0f,
                                                    std::max(0.0f, hero->param_max("time_units"))));
    // Shows the resulting level, not the gain: morale 95 with a gain of 10 and a ceiling of 100
    // previews 100.
    hud->show_stat_preview("morale",
                           std::clamp(hero->params.morale + performance_gain(item.morale, item.needs_k, views), 0.0f,
                                      std::max(0.0f, hero->effective_max_morale())));
    hud->show_stat_preview("magic_units", std::clamp(hero->params.magic_units +
                                                         performance_gain(item.magic_units, item.needs_k, views),
                                                     0.0f, std::max(0.0f, hero->effective_max_magic_units())));
    return true;
}

// Works by observation: each path returns false, so the event is not reported as consumed here.
// Moves update previews and tooltip, a press drops the tooltip, and other events on a button end
// the previews.
orvel::kiln::HandleResult PerformanceButtonsControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("PerformanceButtonsControl::handle");
    ButtonData* marked = nullptr;
    // Finds the button whose control id the event carries as its handler; 0 matches no button.
    for (const auto& data : button_data_)
        if (!marked && event.handled() != 0 && event.handled() == orvel::kiln::control_id(data->button.get()))
            marked = data.get();
    // The event belongs to none of the buttons, so press, hover, tooltip and previews are all
    // reset together.
    if (!marked) {
        pressed_button_data_ = nullptr;
        tooltip_.reset();
        hovered_button_data_ = nullptr;
        end_previews();
        return false;
    }
    const SVPerformancesSceneObject* shows = catalogue();
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        bool previewed = false;
        // The preview follows the button that handled the event, while the tooltip below follows
        // the button under the cursor position.
        if (const auto* item = shows ? shows->find_item(group_name_, marked->name) : nullptr)
            previewed = show_previews(*item);
        const orvel::math::Point2<int> at = move->position();
        // While a button is held the tooltip is left alone; moving off that button only ends the
        // press, and hovering resumes with the next move.
        if (pressed_button_data_) {
            if (!pressed_button_data_->button->inside(at))
                pressed_button_data_ = nullptr;
        } else {
            ButtonData* under = button_data_at(at);
            // The tooltip is built only when the hovered button changes, not on each move within
            // it.
            if (under != hovered_button_data_) {
                hovered_button_data_ = under;
                if (!under)
                    tooltip_.reset();
                else if (const auto* item = shows ? shows->find_item(group_name_, under->name) : nullptr)
                    show_tooltip(*item);
            }
        }
        if (!previewed)
            end_previews();
        return false;
    }
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        // hovered_button_data_ is kept, so after a press the tooltip does not come back until the
        // cursor has left this button.
        pressed_button_data_ = button_data_at(press->position());
        if (pressed_button_data_)
            tooltip_.reset();
        else
            end_previews();
        return false;
    }
    end_previews();
    return false;
}

void PerformanceButtonsControl::show_tooltip(const SVPerformancesSceneObject::PerformanceDataProp& item)
{
    if (!scene_)
        return;
    const SVPerformancesSceneObject* shows = catalogue();
    const unsigned views = shows ? shows->view_count(group_name_, item.name) : 0u;
    const std::string path = path_ + "/tooltip";
    const auto fonts = game_font_loader(*scene_);
    gui::SpotsPanel spots;
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/performance_names/@" + item.name), path + "/name",
                                                   show_manager, fonts));
    orvel::TextParams price;
    price.set_float(L"%price%", price_of(item.price));
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/common/@price_text", price), path + "/price_text",
                                                   show_manager, fonts));
    // Rounded before the test further down, so a mana gain of 0.4 counts as 0 and gets no line of
    // its own.
    const int morale = round_for_text(performance_gain(item.morale, item.needs_k, views));
    const int mana = round_for_text(performance_gain(item.magic_units, item.needs_k, views));
    orvel::TextParams desc;
    desc.set_int(L"%morale%", morale);
    desc.set_int(L"%mana%", mana);
    // The catalogue has no fun factor, so the fun-factor line is never shown.
    desc.set_int(L"%fun_factor%", 0);
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/common/@performance_desc", desc), path + "/desc",
                                                   show_manager, fonts));
    InterfaceSceneObject* hud = scene_->interface.get();
    // The mana line needs both a gain that is not zero and a visible mana panel.
    if (mana != 0 && hud && hud->mana_panel_visible())
        spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/common/@performance_desc_mana", desc),
                                                       path + "/mana_desc", show_manager, fonts));
    show_item_tooltip(spots, path);
}

// The checks run in a fixed order, food alarm, money, then time, and each returns before the hero
// is changed. Past them the order matters too: the view count is read, the stats are raised, the
// viewing is announced, and only then is the count read again for the rewards.
void PerformanceButtonsControl::buy(const std::string& name)
{
    SVPerformancesSceneObject* shows = catalogue();
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const SVPerformancesSceneObject::PerformanceDataProp* item = shows ? shows->find_item(group_name_, name) : nullptr;
    if (!item || !hero)
        return;
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_);
    // The alarm is asked with the time this item would take; when it answers true the purchase
    // ends with an event instead of a message.
    if (scene_->not_eat_alarm.alarm(item->time)) {
        if (dispatcher)
            dispatcher->dispatch(logic::BaseAction(show_not_eat_alarm_id));
        return;
    }
    const float price = price_of(item->price);
    const float money_left = hero->params.money - price;
    const float rest = hero->params.time_units - item->time;
    // Spending the last coin is allowed: 20 money at a price of 20 leaves 0 and passes. The time
    // check below treats 0 in the same way.
    if (money_left < 0) {
        show_message(screen_text("root/common/@not_enough_money"));
        return;
    }
    if (rest < 0) {
        show_message(screen_text("root/common/@not_enough_time_units"));
        request_go_sleep();
        return;
    }
    show_message(screen_text("root/common/@performance_viewed"));
    hero->params.accumulate_increase(money_left);
    hero->params.time_units = rest;
    // Taken before the viewing is announced, so the gain counts earlier viewings only and the
    // first one brings the full value. The two pending flags remember which rewards were still
    // open.
    const unsigned views = shows->view_count(group_name_, name);
    const bool spell_pending = views < item->learn_spell_views_count;
    const bool skill_pending = views < item->skill_views_count;
    const float morale = performance_gain(item->morale, item->needs_k, views);
    const float magic = performance_gain(item->magic_units, item->needs_k, views);
    const float morale_top = hero->effective_max_morale();
    const float magic_top = hero->effective_max_magic_units();
    InterfaceSceneObject* hud = scene_->interface.get();
    if (dispatcher) {
        // Compared before the stats are raised below; afterwards a gain that just filled the stat
        // would look like no gain and its effect would not be sent.
        if (morale > 0 && hero->params.morale < morale_top)
            dispatcher->dispatch(GetStatParamEffectEvent(show_get_stat_id, "morale"));
        if (magic > 0 && hero->params.magic_units < magic_top && hud && hud->mana_panel_visible())
            dispatcher->dispatch(GetStatParamEffectEvent(show_get_stat_id, "magic_units"));
        dispatcher->dispatch(NameValueAction(show_spend_stat_id, "time_units", 0.0f));
    }
    // A negative gain counts as 0, so a show seen too often takes no morale away. Morale 95 with a
    // gain of 10 stops at a ceiling of 100.
    hero->params.morale = std::min(hero->params.morale + (morale > 0 ? morale : 0.0f), morale_top);
    hero->params.magic_units = std::min(hero->params.magic_units + (magic > 0 ? magic : 0.0f), magic_top);
    if (dispatcher) {
        dispatcher->dispatch(NameValueAction(show_money_spent_id, group_name_, price));
        dispatcher->dispatch(PerformanceViewedAction(group_name_, name));
    }
    play_sound("performance_viewed", *scene_, false);
    // buy does not raise the count itself; it reads it again after PerformanceViewedAction has
    // been dispatched. With a threshold of 3, a count going from 2 to 3 grants the reward, and at
    // the next viewing the flag is already false, so it is not granted twice.
    const unsigned now = shows->view_count(group_name_, name);
    // The spell's progress is set straight to its full learn_units, whatever had been learned
    // before. A spell the catalogue does not find is passed over.
    if (spell_pending && now >= item->learn_spell_views_count)
        if (SpellsSceneObject* spells = scene_->spells.get())
            if (const SpellsSceneObject::SpellPtr spell = spells->find_item(item->spell_group, item->spell_name))
                spells->learn_progress[item->spell_group][item->spell_name] = spell->learn_units;
    if (skill_pending && !item->skill_name.empty() && now >= item->skill_views_count) {
        // The reward adds to the present skill and stops at its maximum: 8 plus 5 with a maximum
        // of 10 gives 10. The message still names the full 5.
        const float raised = hero->skill_value(item->skill_name) + static_cast<float>(item->skill_value);
        hero->set_skill_value(item->skill_name, std::clamp(raised, 0.0f, hero->skill_max(item->skill_name)));
        orvel::TextParams params;
        params.set_uint(L"%value%", item->skill_value);
        params.set_text(L"%skill%", screen_text("root/skill_names/@" + item->skill_name));
        open_message_box("performance_skill_gained", screen_text("root/messages/@performance_skill_gained", params));
    }
}

} // namespace orvel::kiln_game::sun_vale
