#pragma once
// orvel::kiln_game::ash_hollow::BaseMiniGameResources: the fonts, scene
// resource records and images a mini-game reaches by name. Main thread
// only.

#include "game/gui/resources/ResourcesLoader.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Font;
class Image;
} // namespace Kiln

namespace orvel::kiln_game::ash_hollow {

class BaseMiniGameResources
{
public:
    virtual ~BaseMiniGameResources() = default;
    // Null when there is none.
    virtual Kiln::Font* font(const std::string& name) = 0;
    // Empty when there is none.
    virtual ResourcesLoader::Record resource(const std::string& name) = 0;
    virtual boost::shared_ptr<Kiln::Image> image(const std::string& name) = 0;
};

} // namespace orvel::kiln_game::ash_hollow
