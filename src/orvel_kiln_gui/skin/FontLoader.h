#pragma once
// orvel::kiln::FontLoader: finds a font by name for the property-bound text
// spots and the comics text control; the game layers supply their own.

#include <string>

#include <boost/shared_ptr.hpp>

namespace Kiln {
class Font;
}

namespace orvel::kiln {

class FontLoader
{
public:
    virtual ~FontLoader() = default;
    // Leaves the font empty when there is none of that name.
    virtual void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) = 0;
};

} // namespace orvel::kiln
