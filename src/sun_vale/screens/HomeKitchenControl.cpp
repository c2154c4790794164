/*
 * Shows the potions in stock as buttons and lets the hero drink one by clicking. rebuild_buttons
 * reads the market's stock and gives each button a callback into drink_potion, which checks the
 * hero and the stock, changes both and raises rebuild_. The list is then renewed from on_update
 * and not inside the click, because the running callback belongs to a button that the rebuild
 * would let go. The scene is fetched through the owner on each use, and without it the window
 * stays without buttons.
 */
#include "sun_vale/screens/HomeKitchenControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/HomeScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const kitchen_manager = "common_property_manager_id";
const logic::ActionId kitchen_effect_id("get_stat_param_effect");

} // namespace

// The buttons are built last, since their property paths start with path_ and their items come
// from group_. With a null owner the two panels stay empty and rebuild_buttons returns early.
HomeKitchenControl::HomeKitchenControl(HomeScreenControl* owner)
    : owner_(owner), path_((owner ? owner->holder_name() : std::string()) + "/kitchen_screen")
{
    set_position({0, 0});
    set_dimensions({window_width(), window_height()});
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    if (scene) {
        const auto images = scene_image_loader(*scene);
        info_.add_spot(gui::make_spots_panel_image_spot(path_ + "/info/back", kitchen_manager, images));
        info_.add_spot(gui::make_spots_panel_text_spot(path_ + "/info/text", kitchen_manager, game_font_loader(*scene)));
        potion_box_.add_spot(gui::make_spots_panel_image_spot(path_ + "/potionbox/back", kitchen_manager, images));
    }
    rebuild_buttons();
}

HomeKitchenControl::~HomeKitchenControl()
{
    // The buttons were attached as raw pointers, so they are taken off before the list lets go of
    // them.
    for (const auto& button : buttons_)
        button->detach();
}

void HomeKitchenControl::rebuild_buttons()
{
    for (const auto& button : buttons_)
        button->detach();
    // Both lists are emptied and refilled together, which keeps the n-th count with the n-th
    // button. When the scene or market is missing, both stay empty.
    buttons_.clear();
    counts_.clear();
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    SuperMarketSceneObject* market = scene ? scene->super_market.get() : nullptr;
    if (!market)
        return;
    const auto images = scene_image_loader(*scene);
    const unsigned total = market->group_item_count(group_);
    for (unsigned i = 0; i < total; ++i) {
        const SuperMarketSceneObject::ItemPtr record = market->item_at(group_, i);
        if (!record)
            continue;
        const std::string item = record->name;
        const std::int32_t count = market->stock_count(group_, item);
        // An item that has run out gets no button, so drinking the last potion makes its button go
        // away at the next rebuild.
        if (count < 1)
            continue;
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        const std::string button_path = path_ + "/potion_buttons/" + item;
        auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
            button.get(), button_path, button->position(), button->dimensions(), kitchen_manager);
        // The button keeps its own property holder, so no separate list of holders has to be kept
        // in step with buttons_.
        button->set_keep_alive(holder);
        button->add_spot(gui::make_image_button_spot(button_path + "/back", kitchen_manager, images), 0);
        // In design mode the size is taken from the spots added so far. This must come after the
        // background spot and before the count text, which would otherwise be measured too.
        if (orvel::kiln::startup_config::design_mode.get()) {
            const orvel::math::Point2<int> corner = button->spots_bottom_right();
            holder->set_dimensions({corner.x, corner.y});
        }
        orvel::TextParams params;
        params.set_int(L"%count%", count);
        const std::wstring text = screen_text("root/home_kitchen/@potions_count", params);
        button->add_spot(boost::make_shared<gui::TextButtonSpot>(text, button_path + "/count_text", kitchen_manager,
                                                                 game_font_loader(*scene), true),
                         0);
        // The callback holds copies of the group and item names, because it runs long after this
        // loop's locals are gone.
        const std::string group = group_;
        button->set_callback([this, group, item] { drink_potion(group, item); });
        attach(button.get());
        buttons_.push_back(button);
        counts_.emplace_back(item, text);
    }
}

void HomeKitchenControl::drink_potion(const std::string& group, const std::string& item)
{
    if (!owner_)
        return;
    // Clears the message left by an earlier attempt before this one is judged.
    owner_->show_message(L"");
    Scene* scene = owner_->scene();
    HeroSceneObject* hero = scene ? scene->hero.get() : nullptr;
    SuperMarketSceneObject* market = scene ? scene->super_market.get() : nullptr;
    if (!hero || !market)
        return;
    // A potion is the day's meal, so a hero who has eaten is refused; the
    // kitchen's own text says that the potion counts as the meal, which the
    // food shops' shorter refusal leaves unsaid.
    if (hero->params.ate_today) {
        owner_->show_message(screen_text("root/home_kitchen/@already_eaten"));
        return;
    }
    if (hero->params.time_units == 0) {
        owner_->show_message(screen_text("root/common/@not_enough_time_units"));
        return;
    }
    const SuperMarketSceneObject::ItemPtr potion = market->find_item(group, item);
    // A potion the hero does not own any more (the list changed since the
    // buttons were built) is not drunk.
    if (!potion || market->stock_count(group, item) < 1)
        return;
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene);
    const float top_morale = hero->effective_max_morale();
    // Testing against the maximum first means the effect is reported only for a real rise. Morale
    // 95 plus 10 with a maximum of 100 gives 100; at 100 nothing is reported; and a value already
    // above the maximum is not pulled down to it.
    if (potion->morale > 0 && hero->params.morale < top_morale) {
        hero->params.morale = std::min(hero->params.morale + potion->morale, top_morale);
        if (dispatcher)
            dispatcher->dispatch(GetStatParamEffectEvent(kitchen_effect_id, "morale"));
    }
    const float top_magic = hero->effective_max_magic_units();
    if (potion->magic_units > 0 && hero->params.magic_units < top_magic) {
        hero->params.magic_units = std::min(hero->params.magic_units + potion->magic_units, top_magic);
        if (dispatcher)
            dispatcher->dispatch(GetStatParamEffectEvent(kitchen_effect_id, "magic_units"));
    }
    // Time, the day's meal and one potion are spent even if neither stat could rise. A hero with 1
    // time unit left may drink a potion that costs 2 and ends at 0.
    hero->params.time_units = std::max(0.0f, hero->params.time_units - potion->time_units);
    hero->params.ate_today = true;
    --market->stock[group][item];
    rebuild_ = true;
    play_sound("drink_potion", *scene, false);
}

void HomeKitchenControl::on_update(float)
{
    if (!rebuild_)
        return;
    // Several drinks before one update lead to a single rebuild.
    rebuild_ = false;
    rebuild_buttons();
}

void HomeKitchenControl::on_draw(Kiln::Graphics* graphics)
{
    info_.draw(graphics);
    potion_box_.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
