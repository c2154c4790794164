/*
 * Keeps a layer's glyphs in pages chosen by the character's high byte and indexed by its low byte.
 * GetCharData makes a missing page for the commands to fill; FindCharData, used for measuring,
 * makes none and falls back to page 0.
 */
#include "kiln/fonts/FontLayer.h"

#include <algorithm>

namespace Kiln {

// The fields are listed by hand because the owned pages can't be copied by default; a new field
// must be added here too.
FontLayer::FontLayer(const FontLayer& other)
    : mFontData(other.mFontData), mRequiredTags(other.mRequiredTags), mExcludedTags(other.mExcludedTags),
      mImage(other.mImage), mDrawMode(other.mDrawMode), mOffsetX(other.mOffsetX), mOffsetY(other.mOffsetY),
      mSpacing(other.mSpacing), mMinPointSize(other.mMinPointSize), mMaxPointSize(other.mMaxPointSize),
      mPointSize(other.mPointSize), mAscent(other.mAscent), mAscentPadding(other.mAscentPadding),
      mHeight(other.mHeight), mDefaultHeight(other.mDefaultHeight),
      mLineSpacingOffset(other.mLineSpacingOffset), mBaseOrder(other.mBaseOrder)
{
    std::copy(std::begin(other.mColorMult), std::end(other.mColorMult), mColorMult);
    std::copy(std::begin(other.mColorAdd), std::end(other.mColorAdd), mColorAdd);
    for (size_t page = 0; page < mPages.size(); ++page)
        if (other.mPages[page])
            mPages[page] = std::make_unique<Page>(*other.mPages[page]);
}

CharData* FontLayer::GetCharData(wchar_t c)
{
    auto& page = mPages[size_t((unsigned(c) >> 8) & 0xFF)];
    if (!page)
        page = std::make_unique<Page>();
    return &(*page)[unsigned(c) & 0xFF];
}

const CharData* FontLayer::FindCharData(wchar_t c) const
{
    const auto& page = mPages[size_t((unsigned(c) >> 8) & 0xFF)];
    if (page)
        return &(*page)[unsigned(c) & 0xFF];
    // Without page 1, U+0141 gives the glyph of U+0041.
    if (mPages[0])
        return &(*mPages[0])[unsigned(c) & 0xFF];
    return nullptr;
}

} // namespace Kiln
