// The food buttons' spots and the information tooltip of a food: its title,
// big icon, the skills it improves and its bonus's factors, drawn once into
// an image that the building screen shows near the hovered button.
#include "ash_hollow/screens/shops/FoodsScrollTreeControl.h"

#include "ash_hollow/hero/BonusesSceneObject.h"
#include "ash_hollow/hud/ParamPreviews.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const food_spots_manager = "common_property_manager_id";

std::string food_design_path() { return sun_vale::game_screen_path("food"); }

std::string food_tooltip_path() { return food_design_path() + "/tooltip"; }

// Opens the design on each call and falls back to 20 when the offset is not set; callers keep the
// result in a local instead of asking per line.
int food_improve_step()
{
    orvel::kiln::KilnPropertyHolder design(food_tooltip_path(), food_spots_manager);
    return design.int_value("improve_y_offset", 20);
}

boost::shared_ptr<Kiln::Image> food_scene_image(const logic::BaseScene& scene, const std::string& name)
{
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

// The shorter "food_button_names" text when the language has one.
std::wstring food_label(const std::string& name)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    if (skin && skin->text_exists("root/food_button_names", name))
        return sun_vale::screen_text("root/food_button_names/@" + name);
    return sun_vale::screen_text("root/food_names/@" + name);
}

// y is the offset of this one spot, so lines that share a design block are stacked by raising y
// alone.
void add_food_line(gui::SpotsPanel& panel, const std::wstring& text, const std::string& design, int y,
              const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    auto spot = gui::make_spots_panel_text_spot(text, design, food_spots_manager, fonts);
    spot->set_offset({0, y});
    panel.add_spot(spot);
}

} // namespace

// Builds the button from nothing each time: clearing the spots first keeps a repeated call from
// stacking a second set on the first. Without a scene the button is left empty.
void FoodsScrollTreeControl::build_item_button(gui::ButtonWithSpots& button, const Food& item)
{
    button.remove_spots();
    if (!scene_)
        return;
    const std::string design = food_design_path() + "/button";
    const auto images = sun_vale::scene_image_loader(*scene_);
    const auto fonts = sun_vale::game_font_loader(*scene_);
    button.add_spot(gui::make_image_button_spot(design + "/back", food_spots_manager, images), 0);
    const std::string icon = "gui/icons/food/" + group_name_ + "/" + item.name;
    // The four states are told apart by the suffix of the image name alone, all under the group's
    // folder.
    button.add_spot(gui::make_image_button_spot(food_scene_image(*scene_, icon + "_normal"),
                                                food_scene_image(*scene_, icon + "_active"),
                                                food_scene_image(*scene_, icon + "_selected"),
                                                food_scene_image(*scene_, icon + "_disabled"), design + "/icon",
                                                food_spots_manager, images),
                    0);
    button.add_spot(gui::make_text_button_spot(food_label(item.name), design + "/title", food_spots_manager, fonts), 0);
    orvel::TextParams price;
    // price_of_ is also what on_buy charges, so the figure on the button includes the discount.
    price.set_float(L"%price%", price_of_(item));
    button.add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/common/@price", price),
                                               design + "/price", food_spots_manager, fonts),
                    0);
    button.add_spot(gui::make_image_button_spot(design + "/coins", food_spots_manager, images), 0);
    // The mark is added at build time, so a change of selection shows only once the old and the
    // new button are built again.
    if (!selection_.empty() && selection_.same_item(ScrollItemKey(item.name)))
        button.add_spot(gui::make_image_button_spot(design + "/selected", food_spots_manager, images), 0);
    // Must follow the last add_spot: the size is taken from the far corner of the spots, and one
    // added later would not be counted.
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    button.set_dimensions({corner.x, corner.y});
    button.set_inside_by_rectangle(true);
}

void FoodsScrollTreeControl::hide_previews_()
{
    if (scene_)
        hide_param_previews(*scene_);
}

// Collects text and image spots in a panel that is not shown itself, renders it to one picture and
// hands that to the screen inside a content control. Returns false for a null button, an unknown
// food or no scene.
bool FoodsScrollTreeControl::show_item_tooltip(ButtonData* data)
{
    if (!data) {
        hide_previews_();
        return false;
    }
    // The screen may have taken the tooltip away meanwhile (a dialog over
    // it, the scroll leaving): then the same food builds it again.
    if (data == tooltip_button_ && !shown_content_.expired())
        return true;
    // Takes away the previous food's previews, also when the lookup below fails.
    hide_previews_();
    tooltip_button_ = data;
    const sun_vale::FoodsSceneObject::FoodPtr item = find_food_(data->name);
    if (!item || !scene_)
        return false;
    const std::string design = food_tooltip_path();
    const auto fonts = sun_vale::game_font_loader(*scene_);
    const int step = food_improve_step();
    gui::SpotsPanel panel;
    // The tooltip has the full name, where the button may carry the shorter one from food_label.
    add_food_line(panel, sun_vale::screen_text("root/food_names/@" + item->name), design + "/title", 0, fonts);
    panel.add_spot(gui::make_spots_panel_image_spot(
        food_scene_image(*scene_, "gui/icons/food/" + group_name_ + "/" + item->name + "_big"), design + "/icon",
        food_spots_manager, sun_vale::scene_image_loader(*scene_)));
    int y = 0;
    if (!item->skills.empty()) {
        add_food_line(panel, sun_vale::screen_text("root/common_info_tooltip/@improve_text"), design + "/improve_text", 0,
                 fonts);
        // y comes back as the height used: three skills at a step of 20 give lines at 0, 20 and 40
        // and return 60.
        y = add_improve_param_lines(panel, item->skills);
    }
    if (!item->bonus_name.empty()) {
        const boost::shared_ptr<BonusesSceneObject> bonuses = scene_->bonuses_object();
        const std::map<std::string, float> skills =
            bonuses ? bonuses->bonus_skills(item->bonus_name) : std::map<std::string, float>();
        // A bonus without skills, or a scene without a bonuses object, gets no heading either.
        if (!skills.empty()) {
            // Leaves one step between the blocks: after three skills y goes from 60 to 80, and
            // without skills from 0 to 20. The heading and the first bonus line share that offset
            // but use different designs.
            y += step;
            add_food_line(panel, sun_vale::screen_text("root/common_info_tooltip/@improve_bonus_text"),
                     design + "/improve_text", y, fonts);
            add_improve_bonus_param_lines(panel, skills, y);
        }
    }
    const boost::shared_ptr<Kiln::MemoryImage> picture = sun_vale::render_spots_panel(panel);
    auto image = boost::make_shared<orvel::kiln::StaticImage>();
    if (picture) {
        picture->MarkBitsChanged();
        image->set_image(picture);
        image->set_dimensions({picture->GetWidth(), picture->GetHeight()});
    }
    auto content = boost::make_shared<TooltipContentControl>();
    content->add_control({0, 0}, image);
    if (BuildingScreenHost* screen = host())
        screen->set_tooltip_info(content, data->button->position());
    // shown_content_ does not keep the content alive. With no host to take it, the content dies at
    // the end of this call and the next hover builds it again.
    shown_content_ = content;
    show_morale_preview(*scene_, *item);
    return true;
}

int FoodsScrollTreeControl::add_improve_param_lines(gui::SpotsPanel& panel, const std::map<std::string, float>& skills)
{
    if (!scene_)
        return 0;
    const int step = food_improve_step();
    const auto fonts = sun_vale::game_font_loader(*scene_);
    int y = 0;
    // The map orders the lines by skill key, not by the translated name.
    for (const auto& [skill, value] : skills) {
        orvel::TextParams params;
        params.set_text(L"%param_name%", sun_vale::screen_text("root/skill_names/@" + skill));
        // Rounded to the nearest whole number, halves away from zero: 2.5 is shown as 3.
        params.set_int(L"%count%", int(std::lround(value)));
        add_food_line(panel, sun_vale::screen_text("root/common_info_tooltip/@improve_param", params),
                 food_tooltip_path() + "/improve_param", y, fonts);
        y += step;
    }
    return y;
}

// y is where the first line goes; the caller has already moved it past the skills above.
void FoodsScrollTreeControl::add_improve_bonus_param_lines(gui::SpotsPanel& panel,
                                                           const std::map<std::string, float>& skills, int y)
{
    if (!scene_)
        return;
    const int step = food_improve_step();
    const auto fonts = sun_vale::game_font_loader(*scene_);
    for (const auto& [skill, factor] : skills) {
        orvel::TextParams params;
        // Factors are measured from 1: 0.85 is shown as minus 15 and 1.2 as plus 20, while exactly
        // 1 gives plus 0.
        params.set_text(L"%sign%", factor < 1.0f ? L"-" : L"+");
        params.set_text(L"%param_name%", sun_vale::screen_text("root/bonus_skill_names/@" + skill));
        // fabs drops the sign because %sign% already carries it.
        params.set_int(L"%count%", int(std::lround(std::fabs((1.0f - factor) * 100.0f))));
        add_food_line(panel, sun_vale::screen_text("root/common_info_tooltip/@improve_bonus_param", params),
                 food_tooltip_path() + "/improve_param", y, fonts);
        y += step;
    }
}

} // namespace orvel::kiln_game::ash_hollow
