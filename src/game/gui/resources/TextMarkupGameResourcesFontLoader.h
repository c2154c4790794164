#pragma once
// orvel::kiln_game::TextMarkupGameResourcesFontLoader: resolves the font
// names inside a text markup through the game resources while they exist.
// It holds them weakly, so a markup that outlives the resources gets empty
// fonts instead of keeping them alive or failing. Main thread only.

#include "kiln/fonts/TextMarkup.h"

#include <boost/weak_ptr.hpp>

namespace orvel::kiln_game {

class GameResources;

class TextMarkupGameResourcesFontLoader : public kiln::TextMarkup::FontLoader
{
public:
    explicit TextMarkupGameResourcesFontLoader(const boost::shared_ptr<GameResources>& resources);

    void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override;
    boost::shared_ptr<Kiln::Font> load(const std::string& name) override;

private:
    boost::weak_ptr<GameResources> resources_;
};

} // namespace orvel::kiln_game
