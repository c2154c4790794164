/*
 * Shows the vehicles of one catalogue group as buttons, keeps one of them selected and describes
 * the hovered one in a tooltip. on_init_buttons builds the buttons and picks the first selection,
 * while on_select moves it, stores it in the catalogue and drops the cached price. Work on
 * existing buttons waits for on_update, which scrolls to pending_scroll_name_ and rebuilds the
 * buttons named in refresh_names_. handle follows the cursor and has show_tooltip_ fill a panel
 * from the catalogue entry.
 */
#include "ash_hollow/screens/shops/VehiclesScrollTreeControl.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/ShopButtons.h"
#include "ash_hollow/screens/shops/ShopKit.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

std::string vehicle_design_path() { return sun_vale::game_screen_path("vehicles"); }

} // namespace

// Without a hero the factor is 1 and the plain speed is rounded. With a factor of 1.25 a speed of
// 10 gives 12.5 and shows as 13.
int shown_vehicle_speed(const sun_vale::HeroSceneObject* hero, float speed)
{
    const float factor = hero ? hero->skill_bonus_factor("discipline", "hero_speed_max_percent") : 1.0f;
    return sun_vale::round_for_text(speed * factor);
}

VehiclesScrollTreeControl::VehiclesScrollTreeControl(const std::string& group_name, AHScene* scene)
    : scene_(scene), group_name_(group_name)
{
    properties_ = bind_buttons_offset(*this, vehicle_design_path());
}

VehiclesScrollTreeControl::~VehiclesScrollTreeControl() = default;

orvel::kiln::AcceptResult VehiclesScrollTreeControl::accepts(const orvel::kiln::events::Event& event)
{
    return sun_vale::accept_cursor_events(event);
}

// Null when either the scene or its catalogue is absent, so callers need one test for both; a
// non-null answer also proves that scene_ is set.
sun_vale::VehiclesSceneObject* VehiclesScrollTreeControl::vehicles_() const
{
    return scene_ ? scene_->vehicles.get() : nullptr;
}

// Used for the button and for selected_item_price, so both apply the group's discount alike;
// without a hero the catalogue price stands.
float VehiclesScrollTreeControl::price_of_(const Vehicle& item) const
{
    const sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    return hero ? hero->discounted_price(item.price, group_name_) : item.price;
}

// Compares through ScrollItemKey instead of the plain strings, because two spellings such as
// "hat_2" and "hat2" mean one item.
bool VehiclesScrollTreeControl::is_selected_(const std::string& name) const
{
    return !selection_.empty() && selection_.same_item(ScrollItemKey(name));
}

void VehiclesScrollTreeControl::on_init_buttons()
{
    // Points into the data owned by buttons_, so it must be reset before the map is cleared.
    tooltip_button_ = nullptr;
    buttons_.clear();
    const sun_vale::VehiclesSceneObject* vehicles = vehicles_();
    if (!vehicles)
        return;
    const unsigned count = vehicles->group_item_count(group_name_);
    for (unsigned i = 0; i < count; ++i) {
        const sun_vale::VehiclesSceneObject::VehiclePtr item = vehicles->item_at(group_name_, i);
        if (!item || !scroll_item_offered(*scene_, group_name_, item->name) || buttons_.count(item->name) != 0)
            continue;
        add_shop_button(*this, buttons_, item->name, std::string(),
                        [&](ButtonData&, gui::ButtonWithSpots& button) { build_item_button_(*item, button); });
    }
    // The first selection is chosen by rank: an active requirement for this group, then the
    // remembered vehicle, then the first button. scene_ needs no test here because the catalogue
    // came from it.
    const sun_vale::RequirementsHelperSceneObject* helper = scene_->requirements_helper.get();
    if (helper && helper->target().active && helper->target_group() == group_name_) {
        pending_scroll_name_ = helper->requirement_name();
        on_select(pending_scroll_name_);
    }
    // A waiting scroll target settles the choice; going on would let the remembered vehicle
    // replace the required one.
    if (!pending_scroll_name_.empty())
        return;
    const std::string remembered = vehicles->selected_item(group_name_);
    if (!remembered.empty()) {
        pending_scroll_name_ = remembered;
        on_select(remembered);
    } else if (!buttons_.empty()) {
        // The map is sorted by name, so this is the first name in string order, not the first
        // catalogue entry: "scooter" before "bike" in the catalogue still selects "bike". No
        // scroll is asked for.
        on_select(buttons_.begin()->first);
    }
}

void VehiclesScrollTreeControl::build_item_button_(const Vehicle& item, gui::ButtonWithSpots& button)
{
    button.remove_spots();
    const std::string design = vehicle_design_path() + "/button";
    const sun_vale::HeroSceneObject* hero = scene_->hero.get();
    // The hero's current vehicle gets the "/exist_icon" spot in place of a price; being selected
    // is independent of that, so a button can carry both marks.
    const bool owned = hero && hero->current_vehicle() == item.name;
    add_shop_image_spot(button, *scene_, design + "/back");
    add_shop_icon_spot(button, *scene_, design + "/icon", "gui/icons/vehicles/" + group_name_ + "/" + item.name);
    add_shop_text_spot(button, *scene_, design + "/title", sun_vale::screen_text("root/vehicle_names/@" + item.name));
    if (!owned)
        add_shop_price_spots(button, *scene_, design, price_of_(item));
    if (is_selected_(item.name))
        add_shop_image_spot(button, *scene_, design + "/selected");
    if (owned)
        add_shop_image_spot(button, *scene_, design + "/exist_icon");
    finish_shop_button(button);
}

// change_selection stands last in the test because it alters the selection: an unknown name must
// be turned away before it. Choosing the selected vehicle again changes nothing and keeps the
// cached price.
void VehiclesScrollTreeControl::on_select(const std::string& name)
{
    sun_vale::VehiclesSceneObject* vehicles = vehicles_();
    if (!vehicles || !vehicles->find_item(group_name_, name) || !change_selection(selection_, refresh_names_, name))
        return;
    vehicles->selected_items[group_name_] = selection_.name();
    // The cached price belongs to the former selection, so the next selected_item_price has to
    // work it out again.
    price_valid_ = false;
}

void VehiclesScrollTreeControl::on_buy_item(const std::string& name)
{
    on_select(name);
    on_buy();
}

// Answers from the cache until the selection changes. With nothing selected, or a name the
// catalogue lacks, the price is 0, and that 0 is cached as well.
float VehiclesScrollTreeControl::selected_item_price()
{
    if (price_valid_)
        return price_;
    price_ = 0.0f;
    if (const sun_vale::VehiclesSceneObject* vehicles = vehicles_(); vehicles && !selection_.empty())
        if (const auto item = vehicles->find_item(group_name_, selection_.name()))
            price_ = price_of_(*item);
    price_valid_ = true;
    return price_;
}

std::string VehiclesScrollTreeControl::selected_item_name() const
{
    return selection_.empty() ? std::string() : selection_.name();
}

void VehiclesScrollTreeControl::on_update(float)
{
    // Scrolling waits until here so that on_init_buttons can finish first; clearing the name makes
    // it happen once and leaves the player's own scrolling alone afterwards.
    if (!pending_scroll_name_.empty()) {
        scroll_to_button(pending_scroll_name_);
        pending_scroll_name_.clear();
    }
    const sun_vale::VehiclesSceneObject* vehicles = vehicles_();
    // A new selection marks just the button that gains the "/selected" spot and the one that loses
    // it, so the rest need no rebuild. Names are looked up anew because only the names were
    // stored.
    rebuild_refreshed(
        refresh_names_, buttons_,
        [this, vehicles](const std::string& name) { return vehicles ? vehicles->find_item(group_name_, name) : nullptr; },
        [this](const Vehicle& item, gui::ButtonWithSpots& button) { build_item_button_(item, button); });
}


orvel::kiln::HandleResult VehiclesScrollTreeControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("VehiclesScrollTreeControl::handle");
    return orvel::kiln::HandleResult().set(follow_hover(
        *this, event, buttons_, tooltip_button_,
        [this](const ButtonData& data, const orvel::math::Point2<int>& at) { show_tooltip_(data, at); }));
}

// The button data holds no catalogue entry, so the vehicle is found again by name, and one no
// longer there shows nothing. A found vehicle also means scene_ is set, which the lines below rely
// on.
void VehiclesScrollTreeControl::show_tooltip_(const ButtonData& data, const orvel::math::Point2<int>& at)
{
    const sun_vale::VehiclesSceneObject* vehicles = vehicles_();
    const auto item = vehicles ? vehicles->find_item(group_name_, data.name) : nullptr;
    if (!item)
        return;
    const std::string design = vehicle_design_path() + "/tooltip";
    gui::SpotsPanel panel;
    add_tooltip_head(panel, *scene_, design, sun_vale::screen_text("root/vehicle_names/@" + item->name),
                     "gui/icons/vehicles/" + group_name_ + "/" + item->name + "_big");
    orvel::TextParams fun;
    // Shown at ten times the stored value: 0.5 reads as 5.
    fun.set_float(L"%fun_factor%", item->fun_factor * 10.0f);
    add_tooltip_line(panel, *scene_, sun_vale::screen_text("root/common/@vehicle_fun_factor", fun),
                     design + "/fun_factor", 0);
    orvel::TextParams speed;
    speed.set_int(L"%speed%", shown_vehicle_speed(scene_->hero.get(), item->speed));
    add_tooltip_line(panel, *scene_, sun_vale::screen_text("root/common/@vehicle_speed", speed), design + "/speed", 0);
    if (!item->skills.empty()) {
        add_tooltip_line(panel, *scene_, sun_vale::screen_text("root/common_info_tooltip/@improve_text"),
                         design + "/improve_text", 0);
        const int step = tooltip_step(design);
        int y = 0;
        for (const auto& [skill, value] : item->skills) {
            // Skipped before y moves, so a skill without a gain leaves no gap: with a step of 20
            // and values 3, 0 and 5, the lines stand at 0 and 20.
            if (value <= 0)
                continue;
            orvel::TextParams params;
            params.set_text(L"%param_name%", sun_vale::screen_text("root/skill_names/@" + skill));
            // Adding a half before cutting off the fraction rounds to the nearest whole, which
            // works because value is above 0 here: 2.4 gives 2 and 2.5 gives 3.
            params.set_int(L"%count%", int(value + 0.5f));
            add_tooltip_line(panel, *scene_, sun_vale::screen_text("root/common_info_tooltip/@improve_param", params),
                             design + "/improve_param", y);
            y += step;
        }
    }
    // The panel ends with this method; the shared content made from it is what the screen
    // receives.
    if (const boost::shared_ptr<TooltipContentControl> content = tooltip_content(panel))
        show_shop_tooltip(*this, content, at);
}

} // namespace orvel::kiln_game::ash_hollow
