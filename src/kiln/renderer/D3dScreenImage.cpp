/*
 * Forwards drawing calls aimed at the screen to the Direct3D interface, passing along the Graphics
 * in use. Sources go through ResolveSource first, so what reaches the interface is a resolved
 * image with a matching rectangle. Create must run before begin_draw, because it records the two
 * sizes that decide whether an offscreen target is needed. begin_draw and end_draw bracket the
 * drawing and share the saved target, depth surface and viewport; CopyToBackBuffer belongs after
 * end_draw, when the window's own target is bound again. Triangles take a separate path that
 * rewrites texture coordinates when a texture is a view.
 */
#include "kiln/renderer/D3dScreenImage.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/CheckDXError.h"
#include "kiln/renderer/D3DInterface.h"

#include "d3d/Device.h"
#include "d3d/Surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kiln {

D3dScreenImage::D3dScreenImage(D3DInterface* owner) : mOwner(owner) {}

D3dScreenImage::~D3dScreenImage()
{
    // Reaches the interface's device when an offscreen texture exists, so the owner has to outlive
    // this image or have had ReleaseDeviceObjects called before.
    ReleaseDeviceObjects();
}

bool D3dScreenImage::PolyFill(const int* points, int count, const Rect* clip, const Color& color,
                              int drawMode, int offsetX, int offsetY, int)
{
    mOwner->PolyFill(points, count, clip, color, drawMode, offsetX, offsetY, GetDrawingGraphics());
    return true;
}

void D3dScreenImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    mOwner->FillRect(rect, color, drawMode, GetDrawingGraphics());
}

void D3dScreenImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    mOwner->DrawLine(x1, y1, x2, y2, color, drawMode, GetDrawingGraphics());
}

void D3dScreenImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    // Takes the same route as DrawLine; no smoothing is added here.
    mOwner->DrawLine(x1, y1, x2, y2, color, drawMode, GetDrawingGraphics());
}

// Rasterises the spans in software into a temporary image just large enough for them, then draws
// that image at the spans' place. Each span is three ints: y, x, width.
void D3dScreenImage::FillScanLinesWithCoverage(const int* spans, int count, const Color& color, int drawMode,
                                               const uint8_t* coverage, int coverX, int coverY,
                                               int coverWidth, int coverHeight)
{
    // Also protects the reads of the first span below, which seed the bounds.
    if (count <= 0)
        return;
    // maxX is one past the last pixel, while maxY is the last row itself, hence the + 1 on the
    // height only. Spans {10, 5, 4} and {11, 3, 4} give x from 3 to 9 and y from 10 to 11, so an
    // image of 6 x 2.
    int minX = spans[1], minY = spans[0], maxX = spans[1] + spans[2], maxY = spans[0];
    for (int i = 0; i < count; ++i) {
        const int* s = spans + 3 * i;
        minX = std::min(minX, s[1]);
        minY = std::min(minY, s[0]);
        maxX = std::max(maxX, s[1] + s[2]);
        maxY = std::max(maxY, s[0]);
    }
    // The spans are moved on a copy: the caller's array stays as given.
    std::vector<int> moved(spans, spans + 3 * count);
    for (int i = 0; i < count; ++i) {
        moved[size_t(3 * i)] -= minY;
        moved[size_t(3 * i + 1)] -= minX;
    }
    MemoryImage temporary;
    temporary.Create(maxX - minX, maxY - minY + 1);
    // The coverage mask's origin moves by the same amount as the spans, so both stay aligned in
    // the temporary's coordinates.
    temporary.FillScanLinesWithCoverage(moved.data(), count, color, drawMode, coverage, coverX - minX,
                                        coverY - minY, coverWidth, coverHeight);
    // The colour is already in the pixels from the fill, so the blit passes white.
    Blt(&temporary, minX, minY, Rect(0, 0, temporary.GetWidth(), temporary.GetHeight()), Color(0xFFFFFFFF),
        drawMode);
    // The texture made for drawing the temporary has to go while the image still exists; it is
    // destroyed on return.
    mOwner->ReleaseImageTexture(&temporary);
}

// Clips on whole pixels against the logical screen before anything reaches the interface; a
// rectangle wholly outside draws nothing.
void D3dScreenImage::Blt(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    ResolvedSource s = ResolveSource(source, srcRect);
    Rect k = Rect(x, y, srcRect.mWidth, srcRect.mHeight).Intersection(Rect(0, 0, mWidth, mHeight));
    if (k.mWidth <= 0 || k.mHeight <= 0)
        return;
    // Moves the source by what was cut off at the left and top. Drawing a 64 wide source at x =
    // -10 leaves k at x = 0 with width 54, and the source starts 0 - (-10) = 10 pixels further
    // right.
    Rect src(s.rect.mX + k.mX - x, s.rect.mY + k.mY - y, k.mWidth, k.mHeight);
    mOwner->Blt(s.image, float(k.mX), float(k.mY), src, color, drawMode, GetDrawingGraphics(), false);
}

void D3dScreenImage::BltF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                          const Color& color, int drawMode)
{
    ResolvedSource s = ResolveSource(source, srcRect);
    // Position and clip are handed on as they are: a fractional position cannot be cut on whole
    // pixels as Blt does.
    mOwner->BltFInClip(s.image, x, y, s.rect, clip, color, drawMode, GetDrawingGraphics());
}

void D3dScreenImage::BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    ResolvedSource s = ResolveSource(source, srcRect);
    mOwner->BltRotated(s.image, x, y, &clip, color, drawMode, angle, centerX, centerY, s.rect,
                       GetDrawingGraphics());
}

void D3dScreenImage::StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, bool fastStretch)
{
    ResolvedSource s = ResolveSource(source, srcRect);
    mOwner->StretchBlt(s.image, destRect, s.rect, &clip, color, drawMode, fastStretch, GetDrawingGraphics(),
                       false);
}

void D3dScreenImage::StretchBltMirror(Image* source, const Rect& destRect, const Rect& srcRect,
                                      const Rect& clip, const Color& color, int drawMode, bool fastStretch)
{
    ResolvedSource s = ResolveSource(source, srcRect);
    // The closing true is the only difference from StretchBlt and asks for the mirrored picture.
    mOwner->StretchBlt(s.image, destRect, s.rect, &clip, color, drawMode, fastStretch, GetDrawingGraphics(),
                       true);
}

void D3dScreenImage::BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                               const Color& color, int drawMode, const Rect& srcRect, bool blend)
{
    ResolvedSource s = ResolveSource(source, srcRect);
    mOwner->BltTransformed(s.image, &clip, color, drawMode, s.rect, matrix, blend, GetDrawingGraphics(), x, y,
                           true);
}

// The clip rectangle is not used on this path; the same holds for the transformed variant.
void D3dScreenImage::BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect&,
                                     const Color& color, int drawMode, float offsetX, float offsetY,
                                     bool blend)
{
    DrawTrianglesThrough(*mOwner, GetDrawingGraphics(), texture, triangles, count, color, drawMode, offsetX,
                         offsetY, blend);
}

void D3dScreenImage::BltTrianglesTexTransformed(Image* texture, const TriVertex (*triangles)[3], int count,
                                                const Rect&, const Color& color, int drawMode, float offsetX,
                                                float offsetY, bool blend)
{
    DrawTrianglesThrough(*mOwner, GetDrawingGraphics(), texture, triangles, count, color, drawMode, offsetX,
                         offsetY, blend, true);
}

namespace {

// Where a view (an atlas piece) lies in its parent's texture coordinates.
struct ViewRect
{
    // The defaults are the identity mapping, so a texture that is not a view keeps its
    // coordinates.
    float u0 = 0, v0 = 0, us = 1, vs = 1;
};

// Needs a view with a parent of non-zero size. A 64 x 64 view at (64, 32) in a 256 x 128 parent
// gives u0 = 0.25, v0 = 0.25, us = 0.25, vs = 0.5.
ViewRect ViewRectOf(const Image& view)
{
    const Image& parent = *view.mParent;
    return ViewRect{float(view.mParentRect.mX) / float(parent.GetWidth()),
                    float(view.mParentRect.mY) / float(parent.GetHeight()),
                    float(view.GetWidth()) / float(parent.GetWidth()),
                    float(view.GetHeight()) / float(parent.GetHeight())};
}

// Puts the Graphics' second texture back when the draw ends, however it ends.
struct SecondTextureSwap
{
    // Null when nothing was swapped; the destructor then does nothing.
    Graphics* graphics;
    Image* original;
    ~SecondTextureSwap()
    {
        if (graphics)
            graphics->mSecondTexture = original;
    }
};

} // namespace

// Draws directly when neither texture is a view; otherwise draws from a copy of the vertices with
// remapped coordinates, leaving the caller's triangles untouched. A null texture or a count of
// zero or less draws nothing.
void DrawTrianglesThrough(D3DInterface& d3d, Graphics* graphics, Image* texture,
                          const TriVertex (*triangles)[3], int count, const Color& color, int drawMode,
                          float offsetX, float offsetY, bool blend, bool transformed)
{
    // One place picks between the two interface calls, so the direct and the remapped path cannot
    // differ in their other arguments.
    auto draw = [&](const TriVertex(*t)[3], Image* image) {
        if (transformed)
            d3d.DrawTrianglesTexTransformed(t, count, color, drawMode, image, graphics, offsetX, offsetY,
                                            blend);
        else
            d3d.DrawTrianglesTex(t, count, color, drawMode, image, graphics, offsetX, offsetY, blend);
    };
    if (!texture || count <= 0)
        return;
    // Views have no texture of their own: a view's coordinates address its
    // rectangle of the parent, for the first stage and the second alike.
    Image* second = graphics ? graphics->mSecondTexture : nullptr;
    const bool firstIsView = texture->mParent != nullptr;
    const bool secondIsView = second && second->mParent;
    // The usual case avoids the allocation and the copy.
    if (!firstIsView && !secondIsView) {
        draw(triangles, texture);
        return;
    }
    const ViewRect first = firstIsView ? ViewRectOf(*texture) : ViewRect();
    const ViewRect stage1 = secondIsView ? ViewRectOf(*second) : ViewRect();
    std::vector<TriVertex> mapped(size_t(count) * 3);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < 3; ++j) {
            TriVertex v = triangles[i][j];
            // Scale first, then offset: with us = 0.25 and u0 = 0.25, a view coordinate of 0.5
            // becomes 0.375 in the parent. The su, sv pair is mapped by the second texture's
            // rectangle, independently of the first.
            v.u = v.u * first.us + first.u0;
            v.v = v.v * first.vs + first.v0;
            v.su = v.su * stage1.us + stage1.u0;
            v.sv = v.sv * stage1.vs + stage1.v0;
            mapped[size_t(i * 3 + j)] = v;
        }
    // The parent stands in for the view only for this draw: the Graphics
    // keeps the view, whose rectangle the next draw maps again.
    SecondTextureSwap restore{secondIsView ? graphics : nullptr, second};
    // A second texture is only found through a Graphics, so graphics is not null here.
    if (secondIsView)
        graphics->mSecondTexture = second->mParent.get();
    // The vector is flat, three vertices per triangle in order, which is the layout of an array of
    // TriVertex[3].
    draw(reinterpret_cast<const TriVertex(*)[3]>(mapped.data()),
         firstIsView ? texture->mParent.get() : texture);
}

void D3dScreenImage::BltMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color,
                               int drawMode)
{
    ResolvedSource s = ResolveSource(source, srcRect);
    mOwner->BltMirror(s.image, float(x), float(y), s.rect, color, drawMode, GetDrawingGraphics(), false);
}

// Leaves an offscreen texture that already exists alone; begin_draw makes one only when there is
// none, so a new size reaches it after ReleaseDeviceObjects.
void D3dScreenImage::Create(int width, int height)
{
    mWidth = width;
    mHeight = height;
    mDeviceWidth = mOwner->GetClientWidth();
    mDeviceHeight = mOwner->GetClientHeight();
    const float w = float(mDeviceWidth), h = float(mDeviceHeight);
    // Aspect ratios less than 0.2 apart fill the whole client area, accepting slight distortion:
    // 800 x 600 in 1280 x 1024 is 1.33 against 1.25. The height tests come first because both
    // heights are divisors.
    if (height <= 0 || mDeviceHeight <= 0 || std::fabs(w / h - float(width) / float(height)) < 0.2f) {
        mPresentation = RECT{0, 0, mDeviceWidth, mDeviceHeight};
        return;
    }
    // The smaller scale makes the picture fit both ways. 800 x 600 in 1920 x 1080 gives min(1.8,
    // 2.4) = 1.8, so 1440 x 1080 with left = 240 and a right edge of 1680.
    const float s = std::min(h / float(height), w / float(width));
    const int pw = int(float(width) * s + 0.5f);
    const int ph = int(float(height) * s + 0.5f);
    const int left = (mDeviceWidth - pw) / 2;
    const int top = (mDeviceHeight - ph) / 2;
    mPresentation = RECT{left, top, left + pw, top + ph};
}

void D3dScreenImage::begin_draw()
{
    orvel::g::d3d::Device& device = mOwner->GetDevice();
    // Made on first need and kept for later frames. With equal sizes there is no texture, and
    // drawing goes to whatever target is already bound.
    if (!mOffscreenTexture && (mWidth != mDeviceWidth || mHeight != mDeviceHeight)) {
        mOffscreenTexture = device.create_direct3d_texture(UINT(mWidth), UINT(mHeight), D3DFMT_X8R8G8B8, 1,
                                                           D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
        mViewport = D3DVIEWPORT9{0, 0, DWORD(mWidth), DWORD(mHeight), 0.0f, 1.0f};
    }
    if (!mOffscreenTexture)
        return;
    // Drops a surface left by a begin_draw that had no matching end_draw.
    if (mOffscreenSurface)
        mOffscreenSurface->Release();
    mOffscreenSurface = nullptr;
    // On failure the surface stays null, which makes end_draw skip its restoring as well.
    if (CheckDXError(mOffscreenTexture->GetSurfaceLevel(0, &mOffscreenSurface), ""))
        return;
    // The old state must be read before the switch below replaces it.
    device.get_viewport(mSavedViewport);
    mSavedTarget = device.get_render_target(0);
    mSavedDepth = device.get_depth_stencil_surface();
    device.set_render_target(mOffscreenSurface, nullptr);
    // Must follow the target change, since Direct3D 9 resets the viewport to the full target
    // whenever target 0 is set.
    device.set_viewport(mViewport);
    mOwner->SetupRenderStates(GetDrawingGraphics());
    mOwner->BeginSceneNested();
}

void D3dScreenImage::end_draw()
{
    // A surface is held only after begin_draw switched targets, so this also covers the case of
    // drawing straight to the window.
    if (!mOffscreenTexture || !mOffscreenSurface)
        return;
    orvel::g::d3d::Device& device = mOwner->GetDevice();
    device.set_render_target_surfaces(mSavedTarget.get(), mSavedDepth.get());
    device.set_viewport(mSavedViewport);
    // References to the window's surfaces are not kept between frames; Direct3D 9 refuses to reset
    // a device while such references remain.
    mSavedTarget.reset();
    mSavedDepth.reset();
    mOffscreenSurface->Release();
    mOffscreenSurface = nullptr;
    mOwner->EndSceneNested();
}

void D3dScreenImage::CopyToBackBuffer()
{
    if (!mOffscreenTexture)
        return;
    orvel::g::d3d::Device& device = mOwner->GetDevice();
    IDirect3DSurface9* source = nullptr;
    if (CheckDXError(mOffscreenTexture->GetSurfaceLevel(0, &source), ""))
        return;
    // The destination is whatever target is bound now, so calling this between begin_draw and
    // end_draw would make the offscreen surface both source and destination.
    boost::shared_ptr<orvel::g::d3d::Surface> target = device.get_render_target(0);
    // The null source rectangle means the whole logical picture. Pixels outside mPresentation are
    // not written here.
    if (target && target->surface())
        CheckDXError(device.d3d_device()->StretchRect(source, nullptr, target->surface(), &mPresentation,
                                                      D3DTEXF_LINEAR),
                     "");
    // GetSurfaceLevel added a reference, which is given back whether or not the stretch succeeded.
    source->Release();
}

// Frees what lives in the default pool, as a device reset requires. The pointers are nulled, so a
// repeated call is harmless, and the next begin_draw makes the texture again if the sizes still
// differ.
void D3dScreenImage::ReleaseDeviceObjects()
{
    if (mOffscreenSurface)
        mOffscreenSurface->Release();
    mOffscreenSurface = nullptr;
    if (mOffscreenTexture) {
        // Unbound first, because a texture still set on the device is kept alive by the device's
        // own reference.
        mOwner->GetDevice().unbind(mOffscreenTexture);
        mOffscreenTexture->Release();
    }
    mOffscreenTexture = nullptr;
    mSavedTarget.reset();
    mSavedDepth.reset();
}

void CursorImageDrawer::Draw(Graphics& graphics, int x, int y)
{
    // Integer halves: an image 33 pixels wide starts 16 pixels left of the cursor. Without an
    // image nothing is drawn.
    if (mImage)
        graphics.DrawImage_ptr(mImage, x - mImage->GetWidth() / 2, y - mImage->GetHeight() / 2);
}

} // namespace Kiln
