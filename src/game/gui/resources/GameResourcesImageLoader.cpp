/*
 * Looks images up by name in a weakly held GameResources; the overload that returns an image goes
 * through the one that fills a reference.
 */
#include "game/gui/resources/GameResourcesImageLoader.h"

#include "game/gui/resources/GameResources.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::gui {

GameResourcesImageLoader::GameResourcesImageLoader(const boost::shared_ptr<GameResources>& resources)
    : resources_(resources)
{
}

void GameResourcesImageLoader::load(boost::shared_ptr<Kiln::Image>& image, const std::string& name)
{
    // Cleared first, so a failed lock leaves an empty image instead of the caller's previous one.
    image.reset();
    // The locked pointer keeps the resources alive until the lookup is done.
    if (const boost::shared_ptr<GameResources> resources = resources_.lock())
        resources->get_image(image, name);
}

boost::shared_ptr<Kiln::Image> GameResourcesImageLoader::load(const std::string& name)
{
    boost::shared_ptr<Kiln::Image> image;
    load(image, name);
    return image;
}

boost::shared_ptr<orvel::kiln::ImageLoader>
make_game_resources_image_loader(const boost::shared_ptr<GameResources>& resources)
{
    return boost::make_shared<GameResourcesImageLoader>(resources);
}

} // namespace orvel::kiln_game::gui
