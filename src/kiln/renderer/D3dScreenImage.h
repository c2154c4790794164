#pragma once
// Kiln::D3dScreenImage: the image that stands for the screen. It holds no
// pixels; every drawing operation goes to the Direct3D interface. When the
// logical size differs from the window's client size, drawing goes to an
// offscreen render target of the logical size, which CopyToBackBuffer
// stretches into the letter-boxed presentation rectangle. Main thread only.
//
// Kiln::BaseCursorDrawer draws the mouse cursor; Kiln::CursorImageDrawer
// draws an image centred on the cursor position.

#include "kiln/graphics/Image.h"

#include "d3d9.h"

#include <boost/shared_ptr.hpp>

namespace orvel::g::d3d {
class Surface;
}

namespace Kiln {

class D3DInterface;

class D3dScreenImage : public Image
{
public:
    explicit D3dScreenImage(D3DInterface* owner);
    ~D3dScreenImage() override;

    bool PolyFill(const int* points, int count, const Rect* clip, const Color& color, int drawMode,
                  int offsetX, int offsetY, int last) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const int* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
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
    void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                         const Color& color, int drawMode, float offsetX, float offsetY, bool blend) override;
    void BltTrianglesTexTransformed(Image* texture, const TriVertex (*triangles)[3], int count,
                                    const Rect& clip, const Color& color, int drawMode, float offsetX,
                                    float offsetY, bool blend) override;
    void BltMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color,
                   int drawMode) override;
    // Sets the logical size and the presentation rectangle in the client area.
    void Create(int width, int height) override;
    void begin_draw() override;
    void end_draw() override;
    bool IsScreenImage() const override { return true; }

    void CopyToBackBuffer();
    void ReleaseDeviceObjects();

    // Left, top, right, bottom.
    const RECT& GetPresentationRect() const { return mPresentation; }
    IDirect3DTexture9* GetOffscreenTexture() const { return mOffscreenTexture; }

private:
    RECT mPresentation = {};
    D3DInterface* mOwner;
    IDirect3DTexture9* mOffscreenTexture = nullptr;
    IDirect3DSurface9* mOffscreenSurface = nullptr;
    D3DVIEWPORT9 mViewport = {};
    D3DVIEWPORT9 mSavedViewport = {};
    boost::shared_ptr<orvel::g::d3d::Surface> mSavedTarget;
    boost::shared_ptr<orvel::g::d3d::Surface> mSavedDepth;
    int mDeviceWidth = 0;
    int mDeviceHeight = 0;
};

// Textured triangles of a source that may be a view: its coordinates are
// mapped into the parent's, which is drawn.
void DrawTrianglesThrough(D3DInterface& d3d, Graphics* graphics, Image* texture,
                          const TriVertex (*triangles)[3], int count, const Color& color, int drawMode,
                          float offsetX, float offsetY, bool blend, bool transformed = false);

class BaseCursorDrawer
{
public:
    virtual ~BaseCursorDrawer() = default;
    virtual void Update(float /*elapsedSeconds*/) {}
    virtual void Draw(Graphics& graphics, int x, int y) = 0;
};

class CursorImageDrawer : public BaseCursorDrawer
{
public:
    explicit CursorImageDrawer(const boost::shared_ptr<Image>& image) : mImage(image) {}
    void Draw(Graphics& graphics, int x, int y) override;

private:
    boost::shared_ptr<Image> mImage;
};

} // namespace Kiln
