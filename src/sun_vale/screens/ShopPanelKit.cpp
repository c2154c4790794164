/*
 * Turns design paths and scene data into the parts that panels share: spots on buttons and
 * tooltips, positions on the screen, parsed settings and action records. Image and font loaders
 * are fetched from the scene where needed, and shown controls and actions go out through the
 * scene's dispatch functions. No state is kept between calls, so results travel through return
 * values, the passed controls and in-out arguments such as the row position. In the button helpers
 * the order of steps matters, because a size is measured from the spots added so far.
 */
#include "sun_vale/screens/ShopPanelKit.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace orvel::kiln_game::sun_vale {

namespace {

// The property manager id under which the spots and holders built here look up their design paths.
const char* const kit_manager = "common_property_manager_id";

// Gives a null image when the scene has no resources object, so callers pass on a null rather than
// fail.
boost::shared_ptr<Kiln::Image> kit_image(const Scene& scene, const std::string& name)
{
    const auto resources = scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

std::string kit_trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks ends here; going on would call substr with npos, which throws.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    // Both positions are inclusive, hence the + 1: in " a b " first is 1 and last is 3, which
    // gives the three characters "a b".
    return text.substr(first, last - first + 1);
}

} // namespace

// Parses the leading digits and ignores what follows them, so "12px" gives 12, while "-3", "+3"
// and "abc" give the fallback.
unsigned read_unsigned(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, unsigned fallback)
{
    const std::string text = holder.value(key, std::to_string(fallback));
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    // strtoul would accept a minus sign and wrap the number round to a huge one, so the first
    // character after the spaces must be a digit.
    if (*begin < '0' || *begin > '9')
        return fallback;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(begin, &end, 10);
    // errno reports a number too large for unsigned long. The second test matters where that type
    // is wider than unsigned: 4294967296 then gives the fallback instead of being cut to 0.
    if (errno != 0 || value > std::numeric_limits<unsigned>::max())
        return fallback;
    return static_cast<unsigned>(value);
}

// Like read_unsigned but with a sign allowed: "-5" gives -5 and "20px" gives 20.
int read_int(orvel::kiln::KilnPropertyHolder& holder, const std::string& key, int fallback)
{
    const std::string text = holder.value(key, std::to_string(fallback));
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // An end pointer still at the start means that no number was found. It has to be tested
    // separately, since strtol returns 0 for such text and 0 is also a valid setting.
    if (end == text.c_str() || errno != 0 || value > std::numeric_limits<int>::max() ||
        value < std::numeric_limits<int>::min())
        return fallback;
    return static_cast<int>(value);
}

// The scroll bar reads and moves the grid through these forwarding calls. The object holds plain
// references, so both controls must outlive it.
orvel::math::Point2<int> GridScrolling::content_position()
{
    return content_.position();
}

orvel::math::Dimensions2<int> GridScrolling::content_dimensions()
{
    return content_.dimensions();
}

orvel::math::Dimensions2<int> GridScrolling::view_dimensions()
{
    return view_.dimensions();
}

// Moves the content only and sets no limits here; the position is taken as the scroll bar gives
// it.
void GridScrolling::set_content_position(const orvel::math::Point2<int>& position)
{
    content_.set_position(position);
}

// Tests the moving content, not the view around it.
bool GridScrolling::inside(const orvel::math::Point2<int>& point)
{
    return content_.inside(point);
}

// The size is set before the position because centring depends on it: a 300 x 200 box in a 1024 x
// 768 window lands at (362, 284). A box larger than the window gets a negative corner.
void place_dialog(gui::MessageBoxControl& box, const Scene& scene)
{
    const orvel::math::Dimensions2<int> size = box.content_size();
    box.set_dimensions(size);
    box.set_position({(window_width() - size.width) / 2, (window_height() - size.height) / 2});
    // Without a dispatcher the box is sized and placed but not attached to the screen.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(scene))
        dispatcher->dispatch(AttachControlEvent(&box, 2, 0));
}

void place_item_tooltip(orvel::kiln::Tooltip& tooltip, orvel::kiln::KilnPropertyHolder& node, const Scene& scene)
{
    const orvel::math::Point2<int> corner = node.value("left_bottom_pos", orvel::math::Point2<int>(100, 500));
    // Positions name the top-left corner and y grows downwards, so the height is subtracted: a
    // tooltip 80 high with its bottom at 500 starts at 420. Its final size must therefore be set
    // before this call.
    tooltip.set_position({corner.x, corner.y - tooltip.dimensions().height});
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(scene))
        dispatcher->dispatch(AttachControlEvent(&tooltip, 2, 0));
}

void add_requirement_rows(gui::SpotsPanel& spots, const Scene& scene, const std::string& tooltip_path,
                          const std::wstring& heading, const std::vector<RequirementData>& requirements, int& y)
{
    // Returns before the heading is added and leaves y as it was.
    if (requirements.empty())
        return;
    const auto fonts = game_font_loader(scene);
    const auto images = scene_image_loader(scene);
    const auto resources = scene_resources(scene);
    auto heading_spot =
        gui::make_spots_panel_text_spot(heading, tooltip_path + "/requirements_text", kit_manager, fonts);
    heading_spot->set_offset({0, y});
    spots.add_spot(heading_spot);
    orvel::kiln::KilnPropertyHolder node(tooltip_path, kit_manager);
    const int step = read_int(node, "requirements_y_offset", 20);
    bool first = true;
    for (const RequirementData& requirement : requirements) {
        // Steps before each row except the first, so y ends on the last row, not below it. With y
        // at 100, a step of 20 and three requirements the rows sit at 100, 120 and 140, and the
        // caller has to add its own gap before placing more.
        if (!first)
            y += step;
        first = false;
        const std::string check = std::string("gui/tooltips/") + (requirement.allowed ? "positive" : "negative");
        auto box = gui::make_spots_panel_image_spot(resources ? resources->image(check) : nullptr,
                                                    tooltip_path + "/requirements_check_box", kit_manager, images);
        box->set_offset({0, y});
        spots.add_spot(box);
        auto row =
            gui::make_spots_panel_text_spot(requirement.text, tooltip_path + "/requirements_param", kit_manager, fonts);
        row->set_offset({0, y});
        spots.add_spot(row);
    }
}

// With time 4, skill 50 of 100 and morale 50 of 100 the gain is 1.5 x 4 x 0.75 = 4.5. Shares are
// not limited here, so a skill above its top raises the gain further.
float lesson_gain(float time, float skill, float skill_top, float morale, float morale_top)
{
    // A top of 0 would divide by zero. The share becomes 0 instead, which leaves the skill factor
    // at 1 and the morale factor at 0.5.
    const float skill_share = skill_top > 0 ? skill / skill_top : 0.0f;
    const float morale_share = morale_top > 0 ? morale / morale_top : 0.0f;
    return (1.0f + skill_share) * time * (0.5f + 0.5f * morale_share);
}

// Makes a new record on each call, so a caller can add its own values, as walk_to_building_record
// does.
boost::shared_ptr<NamedProperties> immediate_custom_record(const std::string& name)
{
    auto record = boost::make_shared<NamedProperties>(name);
    record->set_value("action_delay", "-1");
    return record;
}

boost::shared_ptr<NamedProperties> walk_to_building_record(const std::string& building)
{
    auto walk = immediate_custom_record("move_hero_to_building");
    walk->set_value("building_name", building);
    walk->set_value("instantly", "false");
    walk->set_value("call_on_arrive", "true");
    return walk;
}

void settle_not_enough_box(boost::shared_ptr<gui::MessageBoxControl>& box, std::string& target, Scene* scene)
{
    // An open box is left alone, so this can be called repeatedly until the player has answered.
    if (!box || !box->is_closed())
        return;
    // The close record precedes the walk record in the list. An answer other than "yes", an empty
    // target or a null scene sends nothing, but box and target are still cleared below.
    if (box->pressed_button() == "yes" && !target.empty() && scene)
        dispatch_custom_actions(ActionVector{immediate_custom_record("close_screen"), walk_to_building_record(target)},
                                scene);
    // Cleared only after the dispatch, because the walk record is built from the target.
    target.clear();
    box.reset();
}

std::wstring skill_course_names_text(const std::string& list, bool any)
{
    // Without `any` the whole text serves as one key, neither split nor trimmed.
    if (!any)
        return screen_text("root/skill_courses_names/@" + list);
    std::wstring names;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = list.find(';', start);
        // Takes the text up to the next ';' or to the end: "a; b" gives the keys "a" and "b". An
        // empty piece, as after a trailing ';', is still looked up.
        const std::string piece =
            kit_trim(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!names.empty())
            names += L", ";
        names += screen_text("root/skill_courses_names/@" + piece);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}

orvel::math::Dimensions2<int> add_priced_item_spots(gui::ButtonWithSpots& button, const std::string& design,
                                                    const std::wstring& label, const std::string& label_spot,
                                                    float price, const std::string& icon, const Scene& scene)
{
    const auto images = scene_image_loader(scene);
    const auto fonts = game_font_loader(scene);
    button.add_spot(gui::make_image_button_spot(design + "/back", kit_manager, images), 0);
    // Measured while the back image is the newest spot, so label, price and icon do not widen the
    // grid cell that is returned.
    const orvel::math::Point2<int> cell_corner = button.spots_bottom_right();
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(label, label_spot, kit_manager, fonts, true), 0);
    orvel::TextParams price_params;
    price_params.set_float(L"%price%", price);
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", price_params),
                                                            design + "/price", kit_manager, fonts, true),
                    0);
    button.add_spot(gui::make_image_button_spot(kit_image(scene, icon + "_normal"), kit_image(scene, icon + "_active"),
                                                kit_image(scene, icon + "_selected"),
                                                kit_image(scene, icon + "_disabled"), design + "/icon", kit_manager,
                                                images),
                    0);
    // Measured again with all spots in place: the button may be larger than its cell when the
    // price or icon reaches beyond the back image.
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    button.set_dimensions({corner.x, corner.y});
    return {cell_corner.x, cell_corner.y};
}

void add_sized_text_button_spots(gui::ButtonWithSpots& button, const std::string& path, const std::wstring& text,
                                 const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                                 const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    button.add_spot(gui::make_image_button_spot(path + "/back", kit_manager, images), 0);
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    // Guards against a negative corner, which would give the button a negative size.
    const orvel::math::Dimensions2<int> size(std::max(corner.x, 0), std::max(corner.y, 0));
    button.set_dimensions(size);
    auto holder =
        boost::make_shared<orvel::kiln::PropertyControlHolder>(&button, path, button.position(), size, kit_manager);
    // The holder gets a plain pointer to the button and the button keeps the holder, so the two
    // live together without owning each other.
    button.set_keep_alive(holder);
    if (orvel::kiln::startup_config::design_mode.get())
        holder->set_dimensions(size);
    // Added after the measuring, so a long text does not change the button's size.
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(text, path + "/text", kit_manager, fonts, true), 0);
}

void add_design_text_button_spots(gui::ButtonWithSpots& button, const std::string& path, const std::wstring& text,
                                  const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                                  const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    // Unlike in add_sized_text_button_spots, the holder comes first and is given no position or
    // size, and the button's size is not set from the back image here.
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(&button, path, kit_manager);
    button.set_keep_alive(holder);
    button.add_spot(gui::make_image_button_spot(path + "/back", kit_manager, images), 0);
    if (orvel::kiln::startup_config::design_mode.get()) {
        // Read before the text spot is added, so the size shown in design mode is that of the back
        // image alone.
        const orvel::math::Point2<int> corner = button.spots_bottom_right();
        holder->set_dimensions({corner.x, corner.y});
    }
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(text, path + "/text", kit_manager, fonts, true), 0);
}

} // namespace orvel::kiln_game::sun_vale
