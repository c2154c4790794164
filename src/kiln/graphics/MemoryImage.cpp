/*
 * Holds an image's pixels in one or more forms: 32-bit words with alpha in the top byte,
 * LZ4-packed bytes, a 256-entry palette with indices, or device textures that can be read back.
 * GetBits turns whichever form is left into words, while PurgeBits and MakePalettized go the other
 * way and free the words. Code that writes pixels goes through MarkBitsChanged, which drops stale
 * forms and derived buffers, and UpdateAlphaFlags rescans when a scan is due. Converted words and
 * run lengths are built on request and kept until the pixels change or they are freed.
 */
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/AlphaScan.h"

#include "kiln/graphics/ExactPalette.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/graphics/TextureData.h"
#include "orvel/Profiler.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace Kiln {

namespace {

// Multiplies as size_t, since 50000 by 50000 already exceeds an int. A zero or negative side
// counts as no pixels.
size_t PixelCount(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    return size_t(width) * size_t(height);
}

// A null source gives null, so a buffer the source image lacks stays absent in the copy.
template <class T> std::unique_ptr<T[]> CopyArray(const T* from, size_t count)
{
    if (!from)
        return nullptr;
    std::unique_ptr<T[]> to(new T[count]);
    std::memcpy(to.get(), from, count * sizeof(T));
    return to;
}

} // namespace

MemoryImage::MemoryImage() : MemoryImage(MemoryImageRegistry::Get()) {}

// A null owner keeps the image out of the registry; the destructor has a branch of its own for
// that case.
MemoryImage::MemoryImage(MemoryImageRegistry* owner) : mOwner(owner)
{
    if (mOwner)
        mOwner->AddMemoryImage(this);
}

// Copies words, palette and derived buffers, but neither packed bytes nor device textures. The new
// image registers with the same owner last, when its contents are complete.
MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), mChangeCount(other.mChangeCount), mTextureFlags(other.mTextureFlags),
      mForced(other.mForced), mHasTrans(other.mHasTrans), mHasAlpha(other.mHasAlpha),
      mVolatile(other.mVolatile), mPurgeWanted(other.mPurgeWanted), mPalettizeWanted(other.mPalettizeWanted),
      mAlphaScanDue(other.mAlphaScanDue), mOwner(other.mOwner), mAlphaFromPixels(other.mAlphaFromPixels)
{
    MemoryImage& src = const_cast<MemoryImage&>(other);
    bool restored = false;
    if (!src.HasBits() && !src.mPalette) {
        // The source has neither words nor a palette, so GetBits must restore its words before
        // they can be copied. Only a source that had packed bytes is purged again afterwards.
        restored = src.mPackedBits != nullptr;
        src.GetBits();
    }
    const size_t n = PixelCount(mWidth, mHeight);
    if (uint32_t* bits = src.mBits.load(std::memory_order_acquire)) {
        // The extra word carries the guard over as well.
        platform::ZeroedArray<uint32_t> copy = platform::make_zeroed_array<uint32_t>(n + 1);
        std::memcpy(copy.get(), bits, (n + 1) * sizeof(uint32_t));
        AdoptBits(std::move(copy));
    }
    // GetBits left the packed bytes in place, so this only frees the words and compresses nothing
    // again.
    if (restored)
        src.PurgeBits();
    mPalette = CopyArray(src.mPalette.get(), 256);
    mPaletteIndices = CopyArray(src.mPaletteIndices.get(), n);
    mNativeAlpha = CopyArray(src.mNativeAlpha.get(), src.mPalette ? 256 : n);
    mRLAlpha = CopyArray(src.mRLAlpha.get(), n);
    mRLAdditive = CopyArray(src.mRLAdditive.get(), n);
    if (mOwner)
        mOwner->AddMemoryImage(this);
}

MemoryImage::~MemoryImage()
{
    if (mOwner) {
        mOwner->RemoveMemoryImage(this);
    } else if (mTextureData) {
        // An image kept out of the registry (a screen's own backdrop) still
        // got device textures when it was drawn; the renderer's list of
        // textured images must not keep it once it is gone.
        if (MemoryImageRegistry* registry = MemoryImageRegistry::Get())
            registry->RemoveImageTextures(this);
    }
    if (mTextureData)
        mTextureData->ReleaseFor(this);
    // Counted as any other freeing of the words, for whoever watches them.
    FreeBits();
}

// One word more than the pixels is allocated and the guard goes into it: a 2 by 2 image takes five
// words, with the guard at index 4.
platform::ZeroedArray<uint32_t> MemoryImage::AllocateWords(int width, int height)
{
    const size_t n = PixelCount(width, height);
    // n + 1 words must be representable in bytes; a hostile size fails the
    // allocation instead of wrapping into a small block.
    if (n >= std::numeric_limits<size_t>::max() / sizeof(uint32_t) - 1)
        throw std::bad_alloc();
    platform::ZeroedArray<uint32_t> bits = platform::make_zeroed_array<uint32_t>(n + 1);
    bits[n] = kGuardWord;
    return bits;
}

// The new pointer is published before the change is counted, and the old
// words freed after it: whoever reads the count and then the pointer either
// sees the count move later or gets the words that stay.
void MemoryImage::AdoptBits(platform::ZeroedArray<uint32_t> bits)
{
    mBits.store(bits.get(), std::memory_order_release);
    WatchedChange();
    mBitsStore = std::move(bits);
}

// Same order as in AdoptBits: null is published and the change counted before the memory goes.
void MemoryImage::FreeBits()
{
    mBits.store(nullptr, std::memory_order_release);
    WatchedChange();
    mBitsStore.reset();
}

void MemoryImage::FreePalette()
{
    mPalette.reset();
    mPaletteIndices.reset();
}

// Returns the words, restoring them if needed from the packed bytes, else the palette, else the
// device textures. The form used is kept, so a later purge can reuse the packed bytes.
uint32_t* MemoryImage::GetBits()
{
    if (uint32_t* bits = mBits.load(std::memory_order_acquire))
        return bits;
    // The restore kept out of line: the call above, by far the common one,
    // then saves no registers.
    return [this]() __attribute__((noinline))
    {
        AutoCriticalSection guard(mLock);
        // Tested again under the lock: a second thread that waited here finds
        // the pixels the first one restored.
        if (uint32_t* bits = mBits.load(std::memory_order_acquire))
            return bits;
        const size_t n = PixelCount(mWidth, mHeight);
        platform::ZeroedArray<uint32_t> bits = AllocateWords(mWidth, mHeight);
        if (mPackedBits) {
            orvel::ProfileScope scope("MemoryImage::GetBits::lz4_decompress");
            int got = LZ4_decompress_safe(mPackedBits.get(), reinterpret_cast<char*>(bits.get()), mPackedSize,
                                          int(n * 4));
            // A failed or short unpacking may have left some words written, so all pixels are
            // cleared rather than shown in part.
            if (got != int(n * 4))
                std::memset(bits.get(), 0, n * 4);
        } else if (mPalette) {
            for (size_t i = 0; i < n; ++i)
                bits[i] = mPalette[mPaletteIndices[i]];
        } else if (mTextureData) {
            if (!mTextureData->ReadPixels(bits.get(), mWidth, mHeight))
                std::memset(bits.get(), 0, n * 4);
        }
        // Otherwise the pixels stay as allocated: transparent black.
        AdoptBits(std::move(bits));
        return mBits.load(std::memory_order_relaxed);
    }
    ();
}

// Gives the palette form without expanding it when that is all the image has; otherwise it makes
// sure there are words. Callers such as GetRLAlpha test the palette pointer to see which they got.
SourcePixels MemoryImage::GetSourcePixels()
{
    SourcePixels s;
    s.width = mWidth;
    s.height = mHeight;
    if (!HasBits() && mPalette && !mPackedBits) {
        s.indices = mPaletteIndices.get();
        s.palette = mPalette.get();
    } else {
        s.bits = GetBits();
    }
    return s;
}

void MemoryImage::SetBits(const uint32_t* bits, int width, int height, bool scanNow)
{
    // The image's own words handed back to it: nothing is copied, marked as changed or rescanned.
    if (bits && bits == mBits.load(std::memory_order_acquire))
        return;
    FreePalette();
    // With the same size and live words the block is reused, so pointers from an earlier GetBits
    // stay valid. Otherwise a new block is adopted, and the new size is then counted as a change
    // of its own.
    if (width != mWidth || height != mHeight || !HasBits()) {
        mPackedBits.reset();
        mPackedSize = 0;
        AdoptBits(AllocateWords(width, height));
        mWidth = std::max(width, 0);
        mHeight = std::max(height, 0);
        WatchedChange();
    }
    const size_t n = PixelCount(mWidth, mHeight);
    uint32_t* dest = mBitsStore.get();
    if (bits)
        std::memcpy(dest, bits, n * 4);
    else
        std::memset(dest, 0, n * 4);
    dest[n] = kGuardWord;
    MarkBitsChanged();
    if (scanNow)
        UpdateAlphaFlags();
}

// Takes ownership of the block instead of copying it. A null block falls back to SetBits, which
// gives a cleared image of that size.
void MemoryImage::TakeBits(platform::ZeroedArray<uint32_t> bits, int width, int height, bool scanNow)
{
    if (!bits) {
        SetBits(nullptr, width, height, scanNow);
        return;
    }
    FreePalette();
    mPackedBits.reset();
    mPackedSize = 0;
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    WatchedChange();
    // The block must have room for one word beyond the pixels, at least five for a 2 by 2 image,
    // because the guard is written there.
    bits[PixelCount(mWidth, mHeight)] = kGuardWord;
    AdoptBits(std::move(bits));
    MarkBitsChanged();
    if (scanNow)
        UpdateAlphaFlags();
}

// Leaves the image without words; the next GetBits allocates them. Both alpha flags start out true
// and a scan is left due.
void MemoryImage::Create(int width, int height)
{
    FreeBits();
    mPackedBits.reset();
    mPackedSize = 0;
    // A palette of the old size would index past the new pixels.
    FreePalette();
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    WatchedChange();
    mPurgeWanted = false;
    mHasTrans = true;
    mHasAlpha = true;
    // There are no words at this point, so this call would leave packed bytes and palette alone;
    // that is why they are dropped by hand above.
    MarkBitsChanged();
}

void MemoryImage::ClearBits()
{
    uint32_t* bits = GetBits();
    if (!bits)
        return;
    std::memset(bits, 0, PixelCount(mWidth, mHeight) * 4);
    MarkBitsChanged();
}

void MemoryImage::MarkBitsChanged()
{
    // While words exist they are the truth, and packed bytes left behind would bring back the old
    // picture after the next purge. Without words, the packed bytes or the palette are the pixels
    // themselves and must stay.
    if (HasBits()) {
        if (mPackedBits) {
            mPackedBits.reset();
            mPackedSize = 0;
        }
        // The palette no longer holds these pixels; PalettizeIfEnabled makes
        // it again from them.
        FreePalette();
    }
    ++mChangeCount;
    mAlphaScanDue = true;
    // The getters return these buffers without checking whenever they exist, so they must go with
    // every change.
    mNativeAlpha.reset();
    mRLAlpha.reset();
    mRLAdditive.reset();
}

// A rectangle that does not fit, or an empty image, returns before mBits is set. The sums are made
// in 64 bits so that a large offset plus a width cannot wrap past the test.
void MemoryImage::do_lock(Lock& lock, const Rect& rect, int)
{
    lock.mRect = rect;
    if (rect.mX < 0 || rect.mY < 0 || rect.mWidth < 0 || rect.mHeight < 0 ||
        int64_t(rect.mX) + rect.mWidth > mWidth || int64_t(rect.mY) + rect.mHeight > mHeight ||
        PixelCount(mWidth, mHeight) == 0)
        return;
    // In an image 10 wide, a rectangle at (3, 2) starts at word 23. The pitch is that of the whole
    // image, 40 bytes, not of the rectangle.
    lock.mBits = GetBits() + size_t(rect.mY) * size_t(mWidth) + size_t(rect.mX);
    lock.mPitch = mWidth * 4;
}

void MemoryImage::do_unlock(Lock& lock)
{
    // Mode 1 only read the pixels, so nothing is marked.
    if (lock.mMode == 1)
        return;
    // Colour written around unchanged alpha bytes leaves flags that were
    // scanned from the pixels true; the scan would read every pixel again
    // (a whole video frame each frame) to find the same answer.
    const bool alphaKept = lock.mMode == Lock::kKeepsAlpha && !mAlphaScanDue && mAlphaFromPixels;
    MarkBitsChanged();
    // Must follow MarkBitsChanged, which always sets the flag. UpdateAlphaFlags then returns at
    // once.
    if (alphaKept)
        mAlphaScanDue = false;
    UpdateAlphaFlags();
}

Color MemoryImage::do_get_pixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return Color(0, 0, 0, 0);
    // When the pixels exist only in device textures, one is read back alone instead of restoring
    // the whole image. If that fails, GetBits below does the full restore.
    if (mTextureData && !HasBits() && !mPackedBits && !mPalette) {
        uint32_t argb = 0;
        if (mTextureData->ReadPixel(x, y, argb))
            return Color(argb);
    }
    return Color(GetBits()[size_t(y) * size_t(mWidth) + size_t(x)]);
}

int MemoryImage::GetMemorySize()
{
    // A view counts only itself.
    if (mParent)
        return int(sizeof(MemoryImage));
    int64_t size = sizeof(MemoryImage);
    if (HasBits())
        size += int64_t(PixelCount(mWidth, mHeight)) * 4;
    if (mPackedBits)
        size += mPackedSize;
    if (mTextureData)
        size += mTextureData->GetMemorySize();
    return int(std::min<int64_t>(size, INT32_MAX));
}

// Does nothing while no scan is due or once SetAlphaFlags has forced the flags.
void MemoryImage::UpdateAlphaFlags()
{
    if (!mAlphaScanDue || mForced)
        return;
    auto scan = [this](const uint32_t* words, size_t n) {
        const AlphaKinds kinds = scan_alpha(words, n);
        mHasTrans = kinds.transparent;
        mHasAlpha = kinds.partial;
    };
    if (uint32_t* bits = mBits.load(std::memory_order_acquire)) {
        scan(bits, PixelCount(mWidth, mHeight));
        mAlphaFromPixels = true;
    } else if (mPalette) {
        // The palette's entries are all colours of the image, so 256 words answer for every pixel.
        scan(mPalette.get(), 256);
        mAlphaFromPixels = true;
    } else {
        // Neither words nor palette are at hand, and they are not restored just for this. The
        // flags are assumed, and mAlphaFromPixels records that, so do_unlock will not carry them
        // over.
        mHasTrans = true;
        mHasAlpha = false;
        mAlphaFromPixels = false;
    }
    mAlphaScanDue = false;
}

void MemoryImage::SetAlphaFlags(bool hasTrans, bool hasAlpha)
{
    mForced = true;
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile)
{
    mVolatile = isVolatile;
}

// Frees the words once a packed copy exists. If packing fails or does not pay, the words stay and
// mPurgeWanted is taken back.
void MemoryImage::PurgeBits()
{
    mPurgeWanted = true;
    if (!HasBits())
        return;
    AutoCriticalSection guard(mLock);
    const size_t raw = PixelCount(mWidth, mHeight) * 4;
    // Packed bytes that are still here match the words, since MarkBitsChanged drops them on a
    // change, so they are reused.
    if (!mPackedBits) {
        orvel::ProfileScope scope("MemoryImage::PurgeBits:lz4_compress");
        if (raw > size_t(LZ4_MAX_INPUT_SIZE)) {
            mPurgeWanted = false;
            return;
        }
        const int bound = LZ4_compressBound(int(raw));
        std::unique_ptr<char[]> packed(new char[size_t(bound)]);
        const int size = raw == 0 ? 0
                                  : LZ4_compress_default(reinterpret_cast<const char*>(mBitsStore.get()),
                                                         packed.get(), int(raw), bound);
        // An empty image gives size 0 and is refused here as well. So is a result larger than the
        // raw pixels: 16 raw bytes that pack to 20 stay as words.
        if (size <= 0 || size_t(size) > raw) {
            mPurgeWanted = false;
            mPackedSize = 0;
            return;
        }
        // The first buffer has the worst-case size, so the result moves to one of its exact
        // length.
        mPackedBits.reset(new char[size_t(size)]);
        std::memcpy(mPackedBits.get(), packed.get(), size_t(size));
        mPackedSize = size;
    }
    FreeBits();
    // The packed bytes are the form GetBits tries first, so the palette can go.
    if (mTextureData)
        FreePalette();
}

// Moves the pixels into palette and indices and frees the words; true at once when a palette
// exists. If no exact palette can be built the words stay, and PalettizeIfEnabled stops trying.
bool MemoryImage::MakePalettized()
{
    UpdateAlphaFlags();
    if (mPalette)
        return true;
    uint32_t* bits = GetBits();
    const size_t n = PixelCount(mWidth, mHeight);
    if (!bits || n == 0)
        return false;
    std::unique_ptr<uint8_t[]> indices(new uint8_t[n]);
    std::unique_ptr<uint32_t[]> palette(new uint32_t[256]());
    if (!BuildExactPalette(bits, mWidth, mHeight, indices.get(), palette.get())) {
        mPalettizeWanted = false;
        return false;
    }
    // Entries past the colours found repeat the first, so that the alpha
    // scan over all 256 entries sees only colours of the image.
    const uint8_t used = *std::max_element(indices.get(), indices.get() + n);
    // With a highest index of 2, entries 3 to 255 take the first colour; with 255 the range is
    // empty.
    std::fill(palette.get() + used + 1, palette.get() + 256, palette[0]);
    mPaletteIndices = std::move(indices);
    mPalette = std::move(palette);
    FreeBits();
    // Converted words held one entry per pixel and must now hold one per palette entry. Run
    // lengths go by pixel in either form, so they stay.
    mNativeAlpha.reset();
    mPalettizeWanted = true;
    return true;
}

void MemoryImage::PalettizeIfEnabled()
{
    if (mPalettizeWanted)
        MakePalettized();
}

// Multiplies colour by alpha and packs it into the channel layout of f. The first result is kept
// and returned whatever f is later, so FreeConvertedBuffers has to run before another format is
// asked for. With only a palette to convert, the result has 256 entries, not one per pixel.
uint32_t* MemoryImage::GetBitsInFormat(const PixelFormatRecord& f)
{
    if (mNativeAlpha)
        return mNativeAlpha.get();
    UpdateAlphaFlags();
    const bool palette = mPalette && !HasBits();
    const uint32_t* words = palette ? mPalette.get() : GetBits();
    const size_t n = palette ? 256 : PixelCount(mWidth, mHeight);
    std::unique_ptr<uint32_t[]> out(new uint32_t[std::max<size_t>(n, 1)]);
    auto channel = [](uint32_t s, uint32_t factor, int pos, int bits, int shift, uint32_t mask) {
        // Red 200 at alpha 128 has factor 129: 200 * 129 >> 8 is 100. For a 5-bit channel that
        // becomes 100 >> 3, or 12, before the shift. Adding 1 to alpha leaves opaque colours
        // exact, as 255 gives a factor of 256.
        uint32_t c = (((s >> pos) & 0xFF) * factor) >> 8;
        uint32_t top = bits >= 8 ? c : c >> (8 - bits);
        return (top << shift) & mask;
    };
    for (size_t i = 0; i < n; ++i) {
        const uint32_t s = words[i];
        const uint32_t factor = (s >> 24) + 1;
        out[i] = channel(s, factor, 16, f.mRedBits, f.mRedShift, f.mRedMask) |
                 channel(s, factor, 8, f.mGreenBits, f.mGreenShift, f.mGreenMask) |
                 channel(s, factor, 0, f.mBlueBits, f.mBlueShift, f.mBlueMask) | (s & 0xFF000000);
    }
    mNativeAlpha = std::move(out);
    return mNativeAlpha.get();
}

// For each pixel, counts how many from it to the right share its class, itself included: classes 1
// 1 1 0 give 3 2 1 1. Runs end with the row. The caller owns the returned array.
uint8_t* MemoryImage::BuildRunLengths(const uint8_t* classes)
{
    const size_t n = PixelCount(mWidth, mHeight);
    uint8_t* runs = new uint8_t[std::max<size_t>(n, 1)];
    for (int y = 0; y < mHeight; ++y) {
        const uint8_t* c = classes + size_t(y) * mWidth;
        uint8_t* r = runs + size_t(y) * mWidth;
        if (mWidth == 1) {
            r[0] = 1;
            continue;
        }
        int count = 0;
        for (int x = mWidth - 1; x >= 0; --x) {
            count = (x + 1 < mWidth && c[x + 1] == c[x]) ? count + 1 : 1;
            // Capped to fit a byte: in a run of 300 the first 46 pixels all read 255.
            r[x] = uint8_t(std::min(count, 255));
        }
    }
    return runs;
}

// Runs of clear, opaque and partly clear pixels. Alphas 0 0 255 128 90 have classes 0 0 1 2 2 and
// give runs 2 1 1 2 1.
uint8_t* MemoryImage::GetRLAlpha()
{
    UpdateAlphaFlags();
    if (mRLAlpha)
        return mRLAlpha.get();
    const size_t n = PixelCount(mWidth, mHeight);
    std::unique_ptr<uint8_t[]> classes(new uint8_t[std::max<size_t>(n, 1)]);
    auto classOf = [](uint32_t a) -> uint8_t { return a == 0 ? 0 : a == 255 ? 1 : 2; };
    SourcePixels s = GetSourcePixels();
    // Converted words keep the source alpha in their top byte, so they class the same as the
    // originals.
    const uint32_t* alphaWords = mNativeAlpha && !mPalette ? mNativeAlpha.get() : s.bits;
    for (size_t i = 0; i < n; ++i) {
        uint32_t word = s.palette ? s.palette[s.indices[i]] : alphaWords[i];
        classes[i] = classOf(word >> 24);
    }
    mRLAlpha.reset(BuildRunLengths(classes.get()));
    return mRLAlpha.get();
}

// Runs of pixels whose converted colour is black or not. The test is made after the multiplication
// by alpha, so a bright but fully clear pixel counts as black.
uint8_t* MemoryImage::GetRLAdditive(const PixelFormatRecord& format)
{
    if (mRLAdditive)
        return mRLAdditive.get();
    const uint32_t* converted = GetBitsInFormat(format);
    const bool palette = mPalette && !HasBits();
    const size_t n = PixelCount(mWidth, mHeight);
    std::unique_ptr<uint8_t[]> classes(new uint8_t[std::max<size_t>(n, 1)]);
    for (size_t i = 0; i < n; ++i) {
        // Must follow the same palette test as GetBitsInFormat, because the converted array is
        // then indexed by colour and not by pixel.
        uint32_t word = palette ? converted[mPaletteIndices[i]] : converted[i];
        classes[i] = (word & 0xFFFFFF) != 0;
    }
    mRLAdditive.reset(BuildRunLengths(classes.get()));
    return mRLAdditive.get();
}

void MemoryImage::FreeDerivedBuffers()
{
    // If no other form is left, the words are restored first, from the device textures if there
    // are any, so the image keeps a source of its own.
    if (!HasBits() && !mPaletteIndices && !mPackedBits)
        GetBits();
    mNativeAlpha.reset();
    mRLAdditive.reset();
    mRLAlpha.reset();
}

// Leaves mRLAlpha alone: it depends on the source alpha and not on the pixel format.
void MemoryImage::FreeConvertedBuffers()
{
    if (!HasBits() && !mPaletteIndices && !mPackedBits)
        GetBits();
    mNativeAlpha.reset();
    mRLAdditive.reset();
}

// Does nothing for an image without an owner.
void MemoryImage::ReleaseTextureData()
{
    if (mOwner)
        mOwner->RemoveImageTextures(this);
}

void MemoryImage::ReleaseImageData()
{
    // Must come first, as it may have to read the pixels back from the textures that the next call
    // releases.
    FreeDerivedBuffers();
    ReleaseTextureData();
}

} // namespace Kiln
