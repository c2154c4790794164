/*
 * Looks fonts up by name in a GameResources that it holds weakly, so it does not prolong the life
 * of the resources.
 */
#include "game/gui/resources/GameResourcesFontLoader.h"

#include "game/gui/resources/GameResources.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::gui {

GameResourcesFontLoader::GameResourcesFontLoader(const boost::shared_ptr<GameResources>& resources)
    : resources_(resources)
{
}

void GameResourcesFontLoader::load(boost::shared_ptr<Kiln::Font>& font, const std::string& name)
{
    // Cleared first, so the caller's previous font does not remain when the lock fails.
    font.reset();
    if (const boost::shared_ptr<GameResources> resources = resources_.lock())
        resources->get_font(font, name);
}

boost::shared_ptr<GameResourcesFontLoader>
make_game_resources_font_loader(const boost::shared_ptr<GameResources>& resources)
{
    return boost::make_shared<GameResourcesFontLoader>(resources);
}

} // namespace orvel::kiln_game::gui
