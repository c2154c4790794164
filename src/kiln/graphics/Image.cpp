/*
 * Supplies the behaviour an image has until its kind overrides it: most drawing operations do
 * nothing, while outlines and plain spans are reduced to FillRect. A view holds no pixels of its
 * own here, so locks and pixel reads add up the view offsets and end at the root of the parent
 * chain. ResolveSource does the same for drawing sources, but moves up a single level. A hook set
 * from outside is told when a link view is destroyed.
 */
#include "kiln/graphics/Image.h"

#include "orvel/Profiler.h"

#include <algorithm>

namespace Kiln {

namespace {

ReleaseLinkedTextureFn gReleaseLinkedTexture = nullptr;

// The image must not be null, and the chain of parents must end.
Image* RootOf(Image* image)
{
    while (image->mParent)
        image = image->mParent.get();
    return image;
}

} // namespace

void SetReleaseLinkedTexture(ReleaseLinkedTextureFn fn)
{
    gReleaseLinkedTexture = fn;
}

// Offsets add up along the chain: x = 2 in a view at 10, whose parent is a view at 100, locks x =
// 112 of the root. A null image leaves mBits null.
Image::Lock::Lock(Image* image, const Rect& rect, int mode) : mImage(image), mMode(mode)
{
    if (!image)
        return;
    Rect moved = rect;
    Image* at = image;
    while (at->mParent) {
        moved.mX += at->mParentRect.mX;
        moved.mY += at->mParentRect.mY;
        at = at->mParent.get();
    }
    at->do_lock(*this, moved, mode);
}

Image::Lock::~Lock()
{
    if (!mBits || !mImage)
        return;
    // The chain is walked again from the image first given, so its parents must not change while
    // the lock lives, or another root would get the unlock.
    RootOf(mImage)->do_unlock(*this);
}

// Pixels are not copied. Because the link-view flag stays clear, destroying a copy does not call
// the release hook a second time for the same link.
Image::Image(const Image& other)
    : mParent(other.mParent), mFilePath(other.mFilePath), mWidth(other.mWidth), mHeight(other.mHeight),
      mNumRows(other.mNumRows), mNumCols(other.mNumCols),
      mAnimInfo(other.mAnimInfo ? std::make_unique<AnimInfo>(*other.mAnimInfo) : nullptr),
      mDrawingGraphics(other.mDrawingGraphics), mPremultipliedAlpha(other.mPremultipliedAlpha)
{
}

Image::~Image()
{
    // The hook needs the parent alive, so it runs before mParent is reset.
    if (mParent && mLinkView && gReleaseLinkedTexture)
        gReleaseLinkedTexture(mParent.get());
    mAnimInfo.reset();
    mFilePath.clear();
    mParent.reset();
}

int Image::GetMemorySize()
{
    // The pixels are counted by the parent, so a view adds just its own object.
    if (mParent)
        return int(sizeof(Image));
    // Worked out in 64 bits, then capped: 32768 x 32768 pixels need 4294967296 bytes, which an int
    // cannot hold.
    int64_t size = int64_t(sizeof(Image)) + 1 + int64_t(mFilePath.size()) + 4 * int64_t(mWidth) * mHeight;
    return int(std::min<int64_t>(size, INT32_MAX));
}

bool Image::PolyFill(const int*, int, const Rect*, const Color&, int, int, int, int)
{
    return false;
}

// Leaves mBits null, so the Lock destructor skips do_unlock.
void Image::do_lock(Lock&, const Rect&, int) {}
void Image::do_unlock(Lock&) {}

Color Image::do_get_pixel(int x, int y)
{
    orvel::ProfileScope scope("Image:do_get_pixel");
    Lock lock(this, Rect(x, y, 1, 1), 1);
    if (!lock.mBits)
        return Color(0, 0, 0, 0);
    return Color(*lock.mBits);
}

void Image::FillRect(const Rect&, const Color&, int) {}

void Image::DrawRect(const Rect& rect, const Color& color, int drawMode)
{
    // The sides leave out the corner pixels, so a translucent colour is not laid on them twice.
    // For (10, 20, 5, 4) the rows at y = 20 and 24 are 6 wide, and the sides cover y = 21 to 23.
    FillRect(Rect(rect.mX, rect.mY, rect.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(rect.mX, rect.mY + rect.mHeight, rect.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(rect.mX, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
    FillRect(Rect(rect.mX + rect.mWidth, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}
void Image::DrawLine(double, double, double, double, const Color&, int) {}
void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

void Image::FillScanLines(const int* spans, int count, const Color& color, int drawMode)
{
    for (int i = 0; i < count; ++i) {
        const int* s = spans + 3 * i;
        FillRect(Rect(s[1], s[0], s[2], 1), color, drawMode);
    }
}

void Image::FillScanLinesWithCoverage(const int*, int, const Color&, int, const uint8_t*, int, int, int, int)
{
}
void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}
void Image::BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}
void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float,
                       float)
{
}
void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::BltMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool)
{
}
void Image::BltTrianglesTex(Image*, const TriVertex (*)[3], int, const Rect&, const Color&, int, float, float,
                            bool)
{
}
void Image::BltTrianglesTexTransformed(Image*, const TriVertex (*)[3], int, const Rect&, const Color&, int,
                                       float, float, bool)
{
}
void Image::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}
void Image::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::Create(int, int) {}

bool Image::IsAvailable()
{
    return true;
}

void Image::begin_draw() {}
void Image::end_draw() {}

IDirect3DTexture9* Image::GetRenderTargetTexture()
{
    return nullptr;
}

void Image::SetParentRect(const boost::shared_ptr<Image>& parent, const Rect& rect)
{
    mParent = parent;
    mParentRect = rect;
    mWidth = rect.mWidth;
    mHeight = rect.mHeight;
    // Counted last, so that a holder that sees the new count also finds the new size.
    WatchedChange();
}

Color Image::GetPixel(int x, int y)
{
    // Clamping waits for the root, so x = -1 in a view at 10 reads column 9 of the parent.
    if (mParent)
        return mParent->GetPixel(x + mParentRect.mX, y + mParentRect.mY);
    // std::clamp needs a low bound no greater than the high one, which an empty image cannot give.
    if (mWidth <= 0 || mHeight <= 0)
        return do_get_pixel(0, 0);
    x = std::clamp(x, 0, mWidth - 1);
    y = std::clamp(y, 0, mHeight - 1);
    return do_get_pixel(x, y);
}

ResolvedSource ResolveSource(Image* source, const Rect& srcRect)
{
    // A source at (2, 3) in a view at (64, 32) becomes (66, 35) in the parent. The image pointer
    // is borrowed, and a null source stays null.
    ResolvedSource resolved{source, srcRect};
    if (source && source->mParent) {
        resolved.rect.mX += source->mParentRect.mX;
        resolved.rect.mY += source->mParentRect.mY;
        resolved.image = source->mParent.get();
    }
    return resolved;
}

} // namespace Kiln
