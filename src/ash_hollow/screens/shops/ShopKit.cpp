/*
 * Supplies the steps a shop page is put together from: selection and availability tests, button
 * spots, tooltip lines and calls to the building screen. A button gets its spots first and
 * finish_shop_button last, because its size is taken from them. A tooltip is a SpotsPanel filled
 * by the line helpers, rendered by tooltip_content and handed over by show_shop_tooltip. Vertical
 * positions travel as plain y offsets that the skill helpers advance. Apart from the shop_manager
 * constant no state is kept here; selections and refresh sets belong to the caller.
 */
#include "ash_hollow/screens/shops/ShopKit.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "ash_hollow/screens/shops/ScrollItemKey.h"
#include "ash_hollow/screens/shops/ScrollTreeControl.h"
#include "game/gui/common/NameNumbers.h"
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
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

const char* const shop_manager = "common_property_manager_id";

std::unique_ptr<orvel::kiln::KilnPropertyHolder> bind_buttons_offset(ScrollTreeControl& tab, const std::string& path)
{
    auto holder = std::make_unique<orvel::kiln::KilnPropertyHolder>(path, shop_manager);
    // The value is applied at once, with 0 as the default, and again by the updater when the
    // property changes. The updater holds a reference to the tab, so the tab must outlive any call
    // it can still receive.
    tab.set_buttons_offset_y(holder->int_value(
        "buttons_offset_y", 0,
        orvel::properties::make_property_value_updater<int>([&tab](const int& gap) { tab.set_buttons_offset_y(gap); })));
    return holder;
}

// Collects the names whose buttons need rebuilding. Going from "hat_2" to "hat_3" adds both to
// refresh and answers true; choosing "hat2" while "hat_2" is selected changes nothing, as the
// separator does not count.
bool change_selection(ScrollItemKey& selection, std::set<std::string>& refresh, const std::string& name)
{
    const ScrollItemKey key(name);
    if (key.same_item(selection))
        return false;
    // The old name has to be taken before selection is overwritten; with nothing selected there is
    // no old button to rebuild.
    if (!selection.empty())
        refresh.insert(selection.name());
    selection = key;
    refresh.insert(selection.name());
    return true;
}

bool scroll_item_offered(AHScene& scene, const std::string& group, const std::string& name)
{
    // The force switch wins over the disabled lists.
    if (scene.force_enable_scroll_items())
        return true;
    const auto& disabled = scene.disabled_scroll_items();
    const auto found = disabled.find(group);
    // A group without an entry has nothing disabled, so its items are offered.
    return found == disabled.end() || found->second.count(name) == 0;
}

boost::shared_ptr<Kiln::Image> shop_image(const logic::BaseScene& scene, const std::string& name)
{
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

void add_shop_image_spot(gui::ButtonWithSpots& button, const sun_vale::Scene& scene, const std::string& design)
{
    button.add_spot(gui::make_image_button_spot(design, shop_manager, sun_vale::scene_image_loader(scene)), 0);
}

// The icon is a name stem: "_normal", "_active" and "_selected" are appended to find its pictures.
// "_disabled" is looked up only on request; otherwise the spot gets a null picture for that state.
void add_shop_icon_spot(gui::ButtonWithSpots& button, const sun_vale::Scene& scene, const std::string& design,
                        const std::string& icon, bool disabled)
{
    button.add_spot(gui::make_image_button_spot(shop_image(scene, icon + "_normal"), shop_image(scene, icon + "_active"),
                                                shop_image(scene, icon + "_selected"),
                                                disabled ? shop_image(scene, icon + "_disabled")
                                                         : boost::shared_ptr<Kiln::Image>(),
                                                design, shop_manager, sun_vale::scene_image_loader(scene)),
                    0);
}

void add_shop_text_spot(gui::ButtonWithSpots& button, const sun_vale::Scene& scene, const std::string& design,
                        const std::wstring& text)
{
    button.add_spot(gui::make_text_button_spot(text, design, shop_manager, sun_vale::game_font_loader(scene)), 0);
}

std::wstring shop_price_text(float price)
{
    orvel::TextParams params;
    params.set_float(L"%price%", price);
    return sun_vale::screen_text("root/common/@price", params);
}

void add_shop_price_spots(gui::ButtonWithSpots& button, const sun_vale::Scene& scene, const std::string& design,
                          float price)
{
    add_shop_text_spot(button, scene, design + "/price", shop_price_text(price));
    add_shop_image_spot(button, scene, design + "/coins");
}

void finish_shop_button(gui::ButtonWithSpots& button)
{
    // Needs the spots already in place: if they reach to (120, 48), the button becomes 120 by 48.
    // A spot added later would not enlarge it.
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    button.set_dimensions({corner.x, corner.y});
    button.set_inside_by_rectangle(true);
}

void build_shop_group_button(gui::ButtonWithSpots& button, const sun_vale::Scene& scene, const std::string& design,
                             const std::string& icon, const std::wstring& title, bool open)
{
    // Clearing first lets the same button be built again when its group opens or closes; otherwise
    // the new spots would pile up on the old ones.
    button.remove_spots();
    add_shop_image_spot(button, scene, design + "/back");
    add_shop_icon_spot(button, scene, design + "/icon", icon, false);
    add_shop_text_spot(button, scene, design + "/title", title);
    add_shop_image_spot(button, scene, design + (open ? "/expanded" : "/collapsed"));
    finish_shop_button(button);
}

void add_tooltip_line(gui::SpotsPanel& panel, const sun_vale::Scene& scene, const std::wstring& text,
                      const std::string& design, int y)
{
    auto spot = gui::make_spots_panel_text_spot(text, design, shop_manager, sun_vale::game_font_loader(scene));
    spot->set_offset({0, y});
    panel.add_spot(spot);
}

// The distance between skill lines, read from the tooltip's own design node, or 20 when the
// property is absent.
int tooltip_step(const std::string& tooltip_design)
{
    orvel::kiln::KilnPropertyHolder design(tooltip_design, shop_manager);
    return design.int_value("improve_y_offset", 20);
}

// Answers the y just after the last line, for the next block to continue from. With a step of 20
// and y at 0, three skills go to 0, 20 and 40 and the result is 60; no skills leaves y as it was.
// The lines follow the map's order, by skill name.
int add_skill_lines(gui::SpotsPanel& panel, const sun_vale::Scene& scene, const std::string& tooltip_design,
                    const std::map<std::string, float>& skills, int y)
{
    const int step = tooltip_step(tooltip_design);
    for (const auto& [skill, value] : skills) {
        orvel::TextParams params;
        params.set_text(L"%param_name%", sun_vale::screen_text("root/skill_names/@" + skill));
        params.set_int(L"%count%", sun_vale::round_for_text(value));
        add_tooltip_line(panel, scene, sun_vale::screen_text("root/common_info_tooltip/@improve_param", params),
                         tooltip_design + "/improve_param", y);
        y += step;
    }
    return y;
}

void add_skills_and_sleep_lines(gui::SpotsPanel& panel, const sun_vale::Scene& scene,
                                const std::string& tooltip_design, const std::map<std::string, float>& skills,
                                const std::map<std::string, float>& sleep_skills)
{
    int y = 0;
    if (!skills.empty()) {
        add_tooltip_line(panel, scene, sun_vale::screen_text("root/common_info_tooltip/@improve_text"),
                         tooltip_design + "/improve_text", 0);
        // Heading and first skill line share offset 0; they are kept apart by their separate
        // design nodes, "/improve_text" and "/improve_param".
        y = add_skill_lines(panel, scene, tooltip_design, skills, 0);
    }
    if (!sleep_skills.empty()) {
        // One extra step separates the blocks. With a step of 20 and two skills, y comes back as
        // 40, so the sleep heading and its first line use 60. Without skills they use 20.
        y += tooltip_step(tooltip_design);
        add_tooltip_line(panel, scene, sun_vale::screen_text("root/common_info_tooltip/@improve_text_sleep"),
                         tooltip_design + "/improve_text", y);
        add_skill_lines(panel, scene, tooltip_design, sleep_skills, y);
    }
}

void add_tooltip_head(gui::SpotsPanel& panel, const sun_vale::Scene& scene, const std::string& tooltip_design,
                      const std::wstring& title, const std::string& big_icon)
{
    add_tooltip_line(panel, scene, title, tooltip_design + "/title", 0);
    panel.add_spot(gui::make_spots_panel_image_spot(shop_image(scene, big_icon), tooltip_design + "/icon", shop_manager,
                                                    sun_vale::scene_image_loader(scene)));
}

boost::shared_ptr<TooltipContentControl> tooltip_content(gui::SpotsPanel& panel)
{
    const boost::shared_ptr<Kiln::MemoryImage> picture = sun_vale::render_spots_panel(panel);
    // Null tells the caller that nothing was rendered; passed to show_shop_tooltip, it hands the
    // screen the same empty content as clear_shop_tooltip does.
    if (!picture)
        return {};
    picture->MarkBitsChanged();
    auto image = boost::make_shared<orvel::kiln::StaticImage>();
    image->set_image(picture);
    image->set_dimensions({picture->GetWidth(), picture->GetHeight()});
    auto content = boost::make_shared<TooltipContentControl>();
    content->add_control({0, 0}, image);
    return content;
}

bool hover_position(const orvel::kiln::events::Event& event, orvel::math::Point2<int>& at)
{
    const auto* cursor = dynamic_cast<const orvel::kiln::BasicEvent*>(&event);
    // Wheel events count as well as position events, so the record under a resting cursor is
    // looked up again while scrolling. For other events the answer is false and `at` keeps its
    // value.
    if (!cursor || !(dynamic_cast<const orvel::kiln::PositionEvent*>(&event) ||
                     dynamic_cast<const orvel::kiln::WheelEvent*>(&event)))
        return false;
    at = cursor->position();
    return true;
}

void clear_shop_tooltip(const ScrollTabControl& tab)
{
    // Empty content stands for no tooltip, so the anchor given with it is only a filler.
    if (BuildingScreenHost* screen = tab.host())
        screen->set_tooltip_info({}, {0, 0});
}

void show_shop_tooltip(const ScrollTabControl& tab, const boost::shared_ptr<TooltipContentControl>& content,
                       const orvel::math::Point2<int>& anchor)
{
    if (BuildingScreenHost* screen = tab.host())
        screen->set_tooltip_info(content, anchor);
}

void refuse_for_money(ScrollTabControl& tab)
{
    tab.show_message_path("root/common/@not_enough_money");
    // The message helper tests for a screen itself; this direct call needs its own test, as a page
    // outside a window has none.
    if (BuildingScreenHost* screen = tab.host())
        screen->show_no_money_help();
}

// Names the tab that an active requirement points to within this group. The result is empty when
// there is no helper, its target is inactive or it belongs to another group, so callers must treat
// empty as no tab.
std::string requirement_tab_for(const sun_vale::Scene& scene, const std::string& group)
{
    const sun_vale::RequirementsHelperSceneObject* helper = scene.requirements_helper.get();
    if (!helper || !helper->target().active || helper->target_group() != group)
        return {};
    std::string tab = helper->target_screen();
    // Works on the local copy, so the helper's target keeps its number: "hats2" there is answered
    // as "hats".
    strip_trailing_number(tab);
    return tab;
}

} // namespace orvel::kiln_game::ash_hollow
