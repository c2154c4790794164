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
const logic::ActionId food_get_stat_id("get_stat_param_effect");
const logic::ActionId food_spend_stat_id("spend_stat_param_effect");
const logic::ActionId food_money_spent_id("money_spent");
const logic::ActionId food_eaten_id("food_eaten");
const logic::ActionId food_relaxed_id("relaxed");

const FoodsSceneObject* food_catalogue(const Scene* scene)
{
    return scene ? scene->foods.get() : nullptr;
}

boost::shared_ptr<Kiln::Image> food_image(const Scene& scene, const std::string& name)
{
    const auto resources = scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

// The button label: the shorter "food_button_names" text when the language
// has one.
std::wstring food_button_label(const std::string& name)
{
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

FoodButtonsControl::FoodButtonsControl(const std::string& group_name, Scene* scene)
    : scene_(scene), group_name_(group_name), path_(game_screen_path("food"))
{
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, food_manager);
    panel_properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(&panel_, path_ + "/panel", food_manager);
    settings_.read(*properties_);
    if (scene_) {
        back_image_ = food_image(*scene_, "gui/windows/food_back");
        if (back_image_ && orvel::kiln::startup_config::design_mode.get())
            properties_->set_dimensions({back_image_->GetWidth(), back_image_->GetHeight()});
    }
    build_buttons();
    content_.detach();
    panel_.attach(&content_);
    attach(&panel_);
    if (scene_) {
        auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@building_food"),
                                                     path_ + "/title/text", food_manager, game_font_loader(*scene_));
        title->set_text_style("root/common/text_styles/title");
        title_spots_.add_spot(title);
    }
}

FoodButtonsControl::~FoodButtonsControl()
{
    tooltip_.reset();
    message_box_.reset();
    for (const auto& data : button_data_)
        data->button->detach();
    content_.detach();
    panel_.detach();
}

void FoodButtonsControl::build_buttons()
{
    const orvel::math::Vector2<int> offset = properties_->value("button_offset", orvel::math::Vector2<int>(0, 0));
    unsigned cols = read_unsigned(*properties_, "cols", 3u);
    if (cols == 0)
        cols = 1;
    const orvel::math::Point2<int> first = panel_properties_->value("first_position", orvel::math::Point2<int>(0, 0));
    orvel::math::Point2<int> extent(0, 0);
    const FoodsSceneObject* foods = food_catalogue(scene_);
    const unsigned count = foods ? foods->group_item_count(group_name_) : 0u;
    for (unsigned i = 0; i < count; ++i) {
        const FoodsSceneObject::FoodPtr item = foods->item_at(group_name_, i);
        if (!item)
            continue;
        const std::string design = path_ + "/button" + (item->food ? "" : "_not_food");
        auto data = boost::make_shared<ButtonData>();
        data->name = item->name;
        data->button = boost::make_shared<gui::ButtonWithSpots>();
        gui::ButtonWithSpots& button = *data->button;
        const orvel::math::Dimensions2<int> cell =
            add_priced_item_spots(button, design, food_button_label(item->name), design + "/food_name",
                                  price_of(*item), "gui/icons/food/" + group_name_ + "/" + item->name, *scene_);
        const std::string name = item->name;
        button.set_callback([this, name] { buy(name); });
        button.enable_hand_cursor();
        button.set_position(grid_position(button_data_.size(), cols, first, offset, cell));
        extent.x = std::max(extent.x, button.position().x + button.dimensions().width);
        extent.y = std::max(extent.y, button.position().y + button.dimensions().height);
        content_.attach(&button);
        button_data_.push_back(data);
    }
    content_.set_dimensions({extent.x + first.x, extent.y + first.y});
}

float FoodButtonsControl::price_of(const FoodsSceneObject::FoodDataProp& item) const
{
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    return hero ? hero->discounted_price(item.price, group_name_) : item.price;
}

orvel::kiln::AcceptResult FoodButtonsControl::accepts(const orvel::kiln::events::Event& event)
{
    return accept_cursor_events(event);
}

FoodButtonsControl::ButtonData* FoodButtonsControl::button_data_at(const orvel::math::Point2<int>& point)
{
    for (const auto& data : button_data_)
        if (data->button->inside(point))
            return data.get();
    return nullptr;
}

std::string FoodButtonsControl::name_at(const orvel::math::Point2<int>& point)
{
    const ButtonData* data = button_data_at(point);
    return data ? data->name : std::string();
}

void FoodButtonsControl::end_previews()
{
    InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr;
    if (!hud)
        return;
    hud->hide_stat_preview("time_units");
    hud->hide_stat_preview("morale");
}

void FoodButtonsControl::drop_hover()
{
    tooltip_.reset();
    hovered_name_.clear();
    end_previews();
}

orvel::kiln::HandleResult FoodButtonsControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("FoodButtonsControl::handle");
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
        if (pressed_button_data_) {
            if (!pressed_button_data_->button->inside(at))
                pressed_button_data_ = nullptr;
            return false;
        }
        const std::string name = name_at(at);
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
        if (pressed_button_data_)
            tooltip_.reset();
    }
    return false;
}

void FoodButtonsControl::show_tooltip(const FoodsSceneObject::FoodDataProp& item)
{
    if (!scene_)
        return;
    const std::string path = path_ + "/tooltip";
    const auto fonts = game_font_loader(*scene_);
    gui::SpotsPanel spots;
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/food_names/@" + item.name), path + "/name",
                                                   food_manager, fonts));
    orvel::TextParams price;
    price.set_float(L"%price%", price_of(item));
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
    tooltip_ = make_info_tooltip(spots, *scene_);
    if (!tooltip_)
        return;
    orvel::kiln::KilnPropertyHolder node(path, food_manager);
    const orvel::math::Point2<int> bottom = node.value("center_bottom_pos", orvel::math::Point2<int>(512, 500));
    const orvel::math::Dimensions2<int> size = tooltip_->dimensions();
    tooltip_->set_position({bottom.x - size.width / 2, bottom.y - size.height});
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
        dispatcher->dispatch(AttachControlEvent(tooltip_.get(), 2, 0));
}

void FoodButtonsControl::show_preview(const FoodsSceneObject::FoodDataProp& item)
{
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr;
    if (!hero || !hud || (item.food && hero->params.ate_today))
        return;
    const float time_top = hero->param_max("time_units");
    hud->show_stat_preview("time_units", std::clamp(hero->params.time_units - item.time, 0.0f, std::max(time_top, 0.0f)));
    const float morale_top = hero->effective_max_morale();
    hud->show_stat_preview("morale", std::clamp(hero->params.morale + item.morale, 0.0f, std::max(morale_top, 0.0f)));
}

bool FoodButtonsControl::eat_food_task_allows(const std::string& food) const
{
    const auto* current = scene_ ? dynamic_cast<const CurrentTasks*>(scene_->tasks.get()) : nullptr;
    if (!current)
        return false;
    for (const auto& task : current->current_tasks()) {
        const auto* eat = dynamic_cast<const EatFoodTaskSceneObject*>(task.get());
        if (!eat || eat->is_complete())
            continue;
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
    message_box_ = create_message_box("ok", *scene_, "free_food", screen_text("root/messages/@free_food", params), {});
    if (!message_box_)
        return;
    centre_message_box(*message_box_);
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
        dispatcher->dispatch(AttachControlEvent(message_box_.get(), 2, 0));
}

void FoodButtonsControl::buy(const std::string& name)
{
    const FoodsSceneObject* foods = food_catalogue(scene_);
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const FoodsSceneObject::FoodPtr item = foods ? foods->find_item(group_name_, name) : nullptr;
    if (!item || !hero)
        return;
    if (item->food && hero->params.ate_today && !eat_food_task_allows(name)) {
        show_message(screen_text("root/common/@already_eaten"));
        return;
    }
    const float time_units = hero->params.time_units;
    const float price = price_of(*item);
    // The day's free meal is only claimed once the purchase goes through, so
    // a refusal leaves it for later.
    DiscountsSceneObject* discounts = scene_->discounts.get();
    bool free = false;
    if (discounts && !discounts->bonus_used) {
        const DiscountsSceneObject::DiscountData* today = discounts->todays_discounts();
        free = today && today->place == building_name() && today->free_food == name;
    }
    const float money_left = free ? hero->params.money : hero->params.money - price;
    if (money_left < 0) {
        show_message(screen_text("root/common/@not_enough_money"));
        return;
    }
    const float time_left = time_units - item->time;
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
    show_message(L"");
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_);
    const float morale_top = hero->effective_max_morale();
    if (dispatcher) {
        if (hero->params.morale < morale_top)
            dispatcher->dispatch(GetStatParamEffectEvent(food_get_stat_id, "morale"));
        // The scene reads this record as a name and a value.
        dispatcher->dispatch(NameValueAction(food_spend_stat_id, "time_units", 0.0f));
    }
    hero->params.accumulate_increase(money_left);
    hero->params.time_units = time_left > 0 ? time_left : 0.0f;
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
        play_sound("relax_" + name, *scene_, false);
        show_message(screen_text("root/common/@relaxy"));
    }
    show_preview(*item);
}

void FoodButtonsControl::on_update(float)
{
    if (message_box_ && message_box_->is_closed())
        message_box_.reset();
}

void FoodButtonsControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (back_image_)
        graphics->DrawImage(back_image_.get(), 0, 0);
    title_spots_.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
