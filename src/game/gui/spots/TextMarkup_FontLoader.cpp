/*
 * Clears the caller's font before loading, so without a loader no earlier font is left in place.
 */
#include "game/gui/spots/TextMarkup_FontLoader.h"

#include "orvel_kiln_gui/skin/FontLoader.h"

namespace orvel::kiln_game::gui {

void TextMarkup_FontLoader::load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name)
{
    font.reset();
    if (fonts_)
        fonts_->load_font(font, name);
}

} // namespace orvel::kiln_game::gui
