#pragma once
// orvel::kiln_game::gui::TextMarkup_FontLoader: lets the font tags inside a
// markup's text resolve through the same font loader as the spot that owns
// the markup; without a loader every name gives an empty font.

#include "kiln/fonts/TextMarkup.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class FontLoader;
}

namespace orvel::kiln_game::gui {

class TextMarkup_FontLoader : public orvel::kiln::TextMarkup::FontLoader
{
public:
    explicit TextMarkup_FontLoader(const boost::shared_ptr<orvel::kiln::FontLoader>& fonts) : fonts_(fonts) {}
    void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override;

private:
    boost::shared_ptr<orvel::kiln::FontLoader> fonts_;
};

} // namespace orvel::kiln_game::gui
