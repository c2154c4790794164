/*
 * Turns presses in the clothing tab into changes of the hero's picture, of the catalogue's owned
 * and worn items and of the hero's money. The selection, held as a part and a number, links the
 * steps: on_select sets it and shows or wears the item, price() derives a cached cost from it and
 * on_buy pays for it. on_select and on_buy gather the names of changed buttons in refresh_items_,
 * and on_update rebuilds those buttons. The constructor records the picture's looks and the
 * destructor reapplies them, except for parts released with forget_part_setting in between.
 */
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/common/NameNumbers.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/shops/ClothingButtonsControl.h"
#include "sun_vale/tasks/TaskActions.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const clothing_shop_manager = "common_property_manager_id";
const logic::ActionId clothing_shop_money_spent_id("money_spent");

// The part and the number of an item name; false when it has no number.
bool split_item_name(const std::string& name, std::string& part, int& number)
{
    // Fails before part is touched, so a caller must not read part after a false return. For
    // "hat_3" the number is 3 and the part is "hat".
    if (!parse_trailing_number(name, &number))
        return false;
    part = name;
    strip_trailing_number(part);
    return true;
}

} // namespace

ClothingsScrollTreeControl::ClothingsScrollTreeControl(const std::string& group_name, AHScene* scene)
    : scene_(scene), group_name_(group_name)
{
    properties_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(sun_vale::game_screen_path("clothing"),
                                                                    clothing_shop_manager);
    // The updater sets the offset again when the property changes, so the gap can be tuned while
    // the tab is open. It captures this, which holds because properties_ is a member of the same
    // object.
    set_buttons_offset_y(properties_->int_value("buttons_offset_y", 0,
                                                orvel::properties::make_property_value_updater<int>(
                                                    [this](const int& gap) { set_buttons_offset_y(gap); })));
    if (scene_ && scene_->hero)
        image_ptr_ = scene_->hero->image;
    // The tab's own address is the key of the recording. The destructor, wear_owned_ and on_buy
    // rely on this recording having been made before any item is tried on.
    if (sun_vale::SubjectImage* image = hero_image())
        image->record_part_settings(this);
}

ClothingsScrollTreeControl::~ClothingsScrollTreeControl()
{
    // The picture is held weakly and may have gone before the tab; then there is nothing to put
    // back.
    if (sun_vale::SubjectImage* image = hero_image())
        image->reapply_part_settings(this);
}

sun_vale::SubjectImage* ClothingsScrollTreeControl::hero_image() const
{
    // The temporary shared pointer ends with this statement, so the raw pointer keeps nothing
    // alive. Fetch it afresh in each method and do not store it.
    return image_ptr_.lock().get();
}

orvel::kiln::AcceptResult ClothingsScrollTreeControl::accepts(const orvel::kiln::events::Event& event)
{
    return sun_vale::accept_cursor_events(event);
}

sun_vale::ClothingsSceneObject* ClothingsScrollTreeControl::catalogue_() const
{
    return scene_ ? scene_->clothings.get() : nullptr;
}

const ClothingsScrollTreeControl::Clothing*
ClothingsScrollTreeControl::find_item_(const std::string& name) const
{
    sun_vale::ClothingsSceneObject* clothings = catalogue_();
    return clothings ? clothings->find_item(group_name_, name) : nullptr;
}

bool ClothingsScrollTreeControl::owned_(const std::string& name) const
{
    const sun_vale::ClothingsSceneObject* clothings = catalogue_();
    // Being listed in the catalogue group is not enough: an index of -1 means that the hero does
    // not own the item.
    return clothings && clothings->item_index(group_name_, name) != -1;
}

float ClothingsScrollTreeControl::price_of_(const Clothing& item) const
{
    const sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    // Without a hero there is no discount to apply, and the catalogue price stands.
    return hero ? hero->discounted_price(item.price, group_name_) : item.price;
}

bool ClothingsScrollTreeControl::is_selected_item(const std::string& name) const
{
    std::string part;
    int number = -1;
    return split_item_name(name, part, number) && part == selected_part_ && number == selected_number_;
}

std::string ClothingsScrollTreeControl::selected_item_name() const
{
    if (selected_number_ == -1)
        return {};
    return selected_part_ + "_" + std::to_string(selected_number_);
}

void ClothingsScrollTreeControl::on_init_buttons()
{
    orvel::ProfileScope profile("ClothingsScrollTreeControl::on_init_buttons()");
    // hovered_item_ points into the data held by item_buttons_, so it is reset before the map is
    // cleared and would otherwise dangle.
    hovered_item_ = nullptr;
    item_buttons_.clear();
    sun_vale::ClothingsSceneObject* clothings = catalogue_();
    if (!clothings)
        return;
    const unsigned count = clothings->group_item_count(group_name_);
    // Sub-groups whose button is built but not yet added to the tree. The first pass fills this
    // set and the second empties it as enabled items turn up.
    std::set<std::string> pending;
    for (unsigned i = 0; i < count; ++i) {
        const Clothing* item = clothings->item_at(group_name_, i);
        if (!item || group_buttons_.count(item->sub_group))
            continue;
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        build_group_button(*button, item->sub_group, false);
        group_buttons_[item->sub_group] = button;
        pending.insert(item->sub_group);
    }
    // scene_ needs no check here, since catalogue_() gives null without a scene and that case has
    // already returned.
    const auto& disabled = scene_->disabled_scroll_items();
    const auto group_disabled = disabled.find(group_name_);
    const bool check = !scene_->force_enable_scroll_items() && group_disabled != disabled.end();
    for (unsigned i = 0; i < count; ++i) {
        const Clothing* item = clothings->item_at(group_name_, i);
        if (!item || (check && group_disabled->second.count(item->name) != 0))
            continue;
        // Copied: building a button may not outlive a catalogue edit.
        const std::string name = item->name;
        const std::string sub_group = item->sub_group;
        // erase returns 1 just for the first enabled item of a sub-group, so the group button is
        // added once, ahead of its items. A sub-group whose items are all disabled stays in
        // pending and gets no button in the tree.
        if (pending.erase(sub_group))
            add_button(sub_group, group_buttons_[sub_group], std::string());
        auto data = boost::make_shared<ButtonData>();
        data->name = name;
        data->button = boost::make_shared<gui::ButtonWithSpots>();
        item_buttons_[name] = data;
        build_item_button(*data->button, *item);
        add_button(name, data->button, sub_group);
    }
}

void ClothingsScrollTreeControl::on_select(const std::string& name)
{
    const Clothing* item = find_item_(name);
    std::string part;
    int number = -1;
    if (!item || !split_item_name(name, part, number))
        return;
    // Pressing the item already selected changes neither the picture nor the buttons; just the
    // price is worked out again.
    if (part != selected_part_ || number != selected_number_) {
        // The former item is queued before the selection is overwritten, because
        // selected_item_name() reads the current fields. Both buttons need rebuilding, one to lose
        // the selected mark and one to gain it.
        if (selected_number_ != -1)
            refresh_items_.insert(selected_item_name());
        selected_part_ = item->sub_group;
        selected_number_ = number;
        refresh_items_.insert(selected_item_name());
        if (owned_(name))
            wear_owned_(name);
        else if (sun_vale::SubjectImage* image = hero_image())
            image->set_part_set(selected_part_, number - 1);
    }
    price_valid_ = false;
}

// Expects on_select to have set selected_part_ and selected_number_ for this name already. Item
// numbers start at 1 and the picture's sets at 0, so "hat_3" shows set 2.
void ClothingsScrollTreeControl::wear_owned_(const std::string& name)
{
    sun_vale::ClothingsSceneObject* clothings = catalogue_();
    sun_vale::SubjectImage* image = hero_image();
    const int set = selected_number_ - 1;
    bool worn = false;
    for (unsigned i = 0; clothings && i < clothings->worn_count(group_name_); ++i)
        worn = worn || clothings->worn_at(group_name_, i) == name;
    // The piece the hero has on, shown: its part stays as it is, tint and all.
    if (worn && image && image->part_set(selected_part_) == set)
        return;
    if (image) {
        image->set_part_set(selected_part_, set);
        // A new set comes in its own colours; the piece comes back in those
        // it was bought with.
        const int index = clothings ? clothings->item_index(group_name_, name) : -1;
        // An empty colour list is skipped, which leaves the set in its own colours.
        if (index != -1 && !clothings->owned_colors_at(group_name_, unsigned(index)).empty())
            image->set_part_colors(selected_part_, clothings->owned_colors_at(group_name_, unsigned(index)));
    }
    if (clothings)
        clothings->put_on(group_name_, name);
    // Only the worn part's look stays; other parts tried on still go back
    // when the tab goes.
    if (image)
        image->forget_part_setting(selected_part_);
}

void ClothingsScrollTreeControl::on_buy_item(const std::string& name)
{
    // on_buy takes no name and pays for the selection, so the item has to be selected first.
    on_select(name);
    on_buy();
}

void ClothingsScrollTreeControl::update_tooltip(const std::string& name, bool expanded)
{
    if (const auto found = group_buttons_.find(name); found != group_buttons_.end())
        build_group_button(*found->second, name, expanded);
    const std::string old = selected_item_name();
    // The selection is cleared before the old button is rebuilt, since build_item_button asks
    // is_selected_item and would draw the mark again. The name is saved beforehand because it is
    // made from these fields. The hero's picture is not touched here.
    selected_part_.clear();
    selected_number_ = -1;
    if (!old.empty())
        if (const Clothing* item = find_item_(old))
            if (const auto button = item_buttons_.find(old); button != item_buttons_.end())
                build_item_button(*button->second->button, *item);
    price_valid_ = false;
}

// The result is kept until on_select, update_tooltip or on_buy clears price_valid_. Code that
// changes the selection or the ownership has to clear it too.
float ClothingsScrollTreeControl::price()
{
    if (price_valid_)
        return price_;
    price_ = 0.0f;
    if (selected_number_ != -1) {
        orvel::ProfileScope profile("ClothingsScrollTreeControl::price");
        const std::string key = selected_item_name();
        if (!owned_(key))
            if (const Clothing* item = find_item_(key))
                price_ = price_of_(*item);
    }
    price_valid_ = true;
    return price_;
}

void ClothingsScrollTreeControl::on_buy()
{
    orvel::ProfileScope profile("ClothingsScrollTreeControl::on_buy()");
    sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    sun_vale::ClothingsSceneObject* clothings = catalogue_();
    const std::string name = selected_item_name();
    // Nothing tried on, or only an owned item: nothing to pay for.
    if (!hero || !clothings || name.empty() || owned_(name))
        return;
    const Clothing* item = find_item_(name);
    if (!item)
        return;
    // Kept in a local because the sum is needed again at the end for the money spent action, when
    // the item is already owned and price() would give 0.
    const float cost = price();
    const float remaining = hero->params.money - cost;
    // Having exactly the price is enough: 100 money and a cost of 100 leave 0, and the purchase
    // goes on. On a shortage the method returns before ownership, bonuses or clothes have changed,
    // and the item stays selected.
    if (remaining < 0) {
        show_message_path("root/common/@not_enough_money");
        if (BuildingScreenHost* screen = host())
            screen->show_no_money_help();
        return;
    }
    hero->params.accumulate_increase(remaining);
    for (const auto& [owned_name, data] : item_buttons_)
        if (owned_(owned_name))
            refresh_items_.insert(owned_name);
    WebStatistics::instance().post_event("buy&name=" + name);
    std::string part = name;
    strip_trailing_number(part);
    // A part without a colour list is bought all the same, with none.
    std::vector<sun_vale::PartColor> colors;
    sun_vale::SubjectImage* image = hero_image();
    if (image)
        image->part_colors(part, colors);
    // Copied: a hero change may deliver an edit that rebuilds the group.
    const std::map<std::string, float> skills = item->skills;
    // These colours are what wear_owned_ later reads back through owned_colors_at. From here on
    // item is not used again, and the name and the skills are local copies.
    clothings->set_owned(group_name_, name, colors);
    hero->apply_param_changes(skills, false);
    clothings->put_on(group_name_, name);
    refresh_items_.insert(name);
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_);
    // Sent after the item is owned and worn, so whoever receives the action finds the purchase
    // complete. Without a dispatcher the purchase stands and both actions are skipped.
    if (dispatcher)
        dispatcher->dispatch(sun_vale::make_clothing_buyed_action(group_name_, name));
    // The bought part keeps its look; the rest tried on is still undone
    // when the tab goes.
    if (image)
        image->forget_part_setting(part);
    price_valid_ = false;
    if (dispatcher)
        dispatcher->dispatch(
            sun_vale::NameValueAction(clothing_shop_money_spent_id, scene_->current_building, cost));
}

void ClothingsScrollTreeControl::on_update(float)
{
    // Names are looked up again here, so one that has left the catalogue or has no button is
    // dropped quietly. As the names form a set, several requests between two updates rebuild a
    // button once.
    for (const std::string& name : refresh_items_) {
        const Clothing* item = find_item_(name);
        const auto found = item_buttons_.find(name);
        if (item && found != item_buttons_.end())
            build_item_button(*found->second->button, *item);
    }
    refresh_items_.clear();
}

} // namespace orvel::kiln_game::ash_hollow
