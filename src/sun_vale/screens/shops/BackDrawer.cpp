/*
 * Draws a shop panel's background picture with its title on top: the constructor puts a single
 * text spot into a spots panel, and on_draw paints the image first so that it cannot cover the
 * title.
 */
#include "sun_vale/screens/shops/BackDrawer.h"

#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "sun_vale/scene/ScenePaths.h"

namespace orvel::kiln_game::sun_vale {

BackDrawer::BackDrawer(const std::string& path, const boost::shared_ptr<orvel::kiln::FontLoader>& fonts,
                       const std::wstring& title_text, std::string manager_id)
    : title_(std::make_unique<gui::SpotsPanel>())
{
    auto spot = gui::make_spots_panel_text_spot(title_text, path + "/title/text", manager_id, fonts);
    spot->set_text_style(title_text_style());
    spot->register_properties();
    title_->add_spot(spot);
}

// Defined here because the header only forward-declares SpotsPanel, and deleting it through the
// unique_ptr needs the complete type.
BackDrawer::~BackDrawer() = default;

void BackDrawer::on_draw(Kiln::Graphics* graphics)
{
    orvel::kiln::StaticImage::on_draw(graphics);
    title_->draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
