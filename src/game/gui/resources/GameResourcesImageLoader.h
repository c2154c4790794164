#pragma once
// orvel::kiln_game::gui::GameResourcesImageLoader: resolves image names for
// image spots and markups through a screen's GameResources, keeping only a
// weak reference: once the resources are gone every name gives an empty
// image. Main thread only.

#include "kiln/fonts/TextMarkup.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::gui {

class GameResourcesImageLoader : public orvel::kiln::ImageLoader
{
public:
    explicit GameResourcesImageLoader(const boost::shared_ptr<GameResources>& resources);
    void load(boost::shared_ptr<Kiln::Image>& image, const std::string& name) override;
    boost::shared_ptr<Kiln::Image> load(const std::string& name) override;

private:
    boost::weak_ptr<GameResources> resources_;
};

boost::shared_ptr<orvel::kiln::ImageLoader>
make_game_resources_image_loader(const boost::shared_ptr<GameResources>& resources);

} // namespace orvel::kiln_game::gui
