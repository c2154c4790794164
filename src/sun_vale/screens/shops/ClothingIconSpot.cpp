/*
 * Loads up to three images for one icon, fills the gaps from the images already found and hands
 * them to the general image button spot. Without scene resources all three are null.
 */
#include "sun_vale/screens/shops/ClothingIconSpot.h"

#include "game/gui/spots/ImageButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

namespace orvel::kiln_game::sun_vale {

boost::shared_ptr<gui::ButtonWithSpots::BaseSpot> make_clothing_icon_spot(const Scene& scene, const std::string& base,
                                                                          const std::string& path,
                                                                          const std::string& manager_id)
{
    const auto resources = scene_resources(scene);
    const auto image = [&](const std::string& suffix) {
        return resources ? resources->image(base + suffix) : boost::shared_ptr<Kiln::Image>();
    };
    const auto normal = image("_normal");
    auto active = image("_active");
    // The active image is settled before the selected one, so the fallbacks chain: with only
    // "_normal" present all three states show it, and with "_normal" and "_active" present the
    // selected state shows "_active".
    if (!active)
        active = normal;
    auto selected = image("_selected");
    if (!selected)
        selected = active;
    return gui::make_image_button_spot(normal, active, selected, boost::shared_ptr<Kiln::Image>(), path, manager_id,
                                       scene_image_loader(scene));
}

} // namespace orvel::kiln_game::sun_vale
