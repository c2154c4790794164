/*
 * Runs the selection and the lesson purchase behind a school page's list of item buttons.
 * on_init_buttons fills buttons_ from the page's offered_items and chooses a first selection;
 * on_select then changes selection_ and notes names in dirty_buttons_, and the next on_update
 * rebuilds those buttons. learn works on the selected item, hands the lesson to take_lesson with
 * the page's rates, table and hooks, and rebuilds the button itself before calling on_learned. The
 * price on a button, its later check and selected_item_price share price_of_, so they agree.
 */
#include "ash_hollow/screens/schools/SchoolScrollTreeControl.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const school_manager = "common_property_manager_id";

} // namespace

SchoolScrollTreeControl::SchoolScrollTreeControl(AHScene* scene, const std::string& group_name, const Look& look)
    : scene_(scene), group_name_(group_name), look_(look)
{
    properties_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(design_path(), school_manager);
    set_buttons_offset_y(properties_->int_value(
        "buttons_offset_y", 0,
        orvel::properties::make_property_value_updater<int>([this](const int& gap) { set_buttons_offset_y(gap); })));
    const std::string animation = properties_->value("progress_animation", std::string());
    if (scene_ && !animation.empty())
        if (const auto resources = sun_vale::scene_resources(*scene_))
            progress_animation_ = resources->animation(animation);
}

SchoolScrollTreeControl::~SchoolScrollTreeControl() = default;

std::string SchoolScrollTreeControl::design_path() const
{
    return sun_vale::game_screen_path(look_.screen);
}

// Paid and progress are separate answers: an entry holding 0 is paid with nothing learned yet,
// while a missing table, group or name is unpaid at 0.
float SchoolScrollTreeControl::stored_progress(const std::string& group, const std::string& name, bool* paid) const
{
    if (paid)
        *paid = false;
    const sun_vale::FloatTable* table = progress_table();
    if (!table)
        return 0.0f;
    const auto found = table->find(group);
    if (found == table->end())
        return 0.0f;
    const auto entry = found->second.find(name);
    if (entry == found->second.end())
        return 0.0f;
    if (paid)
        *paid = true;
    // A NaN or infinite entry reads as 0 but still counts as paid, so comparisons with learn_units
    // and the progress ratio work on a finite number.
    return std::isfinite(entry->second) ? entry->second : 0.0f;
}

// Without a hero the list price stands. A kind with no discount_place of its own looks the
// discount up under the item's group.
float SchoolScrollTreeControl::price_of_(const LessonItem& item) const
{
    const sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const LessonKind kind = lesson_kind();
    return hero ? hero->discounted_price(item.price, kind.discount_place.empty() ? item.group : kind.discount_place)
                : item.price;
}

void SchoolScrollTreeControl::on_init_buttons()
{
    // tooltip_button_ points into records that buttons_ holds, so it is reset before the clear
    // drops them.
    tooltip_button_ = nullptr;
    buttons_.clear();
    if (!scene_)
        return;
    for (const ButtonData& offered : offered_items()) {
        // Each record gets its own heap copy, so raw pointers to it hold while other entries are
        // added, and the gui button is created here because offered_items may leave it null.
        auto data = boost::make_shared<ButtonData>(offered);
        data->button = boost::make_shared<gui::ButtonWithSpots>();
        buttons_[data->name] = data;
        build_item_button(*data);
        add_button(data->name, data->button, std::string());
    }
    if (const auto helper = scene_->requirements_helper) {
        const sun_vale::RequirementsHelperSceneObject::TargetData& target = helper->target();
        if (target.active && target.group == group_name_ && !target.item.empty()) {
            pending_selection_ = target.item;
            on_select(target.item);
        }
    }
    if (!pending_selection_.empty())
        return;
    const std::map<std::string, std::string>* remembered = remembered_selections();
    const std::string last = remembered && remembered->count(group_name_) ? remembered->at(group_name_) : std::string();
    if (!last.empty()) {
        pending_selection_ = last;
        on_select(last);
    } else if (!buttons_.empty()) {
        // With nothing remembered the first button by name is selected, since the map is sorted by
        // name rather than in catalogue order, and no scroll is requested.
        on_select(buttons_.begin()->first);
    }
}

void SchoolScrollTreeControl::on_select(const std::string& name)
{
    const ScrollItemKey key(name);
    if (key.same_item(selection_))
        return;
    // The old name is noted before selection_ is overwritten, so both buttons are rebuilt: one
    // loses the selected mark, the other gains it.
    if (!selection_.empty())
        dirty_buttons_.insert(selection_.name());
    selection_ = key;
    dirty_buttons_.insert(selection_.name());
    if (std::map<std::string, std::string>* remembered = remembered_selections())
        (*remembered)[group_name_] = selection_.name();
    if (on_selection_changed)
        on_selection_changed();
}

void SchoolScrollTreeControl::on_buy_item(const std::string& name)
{
    // learn reads selection_, so the item has to be selected first; if it already is, on_select
    // returns early and the lesson still goes ahead.
    on_select(name);
    learn();
}

// Paid items carry a shown_price of -1 and skip the price check. A button showing 100 whose
// price_of_ now gives 95 is marked and rebuilt in this same call, which stores 95, so the next
// update leaves it alone.
void SchoolScrollTreeControl::on_update(float)
{
    if (!pending_selection_.empty()) {
        scroll_to_button(pending_selection_);
        pending_selection_.clear();
    }
    // The price an unpaid item's button shows follows the hero's charm and
    // the day's discount, which change while the page stands.
    for (const auto& [name, data] : buttons_)
        if (data->shown_price >= 0.0f)
            if (const std::optional<LessonItem> item = lesson_item(data->group, name);
                item && price_of_(*item) != data->shown_price)
                dirty_buttons_.insert(name);
    // A selected name may have no button, and an item that lesson_item no longer finds keeps its
    // last look, because build_item_button would strip its spots and stop.
    for (const std::string& name : dirty_buttons_) {
        const auto found = buttons_.find(name);
        if (found != buttons_.end() && lesson_item(found->second->group, name))
            build_item_button(*found->second);
    }
    dirty_buttons_.clear();
}

void SchoolScrollTreeControl::learn()
{
    if (selection_.empty() || !scene_)
        return;
    const std::string name = selection_.name();
    WebStatistics::instance().post_event("buy&name=" + name);
    // Reset before the checks below, so a refusal there leaves a default outcome instead of the
    // previous lesson's.
    last_lesson_ = {};
    const ButtonData* data = lesson_record(name);
    if (!data)
        return;
    const std::optional<LessonItem> item = lesson_item(data->group, data->name);
    sun_vale::FloatTable* table = progress_table();
    if (!item || !table)
        return;
    last_lesson_ = take_lesson(*scene_, host(), lesson_kind(), *item, lesson_rates(), *table, lesson_hooks(data, *item));
    if (!last_lesson_.taken)
        return;
    // The button is rebuilt at once, so on_learned already finds the new progress and marks on it.
    // A record that is not in buttons_ has nothing to rebuild.
    const auto found = buttons_.find(name);
    if (found != buttons_.end())
        build_item_button(*found->second);
    if (on_learned)
        on_learned();
}

std::string SchoolScrollTreeControl::item_group(const std::string& name) const
{
    const auto found = buttons_.find(name);
    return found != buttons_.end() && found->second ? found->second->group : group_name_;
}

bool SchoolScrollTreeControl::is_learned(const std::string& name) const
{
    if (selection_.empty())
        return false;
    const std::string group = item_group(name);
    const std::optional<LessonItem> item = lesson_item(group, name);
    return item && stored_progress(group, name) >= item->learn_units;
}

bool SchoolScrollTreeControl::is_paid() const
{
    bool paid = false;
    if (!selection_.empty())
        stored_progress(item_group(selection_.name()), selection_.name(), &paid);
    return paid;
}

std::string SchoolScrollTreeControl::selected_item_name() const
{
    return selection_.empty() ? std::string() : selection_.name();
}

float SchoolScrollTreeControl::selected_item_price()
{
    // Not kept between calls: a price kept from before the hero's charm rose
    // was more than the lesson then took.
    if (!selection_.empty())
        if (const std::optional<LessonItem> item = lesson_item(item_group(selection_.name()), selection_.name()))
            return price_of_(*item);
    return 0.0f;
}

void SchoolScrollTreeControl::show_requirement_help(const sun_vale::RequirementData& requirement)
{
    // The qualified name is needed: inside the class the plain one would find this member.
    ash_hollow::show_requirement_help(host(), scene_, requirement);
}

void SchoolScrollTreeControl::show_requirement_failure(const std::string& group, const std::string& name)
{
    if (!scene_)
        return;
    std::vector<sun_vale::RequirementData> requirements;
    sun_vale::RequirementsHelperSceneObject::make_requirements(requirements, *scene_, requirements_path(group, name));
    if (const auto blocking = first_blocking_requirement(*scene_, requirements))
        show_requirement_help(*blocking);
}

RequirementsBlockLook SchoolScrollTreeControl::requirements_look() const
{
    RequirementsBlockLook look;
    look.tooltip_path = design_path() + "/tooltip";
    return look;
}

} // namespace orvel::kiln_game::ash_hollow
