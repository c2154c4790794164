/*
 * Locks the weakly held resources for the length of one look-up and lets them fill the font.
 */
#include "game/gui/resources/TextMarkupGameResourcesFontLoader.h"

#include "game/gui/resources/GameResources.h"

namespace orvel::kiln_game {

TextMarkupGameResourcesFontLoader::TextMarkupGameResourcesFontLoader(
    const boost::shared_ptr<GameResources>& resources)
    : resources_(resources)
{
}

void TextMarkupGameResourcesFontLoader::load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name)
{
    // Emptied first, so the caller's earlier font does not survive when the resources are gone.
    font.reset();
    if (const boost::shared_ptr<GameResources> resources = resources_.lock())
        resources->get_font(font, name);
}

boost::shared_ptr<Kiln::Font> TextMarkupGameResourcesFontLoader::load(const std::string& name)
{
    boost::shared_ptr<Kiln::Font> font;
    load_font(font, name);
    return font;
}

} // namespace orvel::kiln_game
