#pragma once
// Kiln::Image: the abstract base of every image of the framework. It carries
// the size, an optional parent of which it is a rectangular view, the cel
// layout, the load path and the drawing state object that issued the current
// operation. The drawing state object (Graphics.h) translates and clips every
// request and then calls one of the virtual operations below on the
// destination; each image kind overrides what it can draw. Pixels are reached
// through Image::Lock, which always locks the root of a chain of views.
// Images are used by one thread at a time (drawing: the main thread).

#include "kiln/base/Matrix3.h"
#include "kiln/base/Rect.h"
#include "kiln/graphics/Color.h"
#include "kiln/graphics/TriVertex.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct IDirect3DTexture9;

namespace Kiln {

class Graphics;

// Filled by the resource manager from a manifest's animation attributes.
struct AnimInfo
{
    int mAnimType = 0;
    int mFrameDelay = 0;
    int mNumCels = 0;
    std::vector<int> mPerFrameDelay;
    std::vector<int> mFrameMap;
    int mTotalAnimTime = 0;
};

class Image
{
public:
    // A lock on a rectangle of an image. The rectangle, bits and pitch are
    // filled by the root image; bits stay null when the image hands out no
    // pixels, and then nothing is given back on destruction.
    class Lock
    {
    public:
        // Writes colour bytes only: every pixel's alpha byte is left as it
        // was, so an image whose alpha flags describe its pixels keeps them
        // without scanning the pixels again.
        static constexpr int kKeepsAlpha = 4;

        // mode 1 reads only; 0, 2, 3 and kKeepsAlpha may write.
        Lock(Image* image, const Rect& rect, int mode);
        virtual ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

        Image* mImage = nullptr;
        Rect mRect;
        int mMode = 1;
        uint32_t* mBits = nullptr;
        int mPitch = 0;
    };

    Image() = default;
    // Shares the parent, copies path, size, cels, drawing Graphics, the
    // premultiplied flag and a deep copy of the animation description; the
    // view rectangle starts at 0 and the link-view flag clear.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    virtual int GetMemorySize();
    // Fills a polygon of count (x, y) int pairs; false when the image cannot.
    virtual bool PolyFill(const int* points, int count, const Rect* clip, const Color& color, int drawMode,
                          int offsetX, int offsetY, int last);
    virtual void do_lock(Lock& lock, const Rect& rect, int mode);
    virtual void do_unlock(Lock& lock);
    virtual Color do_get_pixel(int x, int y);
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    // A one-pixel outline covering width + 1 by height + 1 pixels.
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    // A span is three ints: y, x, width.
    virtual void FillScanLines(const int* spans, int count, const Color& color, int drawMode);
    virtual void FillScanLinesWithCoverage(const int* spans, int count, const Color& color, int drawMode,
                                           const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                           int coverHeight);
    virtual void Blt(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void BltF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                      const Color& color, int drawMode);
    virtual void BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                            const Color& color, int drawMode, double angle, float centerX, float centerY);
    virtual void StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                            const Color& color, int drawMode, bool fastStretch);
    virtual void BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                           const Color& color, int drawMode, const Rect& srcRect, bool blend);
    virtual void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                                 const Color& color, int drawMode, float offsetX, float offsetY, bool blend);
    virtual void BltTrianglesTexTransformed(Image* texture, const TriVertex (*triangles)[3], int count,
                                            const Rect& clip, const Color& color, int drawMode, float offsetX,
                                            float offsetY, bool blend);
    virtual void BltMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color,
                           int drawMode);
    virtual void StretchBltMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int drawMode, bool fastStretch);
    virtual void Create(int width, int height);
    virtual bool IsAvailable();
    virtual void begin_draw();
    virtual void end_draw();
    virtual IDirect3DTexture9* GetRenderTargetTexture();
    // Whether this is the renderer's screen: drawing on it takes the
    // renderer's sub-pixel paths. Only the screen image answers true.
    virtual bool IsScreenImage() const { return false; }

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    // Changes of watched images, counted over the process: of their sizes and
    // of the words that hold their pixels. A holder of an index over some
    // pictures' rectangles, or of pointers to their pixels, watches them and
    // builds the index again (or reads the pixels anew) when the count has
    // moved, instead of asking every picture on each look-up. Every size
    // change of a memory image goes through its Create, SetBits, TakeBits or
    // SetParentRect, and every time its words are made, replaced or freed
    // (restored, purged, palettised, taken over, the image destroyed) it
    // counts as well, before the old words go; a watched image stays watched.
    void Watch() { mWatched.store(true, std::memory_order_relaxed); }
    static uint64_t WatchedChanges() { return sWatchedChanges.load(std::memory_order_acquire); }
    int GetCelHeight() const { return mNumRows != 0 ? mHeight / mNumRows : mHeight; }
    void SetDrawingGraphics(Graphics* graphics) { mDrawingGraphics = graphics; }
    Graphics* GetDrawingGraphics() const { return mDrawingGraphics; }
    void SetPremultipliedAlpha(bool premultiplied) { mPremultipliedAlpha = premultiplied; }
    bool GetPremultipliedAlpha() const { return mPremultipliedAlpha; }

    // Makes this image a view of rect inside parent; the size becomes the
    // rectangle's.
    void SetParentRect(const boost::shared_ptr<Image>& parent, const Rect& rect);
    const boost::shared_ptr<Image>& GetParent() const { return mParent; }
    const Rect& GetParentRect() const { return mParentRect; }

    // The pixel at (x, y) of the root image after the view moves, clamped to
    // the root's size.
    Color GetPixel(int x, int y);

    boost::shared_ptr<Image> mParent;
    Rect mParentRect;
    bool mLinkView = false;
    std::string mFilePath;
    int mWidth = 0;
    int mHeight = 0;
    int mNumRows = 1;
    int mNumCols = 1;
    std::unique_ptr<AnimInfo> mAnimInfo;
    Graphics* mDrawingGraphics = nullptr;
    bool mPremultipliedAlpha = false;

protected:
    // Called after the size has been set, and before a memory image's words
    // are replaced or freed; counted when the image is watched.
    void WatchedChange()
    {
        if (mWatched.load(std::memory_order_relaxed))
            sWatchedChanges.fetch_add(1, std::memory_order_acq_rel);
    }

private:
    std::atomic<bool> mWatched{false};
    static inline std::atomic<uint64_t> sWatchedChanges{0};
};

// A drawing source resolved one level: a view is drawn from its parent with
// its rectangle moved by the view's position.
struct ResolvedSource
{
    Image* image = nullptr;
    Rect rect;
};
ResolvedSource ResolveSource(Image* source, const Rect& srcRect);

// Called with the parent when a link view dies; installed by the image-link
// cache's owner. Without one, nothing is released.
using ReleaseLinkedTextureFn = void (*)(Image* parent);
void SetReleaseLinkedTexture(ReleaseLinkedTextureFn fn);

} // namespace Kiln
