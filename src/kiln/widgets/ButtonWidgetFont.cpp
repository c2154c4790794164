/*
 * Keeps one replaceable font maker for the process and passes font requests to it, giving back an
 * empty pointer while none is installed.
 */
#include "kiln/widgets/ButtonWidgetFont.h"

#include "kiln/graphics/Font.h"

namespace Kiln {

namespace {

SystemFontMaker& Maker()
{
    // Built on first use, so other static initialisers can call in.
    static SystemFontMaker maker;
    return maker;
}

} // namespace

void SetSystemFontMaker(const SystemFontMaker& maker)
{
    Maker() = maker;
}

boost::shared_ptr<Font> MakeSystemFont(const std::string& face, int pointSize, int script, bool bold,
                                       bool italic, bool underline)
{
    if (!Maker())
        return boost::shared_ptr<Font>();
    return Maker()(face, pointSize, script, bold, italic, underline);
}

} // namespace Kiln
