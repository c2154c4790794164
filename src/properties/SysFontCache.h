#pragma once
// orvel::kiln::sys_font: the cached system font of a face and point size,
// made on first use by the maker the font module installs (a Kiln::SysFont);
// null while none is installed. The cache lives for the whole run. Main
// thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Font;
}

namespace orvel::kiln {

using SysFontMaker = boost::function<boost::shared_ptr<Kiln::Font>(const std::string& face, int point_size)>;

void set_sys_font_maker(const SysFontMaker& maker);
boost::shared_ptr<Kiln::Font> sys_font(const std::string& face, int point_size);

} // namespace orvel::kiln
