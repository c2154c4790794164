#pragma once
// The system font the framework's buttons, dialogs and edit fields fall back
// on when they are drawn without a font of their own. System fonts belong to
// the font subsystem, which installs the maker at start-up; until one is
// installed no default font is made and the widgets draw no text.
// Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {

class Font;

// (face, point size, script, bold, italic, underline) -> the font, or empty.
using SystemFontMaker =
    boost::function<boost::shared_ptr<Font>(const std::string&, int, int, bool, bool, bool)>;

// An empty maker uninstalls.
void SetSystemFontMaker(const SystemFontMaker& maker);
boost::shared_ptr<Font> MakeSystemFont(const std::string& face, int pointSize, int script, bool bold,
                                       bool italic, bool underline);

} // namespace Kiln
