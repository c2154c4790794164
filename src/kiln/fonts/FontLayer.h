#pragma once
// One layer of an image font as its descriptor builds it: glyph pages
// (created when a command first touches a character of the page), colours,
// metrics and the rules that select the layer for a font's tags and point
// size. Kiln::CharData is one glyph of a layer.

#include <boost/shared_ptr.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiln {

class FontData;
class Image;

class CharData
{
public:
    virtual ~CharData() = default;

    int mImageRectX = 0;
    int mImageRectY = 0;
    int mImageRectWidth = 0;
    int mImageRectHeight = 0;
    int mOffsetX = 0;
    int mOffsetY = 0;
    std::map<wchar_t, signed char> mKerningOffsets;
    int mWidth = 0;
    int mOrder = 0;
};

class FontLayer
{
public:
    using Page = std::array<CharData, 256>;

    explicit FontLayer(FontData* owner) : mFontData(owner) {}
    // Deep-copies the pages; shares the image.
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer&) = delete;
    virtual ~FontLayer() = default;

    // The glyph of the character, its page made when absent.
    CharData* GetCharData(wchar_t c);
    // The glyph of the character from its page, else from page 0 at the same
    // low byte; null when neither page exists.
    const CharData* FindCharData(wchar_t c) const;
    bool HasPage(int page) const { return bool(mPages[size_t(page)]); }
    const Page* GetPage(int page) const { return mPages[size_t(page)].get(); }

    FontData* mFontData = nullptr;
    std::vector<std::wstring> mRequiredTags;
    std::vector<std::wstring> mExcludedTags;
    std::array<std::unique_ptr<Page>, 256> mPages;
    int mColorMult[4] = {255, 255, 255, 255};
    int mColorAdd[4] = {0, 0, 0, 0};
    boost::shared_ptr<Image> mImage;
    int mDrawMode = -1;
    int mOffsetX = 0;
    int mOffsetY = 0;
    int mSpacing = 0;
    int mMinPointSize = -1;
    int mMaxPointSize = -1;
    int mPointSize = 0;
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mDefaultHeight = 0;
    int mLineSpacingOffset = 0;
    int mBaseOrder = 0;
};

} // namespace Kiln
