/*
 * Turns drawing calls in local coordinates into operations on the destination image. Each call
 * adds the translation, takes white as tint unless colourizing is on, and goes through Dest(),
 * which names this object as the image's drawing Graphics first. Blt and BltMirror receive
 * rectangles already cut to the clip; the other image operations are handed mClipRect and the
 * uncut rectangles. Clip rectangles are kept in destination coordinates, so a later translation
 * does not move them. A flag pairs begin_draw with end_draw, and copies start with it off.
 */
#include "kiln/graphics/Graphics.h"

#include "kiln/graphics/Font.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace Kiln {

namespace {

// Destination of a Graphics made on no image: every operation is a base
// body, so nothing is drawn.
class EmptyImage : public Image
{
};

// One instance, built at the first call, serves every Graphics made on no image, so the
// constructor always leaves a destination to call.
Image* ProcessEmptyImage()
{
    static EmptyImage empty;
    return &empty;
}

// The float sum converted toward zero, saturated so that far-off
// coordinates stay defined.
int TruncSum(float translation, int v)
{
    // The addition comes before the truncation, so the fraction takes part: translation 0.5 with v
    // -1 gives -0.5 and then 0.
    float sum = translation + float(v);
    // Written as a negated comparison so that NaN, which fails every comparison, also lands here
    // and becomes 0.
    if (!(sum > -2147483648.0f))
        return std::isnan(sum) ? 0 : INT32_MIN;
    if (sum >= 2147483648.0f)
        return INT32_MAX;
    return int(sum);
}

int TruncF(float f)
{
    if (!(f > -2147483648.0f))
        return std::isnan(f) ? 0 : INT32_MIN;
    // 2147483648 is exact as a float while INT32_MAX is not, hence the test with >= against the
    // power of two.
    if (f >= 2147483648.0f)
        return INT32_MAX;
    return int(f);
}

} // namespace

Graphics::Graphics(Image* destination)
{
    if (!destination) {
        mDestImage = ProcessEmptyImage();
        mDestIsScreen = false;
    } else {
        mDestImage = destination;
        mDestIsScreen = destination->IsScreenImage();
    }
    // Clip and viewport start as the full size of the image, and the pass is opened only once the
    // state is complete.
    mDestImage->SetDrawingGraphics(this);
    mClipRect = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
    mViewport[2] = float(mDestImage->GetWidth());
    mViewport[3] = float(mDestImage->GetHeight());
    BeginDraw();
}

Graphics::Graphics(const Graphics& other) : GraphicsState(other)
{
    // From here on the image names the copy as its drawing Graphics; the source takes that place
    // back at its next call of Dest().
    mDestImage->SetDrawingGraphics(this);
}

Graphics::~Graphics()
{
    // An open pass is closed through the destination, so that image must still exist here. After
    // EndDraw, or for a copy that never began a pass, the image is not touched.
    if (mDrawingBegun) {
        mDrawingBegun = false;
        Dest()->end_draw();
    }
}

Graphics* Graphics::Create()
{
    return new Graphics(*this);
}

void Graphics::BeginDraw()
{
    // A repeated call does nothing, so passes do not nest and a single EndDraw closes the pass.
    if (mDrawingBegun)
        return;
    mDrawingBegun = true;
    Dest()->begin_draw();
}

void Graphics::EndDraw()
{
    if (!mDrawingBegun)
        return;
    mDrawingBegun = false;
    Dest()->end_draw();
}

void Graphics::PushState()
{
    // Only the GraphicsState part is saved; the open-pass flag and the stack itself stay outside
    // it.
    mStateStack.push_back(static_cast<const GraphicsState&>(*this));
}

void Graphics::PopState()
{
    // A pop without a matching push leaves the state as it is.
    if (mStateStack.empty())
        return;
    static_cast<GraphicsState&>(*this) = mStateStack.back();
    mStateStack.pop_back();
}

// The scale is read only by DrawImage and DrawImage_src, and so by calls that go through them.
// Fills, lines, stretched and mirrored drawing ignore it.
void Graphics::SetScale(float sx, float sy, float originX, float originY)
{
    mScaleX = sx;
    mScaleY = sy;
    mScaleOrigX = originX;
    mScaleOrigY = originY;
}

void Graphics::SetViewport(float x, float y, float width, float height)
{
    mViewport[0] = x;
    mViewport[1] = y;
    mViewport[2] = width;
    mViewport[3] = height;
}

void Graphics::Translate(int dx, int dy)
{
    // The translation is kept as float, so whole steps preserve a fraction left by TranslateF.
    mTransX += float(dx);
    mTransY += float(dy);
}

void Graphics::TranslateF(float dx, float dy)
{
    mTransX += dx;
    mTransY += dy;
}

// The five numbered setters fill the view, projection, world, texture and second texture matrices
// in that order. The array reference admits exactly sixteen floats, which is what each memcpy
// copies.
void Graphics::SetMatrix1(const float (&m)[16])
{
    std::memcpy(mViewMatrix, m, sizeof mViewMatrix);
}
void Graphics::SetMatrix2(const float (&m)[16])
{
    std::memcpy(mProjectionMatrix, m, sizeof mProjectionMatrix);
}
void Graphics::SetMatrix3(const float (&m)[16])
{
    std::memcpy(mWorldMatrix, m, sizeof mWorldMatrix);
}
void Graphics::SetMatrix4(const float (&m)[16])
{
    std::memcpy(mTextureMatrix, m, sizeof mTextureMatrix);
}
void Graphics::SetMatrix5(const float (&m)[16])
{
    std::memcpy(mTextureMatrix2, m, sizeof mTextureMatrix2);
}

void Graphics::ClearClipRect()
{
    // Called only to register this object with the image; the returned pointer is not needed.
    Dest();
    mClipRect = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
}

void Graphics::SetClipRect(int x, int y, int width, int height)
{
    Dest();
    Rect wanted(TruncSum(mTransX, x), TruncSum(mTransY, y), width, height);
    // Replaces the old clip, so it can also widen it, but never beyond the image.
    mClipRect = wanted.Intersection(Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight()));
}

void Graphics::ClipRect(int x, int y, int width, int height)
{
    // Can only narrow the current clip; use PushState and PopState, or a copy, to get the wider
    // one back.
    mClipRect = mClipRect.Intersection(Rect(TruncSum(mTransX, x), TruncSum(mTransY, y), width, height));
}

bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const
{
    double ax = x1, ay = y1, bx = x2, by = y2;
    const double cx = mClipRect.mX, cy = mClipRect.mY;
    // The ends are sorted by x for the left and right cuts, then by y for the top and bottom ones.
    // The caller therefore gets the ends back in order of y, possibly swapped.
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (ax < cx) {
        if (bx < cx)
            return false;
        // Moves y along the slope to the cut. With the clip's left edge at 0, the line (-10, 0) to
        // (10, 20) gives 0 + 10 * 20 / 20, so it now starts at (0, 10). The divisor is not zero,
        // since ax is left of the edge and bx is not.
        ay += (cx - ax) * (by - ay) / (bx - ax);
        ax = cx;
    }
    const double r = cx + mClipRect.mWidth;
    if (bx >= r) {
        if (ax >= r)
            return false;
        by += (r - 1 - bx) * (by - ay) / (bx - ax);
        bx = r - 1;
    }
    // Must follow the x cuts, which have changed both y values.
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (ay < cy) {
        if (by < cy)
            return false;
        ax += (cy - ay) * (bx - ax) / (by - ay);
        ay = cy;
    }
    const double b = cy + mClipRect.mHeight;
    if (by >= b) {
        if (ay >= b)
            return false;
        bx += (b - 1 - by) * (bx - ax) / (by - ay);
        by = b - 1;
    }
    x1 = ax;
    y1 = ay;
    x2 = bx;
    y2 = by;
    return true;
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    if (mColor.mAlpha == 0)
        return;
    Rect r(TruncSum(mTransX, x), TruncSum(mTransY, y), width, height);
    Dest()->FillRect(r.Intersection(mClipRect), mColor, mDrawMode);
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (mColor.mAlpha == 0)
        return;
    int X = TruncSum(mTransX, x), Y = TruncSum(mTransY, y);
    // The outline covers one pixel more than width and height: a width of 10 touches columns X to
    // X + 10.
    Rect outline(X, Y, width + 1, height + 1);
    if (outline.Intersection(mClipRect) == outline) {
        Dest()->DrawRect(Rect(X, Y, width, height), mColor, mDrawMode);
        return;
    }
    // A partly clipped outline is built from four fills, given untranslated because FillRect adds
    // the translation. The side strips leave out the corner rows, so a translucent colour is not
    // blended twice there.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    // The sum is made in double and not truncated, so a fractional translation reaches the
    // destination.
    double ax = double(x1) + mTransX, ay = double(y1) + mTransY;
    double bx = double(x2) + mTransX, by = double(y2) + mTransY;
    if (!ClipLine(ax, ay, bx, by))
        return;
    Dest()->DrawLine(ax, ay, bx, by, mColor, mDrawMode);
}

void Graphics::DrawString(const std::wstring& text, int x, int y)
{
    if (!mFont)
        return;
    mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

void Graphics::DrawTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count)
{
    // The vertices are const, so the translation is handed along instead of being added to them.
    Dest()->BltTrianglesTex(texture, triangles, count, mClipRect, Tint(), mDrawMode, mTransX, mTransY,
                            mLinearBlend);
}

void Graphics::DrawTrianglesTexTransformed(Image* texture, const TriVertex (*triangles)[3], int count)
{
    Dest()->BltTrianglesTexTransformed(texture, triangles, count, mClipRect, Tint(), mDrawMode, mTransX,
                                       mTransY, mLinearBlend);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& src, float x, float y)
{
    Dest()->BltMatrix(image, mTransX + x, mTransY + y, matrix, mClipRect, Tint(), mDrawMode, src,
                      mLinearBlend);
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& src)
{
    ResolvedSource s = ResolveSource(image, src);
    Dest()->BltF(s.image, mTransX + x, mTransY + y, s.rect, mClipRect, Tint(), mDrawMode);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const Rect* src)
{
    // A null src stands for the whole image.
    Rect whole = src ? *src : Rect(0, 0, image->GetWidth(), image->GetHeight());
    ResolvedSource s = ResolveSource(image, whole);
    Dest()->BltRotated(s.image, mTransX + x, mTransY + y, s.rect, mClipRect, Tint(), mDrawMode, angle,
                       centerX, centerY);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                                const Rect* src)
{
    DrawImageRotatedF(image, float(x), float(y), angle, float(centerX), float(centerY), src);
}

void Graphics::DrawImage_stretch(Image* image, int x, int y, int width, int height)
{
    ResolvedSource s = ResolveSource(image, Rect(0, 0, image->GetWidth(), image->GetHeight()));
    Rect dest(TruncSum(mTransX, x), TruncSum(mTransY, y), width, height);
    Dest()->StretchBlt(s.image, dest, s.rect, mClipRect, Tint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImage_rects(Image* image, const Rect& dest, const Rect& src)
{
    ResolvedSource s = ResolveSource(image, src);
    Rect moved(TruncSum(mTransX, dest.mX), TruncSum(mTransY, dest.mY), dest.mWidth, dest.mHeight);
    Dest()->StretchBlt(s.image, moved, s.rect, mClipRect, Tint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (mScaleX != 1.0f || mScaleY != 1.0f) {
        DrawImage_src(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
        return;
    }
    // Here the translation is truncated before x is added, unlike in TruncSum: translation 0.5
    // with x -1 gives -1, not 0.
    int tx = x + TruncF(mTransX), ty = y + TruncF(mTransY);
    Rect k = Rect(tx, ty, image->GetWidth(), image->GetHeight()).Intersection(mClipRect);
    // An image wholly outside the clip is dropped before its source is resolved.
    if (k.mWidth < 1 || k.mHeight < 1)
        return;
    ResolvedSource s = ResolveSource(image, Rect(k.mX - tx, k.mY - ty, k.mWidth, k.mHeight));
    Dest()->Blt(s.image, k.mX, k.mY, s.rect, Tint(), mDrawMode);
}

void Graphics::DrawImage_src(Image* image, int x, int y, const Rect& src)
{
    // A source reaching past the right or bottom edge draws nothing at all, not a cut-down part.
    // The 64-bit sums keep a large offset plus width from overflowing.
    if (int64_t(src.mX) + src.mWidth > image->GetWidth() ||
        int64_t(src.mY) + src.mHeight > image->GetHeight())
        return;
    ResolvedSource s = ResolveSource(image, src);
    int X = x + TruncF(mTransX), Y = y + TruncF(mTransY);
    if (mScaleX == 1.0f && mScaleY == 1.0f) {
        Rect k = Rect(X, Y, src.mWidth, src.mHeight).Intersection(mClipRect);
        // What the clip cuts from the left or top is skipped in the source too: with X at -3 and
        // the clip starting at 0, reading starts 3 columns in.
        Rect moved(k.mX - X + s.rect.mX, k.mY - Y + s.rect.mY, k.mWidth, k.mHeight);
        if (k.mWidth <= 0 || k.mHeight <= 0)
            return;
        Dest()->Blt(s.image, k.mX, k.mY, moved, Tint(), mDrawMode);
        return;
    }
    float scaledH = float(src.mHeight) * mScaleY;
    float scaledW = float(src.mWidth) * mScaleX;
    // Sizes round up and offsets from the scale origin round down. At scale 1.5 with origin 10, X
    // 13 and width 5, the offset 4.5 becomes 4, so left is 14, and the width 7.5 becomes 8.
    float height = std::ceil(scaledH), width = std::ceil(scaledW);
    float offX = (float(X) - mScaleOrigX) * mScaleX;
    float offY = (float(Y) - mScaleOrigY) * mScaleY;
    int left = TruncF(std::floor(offX) + mScaleOrigX);
    int top = TruncF(std::floor(offY) + mScaleOrigY);
    Dest()->StretchBlt(s.image, Rect(left, top, TruncF(width), TruncF(height)), s.rect, mClipRect, Tint(),
                       mDrawMode, mFastStretch);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, bool mirror)
{
    DrawImageMirror_src(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()), mirror);
}

void Graphics::DrawImageMirror_src(Image* image, int x, int y, const Rect& src, bool mirror)
{
    ResolvedSource s = ResolveSource(image, src);
    if (!mirror) {
        DrawImage_src(s.image, x, y, s.rect);
        return;
    }
    int X = TruncSum(mTransX, x), Y = TruncSum(mTransY, y);
    if (int64_t(s.rect.mX) + s.rect.mWidth > s.image->GetWidth() ||
        int64_t(s.rect.mY) + s.rect.mHeight > s.image->GetHeight())
        return;
    Rect k = Rect(X, Y, s.rect.mWidth, s.rect.mHeight).Intersection(mClipRect);
    // Mirroring swaps the sides, so columns clipped on the left come off the right of the source.
    // For a width of 10 at X -3 with the clip starting at 0, the start is 0 + 10 - 3 - 7 = 0, and
    // source columns 0 to 6 are drawn.
    Rect moved(s.rect.mX + s.rect.mWidth - (k.mX - X) - k.mWidth, k.mY - Y + s.rect.mY, k.mWidth, k.mHeight);
    if (k.mWidth <= 0 || k.mHeight <= 0)
        return;
    Dest()->BltMirror(s.image, k.mX, k.mY, moved, Tint(), mDrawMode);
}

void Graphics::DrawImageMirror_stretch(Image* image, const Rect& dest, const Rect& src, bool mirror)
{
    ResolvedSource s = ResolveSource(image, src);
    if (!mirror) {
        DrawImage_rects(s.image, dest, s.rect);
        return;
    }
    // Equal sizes need no stretching. The untranslated position is passed on, because the called
    // method adds the translation.
    if (s.rect.mWidth == dest.mWidth && s.rect.mHeight == dest.mHeight) {
        DrawImageMirror_src(s.image, dest.mX, dest.mY, s.rect, true);
        return;
    }
    Rect moved(TruncSum(mTransX, dest.mX), TruncSum(mTransY, dest.mY), dest.mWidth, dest.mHeight);
    Dest()->StretchBltMirror(s.image, moved, s.rect, mClipRect, Tint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageBox(const Rect& dest, Image* image)
{
    DrawImageBox_src(Rect(0, 0, image->GetWidth(), image->GetHeight()), dest, image);
}

void Graphics::DrawImageBox_src(const Rect& S, const Rect& D, Image* image)
{
    if (S.mWidth <= 0 || S.mHeight <= 0)
        return;
    const int cw = S.mWidth / 3, ch = S.mHeight / 3;
    // The middle takes what the thirds leave over: a width of 10 splits into 3, 4 and 3. It is at
    // least 1 for any source that gets here, so the divisions below are valid.
    const int mw = S.mWidth - 2 * cw, mh = S.mHeight - 2 * ch;
    DrawImage_src(image, D.mX, D.mY, Rect(S.mX, S.mY, cw, ch));
    DrawImage_src(image, D.mX + D.mWidth - cw, D.mY, Rect(S.mX + cw + mw, S.mY, cw, ch));
    DrawImage_src(image, D.mX, D.mY + D.mHeight - ch, Rect(S.mX, S.mY + ch + mh, cw, ch));
    DrawImage_src(image, D.mX + D.mWidth - cw, D.mY + D.mHeight - ch,
                  Rect(S.mX + cw + mw, S.mY + ch + mh, cw, ch));

    // Rounded up so the tiles cover the whole span: a destination width of 20 with corners of 3
    // and a middle of 4 needs (14 + 3) / 4 = 4 tiles, and the clip trims the last one.
    const int columns = (D.mWidth - 2 * cw + mw - 1) / mw;
    const int rows = (D.mHeight - 2 * ch + mh - 1) / mh;
    {
        // Each group of tiles draws through a copy, so its narrower clip ends with the block and
        // this object's clip is unchanged.
        Graphics g(*this);
        g.ClipRect(D.mX + cw, D.mY, D.mWidth - 2 * cw, D.mHeight);
        for (int i = 0; i < columns; ++i) {
            g.DrawImage_src(image, D.mX + cw + i * mw, D.mY, Rect(S.mX + cw, S.mY, mw, ch));
            g.DrawImage_src(image, D.mX + cw + i * mw, D.mY + D.mHeight - ch,
                            Rect(S.mX + cw, S.mY + ch + mh, mw, ch));
        }
    }
    {
        Graphics g(*this);
        g.ClipRect(D.mX, D.mY + ch, D.mWidth, D.mHeight - 2 * ch);
        for (int j = 0; j < rows; ++j) {
            g.DrawImage_src(image, D.mX, D.mY + ch + j * mh, Rect(S.mX, S.mY + ch, cw, mh));
            g.DrawImage_src(image, D.mX + D.mWidth - cw, D.mY + ch + j * mh,
                            Rect(S.mX + cw + mw, S.mY + ch, cw, mh));
        }
    }
    {
        Graphics g(*this);
        g.ClipRect(D.mX + cw, D.mY + ch, D.mWidth - 2 * cw, D.mHeight - 2 * ch);
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j)
                g.DrawImage_src(image, D.mX + cw + i * mw, D.mY + ch + j * mh,
                                Rect(S.mX + cw, S.mY + ch, mw, mh));
    }
    // The copies registered themselves with the image and are now destroyed, so this object has to
    // be named again.
    mDestImage->SetDrawingGraphics(this);
}

} // namespace Kiln
