#pragma once
// orvel::kiln_game::gui::GameResourcesFontLoader: resolves font names for
// text spots and markups through a screen's GameResources. It keeps only a
// weak reference: once the resources are gone every name gives an empty
// font. Main thread only.

#include "orvel_kiln_gui/skin/FontLoader.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::gui {

class GameResourcesFontLoader : public orvel::kiln::FontLoader
{
public:
    explicit GameResourcesFontLoader(const boost::shared_ptr<GameResources>& resources);
    void load(boost::shared_ptr<Kiln::Font>& font, const std::string& name);
    void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override
    {
        load(font, name);
    }

private:
    boost::weak_ptr<GameResources> resources_;
};

boost::shared_ptr<GameResourcesFontLoader>
make_game_resources_font_loader(const boost::shared_ptr<GameResources>& resources);

} // namespace orvel::kiln_game::gui
