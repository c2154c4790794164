#pragma once
// The engine's shared system fonts: one Kiln::SysFont per face and point
// size (ANSI character set, regular), made for the application on first
// request and shared afterwards. The application layer clears the cache
// when it is destroyed, so that no font outlives the application. Main
// thread only (an unsynchronised global).

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace Kiln {
class SysFont;
}

namespace orvel::kiln {

using SystemFontCache = std::map<std::string, std::map<int, boost::shared_ptr<::Kiln::SysFont>>>;

boost::shared_ptr<::Kiln::SysFont> system_font(const std::string& face, int size);
SystemFontCache& system_font_cache();

} // namespace orvel::kiln
