/*
 * Draws into images through the Direct3D interface and, for RTImage, into a texture that serves as
 * render target. The pixels live in two places: the target on the device, and the memory bits
 * inherited from MemoryImage, which GetBits refreshes from the target. begin_draw makes the target
 * when there is none and redirects the device to it; end_draw restores what was bound before.
 * cleanup frees the device objects but keeps the size, so a later begin_draw can start again. The
 * interface may be null, in which case drawing does nothing.
 */
#include "kiln/renderer/RTImage.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/CheckDXError.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"

#include "d3d/Device.h"
#include "d3d/Surface.h"
#include "orvel/Profiler.h"

#include <cstring>

namespace Kiln {

// The interface is kept as a plain pointer and may be null; the drawing methods test it on each
// call.
D3DImage::D3DImage(D3DInterface* d3d) : MemoryImage(MemoryImageRegistry::Get()), mD3D(d3d) {}

bool D3DImage::PolyFill(const int* points, int count, const Rect* clip, const Color& color, int drawMode,
                        int offsetX, int offsetY, int)
{
    // False tells the caller that nothing was drawn.
    if (!mD3D)
        return false;
    mD3D->PolyFill(points, count, clip, color, drawMode, offsetX, offsetY, GetDrawingGraphics());
    return true;
}

void D3DImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (mD3D)
        mD3D->FillRect(rect, color, drawMode, GetDrawingGraphics());
}

void D3DImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (mD3D)
        mD3D->DrawLine(x1, y1, x2, y2, color, drawMode, GetDrawingGraphics());
}

void D3DImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    // Goes through DrawLine, which also makes the test for a missing interface.
    DrawLine(x1, y1, x2, y2, color, drawMode);
}

// Cuts the destination to this image's bounds. The test for the interface comes first, so without
// one the source is not even resolved.
void D3DImage::Blt(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    if (!mD3D)
        return;
    ResolvedSource s = ResolveSource(source, srcRect);
    Rect k = Rect(x, y, srcRect.mWidth, srcRect.mHeight).Intersection(Rect(0, 0, mWidth, mHeight));
    if (k.mWidth <= 0 || k.mHeight <= 0)
        return;
    // Only a cut at the left or top moves the source start. A 64 wide source drawn at x = 80 into
    // a 100 wide image keeps its start and shrinks to 20 pixels.
    Rect src(s.rect.mX + k.mX - x, s.rect.mY + k.mY - y, k.mWidth, k.mHeight);
    mD3D->Blt(s.image, float(k.mX), float(k.mY), src, color, drawMode, GetDrawingGraphics(), false);
}

void D3DImage::BltF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                    const Color& color, int drawMode)
{
    if (!mD3D)
        return;
    ResolvedSource s = ResolveSource(source, srcRect);
    mD3D->BltFInClip(s.image, x, y, s.rect, clip, color, drawMode, GetDrawingGraphics());
}

void D3DImage::BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                          const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    if (!mD3D)
        return;
    ResolvedSource s = ResolveSource(source, srcRect);
    mD3D->BltRotated(s.image, x, y, &clip, color, drawMode, angle, centerX, centerY, s.rect,
                     GetDrawingGraphics());
}

void D3DImage::StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                          const Color& color, int drawMode, bool fastStretch)
{
    if (!mD3D)
        return;
    ResolvedSource s = ResolveSource(source, srcRect);
    mD3D->StretchBlt(s.image, destRect, s.rect, &clip, color, drawMode, fastStretch, GetDrawingGraphics(),
                     false);
}

void D3DImage::StretchBltMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, bool fastStretch)
{
    if (!mD3D)
        return;
    ResolvedSource s = ResolveSource(source, srcRect);
    // As in StretchBlt except for the last argument, which selects mirroring.
    mD3D->StretchBlt(s.image, destRect, s.rect, &clip, color, drawMode, fastStretch, GetDrawingGraphics(),
                     true);
}

void D3DImage::BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                         const Color& color, int drawMode, const Rect& srcRect, bool blend)
{
    if (!mD3D)
        return;
    ResolvedSource s = ResolveSource(source, srcRect);
    mD3D->BltTransformed(s.image, &clip, color, drawMode, s.rect, matrix, blend, GetDrawingGraphics(), x, y,
                         true);
}

void D3DImage::BltMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    if (!mD3D)
        return;
    ResolvedSource s = ResolveSource(source, srcRect);
    mD3D->BltMirror(s.image, float(x), float(y), s.rect, color, drawMode, GetDrawingGraphics(), false);
}

// The clip rectangle is ignored. Sources that are views are handled by DrawTrianglesThrough,
// shared with the screen image.
void D3DImage::BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect&,
                               const Color& color, int drawMode, float offsetX, float offsetY, bool blend)
{
    if (mD3D)
        DrawTrianglesThrough(*mD3D, GetDrawingGraphics(), texture, triangles, count, color, drawMode, offsetX,
                             offsetY, blend);
}

void D3DImage::BltTrianglesTexTransformed(Image* texture, const TriVertex (*triangles)[3], int count,
                                          const Rect&, const Color& color, int drawMode, float offsetX,
                                          float offsetY, bool blend)
{
    if (mD3D)
        DrawTrianglesThrough(*mD3D, GetDrawingGraphics(), texture, triangles, count, color, drawMode, offsetX,
                             offsetY, blend, true);
}

// Builds no palette: it moves the image to the application host's current interface. Without a
// host the image keeps the interface it has.
void D3DImage::PalettizeIfEnabled()
{
    if (D3DInterfaceHost* host = D3DInterfaceHost::GetApplicationHost())
        SetInterface(host->GetCurrentInterface());
}

// Makes no texture yet; that waits for Create or the first begin_draw. Attaching here is matched
// by the detaching in the destructor and in SetInterface.
RTImage::RTImage(D3DInterface* d3d) : D3DImage(d3d)
{
    SetPremultipliedAlpha(true);
    if (mD3D)
        mD3D->AttachRenderTargetImage(this);
}

RTImage::~RTImage()
{
    // A surface held here means a lock is still open, and it must be unlocked before
    // ReleaseSurfaces gives it up.
    if (mLockedSurface)
        CheckDXError(mLockedSurface->UnlockRect(), "");
    ReleaseSurfaces();
    if (mD3D) {
        // The image leaves the interface's records before its target is released, so they do not
        // go on naming an image that is being destroyed.
        mD3D->DetachRenderTargetImage(this);
        mD3D->RemoveRenderTarget(this);
        if (mTextureData)
            mD3D->ReleaseImageTexture(this);
    }
    if (mTarget) {
        // Unbinding needs a live device, but the reference on the texture is owned here and is
        // released either way.
        if (HasDevice())
            mD3D->GetDevice().unbind(mTarget);
        mTarget->Release();
        mTarget = nullptr;
    }
}

// Moves the image to another interface, or to none. The target is not carried over: the next
// begin_draw makes one on the new device, so what was drawn is lost. Setting the same interface
// again keeps everything.
void RTImage::SetInterface(D3DInterface* d3d)
{
    if (d3d == mD3D)
        return;
    if (mD3D) {
        // Has to run while mD3D still names the old interface, because unbinding the target goes
        // through that interface's device.
        cleanup();
        mD3D->DetachRenderTargetImage(this);
        mD3D->RemoveRenderTarget(this);
        if (mTextureData)
            mD3D->ReleaseImageTexture(this);
    }
    mD3D = d3d;
    if (mD3D)
        mD3D->AttachRenderTargetImage(this);
}

// Tells whether device calls are possible: an interface may exist while its Direct3D device does
// not.
bool RTImage::HasDevice() const
{
    return mD3D && mD3D->GetDevice().d3d_device();
}

// Gives up the surfaces and the saved bindings but not mTarget, which the callers handle. It does
// not unlock, so an open lock has to be ended first.
void RTImage::ReleaseSurfaces()
{
    if (mTargetSurface)
        mTargetSurface->Release();
    mTargetSurface = nullptr;
    if (mLockedSurface)
        mLockedSurface->Release();
    mLockedSurface = nullptr;
    if (mReadBack)
        mReadBack->Release();
    mReadBack = nullptr;
    mSavedTarget.reset();
    mSavedDepth.reset();
}

void RTImage::Create(int width, int height)
{
    orvel::ProfileScope scope("RTImage:Create");
    // Without a device not even the new size is recorded.
    if (!HasDevice())
        return;
    mWidth = width;
    mHeight = height;
    // This format has an alpha channel, unlike the screen's offscreen target, so the finished
    // image can be drawn with transparency.
    mTarget = mD3D->GetDevice().create_direct3d_texture(UINT(width), UINT(height), D3DFMT_A8R8G8B8, 1,
                                                        D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    mViewport = D3DVIEWPORT9{0, 0, DWORD(width), DWORD(height), 0.0f, 1.0f};
    MemoryImage::Create(width, height);
    // Only an image that really has a target is entered in the interface's list.
    if (mTarget)
        mD3D->AddRenderTarget(this);
    // The qualified call avoids RTImage's own GetBits, which would read the newly made target back
    // from the device.
    MemoryImage::GetBits();
}

void RTImage::SetViewport(int x, int y, int width, int height, float minZ, float maxZ)
{
    if (!HasDevice() || !mTarget)
        return;
    // Kept as well as applied, so each later begin_draw uses it again until Create sets the full
    // size.
    mViewport = D3DVIEWPORT9{DWORD(x), DWORD(y), DWORD(width), DWORD(height), minZ, maxZ};
    mD3D->GetDevice().set_viewport(mViewport);
}

// A render target in the default pool cannot be locked directly, so its pixels are copied to a
// system memory texture and that copy is locked. On failure the lock's fields are left as they
// were.
void RTImage::do_lock(Lock& lock, const Rect& rect, int)
{
    orvel::ProfileScope scope("RTImage:do_lock");
    if (!HasDevice() || !mTarget)
        return;
    orvel::g::d3d::Device& device = mD3D->GetDevice();
    // GetRenderTargetData demands a destination in system memory with the same size and format as
    // the target.
    if (!mReadBack)
        mReadBack = device.create_direct3d_texture(UINT(mWidth), UINT(mHeight), D3DFMT_A8R8G8B8, 1, 0,
                                                   D3DPOOL_SYSTEMMEM);
    if (mLockedSurface)
        mLockedSurface->Release();
    mLockedSurface = nullptr;
    if (CheckDXError(mTarget->GetSurfaceLevel(0, &mTargetSurface), "") ||
        CheckDXError(mReadBack->GetSurfaceLevel(0, &mLockedSurface), ""))
        return;
    {
        orvel::ProfileScope copy("RTImage:do_lock:CopyRects");
        CheckDXError(device.d3d_device()->GetRenderTargetData(mTargetSurface, mLockedSurface), "");
    }
    // RECT holds right and bottom edges, not sizes: a rectangle at (10, 20) of 30 x 40 becomes 10,
    // 20, 40, 60.
    RECT area{rect.mX, rect.mY, rect.mX + rect.mWidth, rect.mY + rect.mHeight};
    D3DLOCKED_RECT locked = {};
    bool failed = false;
    {
        orvel::ProfileScope lockScope("RTImage:do_lock:LockRect");
        failed = CheckDXError(mLockedSurface->LockRect(&locked, &area, D3DLOCK_READONLY), "");
    }
    if (failed) {
        // A null mLockedSurface tells do_unlock that there is nothing to unlock.
        mLockedSurface->Release();
        mLockedSurface = nullptr;
    } else {
        lock.mBits = static_cast<uint32_t*>(locked.pBits);
        // The pitch is in bytes, and mBits points at the top left of the requested area, not of
        // the image.
        lock.mPitch = locked.Pitch;
    }
    mTargetSurface->Release();
    mTargetSurface = nullptr;
    // The level surface keeps its texture alive, so the copy stays valid until do_unlock although
    // this reference goes now. Each lock therefore makes a fresh copy.
    mReadBack->Release();
    mReadBack = nullptr;
}

// Releasing the surface also lets the system memory copy go. Nothing is written back, so changes
// made to the locked pixels never reach the target.
void RTImage::do_unlock(Lock&)
{
    if (!mLockedSurface)
        return;
    CheckDXError(mLockedSurface->UnlockRect(), "");
    mLockedSurface->Release();
    mLockedSurface = nullptr;
}

// Names Image's version explicitly, passing over MemoryImage, whose bits show the target only as
// of the last read-back.
Color RTImage::do_get_pixel(int x, int y)
{
    return Image::do_get_pixel(x, y);
}

// Copies the whole target into the memory bits on each call, which makes the processor wait for
// the graphics device. Without a device or target, or when the lock fails, the bits come back as
// they stand.
uint32_t* RTImage::GetBits()
{
    orvel::ProfileScope scope("RTImage:GetBits");
    uint32_t* bits = MemoryImage::GetBits();
    if (!HasDevice() || !mTarget || !bits)
        return bits;
    Lock lock(this, Rect(0, 0, mWidth, mHeight), 1);
    if (!lock.mBits)
        return bits;
    // Copied row by row because the pitch may exceed the width. For a width of 100 and a pitch of
    // 512, row 2 is read from byte 1024 and written at pixel 200, 400 bytes long.
    for (int y = 0; y < mHeight; ++y)
        std::memcpy(bits + size_t(y) * size_t(mWidth),
                    reinterpret_cast<const uint8_t*>(lock.mBits) + ptrdiff_t(y) * lock.mPitch,
                    size_t(mWidth) * 4);
    return bits;
}

void RTImage::begin_draw()
{
    orvel::ProfileScope scope("RTImage:begin_draw");
    if (!HasDevice())
        return;
    // Also the way back after cleanup or a change of interface: the size is remembered, only the
    // target is missing.
    if (!mTarget)
        Create(mWidth, mHeight);
    if (!mTarget)
        return;
    orvel::g::d3d::Device& device = mD3D->GetDevice();
    // Returning here leaves the device untouched, and the null surface makes end_draw do nothing.
    if (CheckDXError(mTarget->GetSurfaceLevel(0, &mTargetSurface), ""))
        return;
    device.get_viewport(mSavedViewport);
    mSavedTarget = device.get_render_target(0);
    mSavedDepth = device.get_depth_stencil_surface();
    device.set_render_target(mTargetSurface, nullptr);
    // After the target change, which resets the viewport to the full target.
    device.set_viewport(mViewport);
    mD3D->SetupRenderStates(GetDrawingGraphics());
    mD3D->BeginSceneNested();
    // Clears to transparent black, so earlier contents do not carry over from one begin_draw to
    // the next. Direct3D limits the clear to the current viewport, so a smaller one from
    // SetViewport leaves the rest as it was.
    device.clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
    // Read after SetupRenderStates, so end_draw puts back the values that call left in force.
    mSavedSeparateAlpha = device.render_state(D3DRS_SEPARATEALPHABLENDENABLE);
    mSavedBlendOpAlpha = device.render_state(D3DRS_BLENDOPALPHA);
    mSavedBlendOp = device.render_state(D3DRS_BLENDOP);
    device.set_render_state(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    // With MAX the target keeps the larger of the two alphas: drawing alpha 0x40 over 0x80 leaves
    // 0x80, so a faint layer cannot make a covered pixel more transparent. mBlendOp then governs
    // the colour channels alone.
    device.set_render_state(D3DRS_BLENDOPALPHA, D3DBLENDOP_MAX);
    device.set_render_state(D3DRS_BLENDOP, mBlendOp);
}

void RTImage::end_draw()
{
    orvel::ProfileScope scope("RTImage:end_draw");
    // The surface is held only between a successful begin_draw and this call, so an unmatched
    // end_draw restores nothing.
    if (!HasDevice() || !mTargetSurface)
        return;
    orvel::g::d3d::Device& device = mD3D->GetDevice();
    device.set_render_state(D3DRS_SEPARATEALPHABLENDENABLE, mSavedSeparateAlpha);
    device.set_render_state(D3DRS_BLENDOPALPHA, mSavedBlendOpAlpha);
    device.set_render_state(D3DRS_BLENDOP, mSavedBlendOp);
    mD3D->EndSceneNested();
    device.set_render_target_surfaces(mSavedTarget.get(), mSavedDepth.get());
    // Again after the target, or the switch would overwrite the restored viewport.
    device.set_viewport(mSavedViewport);
    mTargetSurface->Release();
    mTargetSurface = nullptr;
    mSavedTarget.reset();
    mSavedDepth.reset();
    // Drawing changed the target without touching the memory bits, so the image has to be marked
    // by hand.
    MarkBitsChanged();
}

// Frees the device objects, as a reset of the device needs for default pool textures. Interface,
// size and memory bits stay; the image also stays in the interface's lists, from which
// SetInterface and the destructor take it.
void RTImage::cleanup()
{
    orvel::ProfileScope scope("RTImage:cleanup");
    if (mLockedSurface)
        CheckDXError(mLockedSurface->UnlockRect(), "");
    ReleaseSurfaces();
    if (mTarget) {
        if (HasDevice())
            mD3D->GetDevice().unbind(mTarget);
        mTarget->Release();
    }
    // Null is what makes begin_draw create a new target.
    mTarget = nullptr;
}

} // namespace Kiln
