/*
 * Fills a scrolled grid with the items of one sub-group and tracks two names: current_, the marked
 * item, and hovered_, the item last under the pointer. show_group discards the old buttons, works
 * out the marked item from the hero's image and lays out new ones. A press moves the mark and
 * tells the owner, while handle follows the pointer and owns the tooltip's lifetime. The buttons
 * hang from content_, which hangs from view_, and scrolling_ links the two to the scroll bar.
 */
#include "sun_vale/screens/shops/ClothingShopCart.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/shops/ClothingCartOwner.h"
#include "sun_vale/screens/shops/ClothingIconSpot.h"
#include "sun_vale/screens/shops/ShopsLog.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <vector>

namespace orvel::kiln_game::sun_vale {

namespace {

boost::shared_ptr<Kiln::Image> clothing_cart_image(const Scene* scene, const std::string& name)
{
    const auto resources = scene ? scene_resources(*scene) : nullptr;
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

const SubjectImage* clothing_cart_hero_image(const Scene* scene)
{
    const HeroSceneObject* hero = scene ? scene->hero.get() : nullptr;
    return hero ? hero->image.get() : nullptr;
}

} // namespace

ClothingShopCart::ClothingShopCart(ClothingCartOwner* owner, const std::string& path, std::string manager_id)
    : owner_(owner), path_(path), manager_id_(std::move(manager_id))
{
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, manager_id_);
    view_rect_ = std::make_unique<orvel::kiln::PropertyControlHolder>(&view_, path_ + "/panel", manager_id_);
    scroll_rect_ = std::make_unique<orvel::kiln::PropertyControlHolder>(&scroll_bar_, path_ + "/scroll", manager_id_);
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    background_ = clothing_cart_image(scene, properties_->value("background", std::string()));
    // In design mode the background image sets the cart's size in place of the stored dimensions.
    if (background_ && orvel::kiln::startup_config::design_mode.get())
        properties_->set_dimensions({background_->GetWidth(), background_->GetHeight()});
    scroll_bar_.set_scrollable(&scrolling_);
    if (scene)
        if (const auto resources = game_resources(*scene))
            init_scroll_bar(scroll_bar_, *resources);
    view_.attach(&content_);
    attach(&view_);
    attach(&scroll_bar_);
    // No group has been shown yet, so there is nothing to scroll.
    scroll_bar_.hide();
}

ClothingShopCart::~ClothingShopCart()
{
    tooltip_.reset();
    // scrolling_ is declared after scroll_bar_ and so is destroyed first; clearing the pointer
    // keeps the bar from referring to a dead object.
    scroll_bar_.set_scrollable(nullptr);
    for (const auto& [name, button] : buttons_)
        button->detach();
    content_.detach();
    view_.detach();
    scroll_bar_.detach();
}

// Takes every event, which leaves the filtering by type to handle.
orvel::kiln::AcceptResult ClothingShopCart::accepts(const orvel::kiln::events::Event&)
{
    orvel::kiln::AcceptResult result;
    return result.set(true);
}

void ClothingShopCart::show_group(const std::string& sub_group)
{
    // The old buttons leave content_ before the map drops them, since content_ was given raw
    // pointers.
    for (const auto& [name, button] : buttons_)
        button->detach();
    buttons_.clear();
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    std::vector<std::string> items;
    if (ClothingsSceneObject* clothings = scene ? scene->clothings.get() : nullptr)
        clothings->items_of_sub_group(owner_->building_name(), sub_group, items);
    // The layout values are read again on each call, so a changed design value shows with the next
    // group.
    const auto first = properties_->value("buttons_first_pos", orvel::math::Point2<int>(0, 0));
    const auto cell = properties_->value("button_dim", orvel::math::Dimensions2<int>(50, 50));
    const unsigned cols = read_unsigned(*properties_, "cols", 3);
    const orvel::math::Vector2<int> offset(read_int(*properties_, "offset_x", 0),
                                           read_int(*properties_, "offset_y", 0));
    if (const SubjectImage* image = clothing_cart_hero_image(scene)) {
        const std::int32_t k = image->part_set(sub_group);
        // Item names count from 1 while part sets count from 0: set 0 of "hat" is "hat_1". On -1,
        // or without a hero image, current_ keeps its value. This must precede the loop, because
        // build_item_button_ compares each name with current_.
        if (k != -1)
            current_ = sub_group + "_" + std::to_string(k + 1);
    }
    if (cols == 0)
        shops_log_line("The clothing cart at \"" + path_ + "\" has 0 columns; its items are laid out in one column");
    int right = 0;
    int bottom = 0;
    for (std::size_t n = 0; n < items.size(); ++n) {
        const std::string& name = items[n];
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        build_item_button_(*button, name);
        // The name is copied into the callback, as the items vector ends with this call.
        button->set_callback([this, name] { on_item_pressed(name); });
        button->set_dimensions(cell);
        const orvel::math::Point2<int> at = grid_position(n, cols, first, offset, cell);
        button->set_position(at);
        // The content grows to the furthest right and bottom edges: 50 by 50 cells at (0, 0), (60,
        // 0) and (0, 60) give 110 by 110. With no items it becomes 0 by 0.
        right = std::max(right, at.x + cell.width);
        bottom = std::max(bottom, at.y + cell.height);
        buttons_[name] = button;
        content_.attach(button.get());
    }
    content_.set_dimensions({right, bottom});
    scroll_bar_.scroll_to(0);
}

// Replaces all spots in drawing order: background, icon, price. Like the layout loop, it relies on
// current_ being up to date.
void ClothingShopCart::build_item_button_(gui::ButtonWithSpots& button, const std::string& name)
{
    button.remove_spots();
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    if (!scene)
        return;
    const auto images = scene_image_loader(*scene);
    const std::string skin = path_ + "/common_skin";
    button.add_spot(gui::make_image_button_spot(name == current_ ? skin + "/selected_back" : skin + "/back",
                                                manager_id_, images),
                    0);
    const std::string& group = owner_->building_name();
    const SubjectImage* image = clothing_cart_hero_image(scene);
    // Icons are kept per subject, so the same item name can look different on another hero image.
    const std::string icon = "gui/icons/clothings/" + (image ? image->subject() : std::string()) + "/" + name;
    button.add_spot(make_clothing_icon_spot(*scene, icon, skin + "/icon", manager_id_), 0);
    const ClothingsSceneObject::ClothingDataProp* item =
        scene->clothings ? scene->clothings->find_item(group, name) : nullptr;
    // An item missing from the catalogue is priced 0, and without a hero the catalogue price is
    // shown with no discount.
    const float price = item ? item->price : 0.0f;
    const HeroSceneObject* hero = scene->hero.get();
    orvel::TextParams params;
    params.set_float(L"%price%", hero ? hero->discounted_price(price, group) : price);
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", params),
                                                            skin + "/price_text", manager_id_,
                                                            game_font_loader(*scene), true),
                    0);
}

void ClothingShopCart::on_item_pressed(const std::string& name)
{
    if (!current_.empty()) {
        // The former name is saved and current_ cleared first, so that the rebuild draws that
        // button unmarked.
        const std::string former = current_;
        current_.clear();
        if (const auto found = buttons_.find(former); found != buttons_.end())
            build_item_button_(*found->second, former);
    }
    current_ = name;
    if (const auto found = buttons_.find(name); found != buttons_.end())
        build_item_button_(*found->second, name);
    if (owner_)
        owner_->select_clothing(current_);
    // hovered_ keeps its value, so the tooltip stays away while the pointer rests on the pressed
    // item and returns only after it has been elsewhere.
    tooltip_.reset();
}

// Finds the item by comparing control ids; an empty string means the control is not one of the
// grid's buttons.
std::string ClothingShopCart::item_of_control_(orvel::kiln::ControlId id) const
{
    for (const auto& [name, button] : buttons_)
        if (orvel::kiln::control_id(button.get()) == id)
            return name;
    return std::string();
}

// Every path returns false, so showing a tooltip never uses up the event.
orvel::kiln::HandleResult ClothingShopCart::handle(const orvel::kiln::events::Event& event)
{
    if (!dynamic_cast<const orvel::kiln::PositionEvent*>(&event))
        return false;
    // An id of 0 means no control took the event. Forgetting the hovered name lets the same item
    // show its tooltip again later.
    if (event.handled() == 0) {
        tooltip_.reset();
        hovered_.clear();
        return false;
    }
    const std::string name = item_of_control_(event.handled());
    // Moves within one item end here, so its tooltip is not rebuilt on each of them.
    if (name == hovered_)
        return false;
    tooltip_.reset();
    // Recorded before the checks below, so an item that yields no tooltip is not tried again on
    // each move.
    hovered_ = name;
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    if (name.empty() || !scene || !scene->clothings || !scene->clothings->find_item(owner_->building_name(), name))
        return false;
    tooltip_ = owner_->make_item_tooltip(name);
    if (!tooltip_)
        return false;
    tooltip_->set_position(properties_->value("tooltip_info_pos", orvel::math::Point2<int>(600, 500)));
    // The event carries a raw pointer while tooltip_ keeps ownership, so resetting tooltip_ is how
    // the cart takes the tooltip away.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene))
        dispatcher->dispatch(AttachControlEvent(tooltip_.get(), 2, 0));
    return false;
}

// Gives (0, 0) when there is no tooltip; tooltip_shown tells that apart from a real position.
orvel::math::Point2<int> ClothingShopCart::tooltip_position() const
{
    return tooltip_ ? tooltip_->position() : orvel::math::Point2<int>(0, 0);
}

void ClothingShopCart::on_draw(Kiln::Graphics* graphics)
{
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
}

} // namespace orvel::kiln_game::sun_vale
