/*
 * Measures text with the layers of a font descriptor and prepares their images for a point size,
 * scale and set of tags. Copied fonts share one FontData through its reference count, while each
 * has its own settings and active layers. A change of settings clears mActiveListValid, and the
 * next width query rebuilds the list through EnsureActiveLayers. Widths go through CharWidthKern,
 * and StringWidth adds them up, passing each character's predecessor.
 */
#include "kiln/fonts/ImageFont.h"

#include "kiln/fonts/FontData.h"
#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/FontMath.h"

#include "kiln/base/StringFunctions.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <algorithm>
#include <memory>

namespace Kiln {

namespace {

// A scaled glyph image larger than this on a side is not made: a hostile
// point size must not allocate without bound. Its layer then draws nothing.
constexpr int kMaxScaledImageSide = 16384;

bool Contains(const std::vector<std::wstring>& list, const std::wstring& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Upper-cased as the descriptor's tags are, so that tags match whatever their case.
std::wstring Tag(const std::string& tag)
{
    return UpperCaseWide(WidenString(tag));
}

} // namespace

ImageFont::ImageFont(FontHost* app, const std::string& path)
{
    mFontData = new FontData();
    mFontData->mRefCount = 1;
    // The result isn't tested: after a failed load the font has no active layers and measures 0,
    // and IsLoaded tells the difference.
    mFontData->Load(app, path);
    mPointSize = mFontData->mDefaultPointSize;
    RebuildActiveLayers();
    mActiveListValid = true;
}

ImageFont::ImageFont(const boost::shared_ptr<Image>& image)
{
    mFontData = new FontData();
    mFontData->mRefCount = 1;
    mFontData->mInitialized = true;
    mPointSize = mFontData->mDefaultPointSize;
    // One unnamed layer that holds the whole image but no glyph pages, so widths are 0 while
    // height and ascent come from the image.
    FontLayer* layer = mFontData->AddLayer(L"");
    layer->mImage = image;
    const int height = image ? image->GetHeight() : 0;
    layer->mDefaultHeight = height;
    layer->mAscent = height;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData), mPointSize(other.mPointSize), mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid), mScale(other.mScale)
{
    // The count is a plain int, so fonts that share data must not be copied or destroyed on two
    // threads at once.
    if (mFontData)
        ++mFontData->mRefCount;
    // A stale list is left behind; the copy builds its own on the first width query.
    if (other.mActiveListValid)
        for (const ActiveFontLayer& layer : other.mActiveLayerList)
            mActiveLayerList.push_back(layer);
}

ImageFont::~ImageFont()
{
    ReleaseData();
}

void ImageFont::ReleaseData()
{
    if (mFontData && --mFontData->mRefCount <= 0)
        delete mFontData;
    mFontData = nullptr;
}

bool ImageFont::IsLoaded() const
{
    return mFontData && mFontData->mInitialized;
}

Font* ImageFont::Duplicate()
{
    return new ImageFont(*this);
}

int ImageFont::GetMemorySize()
{
    int size = mFontData ? 537 + int(mFontData->mSourceFile.size()) : 80;
    for (const ActiveFontLayer& layer : mActiveLayerList)
        if (layer.mBaseFontLayer)
            size += 1172;
    return size;
}

void ImageFont::SetPointSize(int pointSize)
{
    mPointSize = pointSize;
    mActiveListValid = false;
}

int ImageFont::GetPointSize()
{
    return mPointSize;
}

void ImageFont::SetScale(double scale)
{
    mScale = scale;
    mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize()
{
    return mFontData ? mFontData->mDefaultPointSize : 0;
}

bool ImageFont::AddTag(const std::string& tag)
{
    if (HasTag(tag))
        return false;
    mTagVector.push_back(Tag(tag));
    mActiveListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag)
{
    auto it = std::find(mTagVector.begin(), mTagVector.end(), Tag(tag));
    if (it == mTagVector.end())
        return false;
    mTagVector.erase(it);
    mActiveListValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag)
{
    return Contains(mTagVector, Tag(tag));
}

std::wstring ImageFont::GetDefineText(const std::string& name)
{
    if (!mFontData)
        return std::wstring();
    DataElement* define = mFontData->FindDefine(WidenString(name));
    return define ? DescParserW::FormatElement(define) : std::wstring();
}

void ImageFont::EnsureActiveLayers()
{
    if (mActiveListValid)
        return;
    RebuildActiveLayers();
    mActiveListValid = true;
}

void ImageFont::ReloadFont()
{
    if (!mFontData)
        return;
    // Copied out first, as ReleaseData may delete the object that holds them. Other fonts that
    // share the old data keep it. This font's tags and scale stay, but its point size goes back to
    // the descriptor's default.
    FontHost* app = mFontData->mApp;
    const std::string path = mFontData->mSourceFile;
    // The old layers go with the old data.
    mActiveLayerList.clear();
    ReleaseData();
    mFontData = new FontData();
    mFontData->mRefCount = 1;
    mFontData->Load(app, path);
    mPointSize = mFontData->mDefaultPointSize;
    RebuildActiveLayers();
    mActiveListValid = true;
}

// Picks the layers that suit the point size and tags, gives them glyph rectangles and an image at
// the final size, and combines their metrics. Data that isn't loaded leaves everything as it was.
void ImageFont::RebuildActiveLayers()
{
    if (!mFontData || !mFontData->mInitialized)
        return;
    mActiveLayerList.clear();
    mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
    bool first = true;
    for (const auto& owned : mFontData->mFontLayerList) {
        FontLayer* layer = owned.get();
        if (layer->mMinPointSize > mPointSize ||
            (layer->mMaxPointSize < mPointSize && layer->mMaxPointSize != -1))
            continue;
        bool selected = true;
        // All required tags must be among the font's tags, and none of the font's tags may be
        // excluded; a layer without tag rules passes.
        for (const std::wstring& tag : layer->mRequiredTags)
            selected = selected && Contains(mTagVector, tag);
        for (const std::wstring& tag : mTagVector)
            selected = selected && !Contains(layer->mExcludedTags, tag);
        if (!selected)
            continue;

        mActiveLayerList.emplace_back();
        ActiveFontLayer& active = mActiveLayerList.back();
        active.mBaseFontLayer = layer;
        // Sizes in the layer are multiplied by f / d. At point size 18 and scale 1, a layer made
        // for 12 turns 10 into 10 times 18 over 12, which is 15. A layer without a point size
        // follows the scale alone.
        double f = mScale;
        double d = 1;
        if (layer->mPointSize != 0) {
            f = double(mPointSize) * mScale;
            d = layer->mPointSize;
        }
        const auto scaled = [&](int value) { return TruncateToInt(f * value / d); };

        if (mScale != 1.0 || (layer->mPointSize != 0 && layer->mPointSize != mPointSize)) {
            // Lays the scaled glyphs side by side at y 0 in one strip: widths 8, 10 and 6 get x 0,
            // 8 and 18, and the strip is 24 wide. The drawing loop below reads the rectangles made
            // here.
            int64_t pen = 0;
            int imageHeight = 0;
            for (size_t page = 0; page < layer->mPages.size(); ++page) {
                if (!layer->mPages[page])
                    continue;
                auto rects = std::make_unique<ActiveFontLayer::RectPage>();
                for (size_t i = 0; i < 256; ++i) {
                    const CharData& glyph = (*layer->mPages[page])[i];
                    Rect& r = (*rects)[i];
                    r = Rect(int(std::min<int64_t>(pen, INT32_MAX)), 0, scaled(glyph.mImageRectWidth),
                             scaled(glyph.mImageRectHeight));
                    pen += std::max(r.mWidth, 0);
                    imageHeight = std::max(imageHeight, r.mHeight);
                }
                active.mScaledCharImageRects[page] = std::move(rects);
            }
            // When no strip is made the layer still stays active, and its metrics count below.
            if (pen > 0 && imageHeight > 0 && pen <= kMaxScaledImageSide &&
                imageHeight <= kMaxScaledImageSide) {
                FontHost* host = FontHost::Get();
                MemoryImage* image = host ? host->NewMemoryImage() : new MemoryImage();
                // Takes ownership at once, so the image is freed when the last layer that uses it
                // goes.
                boost::shared_ptr<Image> owned(image);
                image->Create(int(pen), imageHeight);
                if (layer->mImage) {
                    Graphics g(image);
                    g.SetDrawMode(0);
                    for (size_t page = 0; page < layer->mPages.size(); ++page) {
                        if (!layer->mPages[page])
                            continue;
                        for (size_t i = 0; i < 256; ++i) {
                            const CharData& glyph = (*layer->mPages[page])[i];
                            const Rect& r = (*active.mScaledCharImageRects[page])[i];
                            if (r.mWidth <= 0 || r.mHeight <= 0 || glyph.mImageRectWidth <= 0 ||
                                glyph.mImageRectHeight <= 0)
                                continue;
                            g.DrawImage_rects(layer->mImage.get(), r,
                                              Rect(glyph.mImageRectX, glyph.mImageRectY,
                                                   glyph.mImageRectWidth, glyph.mImageRectHeight));
                        }
                    }
                }
                image->MakePalettized();
                active.mScaledImage = owned;
                active.mOwnsImage = true;
            }
        } else {
            // At its own size the layer uses the shared source image and the rectangles as the
            // descriptor gives them.
            active.mScaledImage = layer->mImage;
            active.mOwnsImage = false;
            for (size_t page = 0; page < layer->mPages.size(); ++page) {
                if (!layer->mPages[page])
                    continue;
                auto rects = std::make_unique<ActiveFontLayer::RectPage>();
                for (size_t i = 0; i < 256; ++i) {
                    const CharData& glyph = (*layer->mPages[page])[i];
                    (*rects)[i] = Rect(glyph.mImageRectX, glyph.mImageRectY, glyph.mImageRectWidth,
                                       glyph.mImageRectHeight);
                }
                active.mScaledCharImageRects[page] = std::move(rects);
            }
        }

        mAscent = std::max(mAscent, scaled(layer->mAscent));
        mHeight = std::max(mHeight, scaled(layer->mHeight != 0 ? layer->mHeight : layer->mDefaultHeight));
        const int padding = scaled(layer->mAscentPadding);
        const int spacing = scaled(layer->mLineSpacingOffset);
        // Padding takes the smallest value of the layers and line spacing the largest. Both fields
        // start at 0, so the first layer's values must be stored outright, or a padding of 3 would
        // lose to that 0.
        if (first || padding < mAscentPadding)
            mAscentPadding = padding;
        if (first || spacing > mLineSpacingOffset)
            mLineSpacingOffset = spacing;
        first = false;
    }
}

// Gives the largest advance among the active layers, and at least 0. A previous character of 0
// means the start of a text, where neither kerning nor the layer's spacing is added.
int ImageFont::CharWidthKern(wchar_t c, wchar_t previous)
{
    EnsureActiveLayers();
    int result = 0;
    for (const ActiveFontLayer& active : mActiveLayerList) {
        const FontLayer* layer = active.mBaseFontLayer;
        const CharData* glyph = layer->FindCharData(c);
        if (!glyph)
            continue;
        int64_t step = 0;
        if (previous != 0) {
            int kerning = 0;
            if (const CharData* before = layer->FindCharData(previous)) {
                auto it = before->mKerningOffsets.find(c);
                if (it != before->mKerningOffsets.end())
                    kerning = it->second;
            }
            step = int64_t(kerning) + layer->mSpacing;
        }
        int width = 0;
        int kern = 0;
        if (layer->mPointSize != 0) {
            const double k = double(mPointSize) * mScale;
            // Width and kerning are truncated apart. At 18 points on a layer made for 12, a width
            // of 7 gives 10 and a step of 1 gives 1, so 11, where truncating the sum would give
            // 12.
            width = TruncateToInt(k * glyph->mWidth / layer->mPointSize);
            kern = previous ? TruncateToInt(k * double(step) / layer->mPointSize) : 0;
        } else {
            width = TruncateToInt(glyph->mWidth * mScale);
            kern = previous ? TruncateToInt(double(step) * mScale) : 0;
        }
        result = std::max(result, ClampToInt(int64_t(width) + kern));
    }
    return result;
}

int ImageFont::CharWidth(wchar_t c)
{
    return CharWidthKern(c, 0);
}

int ImageFont::StringWidth(const std::wstring& text)
{
    // Summed in 64 bits, so that a long text is clamped at the end rather than overflowing on the
    // way.
    int64_t width = 0;
    wchar_t previous = 0;
    for (wchar_t c : text) {
        width += CharWidthKern(c, previous);
        previous = c;
    }
    return ClampToInt(width);
}

int ImageFont::CharWidth(char c)
{
    // The cast through uint8_t maps a negative char to 128 to 255; without it, 0xE9 could widen to
    // 0xFFE9 and pick another glyph page.
    return CharWidthKern(wchar_t(uint8_t(c)), 0);
}

int ImageFont::CharWidthKern(char c, char previous)
{
    return CharWidthKern(wchar_t(uint8_t(c)), wchar_t(uint8_t(previous)));
}

int ImageFont::StringWidth(const std::string& text)
{
    return StringWidth(WidenString(text));
}

} // namespace Kiln
