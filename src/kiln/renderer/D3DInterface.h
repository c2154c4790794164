#pragma once
// Kiln::D3DInterface: the framework's one Direct3D 9 renderer. It owns the
// engine's device object, the screen image, a screen-space batch renderer,
// the registries of images that own textures and of render-target images,
// and the drawn cursor. Frames run as: the first drawing prepares the frame
// (PrepareDraw opens the scene), images open and close nested scene levels,
// Redraw or Present closes the frame and presents it. A lost device frees
// every texture (FreeVideoMemory); each image rebuilds its textures on its
// next drawing.
//
// All drawing runs on the main thread. The lock (recursive) guards the
// cursor drawer, Redraw and the image registry; the cursor thread only
// writes the cursor position, which is atomic.

#include "kiln/base/CriticalSection.h"
#include "kiln/base/Matrix3.h"
#include "kiln/base/Rect.h"
#include "kiln/graphics/Color.h"
#include "kiln/graphics/TriVertex.h"

#include "d3d/BatchRenderer.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <memory>
#include <set>
#include <vector>

namespace orvel::g::d3d {
class Device;
}

namespace Kiln {

class BaseCursorDrawer;
class D3DInterface;
class D3dScreenImage;
class Graphics;
class Image;
class MemoryImage;
class RTImage;

// What the renderer needs of the application object.
class D3DInterfaceHost
{
public:
    virtual ~D3DInterfaceHost() = default;
    // The window's client size (the back-buffer size); by default its
    // client rectangle, 0 x 0 when the window has none.
    virtual void GetClientSize(HWND window, int& width, int& height);
    // The logical drawing size.
    virtual int GetDrawWidth() = 0;
    virtual int GetDrawHeight() = 0;
    virtual bool IsMinimized() = 0;
    // Drawings of the dirty widgets since the last call, which resets it.
    virtual int TakeDrawCount() = 0;
    virtual bool IsWireframe() = 0;
    // The interface the application draws through now, null for none;
    // images reconnect to it when the application palettises them all.
    virtual D3DInterface* GetCurrentInterface() { return nullptr; }

    // The application object installs itself as the process-wide host;
    // with none installed images have no interface to reconnect to.
    static D3DInterfaceHost* GetApplicationHost();
    static void InstallApplicationHost(D3DInterfaceHost* host);
};

// Told when the device's video memory is freed.
class VideoMemoryListener
{
public:
    virtual ~VideoMemoryListener() = default;
    virtual void ReleaseVideoMemory() = 0;
};

class D3DInterface
{
public:
    // Starts the device layer; a start-up failure is dropped and leaves the
    // interface without Direct3D (CreateDevice then fails).
    explicit D3DInterface(D3DInterfaceHost* host);
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    bool Init(HWND window, bool windowed);
    bool CreateDevice();
    void Shutdown();
    void UpdateViewport();

    void BeginSceneNested();
    void EndSceneNested();
    // Closes the frame and presents it; false when the device was lost and
    // the frame dropped (the textures are then rebuilt on their next use).
    bool Present();
    bool Redraw();

    bool SetCursorDrawer(const boost::shared_ptr<BaseCursorDrawer>& drawer);
    bool SetCursorImage(const boost::shared_ptr<Image>& image);
    void SetCursorPos(int x, int y);
    D3dScreenImage* GetScreenImage() const { return mScreenImage.get(); }

    void FreeVideoMemory();
    // Drops the textures of every memory image while the device stays: each
    // image keeps its pixels and uploads again when it is next drawn. Render
    // targets keep theirs (their pixels live only on the device).
    void ReleaseTextureData();
    bool EnsureTexture(Image* image);
    void ReleaseImageTexture(MemoryImage* image);
    void AddRenderTarget(RTImage* image);
    void RemoveRenderTarget(RTImage* image);
    // Every render-target image made for this interface, so that one that
    // outlives it is cut loose instead of calling into it.
    void AttachRenderTargetImage(RTImage* image);
    void DetachRenderTargetImage(RTImage* image);

    // Drawing (D3DInterface_draw.cpp).
    bool PrepareDraw(Graphics* graphics);
    bool SetupRenderStates(Graphics* graphics);
    void ApplyDrawMode(int drawMode, const Color& colour, Image* image, Graphics* graphics);
    void FillRect(const Rect& rect, const Color& colour, int drawMode, Graphics* graphics);
    void DrawLine(double x1, double y1, double x2, double y2, const Color& colour, int drawMode,
                  Graphics* graphics);
    void PolyFill(const int* points, int count, const Rect* clip, const Color& colour, int drawMode,
                  int offsetX, int offsetY, Graphics* graphics);
    void Blt(Image* image, float x, float y, const Rect& src, const Color& colour, int drawMode,
             Graphics* graphics, bool linear);
    void BltF(Image* image, float x, float y, const Rect& src, const Rect* clip, const Color& colour,
              int drawMode, Graphics* graphics);
    // A sub-pixel blit of a Direct3D-backed image: nothing when it lies
    // outside the clip, a plain filtered blit when wholly inside, else clipped.
    void BltFInClip(Image* image, float x, float y, const Rect& src, const Rect& clip, const Color& colour,
                    int drawMode, Graphics* graphics);
    void BltMirror(Image* image, float x, float y, const Rect& src, const Color& colour, int drawMode,
                   Graphics* graphics, bool linear);
    void StretchBlt(Image* image, const Rect& dest, const Rect& src, const Rect* clip, const Color& colour,
                    int drawMode, bool fastStretch, Graphics* graphics, bool mirror);
    void BltRotated(Image* image, float x, float y, const Rect* clip, const Color& colour, int drawMode,
                    double angle, float centerX, float centerY, const Rect& src, Graphics* graphics);
    void BltTransformed(Image* image, const Rect* clip, const Color& colour, int drawMode, const Rect& src,
                        const Matrix3& matrix, bool linear, Graphics* graphics, float x, float y,
                        bool centred);
    void DrawTrianglesTex(const TriVertex (*triangles)[3], int count, const Color& colour, int drawMode,
                          Image* image, Graphics* graphics, float offsetX, float offsetY, bool linear);
    // World-space triangles through the Graphics' world, view, projection
    // and texture matrices; the offsets are not used.
    void DrawTrianglesTexTransformed(const TriVertex (*triangles)[3], int count, const Color& colour,
                                     int drawMode, Image* image, Graphics* graphics, float offsetX,
                                     float offsetY, bool linear);

    // What was sent to the device since the last reset: triangles drawn, the
    // render, texture-stage and sampler states changed, draw calls. The
    // statistics overlay reads and resets them once per frame.
    void GetFrameCounters(int& triangles, int (&renderStates)[3], int& drawCalls) const;
    void ResetFrameCounters();

    orvel::g::d3d::Device& GetDevice() { return *mDevice; }
    IDirect3D9* GetDirect3D() const { return mDirect3D; }
    CriticalSection& GetLock() { return mLock; }
    const Rect& GetPresentationRect() const { return mPresentationRect; }
    int GetClientWidth() const { return mClientWidth; }
    int GetClientHeight() const { return mClientHeight; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetRefreshRate() const { return mRefreshRate; }
    int GetFrameTime() const { return mFrameTime; }
    int GetSceneDepth() const { return mSceneDepth; }
    bool IsPrepared() const { return mPrepared; }
    size_t GetImageRegistrySize() const { return mImages.size(); }
    size_t GetRenderTargetRegistrySize() const { return mRenderTargets.size(); }

    // When not empty, its last matrix transforms every 2D drawing.
    std::vector<Matrix3> mTransformStack;
    std::vector<VideoMemoryListener*> mVideoMemoryListeners;

private:
    void EndFrameScene();

    D3DInterfaceHost* mHost;
    HWND mWindow = nullptr;
    int mWidth = 640;
    int mHeight = 480;
    int mClientWidth = 0;
    int mClientHeight = 0;
    int mRefreshRate = 60;
    int mSceneDepth = 0;
    IDirect3D9* mDirect3D = nullptr;
    D3DVIEWPORT9 mViewport = {};
    Rect mPresentationRect;
    bool mPrepared = false;
    bool mWindowed = true;
    bool mVideoMemoryFreed = false;
    std::set<MemoryImage*> mImages;
    std::set<RTImage*> mRenderTargets;
    std::set<RTImage*> mRenderTargetsAlive;
    int mFrameTime = 16;
    std::atomic<int> mCursorX{0};
    std::atomic<int> mCursorY{0};
    CriticalSection mLock;
    std::unique_ptr<orvel::g::d3d::Device> mDevice;
    boost::shared_ptr<BaseCursorDrawer> mCursorDrawer;
    std::unique_ptr<D3dScreenImage> mScreenImage;
    std::unique_ptr<orvel::g::d3d::BatchRenderer<_D3DTLVERTEX>> mBatch;
};

} // namespace Kiln
