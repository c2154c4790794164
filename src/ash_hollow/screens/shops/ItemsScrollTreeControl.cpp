/*
 * Lists the goods of one group that can still be bought and keeps a selection among them. A
 * rebuild creates the buttons with their catalogue index, then picks the required item or the one
 * nearest to the remembered choice. on_select records the choice in the goods object and drops the
 * cached price, which price() works out again when asked. Scrolling, button refreshes and full
 * rebuilds are left to on_update, and handle ignores events while a rebuild is waiting.
 */
#include "ash_hollow/screens/shops/ItemsScrollTreeControl.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/shops/ShopButtons.h"
#include "ash_hollow/screens/shops/ShopKit.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/GoodsTooltip.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

namespace {

std::string goods_design_path() { return sun_vale::game_screen_path("goods"); }

// The shorter "goods_button_names" text when the language has one.
std::wstring goods_label(const std::string& name)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    if (skin && skin->text_exists("root/goods_button_names", name))
        return sun_vale::screen_text("root/goods_button_names/@" + name);
    return sun_vale::screen_text("root/goods_names/@" + name);
}

} // namespace

ItemsScrollTreeControl::ItemsScrollTreeControl(const std::string& group_name, AHScene* scene)
    : scene_(scene), group_name_(group_name)
{
    properties_ = bind_buttons_offset(*this, goods_design_path());
}

ItemsScrollTreeControl::~ItemsScrollTreeControl() = default;

orvel::kiln::AcceptResult ItemsScrollTreeControl::accepts(const orvel::kiln::events::Event& event)
{
    return sun_vale::accept_cursor_events(event);
}

sun_vale::GoodsSceneObject* ItemsScrollTreeControl::goods_() const
{
    return scene_ ? scene_->goods.get() : nullptr;
}

// Falls back to the catalogue price without a hero. Both the buttons and price() go through here,
// so they apply the same discount.
float ItemsScrollTreeControl::price_of_(const Goods& item) const
{
    const sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    return hero ? hero->discounted_price(item.price, group_name_) : item.price;
}

// An item has to pass three tests: the general one of scroll_item_offered, being enabled, and not
// being owned yet.
bool ItemsScrollTreeControl::offered_(const Goods& item) const
{
    const sun_vale::GoodsSceneObject* goods = goods_();
    if (!goods || !scroll_item_offered(*scene_, group_name_, item.name))
        return false;
    // An item disabled in the catalogue can still be opened for this group by an entry in
    // enabled_items.
    const auto enabled = goods->enabled_items.find(group_name_);
    if (!item.enabled && (enabled == goods->enabled_items.end() || enabled->second.count(item.name) == 0))
        return false;
    return !goods->contains(group_name_, item.name);
}

void ItemsScrollTreeControl::on_init_buttons()
{
    // Points into buttons_, so it must be cleared before the map is.
    tooltip_button_ = nullptr;
    buttons_.clear();
    sun_vale::GoodsSceneObject* goods = goods_();
    if (!goods)
        return;
    const unsigned count = goods->group_item_count(group_name_);
    for (unsigned i = 0; i < count; ++i) {
        const sun_vale::GoodsSceneObject::GoodsPtr item = goods->item_at(group_name_, i);
        if (!item || !offered_(*item) || buttons_.count(item->name) != 0)
            continue;
        add_shop_button(*this, buttons_, item->name, std::string(), [&](ButtonData& data, gui::ButtonWithSpots& button) {
            // This is the catalogue index, which has gaps where items are not offered;
            // nearest_item_name compares positions by it.
            data.index = int(i);
            build_item_button_(*item, button);
        });
    }
    // A requirement for this tab takes precedence over the remembered choice. The scroll is only
    // noted here; on_update carries it out.
    if (requirement_tab_for(*scene_, group_name_) == "goods") {
        pending_scroll_name_ = scene_->requirements_helper->requirement_name();
        on_select(pending_scroll_name_);
        return;
    }
    // The remembered item may have been bought since and have no button, so its place is sought in
    // the catalogue rather than in buttons_.
    const std::string remembered = goods->selected_item(group_name_);
    int position = -1;
    for (unsigned i = 0; i < count && position < 0; ++i)
        if (const auto item = goods->item_at(group_name_, i); item && item->name == remembered)
            position = int(i);
    // A position of -1 means that the remembered name was not found; it becomes 0, which gives the
    // first offered item.
    const std::string nearest = nearest_item_name(std::max(position, 0));
    if (nearest.empty()) {
        // Nothing is left to offer: selection, cached price and remembered name are dropped
        // together, so the next price() returns 0.
        selection_ = ScrollItemKey();
        price_valid_ = false;
        goods->selected_items[group_name_].clear();
        return;
    }
    pending_scroll_name_ = nearest;
    on_select(nearest);
}

// Takes the first offered item at or after position, else the last one. With offered indexes 1, 4
// and 7, position 5 gives the item at 7, and so does position 9. Empty when there are no buttons.
std::string ItemsScrollTreeControl::nearest_item_name(int position) const
{
    std::vector<std::pair<int, std::string>> offered;
    for (const auto& [name, data] : buttons_)
        offered.emplace_back(data->index, name);
    if (offered.empty())
        return {};
    // The walk over buttons_ need not follow the catalogue, while the search below needs ascending
    // indexes; pairs compare by index first.
    std::sort(offered.begin(), offered.end());
    for (const auto& [index, name] : offered)
        if (index >= position)
            return name;
    return offered.back().second;
}

void ItemsScrollTreeControl::on_select(const std::string& name)
{
    // When change_selection returns false, the remembered name and the cached price stay as they
    // are.
    if (!change_selection(selection_, refresh_names_, name))
        return;
    if (sun_vale::GoodsSceneObject* goods = goods_())
        goods->selected_items[group_name_] = selection_.name();
    price_valid_ = false;
}

// on_buy takes no name, so the item has to be selected first.
void ItemsScrollTreeControl::on_buy_item(const std::string& name)
{
    on_select(name);
    on_buy();
}

// Worked out on the first call after the cache is dropped. No selection, or an item that is not
// found, is cached as 0 as well.
float ItemsScrollTreeControl::price()
{
    if (price_valid_)
        return price_;
    price_ = 0.0f;
    if (const sun_vale::GoodsSceneObject* goods = goods_(); goods && !selection_.empty())
        if (const auto item = goods->find_item(group_name_, selection_.name()))
            price_ = price_of_(*item);
    price_valid_ = true;
    return price_;
}

std::string ItemsScrollTreeControl::selected_item_name() const
{
    return selection_.empty() ? std::string() : selection_.name();
}

void ItemsScrollTreeControl::build_item_button_(const Goods& item, gui::ButtonWithSpots& button)
{
    button.remove_spots();
    if (!scene_)
        return;
    const std::string design = goods_design_path() + "/button";
    add_shop_image_spot(button, *scene_, design + "/back");
    add_shop_icon_spot(button, *scene_, design + "/icon", "gui/icons/goods/" + group_name_ + "/" + item.name);
    add_shop_text_spot(button, *scene_, design + "/title", goods_label(item.name));
    add_shop_price_spots(button, *scene_, design, price_of_(item));
    if (!selection_.empty() && selection_.same_item(ScrollItemKey(item.name)))
        add_shop_image_spot(button, *scene_, design + "/selected");
    finish_shop_button(button);
}

// Scrolls first, then rebuilds the single buttons named in refresh_names_, then the whole list if
// asked. A scroll target set by that last rebuild therefore waits for the next update.
void ItemsScrollTreeControl::on_update(float)
{
    if (!pending_scroll_name_.empty()) {
        scroll_to_button(pending_scroll_name_);
        pending_scroll_name_.clear();
    }
    const sun_vale::GoodsSceneObject* goods = goods_();
    rebuild_refreshed(
        refresh_names_, buttons_,
        [this, goods](const std::string& name) { return goods ? goods->find_item(group_name_, name) : nullptr; },
        [this](const Goods& item, gui::ButtonWithSpots& button) { build_item_button_(item, button); });
    if (rebuild_pending_) {
        rebuild_pending_ = false;
        init_buttons();
    }
}


orvel::kiln::HandleResult ItemsScrollTreeControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("ItemsScrollTreeControl::handle");
    orvel::kiln::HandleResult result;
    // The buttons are about to be replaced, so no hover is followed and no tooltip is tied to one
    // of them.
    if (rebuild_pending_)
        return result;
    return result.set(follow_hover(*this, event, buttons_, tooltip_button_,
                                   [this](const ButtonData& data, const orvel::math::Point2<int>& at) {
                                       show_tooltip_(data, at);
                                   }));
}

void ItemsScrollTreeControl::show_tooltip_(const ButtonData& data, const orvel::math::Point2<int>& at)
{
    const sun_vale::GoodsSceneObject* goods = goods_();
    const auto item = goods ? goods->find_item(group_name_, data.name) : nullptr;
    if (!item)
        return;
    const boost::shared_ptr<Kiln::Image> icon =
        shop_image(*scene_, "gui/icons/goods/" + group_name_ + "/" + item->name + "_big");
    if (const boost::shared_ptr<orvel::kiln::Control> made = sun_vale::create_tooltip_info(*scene_, *item, icon, true, true)) {
        auto content = boost::make_shared<TooltipContentControl>();
        content->add_control({0, 0}, made);
        show_shop_tooltip(*this, content, at);
    }
}

} // namespace orvel::kiln_game::ash_hollow
