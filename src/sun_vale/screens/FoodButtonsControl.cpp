/*
 * Fills a food shop's grid with one button per catalogue item, previews an item's effect on the
 * hero while the pointer is over it, and carries out the purchase. Pointer moves go through
 * handle, which finds the item under the pointer and puts up its tooltip and the time and morale
 * previews; drop_hover takes them all down together. A purchase checks the daily meal rule, money
 * and time before it changes the hero, then sends records of what happened through the scene's
 * dispatcher. Items not marked as food share the grid and the prices but skip the meal rule.
 */
#include "sun_vale/screens/FoodButtonsControl.h"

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
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/kinds/EatFoodTaskSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const food_manager = "common_property_manager_id";
// Ids of the records a purchase sends. The first two go out before the hero's values change, the
// others after.
const logic::ActionId food_get_stat_id("get_stat_param_effect");
const logic::ActionId food_spend_stat_id("spend_stat_param_effect");
const logic::ActionId food_money_spent_id("money_spent");
const logic::ActionId food_eaten_id("food_eaten");
const logic::ActionId food_relaxed_id("relaxed");

// Null both without a scene and without a catalogue, so callers need a single test.
const FoodsSceneObject* food_catalogue(const Scene* scene)
{
    return scene ? scene->foods.get() : nullptr;
}

// The button label: the shorter "food_button_names" text when the language
// has one.
std::wstring food_button_label(const std::string& name)
{
    // Without a skin, or without a short text for this name, the label falls back to the full food
    // name.
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    if (skin && skin->text_exists("root/food_button_names", name))
        return screen_text("root/food_button_names/@" + name);
    return screen_text("root/food_names/@" + name);
}

} // namespace

// The "food_eaten" record as this shop announces it.
NamePairAction make_food_eaten_action(const std::string& group, const std::string& food)
{
    return NamePairAction(food_eaten_id, group, food);
}

// Without a catalogue the count is zero and the grid is shown with no item buttons.
FoodButtonsControl::FoodButtonsControl(const std::string& group_name, Scene* scene)
    : PricedItemsControl(group_name, scene, game_screen_path("food"), "gui/windows/food_back",
                         "root/screens/titles/@building_food")
{
    ButtonGrid cells = grid();
    const FoodsSceneObject* foods = food_catalogue(scene_);
    const unsigned count = foods ? foods->group_item_count(group_name_) : 0u;
    for (unsigned i = 0; i < count; ++i) {
        const FoodsSceneObject::FoodPtr item = foods->item_at(group_name_, i);
        // An empty catalogue entry is passed over before a button is made for it.
        if (!item)
            continue;
        // The design path depends on the kind of item: food uses "/button", anything else
        // "/button_not_food", and the name text is looked up beneath the same path.
        const std::string design = path_ + "/button" + (item->food ? "" : "_not_food");
        add_item_button(cells, item->name, design, food_button_label(item->name), design + "/food_name",
                        price_of(item->price), "gui/icons/food/" + group_name_ + "/" + item->name);
    }
    show_grid(cells);
}

FoodButtonsControl::~FoodButtonsControl() = default;

// Empty when the point is over no button, which handle treats as hovering nothing.
std::string FoodButtonsControl::name_at(const orvel::math::Point2<int>& point)
{
    const ButtonData* data = button_data_at(point);
    return data ? data->name : std::string();
}

// Hides the two previews show_preview puts up; the names must stay the same in both.
void FoodButtonsControl::end_previews()
{
    InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr;
    if (!hud)
        return;
    hud->hide_stat_preview("time_units");
    hud->hide_stat_preview("morale");
}

// Forgetting the hovered name matters as much as hiding the tooltip: handle skips a move whose
// name equals the stored one, so a stale name would keep the tooltip from coming back on the same
// item.
void FoodButtonsControl::drop_hover()
{
    tooltip_.reset();
    hovered_name_.clear();
    end_previews();
}

// Returns true for a hovering move inside the panel; presses, moves during a press and moves
// outside return false.
orvel::kiln::HandleResult FoodButtonsControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("FoodButtonsControl::handle");
    // An event already handled by one of this panel's buttons still counts as hovering here. One
    // handled by any other control means the pointer belongs elsewhere, so the hover ends.
    if (event.handled() != 0) {
        bool own = false;
        for (const auto& data : button_data_)
            own = own || event.handled() == orvel::kiln::control_id(data->button.get());
        if (!own) {
            drop_hover();
            return false;
        }
    }
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        const orvel::math::Point2<int> at = move->position();
        if (!inside(at)) {
            drop_hover();
            return false;
        }
        // While a button is held the hover stays as it was. Leaving that button forgets the press,
        // and the next move inside the panel hovers normally again.
        if (pressed_button_data_) {
            if (!pressed_button_data_->button->inside(at))
                pressed_button_data_ = nullptr;
            return false;
        }
        const std::string name = name_at(at);
        // Still on the same item, or still between buttons with both names empty: nothing is
        // rebuilt.
        if (name == hovered_name_)
            return true;
        end_previews();
        tooltip_.reset();
        hovered_name_ = name;
        const FoodsSceneObject* foods = food_catalogue(scene_);
        if (!name.empty() && foods)
            if (const FoodsSceneObject::FoodPtr item = foods->find_item(group_name_, name)) {
                show_tooltip(*item);
                show_preview(*item);
            }
        return true;
    }
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        pressed_button_data_ = button_data_at(press->position());
        // The tooltip goes on a press, but the previews and the hovered name stay, so it does not
        // return until the pointer reaches another item or the hover is dropped.
        if (pressed_button_data_)
            tooltip_.reset();
    }
    return false;
}

void FoodButtonsControl::show_tooltip(const FoodsSceneObject::FoodDataProp& item)
{
    // The font loader needs a scene, so there is no tooltip without one.
    if (!scene_)
        return;
    const std::string path = path_ + "/tooltip";
    const auto fonts = game_font_loader(*scene_);
    gui::SpotsPanel spots;
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/food_names/@" + item.name), path + "/name",
                                                   food_manager, fonts));
    orvel::TextParams price;
    // The same price_of result labels the button and is charged by buy, so the three agree.
    price.set_float(L"%price%", price_of(item.price));
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/common/@price_text", price),
                                                   path + "/price_text", food_manager, fonts));
    orvel::TextParams desc;
    desc.set_int(L"%morale%", round_for_text(item.morale));
    // The catalogue has no fun factor, so the fun-factor line is never shown.
    desc.set_int(L"%fun_factor%", 0);
    spots.add_spot(
        gui::make_spots_panel_text_spot(screen_text("root/common/@food_desc", desc), path + "/desc", food_manager, fonts));
    if (!item.food)
        spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/common/@food_relax"), path + "/relax",
                                                       food_manager, fonts));
    show_item_tooltip(spots, path);
}

void FoodButtonsControl::show_preview(const FoodsSceneObject::FoodDataProp& item)
{
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr;
    // Food gets no preview once the hero has eaten today, even if a task would allow another meal;
    // other items are still previewed.
    if (!hero || !hud || (item.food && hero->params.ate_today))
        return;
    const float time_top = hero->param_max("time_units");
    // Clamped to the bar: 3 time units less a cost of 5 previews as 0. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    hud->show_stat_preview("time_units", std::clamp(hero->params.time_units - item.time, 0.0f, std::max(time_top, 0.0f)));
    const float morale_top = hero->effective_max_morale();
    hud->show_stat_preview("morale", std::clamp(hero->params.morale + item.morale, 0.0f, std::max(morale_top, 0.0f)));
}

// True when an unfinished current task asks for this food, which lets the hero eat again the same
// day.
bool FoodButtonsControl::eat_food_task_allows(const std::string& food) const
{
    const auto* current = scene_ ? dynamic_cast<const CurrentTasks*>(scene_->tasks.get()) : nullptr;
    if (!current)
        return false;
    for (const auto& task : current->current_tasks()) {
        const auto* eat = dynamic_cast<const EatFoodTaskSceneObject*>(task.get());
        if (!eat || eat->is_complete())
            continue;
        // An empty group or food name in the task matches anything: a task with no group that
        // names "soup" allows soup in every food shop.
        if ((eat->food_group().empty() || eat->food_group() == group_name_) &&
            (eat->food_name().empty() || eat->food_name() == food))
            return true;
    }
    return false;
}

void FoodButtonsControl::announce_free_food(const std::string& food)
{
    orvel::TextParams params;
    params.set_text(L"%food_name%", screen_text("root/food_names/@" + food));
    open_message_box("free_food", screen_text("root/messages/@free_food", params));
}

void FoodButtonsControl::buy(const std::string& name)
{
    const FoodsSceneObject* foods = food_catalogue(scene_);
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const FoodsSceneObject::FoodPtr item = foods ? foods->find_item(group_name_, name) : nullptr;
    // A hero can only come from a scene, so past this line scene_ is known to be set and is
    // dereferenced without a test.
    if (!item || !hero)
        return;
    if (item->food && hero->params.ate_today && !eat_food_task_allows(name)) {
        show_message(screen_text("root/common/@already_eaten"));
        return;
    }
    const float time_units = hero->params.time_units;
    const float price = price_of(item->price);
    // The day's free meal is only claimed once the purchase goes through, so
    // a refusal leaves it for later.
    DiscountsSceneObject* discounts = scene_->discounts.get();
    bool free = false;
    if (discounts && !discounts->bonus_used) {
        const DiscountsSceneObject::DiscountData* today = discounts->todays_discounts();
        free = today && today->place == building_name() && today->free_food == name;
    }
    // What the hero would have afterwards: 10 coins less a price of 4 leaves 6, while a free meal
    // leaves all 10. Exactly 0 is accepted, a negative result refused.
    const float money_left = free ? hero->params.money : hero->params.money - price;
    if (money_left < 0) {
        show_message(screen_text("root/common/@not_enough_money"));
        return;
    }
    const float time_left = time_units - item->time;
    // With 3 time units and a cost of 5 the host is asked for sleep and the purchase still goes
    // on, ending at 0. With 0 units left the same request is made, but the purchase stops here.
    if (time_left < 0) {
        request_go_sleep();
        // Some time left takes the purchase to the day's end; none (or a
        // deficit) refuses it.
        if (time_units <= 0) {
            show_message(screen_text("root/common/@not_enough_time_units"));
            return;
        }
    }
    if (free) {
        announce_free_food(name);
        discounts->bonus_used = true;
    }
    // Clears any earlier refusal from the host's message line.
    show_message(L"");
    // May be null; the purchase then goes through without its records.
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_);
    const float morale_top = hero->effective_max_morale();
    if (dispatcher) {
        // Compared before morale changes below: a hero already at the cap gains nothing, so no
        // gain is announced.
        if (hero->params.morale < morale_top)
            dispatcher->dispatch(GetStatParamEffectEvent(food_get_stat_id, "morale"));
        // The scene reads this record as a name and a value.
        dispatcher->dispatch(NameValueAction(food_spend_stat_id, "time_units", 0.0f));
    }
    hero->params.accumulate_increase(money_left);
    hero->params.time_units = time_left > 0 ? time_left : 0.0f;
    // Capped at the top: 95 plus 10 with a cap of 100 gives 100.
    hero->params.morale = std::min(hero->params.morale + item->morale, morale_top);
    if (item->food)
        hero->params.ate_today = true;
    // A free meal spends no money, so it reports none: the spend-money task
    // would count coins never spent towards its sum, and the scene would
    // show coins lost and ring the coin sound.
    if (dispatcher && !free)
        dispatcher->dispatch(NameValueAction(food_money_spent_id, group_name_, price));
    if (item->food) {
        if (dispatcher)
            dispatcher->dispatch(make_food_eaten_action(group_name_, name));
        play_sound("eat_food", *scene_, false);
        show_message(screen_text("root/common/@tasty"));
    } else {
        if (dispatcher)
            dispatcher->dispatch(NameAction(food_relaxed_id, name));
        // The sound name is built from the item name, so each non-food item looks for its own
        // sound, while all food shares one.
        play_sound("relax_" + name, *scene_, false);
        show_message(screen_text("root/common/@relaxy"));
    }
    // For a non-food item this previews a further purchase from the new values. For food ate_today
    // is now set, so the call returns at once and leaves the bars as they are.
    show_preview(*item);
}

} // namespace orvel::kiln_game::sun_vale
