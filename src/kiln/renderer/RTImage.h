#pragma once
// Kiln::D3DImage: a memory image whose drawing, as a destination, is done
// by the Direct3D interface; without an interface it draws nothing.
// Kiln::RTImage: a D3D image backed by a render-target texture. A drawing
// pass renders into the texture (cleared to transparent first, alpha kept
// at the largest drawn); locks and GetBits copy the GPU pixels back, so a
// lock is a read-only snapshot. Its pixels are premultiplied. The interface
// drops its device objects (cleanup) when the video memory is freed; the
// next pass makes them again. Main thread only.

#include "kiln/graphics/MemoryImage.h"

#include "d3d9.h"

#include <boost/shared_ptr.hpp>

namespace orvel::g::d3d {
class Surface;
}

namespace Kiln {

class D3DInterface;

class D3DImage : public MemoryImage
{
public:
    explicit D3DImage(D3DInterface* d3d);

    bool PolyFill(const int* points, int count, const Rect* clip, const Color& color, int drawMode,
                  int offsetX, int offsetY, int last) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void Blt(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void BltF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
              int drawMode) override;
    void BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                    const Color& color, int drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                    const Color& color, int drawMode, bool fastStretch) override;
    void StretchBltMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                          const Color& color, int drawMode, bool fastStretch) override;
    void BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                   const Color& color, int drawMode, const Rect& srcRect, bool blend) override;
    void BltMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color,
                   int drawMode) override;
    void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                         const Color& color, int drawMode, float offsetX, float offsetY, bool blend) override;
    void BltTrianglesTexTransformed(Image* texture, const TriVertex (*triangles)[3], int count,
                                    const Rect& clip, const Color& color, int drawMode, float offsetX,
                                    float offsetY, bool blend) override;
    // Never palettised: the application's pass over its images reconnects
    // the image to the application's current Direct3D interface instead
    // (nothing without an application).
    void PalettizeIfEnabled() override;
    // The interface is going: the image draws nothing from now on.
    void DetachInterface() { mD3D = nullptr; }

protected:
    // Points the image at d3d (null: draws nothing).
    virtual void SetInterface(D3DInterface* d3d) { mD3D = d3d; }

    D3DInterface* mD3D;
};

class RTImage : public D3DImage
{
public:
    explicit RTImage(D3DInterface* d3d);
    ~RTImage() override;

    void do_lock(Lock& lock, const Rect& rect, int mode) override;
    void do_unlock(Lock& lock) override;
    Color do_get_pixel(int x, int y) override;
    void Create(int width, int height) override;
    bool IsAvailable() override { return mTarget != nullptr; }
    void begin_draw() override;
    void end_draw() override;
    IDirect3DTexture9* GetRenderTargetTexture() override { return mTarget; }
    uint32_t* GetBits() override;
    // Drops every device object; the next pass makes them again.
    virtual void cleanup();

    void SetViewport(int x, int y, int width, int height, float minZ, float maxZ);

    DWORD mBlendOp = D3DBLENDOP_ADD;

private:
    // Leaves the old interface as the destructor does (its device objects
    // dropped) and registers with the new one.
    void SetInterface(D3DInterface* d3d) override;
    bool HasDevice() const;
    void ReleaseSurfaces();

    IDirect3DTexture9* mTarget = nullptr;
    IDirect3DTexture9* mReadBack = nullptr;
    D3DVIEWPORT9 mViewport = {};
    D3DVIEWPORT9 mSavedViewport = {};
    boost::shared_ptr<orvel::g::d3d::Surface> mSavedTarget;
    boost::shared_ptr<orvel::g::d3d::Surface> mSavedDepth;
    IDirect3DSurface9* mTargetSurface = nullptr;
    IDirect3DSurface9* mLockedSurface = nullptr;
    DWORD mSavedSeparateAlpha = 0;
    DWORD mSavedBlendOpAlpha = D3DBLENDOP_ADD;
    DWORD mSavedBlendOp = D3DBLENDOP_ADD;
};

} // namespace Kiln
