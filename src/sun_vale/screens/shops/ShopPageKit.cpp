/*
 * Builds and places page buttons, splits piece names into part and set, and looks up pictures in
 * the scene. A button has to go through make_page_button() before lay_out_page_button(), since the
 * grid step is computed from the size the first one gives it. The functions keep no state, and
 * those that take a scene accept a null one, working then without loaders or returning null.
 */
#include "sun_vale/screens/shops/ShopPageKit.h"

#include "game/gui/common/NameNumbers.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const page_manager = "common_property_manager_id";

} // namespace

boost::shared_ptr<gui::ButtonWithSpots> make_page_button(const Scene* scene, const std::string& path,
                                                         const boost::shared_ptr<Kiln::Image>& normal,
                                                         const boost::shared_ptr<Kiln::Image>& active,
                                                         const boost::shared_ptr<Kiln::Image>& selected,
                                                         const std::string& text_node, const std::wstring& text)
{
    auto button = boost::make_shared<gui::ButtonWithSpots>();
    const auto images = scene ? scene_image_loader(*scene) : boost::shared_ptr<orvel::kiln::ImageLoader>();
    button->add_spot(gui::make_image_button_spot(path + "/back", page_manager, images), 0);
    // Measured while the back is the only spot, so an icon or text that reaches past the back does
    // not enlarge the button or the grid cells. Negative extents become 0.
    const orvel::math::Point2<int> corner = button->spots_bottom_right();
    button->set_dimensions({std::max(corner.x, 0), std::max(corner.y, 0)});
    button->add_spot(gui::make_image_button_spot(normal, active, selected, normal, path + "/icon", page_manager, images),
                     0);
    const auto fonts = scene ? game_font_loader(*scene) : boost::shared_ptr<orvel::kiln::FontLoader>();
    button->add_spot(boost::make_shared<gui::TextButtonSpot>(text, path + text_node, page_manager, fonts, true), 0);
    button->enable_hand_cursor();
    return button;
}

// Cells fill row by row. With 3 columns, first position (20, 30), offset (10, 5) and a button of
// 100 by 80, index 4 is column 1, row 1 and lands at (20 + 110, 30 + 85) = (130, 115).
void lay_out_page_button(orvel::kiln::PropertyControlHolder& page, std::size_t index, gui::ButtonWithSpots& button)
{
    const auto first = page.value("first_position", orvel::math::Point2<int>(0, 0));
    const auto offset = page.value("button_offset", orvel::math::Vector2<int>(0, 0));
    // atoi gives 0 for text that is not a number; the floor of 1 keeps the modulo and the division
    // below from dividing by zero.
    const int cols = std::max(std::atoi(page.value("cols", std::string("3")).c_str()), 1);
    const orvel::math::Dimensions2<int> size = button.dimensions();
    const int column = static_cast<int>(index % static_cast<std::size_t>(cols));
    const int row = static_cast<int>(index / static_cast<std::size_t>(cols));
    button.set_position({first.x + column * (size.width + offset.x), first.y + row * (size.height + offset.y)});
}

bool split_part_name(const std::string& name, std::string& part, int& set)
{
    // part is filled in before the number is tested, so it is valid on a false return too. Names
    // count from 1 and sets from 0: a name ending in 3 gives set 2.
    part = name;
    strip_trailing_number(part);
    int number = 0;
    if (!parse_trailing_number(name, &number)) {
        set = -1;
        return false;
    }
    set = number - 1;
    return true;
}

bool shop_design_mode()
{
    return orvel::kiln::startup_config::design_mode.get();
}

boost::shared_ptr<Kiln::Image> shop_image(const Scene* scene, const std::string& name)
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene ? scene_resources(*scene) : nullptr;
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

SubjectImage* sv_home_picture(const Scene* scene, bool kitchen)
{
    if (!scene || !scene->home_upgrade)
        return nullptr;
    // A home of another type can surface as std::bad_cast, which is treated like having no home.
    // The result points into the home object and is good only as long as that object lives.
    try {
        const boost::shared_ptr<SVHomeUpgradeSceneObject> home = to_sv_home_upgrade(scene->home_upgrade);
        if (!home)
            return nullptr;
        return kitchen ? &home->kitchen_image : &home->home_image;
    } catch (const std::bad_cast&) {
        return nullptr;
    }
}

void build_zoom(orvel::kiln::Control& owner, const Scene* scene, const std::string& path,
                orvel::kiln::StaticImage& zoom, orvel::kiln::Control& content,
                boost::shared_ptr<orvel::kiln::PropertyControlHolder>& zoom_holder,
                boost::shared_ptr<orvel::kiln::PropertyControlHolder>& content_holder)
{
    zoom_holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(&zoom, path + "/zoom", page_manager);
    content_holder =
        boost::make_shared<orvel::kiln::PropertyControlHolder>(&content, path + "/zoom/content", page_manager);
    if (const auto image = shop_image(scene, "gui/buttons/object_zoom")) {
        if (orvel::kiln::startup_config::design_mode.get())
            zoom_holder->set_dimensions({image->GetWidth(), image->GetHeight()});
        zoom.set_image(image);
    }
    // content hangs below zoom and zoom below owner, so the one hide() puts the window away with
    // its content; the caller shows it when needed. This happens without a picture too.
    zoom.attach(&content);
    owner.attach(&zoom);
    zoom.hide();
}

} // namespace orvel::kiln_game::sun_vale
