/*
 * Keeps the button list, the selection and the cached price of one group of performances in step.
 * Building the list creates the buttons and picks a selection; selecting merely records names to
 * redraw and drops the cached price, and the next update does the redrawing and scrolling.
 * Catalogue, hero and scene are looked up afresh and may be absent, in which case lookups give
 * null and prices fall back to the catalogue's or to zero.
 */
#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"

#include "ash_hollow/catalogues/AHPerformancesSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const performance_shop_manager = "common_property_manager_id";

} // namespace

PerformanceScrollTreeControl::PerformanceScrollTreeControl(const std::string& group_name, AHScene* scene)
    : scene_(scene), group_name_(group_name)
{
    properties_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(sun_vale::game_screen_path("performance"),
                                                                    performance_shop_manager);
    set_buttons_offset_y(properties_->int_value("buttons_offset_y", 0,
                                                orvel::properties::make_property_value_updater<int>(
                                                    [this](const int& gap) { set_buttons_offset_y(gap); })));
    // Held weakly, so the control does not keep the picture alive. The destructor locks this same
    // pointer, so settings recorded here are reapplied to the same picture even if the hero has
    // another by then, and nothing happens if it is gone.
    if (scene_ && scene_->hero)
        image_ptr_ = scene_->hero->image;
    if (const boost::shared_ptr<sun_vale::SubjectImage> image = image_ptr_.lock())
        image->record_part_settings(this);
}

PerformanceScrollTreeControl::~PerformanceScrollTreeControl()
{
    if (const boost::shared_ptr<sun_vale::SubjectImage> image = image_ptr_.lock())
        image->reapply_part_settings(this);
}

orvel::kiln::AcceptResult PerformanceScrollTreeControl::accepts(const orvel::kiln::events::Event& event)
{
    return sun_vale::accept_cursor_events(event);
}

sun_vale::SVPerformancesSceneObject* PerformanceScrollTreeControl::catalogue_() const
{
    // Null when there is no scene, no performances object, or one of another type; callers have to
    // test for it.
    return scene_ ? dynamic_cast<sun_vale::SVPerformancesSceneObject*>(scene_->performances.get()) : nullptr;
}

const PerformanceScrollTreeControl::Performance*
PerformanceScrollTreeControl::find_item_(const std::string& name) const
{
    const sun_vale::SVPerformancesSceneObject* shows = catalogue_();
    return shows ? shows->find_item(group_name_, name) : nullptr;
}

float PerformanceScrollTreeControl::price_of_(const Performance& item) const
{
    const sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    return hero ? hero->discounted_price(item.price, group_name_) : item.price;
}

void PerformanceScrollTreeControl::on_init_buttons()
{
    orvel::ProfileScope profile("PerformanceScrollTreeControl::on_init_buttons()");
    // tooltip_button_ points into the data owned by buttons_, so it is reset before the map is
    // cleared and cannot dangle.
    tooltip_button_ = nullptr;
    buttons_.clear();
    sun_vale::SVPerformancesSceneObject* shows = catalogue_();
    if (!shows)
        return;
    // Copied: the list belongs to the catalogue.
    const std::vector<std::string> names = shows->todays_performances(group_name_);
    for (const std::string& name : names) {
        const Performance* item = shows->find_item(group_name_, name);
        if (!item)
            continue;
        auto data = boost::make_shared<ButtonData>();
        data->name = item->name;
        data->button = boost::make_shared<gui::ButtonWithSpots>();
        // The entry goes in before the button is built and before the nesting test, so later
        // performances in the list can name this one as their parent.
        buttons_[item->name] = data;
        build_item_button(*data->button, *item);
        // A sub-group that names no performance listed before would hide
        // the button: it goes to the top level.
        const bool nested = buttons_.count(item->sub_group) && item->sub_group != item->name;
        // The item itself is already in buttons_, so the count alone would let it nest under
        // itself; the name comparison rules that out.
        add_button(item->name, data->button, nested ? item->sub_group : std::string());
    }
    // The helper's target takes precedence over the remembered selection, but only when it belongs
    // to this group. scene_ is known to be set here because the catalogue was found through it.
    if (const sun_vale::RequirementsHelperSceneObject* helper = scene_->requirements_helper.get())
        if (helper->target().active && helper->target_group() == group_name_) {
            pending_scroll_name_ = helper->requirement_name();
            on_select(pending_scroll_name_);
        }
    // A name still waiting from an earlier build also stops here, so it is neither replaced by the
    // remembered item nor by the first button.
    if (!pending_scroll_name_.empty())
        return;
    const auto* remembered = dynamic_cast<const AHPerformancesSceneObject*>(shows);
    const std::string last = remembered ? remembered->selected_item(group_name_) : std::string();
    if (!last.empty()) {
        pending_scroll_name_ = last;
        on_select(last);
    } else if (!buttons_.empty()) {
        // buttons_ is ordered by name, so this is the alphabetically first performance, not the
        // first one of today's list. No scroll is requested for it.
        on_select(buttons_.begin()->first);
    }
}

void PerformanceScrollTreeControl::on_select(const std::string& name)
{
    const ScrollItemKey key(name);
    // Selecting the same item again costs nothing: no redraw is queued and the cached price stays
    // valid.
    if (key.same_item(selection_))
        return;
    // The old name must be queued before selection_ is overwritten, or its button would keep the
    // selected mark. Going from "a" to "b" queues both.
    if (!selection_.empty())
        refresh_names_.insert(selection_.name());
    selection_ = key;
    refresh_names_.insert(selection_.name());
    if (auto* shows = dynamic_cast<AHPerformancesSceneObject*>(catalogue_()))
        shows->selected_items[group_name_] = selection_.name();
    price_valid_ = false;
}

void PerformanceScrollTreeControl::on_buy_item(const std::string& name)
{
    // on_buy() takes no name and acts on the selection, so the selection has to change first.
    on_select(name);
    on_buy();
}

bool PerformanceScrollTreeControl::is_selected(const std::string& name) const
{
    return !selection_.empty() && selection_.same_item(ScrollItemKey(name));
}

std::string PerformanceScrollTreeControl::selected_item_name() const
{
    return selection_.empty() ? std::string() : selection_.name();
}

float PerformanceScrollTreeControl::selected_item_price()
{
    // The price is computed on first request and kept until price_valid_ is cleared, as
    // on_select() does. A missing item or an empty selection is cached as 0 as well.
    if (price_valid_)
        return price_;
    price_ = 0.0f;
    if (!selection_.empty())
        if (const Performance* item = find_item_(selection_.name()))
            price_ = price_of_(*item);
    price_valid_ = true;
    return price_;
}

void PerformanceScrollTreeControl::on_update(float)
{
    if (!pending_scroll_name_.empty()) {
        scroll_to_button(pending_scroll_name_);
        pending_scroll_name_.clear();
    }
    if (message_box_ && message_box_->is_closed())
        message_box_.reset();
    // Being a set, the queue rebuilds a button once per update even if the selection moved from
    // "a" to "b" and back. Names without a catalogue entry or a button are dropped with the rest.
    for (const std::string& name : refresh_names_) {
        const Performance* item = find_item_(name);
        if (!item)
            continue;
        if (const auto found = buttons_.find(item->name); found != buttons_.end())
            build_item_button(*found->second->button, *item);
    }
    refresh_names_.clear();
}

} // namespace orvel::kiln_game::ash_hollow
