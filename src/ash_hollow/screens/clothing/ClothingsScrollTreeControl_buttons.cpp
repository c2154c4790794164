// The clothing buttons' spots (icons in one folder per character set) and
// the information tooltip of the hovered item: its title, big icon, the
// one-time bonuses and the changes that hold while it is worn.
#include "ash_hollow/screens/clothing/ClothingsScrollTreeControl.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "ash_hollow/screens/shops/ShopButtonsKit.h"
#include "ash_hollow/screens/shops/ShopKit.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <typeinfo>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const clothing_spots_manager = "common_property_manager_id";

// Root of the design paths; the builders append "/group_button", "/button" or "/tooltip" and then
// the name of the spot.
std::string clothing_design_path()
{
    return sun_vale::game_screen_path("clothing");
}

} // namespace

boost::shared_ptr<Kiln::Image> ClothingsScrollTreeControl::image_(const std::string& name) const
{
    // Gives a null image without a scene, so callers have to cope with null.
    return scene_ ? shop_image(*scene_, name) : boost::shared_ptr<Kiln::Image>();
}

namespace {

// The four states of an icon; a state the resources lack shows the nearest
// one that exists.
boost::shared_ptr<gui::ButtonWithSpots::BaseSpot>
clothing_icon_spot(const boost::function<boost::shared_ptr<Kiln::Image>(const std::string&)>& image,
                   const std::string& icon, const std::string& design,
                   const boost::shared_ptr<orvel::kiln::ImageLoader>& images)
{
    // The order of the fallbacks matters: active is settled first because selected borrows from
    // it. With just "_normal" and "_active" present, selected shows the active image and disabled
    // the normal one; with "_normal" alone, all four states share it. A missing normal image has
    // no substitute and is passed on as null.
    const boost::shared_ptr<Kiln::Image> normal = image(icon + "_normal");
    boost::shared_ptr<Kiln::Image> active = image(icon + "_active");
    if (!active)
        active = normal;
    boost::shared_ptr<Kiln::Image> selected = image(icon + "_selected");
    if (!selected)
        selected = active;
    boost::shared_ptr<Kiln::Image> disabled = image(icon + "_disabled");
    if (!disabled)
        disabled = normal;
    return gui::make_image_button_spot(normal, active, selected, disabled, design, clothing_spots_manager,
                                       images);
}

} // namespace

// Rebuilds the button in place, so the pointer held in group_buttons_ and by the tree stays the
// same. on_init_buttons builds it collapsed, and update_tooltip calls it again to switch the
// expanded or collapsed mark.
void ClothingsScrollTreeControl::build_group_button(gui::ButtonWithSpots& button,
                                                    const std::string& sub_group, bool expanded)
{
    button.remove_spots();
    if (!scene_)
        return;
    const std::string design = clothing_design_path() + "/group_button";
    const auto images = sun_vale::scene_image_loader(*scene_);
    const auto fonts = sun_vale::game_font_loader(*scene_);
    // The character set is a folder in the icon path: set "girl" and sub-group "hat" give
    // "gui/icons/clothings/groups/girl/hat", to which the state suffix is added.
    const std::string set = scene_->hero ? scene_->hero->image_set : std::string();
    const auto image = [this](const std::string& name) { return image_(name); };
    button.add_spot(gui::make_image_button_spot(design + "/back", clothing_spots_manager, images), 0);
    button.add_spot(clothing_icon_spot(image, "gui/icons/clothings/groups/" + set + "/" + sub_group,
                                       design + "/icon", images),
                    0);
    button.add_spot(
        gui::make_text_button_spot(sun_vale::screen_text("root/clothing_group_names/@" + sub_group),
                                   design + "/title", clothing_spots_manager, fonts),
        0);
    button.add_spot(gui::make_image_button_spot(design + (expanded ? "/expanded" : "/collapsed"),
                                                clothing_spots_manager, images),
                    0);
    // Measured after the last spot is added, because the button takes its size from the spots' far
    // corner. A spot added below this point would not count towards the size.
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    button.set_dimensions({corner.x, corner.y});
    button.set_inside_by_rectangle(true);
}

// Draws the item's state as it is at the time of the call and does not follow later changes.
// Whoever changes the ownership or the selection must have the button rebuilt, at once or through
// refresh_items_.
void ClothingsScrollTreeControl::build_item_button(gui::ButtonWithSpots& button, const Clothing& item)
{
    button.remove_spots();
    if (!scene_)
        return;
    const std::string design = clothing_design_path() + "/button";
    const auto images = sun_vale::scene_image_loader(*scene_);
    const auto fonts = sun_vale::game_font_loader(*scene_);
    const std::string set = scene_->hero ? scene_->hero->image_set : std::string();
    const auto image = [this](const std::string& name) { return image_(name); };
    button.add_spot(gui::make_image_button_spot(design + "/back", clothing_spots_manager, images), 0);
    button.add_spot(
        clothing_icon_spot(image, "gui/icons/clothings/" + set + "/" + item.name, design + "/icon", images),
        0);
    if (owned_(item.name)) {
        button.add_spot(gui::make_image_button_spot(design + "/exist", clothing_spots_manager, images), 0);
    } else {
        orvel::TextParams price;
        // Uses price_of_ rather than price(), which covers just the selected item and gives 0 for
        // an owned one. Each unowned button needs its own discounted price.
        price.set_float(L"%price%", price_of_(item));
        button.add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/common/@price", price),
                                                   design + "/price", clothing_spots_manager, fonts),
                        0);
        button.add_spot(gui::make_image_button_spot(design + "/coins", clothing_spots_manager, images), 0);
    }
    // Independent of ownership: an owned item that is selected carries both marks.
    if (is_selected_item(item.name))
        button.add_spot(gui::make_image_button_spot(design + "/selected", clothing_spots_manager, images), 0);
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    button.set_dimensions({corner.x, corner.y});
    button.set_inside_by_rectangle(true);
}

// The result points into item_buttons_, which keeps ownership; it is good until on_init_buttons
// clears the map. Callers must expect null where no item button lies under the point.
ClothingsScrollTreeControl::ButtonData*
ClothingsScrollTreeControl::button_at(const orvel::math::Point2<int>& point) const
{
    return shop_button_at(item_buttons_, point);
}

bool ClothingsScrollTreeControl::owns_button(const orvel::kiln::Control* control) const
{
    return shop_owns_button(item_buttons_, control);
}

orvel::kiln::HandleResult ClothingsScrollTreeControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("ClothingsScrollTreeControl::handle");
    orvel::kiln::HandleResult result;
    // When the event belongs elsewhere the hover ends and the default result is returned. The
    // host's tooltip is cleared just when this tab had an item hovered, so a tooltip put up by
    // something else is left alone.
    if (shop_event_taken_elsewhere(item_buttons_, this, event)) {
        if (BuildingScreenHost* screen = host(); screen && hovered_item_)
            screen->set_tooltip_info({}, {0, 0});
        hovered_item_ = nullptr;
        return result;
    }
    // The cast to a CursorEvent reference throws std::bad_cast if it fails, so a kind of event
    // added to this condition must also be a CursorEvent.
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event) ||
        dynamic_cast<const orvel::kiln::WheelEvent*>(&event))
        result.set(show_item_tooltip(dynamic_cast<const orvel::kiln::CursorEvent&>(event).position()));
    return result;
}

// Returns whether the point is over an item button, which handle passes on as its result. That can
// be true with no tooltip shown, for instance when the item has left the catalogue.
bool ClothingsScrollTreeControl::show_item_tooltip(const orvel::math::Point2<int>& point)
{
    BuildingScreenHost* screen = host();
    if (!inside(point)) {
        if (screen && hovered_item_)
            screen->set_tooltip_info({}, point);
        hovered_item_ = nullptr;
        return false;
    }
    ButtonData* hovered = button_at(point);
    // While the pointer stays on one button the tooltip is neither rebuilt nor moved. Comparing
    // addresses works because the data of a button stays put until on_init_buttons, which also
    // resets hovered_item_.
    if (hovered == hovered_item_)
        return hovered != nullptr;
    // The old tooltip goes before the new item is looked up, so the early return below cannot
    // leave the previous item's text on screen.
    if (screen)
        screen->set_tooltip_info({}, point);
    hovered_item_ = hovered;
    const Clothing* item = hovered ? find_item_(hovered->name) : nullptr;
    if (!item || !scene_)
        return hovered != nullptr;
    const std::string design = clothing_design_path() + "/tooltip";
    const int step =
        orvel::kiln::KilnPropertyHolder(design, clothing_spots_manager).int_value("improve_y_offset", 20);
    const std::string set = scene_->hero ? scene_->hero->image_set : std::string();
    gui::SpotsPanel panel;
    add_tooltip_line(panel, *scene_, sun_vale::screen_text("root/clothing_names/@" + item->name),
                          design + "/title", 0);
    panel.add_spot(gui::make_spots_panel_image_spot(
        image_("gui/icons/clothings/" + set + "/" + item->name + "_big"), design + "/icon",
        clothing_spots_manager, sun_vale::scene_image_loader(*scene_)));
    // Adds one line for each skill and returns the offset just below the last one, so the next
    // block can follow. Values are rounded to the nearest whole number, halves away from zero: 2.5
    // shows as 3 and -2.5 as -3.
    const auto add_lines = [&](const std::map<std::string, float>& skills, int y) {
        for (const auto& [skill, value] : skills) {
            orvel::TextParams params;
            params.set_text(L"%param_name%", sun_vale::screen_text("root/skill_names/@" + skill));
            params.set_int(L"%count%", int(std::lround(value)));
            add_tooltip_line(panel, *scene_,
                                  sun_vale::screen_text("root/common_info_tooltip/@improve_param", params),
                                  design + "/improve_param", y);
            y += step;
        }
        return y;
    };
    // The heading and the first line of a block get the same offset, so their designs have to keep
    // them apart. With a step of 20 and two one-time bonuses, the lines sit at 0 and 20 and y
    // becomes 40; the second block then starts at 60. Without one-time bonuses it starts at 20.
    int y = 0;
    if (!item->skills.empty()) {
        add_tooltip_line(panel, *scene_, sun_vale::screen_text("root/common_info_tooltip/@improve_text"),
                              design + "/improve_text", 0);
        y = add_lines(item->skills, 0);
    }
    if (!item->skills_change.empty()) {
        y += step;
        add_tooltip_line(panel, *scene_, sun_vale::screen_text("root/common_info_tooltip/@improve_text_change"),
                              design + "/improve_text", y);
        add_lines(item->skills_change, y);
    }
    if (screen)
        screen->set_tooltip_info(tooltip_content(panel), point);
    return true;
}

} // namespace orvel::kiln_game::ash_hollow
