/*
 * Builds shop tooltip pieces from a scene or a font loader given by the caller. A panel is filled
 * line by line with add_shop_tooltip_line, then shop_tooltip_content renders it once into a
 * picture, so lines added afterwards do not show in that content.
 */
#include "ash_hollow/screens/shops/ShopButtonsKit.h"

#include "ash_hollow/screens/TooltipContentControl.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

boost::shared_ptr<TooltipContentControl> shop_tooltip_content(gui::SpotsPanel& panel)
{
    const boost::shared_ptr<Kiln::MemoryImage> picture = sun_vale::render_spots_panel(panel);
    auto image = boost::make_shared<orvel::kiln::StaticImage>();
    // Without a picture the image stays empty, yet the caller still gets a content object;
    // tooltip_content in ShopKit.cpp returns null in that case.
    if (picture) {
        picture->MarkBitsChanged();
        image->set_image(picture);
        image->set_dimensions({picture->GetWidth(), picture->GetHeight()});
    }
    auto content = boost::make_shared<TooltipContentControl>();
    content->add_control({0, 0}, image);
    return content;
}

boost::shared_ptr<Kiln::Image> shop_scene_image(const logic::BaseScene& scene, const std::string& name)
{
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

void add_shop_tooltip_line(gui::SpotsPanel& panel, const std::wstring& text, const std::string& design, int y,
                           const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    // The design node gives the line its look; y is an extra downward offset, so several lines can
    // share one node.
    auto spot = gui::make_spots_panel_text_spot(text, design, "common_property_manager_id", fonts);
    spot->set_offset({0, y});
    panel.add_spot(spot);
}

} // namespace orvel::kiln_game::ash_hollow
