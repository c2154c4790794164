/*
 * Looks fonts up by face and point size in one static map and calls the installed maker on a miss.
 */
#include "properties/SysFontCache.h"

#include <map>
#include <utility>

#include "kiln/graphics/Font.h"

namespace orvel::kiln {
namespace {

struct Cache
{
    SysFontMaker maker;
    std::map<std::pair<std::string, int>, boost::shared_ptr<Kiln::Font>> fonts;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

void set_sys_font_maker(const SysFontMaker& maker)
{
    cache().maker = maker;
    // Fonts from the previous maker must not answer later requests.
    cache().fonts.clear();
}

boost::shared_ptr<Kiln::Font> sys_font(const std::string& face, int point_size)
{
    Cache& fonts = cache();
    auto found = fonts.fonts.find({face, point_size});
    if (found != fonts.fonts.end())
        return found->second;
    if (!fonts.maker)
        return {};
    boost::shared_ptr<Kiln::Font> font = fonts.maker(face, point_size);
    // A null result is not stored, so the next request asks the maker again.
    if (font)
        fonts.fonts[{face, point_size}] = font;
    return font;
}

} // namespace orvel::kiln
