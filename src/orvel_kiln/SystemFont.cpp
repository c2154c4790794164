#include "orvel_kiln/SystemFont.h"

#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/SysFont.h"

#include "win/gdi.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln {

// Never destroyed: the platform's text state that a font releases into is made
// after the cache (by the first font), so it would be gone before the cache's
// destructor ran at exit. What the fonts hold goes back with the process.
SystemFontCache& system_font_cache()
{
    static SystemFontCache* cache = new SystemFontCache;
    return *cache;
}

boost::shared_ptr<::Kiln::SysFont> system_font(const std::string& face, int size)
{
    boost::shared_ptr<::Kiln::SysFont>& font = system_font_cache()[face][size];
    if (!font)
        font = boost::make_shared<::Kiln::SysFont>(::Kiln::FontHost::Get(), face, size, ANSI_CHARSET, false,
                                                   false, false);
    return font;
}

} // namespace orvel::kiln
