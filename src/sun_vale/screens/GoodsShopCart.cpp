/*
 * Keeps the picked goods as a column of buttons together with the running sum of their prices. The
 * owning shop calls add_item and reads items and total when it buys; entries leave through
 * remove_item, from their own button, or all at once through clear. remove_item parks an entry in
 * released_, where it stays attached until on_update lets it go, while clear detaches everything
 * immediately. total_ covers items_ alone, so each change to that list has to adjust it.
 */
#include "sun_vale/screens/GoodsShopCart.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/LogChannel.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/GoodsButtonsControl.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const cart_manager = "common_property_manager_id";
orvel::LogChannel goods_cart_log("SunVale.GoodsShopCart", orvel::LogChannel::info, 0);

// Accepts a missing scene as well as a scene without resources, and gives an empty pointer for
// both.
boost::shared_ptr<Kiln::Image> cart_image(const Scene* scene, const std::string& name)
{
    const auto resources = scene ? scene_resources(*scene) : nullptr;
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

} // namespace

// Runs while the owner is still in its own constructor, so it may use only what the owner has set
// by then: its path and its scene.
GoodsShopCart::GoodsShopCart(GoodsButtonsControl* owner)
    : owner_(owner), path_((owner ? owner->path() : std::string()) + "/shop_cart")
{
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, cart_manager);
    panel_properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(&panel_, path_ + "/panel", cart_manager);
    scroll_properties_ =
        std::make_unique<orvel::kiln::PropertyControlHolder>(&scroll_bar_, path_ + "/scroll", cart_manager);
    properties_->value("first_pos", orvel::math::Point2<int>(0, 0),
                       orvel::kiln::TextPropertyUpdater::make(
                           [this](const std::string& text) { orvel::kiln::from_property_text(text, first_pos_); }));
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    back_image_ = cart_image(scene, "gui/windows/goods/shop_cart_back");
    // In design mode the cart takes the size of its background picture; otherwise no size is set
    // here.
    if (back_image_ && orvel::kiln::startup_config::design_mode.get())
        properties_->set_dimensions({back_image_->GetWidth(), back_image_->GetHeight()});
    scroll_bar_.set_scrollable(&scrolling_);
    if (scene)
        if (const auto resources = game_resources(*scene))
            init_scroll_bar(scroll_bar_, *resources);
    // The entries hang on content_, which sits inside panel_; scrolling_ works on this pair.
    panel_.attach(&content_);
    attach(&panel_);
    attach(&scroll_bar_);
    if (scene) {
        auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@market_shop_cart"),
                                                     path_ + "/title/text", cart_manager, game_font_loader(*scene));
        title->set_text_style("root/common/text_styles/title");
        title_spots_.add_spot(title);
    }
}

// items_ is declared before content_, so the buttons would outlive the control they are attached
// to. They are detached first, including those waiting in released_, and the bar loses its pointer
// to scrolling_, which is destroyed before it.
GoodsShopCart::~GoodsShopCart()
{
    scroll_bar_.set_scrollable(nullptr);
    for (const auto& entry : items_)
        entry->button->detach();
    for (const auto& entry : released_)
        entry->button->detach();
    content_.detach();
    panel_.detach();
    scroll_bar_.detach();
}

// Adds one entry at the foot of the column. It does not look for an entry of the same name; the
// grid avoids repeats by leaving out goods for which contains is true.
void GoodsShopCart::add_item(const std::string& name)
{
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    const GoodsSceneObject* goods = scene ? scene->goods.get() : nullptr;
    const std::string& group = owner_->building_name();
    const GoodsSceneObject::GoodsPtr item = goods ? goods->find_item(group, name) : nullptr;
    if (!item) {
        // Nothing to price or to buy: the entry is dropped rather than read.
        if (orvel::LogMessage m = goods_cart_log.message(); m.stream)
            *m.stream << "The goods \"" << name << "\" is not in the group \"" << group
                      << "\"; it is not put into the cart" << std::endl;
        return;
    }
    auto entry = boost::make_shared<ShopCartButton>();
    entry->name = name;
    entry->button = boost::make_shared<gui::ButtonWithSpots>();
    gui::ButtonWithSpots& button = *entry->button;
    const std::string p = path_ + "/button";
    const auto images = scene_image_loader(*scene);
    const auto fonts = game_font_loader(*scene);
    button.add_spot(gui::make_image_button_spot(p + "/back", cart_manager, images), 0);
    // Only the back has been added so far, so it alone sets the entry's size and with it the step
    // to the next entry.
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    button.set_dimensions({corner.x, corner.y});
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    const std::wstring label = skin && skin->text_exists("root/goods_button_names", name)
                                   ? screen_text("root/goods_button_names/@" + name)
                                   : screen_text("root/goods_names/@" + name);
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(label, p + "/goods_name", cart_manager, fonts, true), 0);
    const HeroSceneObject* hero = scene->hero.get();
    // The fraction is cut off, not rounded: a discounted price of 12.9 becomes 12. The sum adds
    // the cut value, so it equals the prices shown; two such entries make 24, not 25.
    entry->price = static_cast<int>(hero ? hero->discounted_price(item->price, group) : item->price);
    total_ += entry->price;
    orvel::TextParams price;
    price.set_int(L"%price%", entry->price);
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", price), p + "/price",
                                                            cart_manager, fonts, true),
                    0);
    const std::string icon = "gui/icons/goods/" + group + "/" + name;
    button.add_spot(gui::make_image_button_spot(cart_image(scene, icon + "_normal"), cart_image(scene, icon + "_active"),
                                                cart_image(scene, icon + "_selected"),
                                                cart_image(scene, icon + "_disabled"), p + "/icon", cart_manager,
                                                images),
                    0);
    // The name is captured by value, because the parameter may be gone by the time the entry is
    // pressed.
    button.set_callback([this, name] { remove_item(name); });
    content_.attach(&button);
    // Each entry starts where the last one ends: with a first position of y = 10 and entries 40
    // high, the tops are at 10, 50 and 90.
    if (items_.empty()) {
        button.set_position(first_pos_);
    } else {
        const gui::ButtonWithSpots& last = *items_.back()->button;
        button.set_position({last.position().x, last.position().y + last.dimensions().height});
    }
    items_.push_back(entry);
    // The content reaches down to the end of the new entry, 130 for the three above, which gives
    // the scrolling its full height.
    content_.set_dimensions({panel_.dimensions().width, button.position().y + button.dimensions().height});
}

bool GoodsShopCart::contains(const std::string& name) const
{
    for (const auto& entry : items_)
        if (entry->name == name)
            return true;
    return false;
}

// Takes out every entry of that name and closes the gaps. The name belongs to the pressed button's
// callback, so the entry must outlive this call; moving it to released_ ensures that.
void GoodsShopCart::remove_item(const std::string& name)
{
    for (std::size_t i = 0; i < items_.size();) {
        if (items_[i]->name != name) {
            ++i;
            continue;
        }
        // This copy keeps the entry alive across the erase, and its height is still needed
        // afterwards.
        const boost::shared_ptr<ShopCartButton> entry = items_[i];
        total_ -= entry->price;
        released_.push_back(entry);
        // The index stays put after the erase, since the next entry has moved into this place.
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        const int height = entry->button->dimensions().height;
        // Entries below move up by the removed height: taking out the first of three 40 high moves
        // the tops from 50 and 90 to 10 and 50.
        for (std::size_t j = i; j < items_.size(); ++j) {
            gui::ButtonWithSpots& below = *items_[j]->button;
            below.set_position({below.position().x, below.position().y - height});
        }
        if (owner_)
            owner_->set_needs_rebuild();
    }
}

// Detaches and drops the entries at once, without the delay of remove_item, so it must not be
// called from an entry's own button. The shop calls it after a purchase, on closing and in its
// destructor.
void GoodsShopCart::clear()
{
    for (const auto& entry : items_)
        entry->button->detach();
    for (const auto& entry : released_)
        entry->button->detach();
    released_.clear();
    items_.clear();
    if (owner_)
        owner_->set_needs_rebuild();
    // Released entries were already subtracted when they left, so with items_ empty the sum is
    // exactly zero.
    total_ = 0;
}

// By now the press that released these entries has returned, so their buttons can be detached and
// destroyed.
void GoodsShopCart::on_update(float)
{
    for (const auto& entry : released_)
        entry->button->detach();
    released_.clear();
}

void GoodsShopCart::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // Drawn at the cart's own origin and before the title, which would otherwise be covered.
    if (back_image_)
        graphics->DrawImage(back_image_.get(), 0, 0);
    title_spots_.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
