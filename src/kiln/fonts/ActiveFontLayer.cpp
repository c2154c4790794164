/*
 * Copies a font layer's per-page glyph rectangles and looks them up by character.
 */
#include "kiln/fonts/ActiveFontLayer.h"

namespace Kiln {

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseFontLayer(other.mBaseFontLayer), mScaledImage(other.mScaledImage), mOwnsImage(other.mOwnsImage)
{
    for (size_t page = 0; page < mScaledCharImageRects.size(); ++page)
        if (other.mScaledCharImageRects[page])
            mScaledCharImageRects[page] = std::make_unique<RectPage>(*other.mScaledCharImageRects[page]);
}

Rect ActiveFontLayer::GlyphRect(wchar_t c) const
{
    // The high byte picks the page and the low byte the entry: 0x0141 reads page 1, entry 0x41, or
    // entry 0x41 of page 0 when page 1 is absent.
    const auto& page = mScaledCharImageRects[size_t((unsigned(c) >> 8) & 0xFF)];
    if (page)
        return (*page)[unsigned(c) & 0xFF];
    if (mScaledCharImageRects[0])
        return (*mScaledCharImageRects[0])[unsigned(c) & 0xFF];
    return Rect();
}

} // namespace Kiln
