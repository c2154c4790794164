#pragma once
// Kiln::MemoryImage: an image that owns 32-bit 0xAARRGGBB pixels (rows top
// first, stride the width), made on first request. It can trade them for an
// LZ4-compressed copy (PurgeBits), hold them as a 256-entry palette with one
// index byte per pixel (MakePalettized), and caches derived buffers that
// drawing paths use. Drawing into it happens in software (MemoryImage_draw,
// MemoryImage_transform); every change of the pixels ends with
// MarkBitsChanged. Each image has its own lock, held while its pixels are
// compressed or restored, so loaders may purge on a worker thread while the
// main thread draws from it; apart from that an image is used by one thread
// at a time.

#include "kiln/base/CriticalSection.h"
#include "kiln/graphics/Image.h"
#include "win/zeroed_memory.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Kiln {

class MemoryImageRegistry;

// Whether filtered stretches that enlarge both ways (a strike-through line,
// a small picture over a big box) take their shortcut, which gives the same
// bits as the general filter (the default), rather than the general filter;
// for tests, which compare the two.
void AllowStretchUpShortcut(bool allowed);
class TextureData;

// A caller's description of a 32-bit pixel layout (GetBitsInFormat).
struct PixelFormatRecord
{
    int mReserved0 = 0;
    int mReserved1 = 0;
    uint32_t mRedMask = 0x00FF0000;
    uint32_t mGreenMask = 0x0000FF00;
    uint32_t mBlueMask = 0x000000FF;
    int mRedBits = 8;
    int mGreenBits = 8;
    int mBlueBits = 8;
    int mRedShift = 16;
    int mGreenShift = 8;
    int mBlueShift = 0;
};

// Read-only pixels of a drawing source: its 32-bit words, or, for a
// palettised image that holds no words, its indices and palette.
struct SourcePixels
{
    const uint32_t* bits = nullptr;
    const uint8_t* indices = nullptr;
    const uint32_t* palette = nullptr;
    int width = 0;
    int height = 0;
};

class MemoryImage : public Image
{
public:
    static constexpr uint32_t kGuardWord = 0x4BEEFADE;

    // Registers with the process-wide registry (MemoryImageRegistry).
    MemoryImage();
    explicit MemoryImage(MemoryImageRegistry* owner);
    MemoryImage(const MemoryImage& other);
    ~MemoryImage() override;

    int GetMemorySize() override;
    void do_lock(Lock& lock, const Rect& rect, int mode) override;
    void do_unlock(Lock& lock) override;
    Color do_get_pixel(int x, int y) override;
    void Create(int width, int height) override;

    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const int* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    void Blt(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void BltMirror(Image* source, int x, int y, const Rect& srcRect, const Color& color,
                   int drawMode) override;
    void BltF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
              int drawMode) override;
    void BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                    const Color& color, int drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                    const Color& color, int drawMode, bool fastStretch) override;
    void BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                   const Color& color, int drawMode, const Rect& srcRect, bool blend) override;
    void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                         const Color& color, int drawMode, float offsetX, float offsetY, bool blend) override;

    virtual uint32_t* GetBitsInFormat(const PixelFormatRecord& format);
    virtual uint8_t* GetRLAlpha();
    virtual uint8_t* GetRLAdditive(const PixelFormatRecord& format);
    // Compresses the pixels and frees them; kept when compression does not pay.
    virtual void PurgeBits();
    virtual void FreeDerivedBuffers();
    virtual void ReleaseTextureData();
    virtual void ReleaseImageData();
    virtual void PalettizeIfEnabled();
    virtual void MarkBitsChanged();
    virtual void UpdateAlphaFlags();
    virtual void FreeConvertedBuffers();
    virtual void ClearBits();
    virtual void SetBits(const uint32_t* bits, int width, int height, bool scanNow);
    // What SetBits does with `bits`, taking the words instead of copying
    // them: width x height pixels and one word more (as a decoded picture,
    // ImageLib::Image, holds them).
    void TakeBits(platform::ZeroedArray<uint32_t> bits, int width, int height, bool scanNow);
    // The pixels, made (zeroed, restored from the compressed copy, expanded
    // from the palette or read back from the device copy) when needed. Never
    // null for a non-empty image; safe to call from two threads at once.
    virtual uint32_t* GetBits();
    virtual void SetAlphaFlags(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    // True when the image holds (or already held) a palette of its at most
    // 256 distinct words; false, image unchanged, with more.
    virtual bool MakePalettized();

    SourcePixels GetSourcePixels();
    bool HasBits() const { return mBits.load(std::memory_order_acquire) != nullptr; }
    // The pixel words held now, or null; unlike GetBits never makes them.
    const uint32_t* GetHeldBits() const { return mBits.load(std::memory_order_acquire); }
    bool HasPackedBits() const { return mPackedBits != nullptr; }
    bool IsPalettized() const { return mPalette != nullptr; }
    const uint32_t* GetPalette() const { return mPalette.get(); }
    const uint8_t* GetPaletteIndices() const { return mPaletteIndices.get(); }
    int GetPackedSize() const { return mPackedSize; }
    bool HasNativeAlpha() const { return mNativeAlpha != nullptr; }
    bool HasRLAlpha() const { return mRLAlpha != nullptr; }
    bool HasRLAdditive() const { return mRLAdditive != nullptr; }
    // The format code the triangle path draws into: 0x888 when the alpha was
    // declared opaque, else 0x8888.
    int GetTriangleFormat() const { return mForced && !mHasTrans && !mHasAlpha ? 0x888 : 0x8888; }

    mutable CriticalSection mLock;
    int mChangeCount = 0;
    TextureData* mTextureData = nullptr;
    uint32_t mTextureFlags = 8;
    bool mForced = false;
    bool mHasTrans = false;
    bool mHasAlpha = false;
    bool mVolatile = false;
    bool mPurgeWanted = true;
    bool mPalettizeWanted = false;
    bool mAlphaScanDue = false;
    MemoryImageRegistry* mOwner = nullptr;

private:
    // Zeroed words, from pages of their own where large (a fresh full-screen
    // picture is then neither cleared twice nor faulted in 4 KiB at a time).
    static platform::ZeroedArray<uint32_t> AllocateWords(int width, int height);
    void AdoptBits(platform::ZeroedArray<uint32_t> bits);
    void FreeBits();
    void FreePalette();
    uint8_t* BuildRunLengths(const uint8_t* classes);

    // Whether the last alpha scan read the pixels (or a palette standing for
    // them) rather than assuming them, so that the flags stay true of pixels
    // whose alpha bytes have not changed since.
    bool mAlphaFromPixels = false;

    platform::ZeroedArray<uint32_t> mBitsStore;
    // Published copy of mBitsStore's pointer: read without the lock.
    std::atomic<uint32_t*> mBits{nullptr};
    std::unique_ptr<char[]> mPackedBits;
    int mPackedSize = 0;
    std::unique_ptr<uint32_t[]> mPalette;
    std::unique_ptr<uint8_t[]> mPaletteIndices;
    std::unique_ptr<uint32_t[]> mNativeAlpha;
    std::unique_ptr<uint8_t[]> mRLAlpha;
    std::unique_ptr<uint8_t[]> mRLAdditive;
};

} // namespace Kiln
