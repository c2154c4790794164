/*
 * Lists one catalogue group of pets as buttons and turns a selected button into a purchase. The
 * catalogue and the hero are reached through the scene, and a missing one ends the operation
 * quietly or falls back to a plain value. Purchases and cleared selections put item names in
 * refresh_names_, and on_update later rebuilds the buttons of those names. on_init_buttons
 * likewise leaves a sub-group and an item name for on_update to open and scroll to. The selected
 * item's price is cached, so code that changes the selection must also drop price_valid_.
 */
#include "ash_hollow/screens/shops/PetsScrollTreeControl.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/ShopButtons.h"
#include "ash_hollow/screens/shops/ShopKit.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::ActionId pet_shop_money_spent_id("money_spent");
const logic::ActionId pet_shop_buyed_id("pet_buyed");

std::string pet_design_path() { return sun_vale::game_screen_path("pets"); }

} // namespace

PetsScrollTreeControl::PetsScrollTreeControl(const std::string& group_name, AHScene* scene)
    : scene_(scene), group_name_(group_name)
{
    properties_ = bind_buttons_offset(*this, pet_design_path());
}

PetsScrollTreeControl::~PetsScrollTreeControl() = default;

orvel::kiln::AcceptResult PetsScrollTreeControl::accepts(const orvel::kiln::events::Event& event)
{
    return sun_vale::accept_cursor_events(event);
}

sun_vale::PetsSceneObject* PetsScrollTreeControl::pets_() const
{
    return scene_ ? scene_->pets.get() : nullptr;
}

// Used for the button and for the purchase alike, so the price shown and the price charged follow
// the same rule. Without a hero it is the list price.
float PetsScrollTreeControl::price_of_(const Pet& item) const
{
    const sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    return hero ? hero->discounted_price(item.price, group_name_) : item.price;
}

bool PetsScrollTreeControl::is_selected_(const std::string& name) const
{
    return !selection_.empty() && selection_.same_item(ScrollItemKey(name));
}

void PetsScrollTreeControl::on_init_buttons()
{
    orvel::ProfileScope profile("PetsScrollTreeControl::on_init_buttons()");
    // A plain pointer to one of the records in buttons_, so it must be dropped before they are
    // cleared or it would dangle.
    tooltip_button_ = nullptr;
    buttons_.clear();
    const sun_vale::PetsSceneObject* pets = pets_();
    if (!pets)
        return;
    // The first callback supplies records by index, the second decides which are offered, and the
    // last two fill the buttons. Group buttons are built closed here, which is why a later toggle
    // opens them.
    add_sub_grouped_buttons(
        *this, pets->group_item_count(group_name_), [&](unsigned i) { return pets->item_at(group_name_, i); },
        [this](const Pet& item) { return scroll_item_offered(*scene_, group_name_, item.name); }, group_buttons_,
        buttons_, [this](gui::ButtonWithSpots& button, const std::string& sub_group) {
            build_group_button_(button, sub_group, false);
        },
        [this](const Pet& item, gui::ButtonWithSpots& button) { build_item_button_(item, button); });
    const sun_vale::RequirementsHelperSceneObject* helper = scene_->requirements_helper.get();
    // A hint counts only when it is active, aims at this group and names a sub-group.
    if (helper && helper->target().active && helper->target_group() == group_name_ &&
        !helper->target_sub_group().empty()) {
        // Selection happens at once, but opening and scrolling wait for on_update. The pending
        // name also tells update_tooltip to keep the selection while the group is being opened.
        group_to_open_ = helper->target_sub_group();
        pending_scroll_name_ = helper->requirement_name();
        if (!pending_scroll_name_.empty())
            on_select(pending_scroll_name_);
    }
}

void PetsScrollTreeControl::build_group_button_(gui::ButtonWithSpots& button, const std::string& sub_group, bool open)
{
    build_shop_group_button(button, *scene_, pet_design_path() + "/group_button",
                            "gui/icons/pets/sub_groups/" + sub_group,
                            sun_vale::screen_text("root/pet_group_names/@" + sub_group), open);
}

// Old spots are removed first, so the same method serves the first build and each refresh. The
// catalogue is used unchecked because the items passed in come out of it.
void PetsScrollTreeControl::build_item_button_(const Pet& item, gui::ButtonWithSpots& button)
{
    button.remove_spots();
    const std::string design = pet_design_path() + "/button";
    const sun_vale::PetsSceneObject* pets = pets_();
    add_shop_image_spot(button, *scene_, design + "/back");
    add_shop_icon_spot(button, *scene_, design + "/icon", "gui/icons/pets/pets/" + group_name_ + "/" + item.name);
    add_shop_text_spot(button, *scene_, design + "/title", sun_vale::screen_text("root/pet_names/@" + item.name));
    if (!pets->contains(group_name_, item.name))
        add_shop_price_spots(button, *scene_, design, price_of_(item));
    // The price depends on this group alone, the icon on every group. A pet owned under the same
    // name in another group therefore shows both the icon and a price here.
    bool owned_anywhere = false;
    for (const auto& [group, names] : pets->owned_pets())
        owned_anywhere = owned_anywhere || names.count(item.name) != 0;
    if (owned_anywhere)
        add_shop_image_spot(button, *scene_, design + "/exist_icon");
    if (is_selected_(item.name))
        add_shop_image_spot(button, *scene_, design + "/selected");
    finish_shop_button(button);
}

// refresh_names_ is handed over with the selection, and the cached price is dropped only when the
// selection is reported as changed.
void PetsScrollTreeControl::on_select(const std::string& name)
{
    if (change_selection(selection_, refresh_names_, name))
        price_valid_ = false;
}

void PetsScrollTreeControl::on_buy_item(const std::string& name)
{
    // on_buy takes no name and acts on the selection, so the item must be selected first.
    on_select(name);
    on_buy();
}

// Redraws the sub-group's button in its new state at once, then deals with the selection. A name
// without a group button skips only the redraw.
void PetsScrollTreeControl::update_tooltip(const std::string& name, bool opened)
{
    if (const auto found = group_buttons_.find(name); found != group_buttons_.end())
        build_group_button_(*found->second, name, opened);
    // The name is queued before the key is reset, since afterwards it could not be read; the
    // rebuilt button then loses its selected mark. A pending scroll keeps the selection.
    if (!selection_.empty()) {
        refresh_names_.insert(selection_.name());
        if (pending_scroll_name_.empty())
            selection_ = ScrollItemKey();
    }
    price_valid_ = false;
}

std::string PetsScrollTreeControl::selected_item_name() const
{
    return selection_.empty() ? std::string() : selection_.name();
}

// Computes the price on the first call after a change and returns the stored value until
// price_valid_ is dropped. No selection or no record gives 0, which is cached as well.
float PetsScrollTreeControl::selected_item_price()
{
    if (price_valid_)
        return price_;
    price_ = 0.0f;
    if (const sun_vale::PetsSceneObject* pets = pets_(); pets && !selection_.empty())
        if (const auto item = pets->find_item(group_name_, selection_.name()))
            price_ = price_of_(*item);
    price_valid_ = true;
    return price_;
}

// Money is checked before ownership, so a pet that is already owned but no longer affordable gets
// the money refusal. Nothing is changed until both checks have passed.
void PetsScrollTreeControl::on_buy()
{
    if (selection_.empty())
        return;
    const std::string name = selection_.name();
    WebStatistics::instance().post_event("buy&name=" + name);
    sun_vale::PetsSceneObject* pets = pets_();
    sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const sun_vale::PetsSceneObject::PetPtr item = pets ? pets->find_item(group_name_, name) : nullptr;
    if (!item || !hero)
        return;
    const float price = price_of_(*item);
    const float money_left = hero->params.money - price;
    if (money_left < 0) {
        refuse_for_money(*this);
        return;
    }
    if (pets->contains(group_name_, name)) {
        show_message(sun_vale::screen_text("root/common/@already_exist"));
        return;
    }
    // The owned pets of the group, each found by its own record: the one of
    // the bought pet's sub-group goes, whatever its name.
    const auto owned = pets->owned_pets().find(group_name_);
    // A copy, because remove_pet changes the owned set and would upset a loop running over it.
    const std::set<std::string> had = owned == pets->owned_pets().end() ? std::set<std::string>() : owned->second;
    for (const std::string& other : had) {
        const sun_vale::PetsSceneObject::PetPtr record = pets->find_item(group_name_, other);
        // Buying a pet of sub-group A drops an owned pet of A and leaves one of B. An owned name
        // with no record is left alone.
        if (record && record->sub_group == item->sub_group) {
            // Queued so that the given-up pet's button is rebuilt with its price again.
            refresh_names_.insert(record->name);
            pets->remove_pet(group_name_, other);
        }
    }
    // Balance and ownership are both settled before the events, so their handlers see the finished
    // purchase.
    hero->params.accumulate_increase(money_left);
    pets->add_pet(group_name_, name);
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_)) {
        dispatcher->dispatch(sun_vale::NameValueAction(pet_shop_money_spent_id, scene_->current_building, price));
        dispatcher->dispatch(sun_vale::NamePairAction(pet_shop_buyed_id, group_name_, name));
    }
    refresh_names_.insert(name);
}

// The order matters: the group opens first, since that can move the buttons, then the list
// scrolls, then queued buttons are rebuilt. Each pending name is used once and cleared, even if
// its group has no button.
void PetsScrollTreeControl::on_update(float)
{
    if (!group_to_open_.empty()) {
        // The pending item name is still set during the toggle, so a call to update_tooltip from
        // there does not clear the hinted selection.
        if (group_buttons_.count(group_to_open_) != 0)
            toggle_group(group_to_open_);
        group_to_open_.clear();
    }
    if (!pending_scroll_name_.empty()) {
        scroll_to_button(pending_scroll_name_);
        pending_scroll_name_.clear();
    }
    const sun_vale::PetsSceneObject* pets = pets_();
    rebuild_refreshed(
        refresh_names_, buttons_,
        [this, pets](const std::string& name) { return pets ? pets->find_item(group_name_, name) : nullptr; },
        [this](const Pet& item, gui::ButtonWithSpots& button) { build_item_button_(item, button); });
}


orvel::kiln::HandleResult PetsScrollTreeControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("PetsScrollTreeControl::handle");
    return orvel::kiln::HandleResult().set(follow_hover(
        *this, event, buttons_, tooltip_button_,
        [this](const ButtonData& data, const orvel::math::Point2<int>& at) { show_tooltip_(data, at); }));
}

// Looks the record up by name at hover time and shows nothing if it is gone or if the panel yields
// no content.
void PetsScrollTreeControl::show_tooltip_(const ButtonData& data, const orvel::math::Point2<int>& at)
{
    const sun_vale::PetsSceneObject* pets = pets_();
    const auto item = pets ? pets->find_item(group_name_, data.name) : nullptr;
    if (!item)
        return;
    const std::string design = pet_design_path() + "/tooltip";
    gui::SpotsPanel panel;
    add_tooltip_head(panel, *scene_, design, sun_vale::screen_text("root/pet_names/@" + item->name),
                     "gui/icons/pets/" + group_name_ + "/" + item->name + "_big");
    add_skills_and_sleep_lines(panel, *scene_, design, item->skills, item->skills_sleep);
    if (const boost::shared_ptr<TooltipContentControl> content = tooltip_content(panel))
        show_shop_tooltip(*this, content, at);
}

} // namespace orvel::kiln_game::ash_hollow
