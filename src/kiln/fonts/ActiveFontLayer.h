#pragma once
// One layer an ImageFont selected for its tags and point size: the glyph
// image it draws from (the layer's own, or a scaled copy made for the font)
// and each glyph's rectangle in that image.

#include "kiln/base/Rect.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <memory>

namespace Kiln {

class FontLayer;
class Image;

class ActiveFontLayer
{
public:
    using RectPage = std::array<Rect, 256>;

    ActiveFontLayer() = default;
    // Shares the image, deep-copies the rectangle pages.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer() = default;

    // The rectangle of the character: its page, else page 0 at the same low
    // byte, else an empty rectangle.
    Rect GlyphRect(wchar_t c) const;

    FontLayer* mBaseFontLayer = nullptr;
    boost::shared_ptr<Image> mScaledImage;
    bool mOwnsImage = false;
    std::array<std::unique_ptr<RectPage>, 256> mScaledCharImageRects;
};

} // namespace Kiln
