/*
 * Both character widths end in the virtual StringWidth, so a font overriding only that gets them
 * too, without kerning.
 */
#include "kiln/graphics/Font.h"

namespace Kiln {

int Font::StringWidth(const std::wstring&)
{
    return 0;
}

int Font::CharWidth(wchar_t character)
{
    return StringWidth(std::wstring(1, character));
}

int Font::CharWidthKern(wchar_t character, wchar_t)
{
    return CharWidth(character);
}

void Font::DrawString(Graphics*, int, int, const std::wstring&, const Color&, const Rect&) {}

} // namespace Kiln
