/*
 * Small helpers that size a button from its spots and reach a scene's images and fonts. The three
 * scene lookups answer a null scene with an empty pointer, so callers can pass their scene on
 * without testing it.
 */
#include "ash_hollow/screens/PopupKit.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "sun_vale/screens/PanelKit.h"

namespace orvel::kiln_game::ash_hollow {

void fit_button_to_spots(gui::ButtonWithSpots& button)
{
    // Spots reaching from (-4, 2) to (116, 42) give a button of 120 by 40; call it again after
    // adding a spot.
    const orvel::math::Point2<int> top_left = button.spots_top_left();
    const orvel::math::Point2<int> bottom_right = button.spots_bottom_right();
    button.set_dimensions({bottom_right.x - top_left.x, bottom_right.y - top_left.y});
}

boost::shared_ptr<Kiln::Image> scene_image(const logic::BaseScene* scene, const std::string& name)
{
    if (!scene || name.empty())
        return {};
    // A scene may have no resources object, which gives the same empty result as a missing scene.
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::scene_resources(*scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

boost::shared_ptr<orvel::kiln::FontLoader> scene_fonts(const logic::BaseScene* scene)
{
    return scene ? sun_vale::game_font_loader(*scene) : boost::shared_ptr<orvel::kiln::FontLoader>();
}

boost::shared_ptr<orvel::kiln::ImageLoader> scene_images(const logic::BaseScene* scene)
{
    return scene ? sun_vale::scene_image_loader(*scene) : boost::shared_ptr<orvel::kiln::ImageLoader>();
}

} // namespace orvel::kiln_game::ash_hollow
