/*
 * Supplies fonts to a balloon's fake text, dropping the balloon's picture first; without resources
 * the caller's font comes back empty.
 */
#include "game/gui/dialogs/DialogPageBaloonSpotFontLoader.h"

#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/dialogs/DialogResources.h"

namespace orvel::kiln_game::gui {

void DialogPageBaloonSpotFontLoader::load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name)
{
    if (balloon_)
        balloon_->drop_image();
    font.reset();
    if (resources_)
        resources_->font(font, name, true);
}

} // namespace orvel::kiln_game::gui
