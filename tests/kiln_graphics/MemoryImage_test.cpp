/*
 * Checks how MemoryImage keeps its pixels while they move between plain words, a packed form, a
 * palette and a texture. Gradient and Noise supply pixels that pack well or badly, while
 * FakeRegistry and FakeTexture stand in for the renderer's side. A typical test sets pixels, moves
 * them to another form, asks GetBits to bring them back and compares the words along with the
 * flags, the change count and the memory size. Order matters in these tests, since GetBits itself
 * restores pixels and so changes what HasBits and GetMemorySize report.
 */
#include "kiln/graphics/AlphaScan.h"
#include "kiln/graphics/ExactPalette.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/graphics/TextureData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Kiln::MemoryImage;

// Opaque pixels in flat 4x4 blocks, so that packing pays off: an 8x8 picture holds just four
// colours. Red counts blocks across and green counts them down, which keeps blocks distinct up to
// 1024 pixels a side.
std::vector<uint32_t> Gradient(int w, int h)
{
    std::vector<uint32_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[size_t(y) * w + x] = 0xFF000000u | uint32_t(x / 4) << 16 | uint32_t(y / 4) << 8;
    return p;
}

// Random words, alpha included. The fixed seed gives the same pixels on each run, because the
// standard defines the output of mt19937.
std::vector<uint32_t> Noise(int w, int h, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<uint32_t> p(size_t(w) * h);
    for (uint32_t& v : p)
        v = gen();
    return p;
}

// Keeps the registered images in a set, so a test can ask whether an image has announced itself
// and how many are registered. Declare it before the images that point to it, so that it is
// destroyed after them.
class FakeRegistry : public Kiln::MemoryImageRegistry
{
public:
    std::set<MemoryImage*> images;
    int textureDrops = 0;
    void AddMemoryImage(MemoryImage* i) override { images.insert(i); }
    void RemoveMemoryImage(MemoryImage* i) override { images.erase(i); }
    void RemoveImageTextures(MemoryImage*) override { ++textureDrops; }
};

TEST(MemoryImage, NewPixelsAreZeroWithAGuardWord)
{
    MemoryImage image(nullptr);
    image.Create(4, 4);
    // With no scan made yet, both flags take the cautious value and a scan is left due.
    EXPECT_TRUE(image.mHasTrans);
    EXPECT_TRUE(image.mHasAlpha);
    EXPECT_TRUE(image.mAlphaScanDue);
    uint32_t* bits = image.GetBits();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bits[i], 0u);
    // The guard word sits one past the last pixel, at index 4 * 4 = 16, so the buffer holds width
    // * height + 1 words.
    EXPECT_EQ(bits[16], MemoryImage::kGuardWord);
}

// Taking a decoded picture's words leaves the image as copying them does,
// over a fresh image and over one that held other pixels (packed, a palette).
TEST(MemoryImage, TakenPixelsMatchCopiedOnes)
{
    struct Case
    {
        const char* name;
        int width, height;
        std::vector<uint32_t> pixels;
    };
    std::vector<uint32_t> holes = Gradient(8, 8);
    // Alpha 0 on one pixel is meant to raise mHasTrans, while the 0x80 put into the next picture
    // is meant to raise mHasAlpha.
    holes[5] = 0x00000000;
    std::vector<uint32_t> soft = Gradient(8, 8);
    soft[9] = 0x80102030;
    const Case cases[] = {{"opaque", 16, 8, Gradient(16, 8)},
                          {"transparent holes", 8, 8, holes},
                          {"soft alpha", 8, 8, soft},
                          {"noise", 7, 5, Noise(7, 5, 3)}};
    for (const Case& c : cases) {
        for (const bool before : {false, true}) {
            MemoryImage copied(nullptr), taken(nullptr);
            if (before) {
                // Leave both images with old green pixels that have been packed and then turned
                // into a palette. Anything of that state which outlives the new pixels shows up as
                // a difference below.
                for (MemoryImage* image : {&copied, &taken}) {
                    const std::vector<uint32_t> old(4 * 4, 0xFF00FF00u);
                    image->SetBits(old.data(), 4, 4, true);
                    image->PurgeBits();
                    image->MakePalettized();
                }
            }
            copied.SetBits(c.pixels.data(), c.width, c.height, true);
            const size_t n = c.pixels.size();
            // One word more than the pixels, as room for the guard word. The memcpy fills just the
            // first n, and the last compare covers n + 1, so TakeBits has to leave the same final
            // word as SetBits does.
            platform::ZeroedArray<uint32_t> words = platform::make_zeroed_array<uint32_t>(n + 1);
            std::memcpy(words.get(), c.pixels.data(), n * 4);
            taken.TakeBits(std::move(words), c.width, c.height, true);
            SCOPED_TRACE(std::string(c.name) + (before ? ", over other pixels" : ""));
            EXPECT_EQ(taken.GetWidth(), copied.GetWidth());
            EXPECT_EQ(taken.GetHeight(), copied.GetHeight());
            EXPECT_EQ(taken.mHasTrans, copied.mHasTrans);
            EXPECT_EQ(taken.mHasAlpha, copied.mHasAlpha);
            EXPECT_EQ(taken.mAlphaScanDue, copied.mAlphaScanDue);
            EXPECT_EQ(taken.mChangeCount, copied.mChangeCount);
            EXPECT_EQ(taken.HasPackedBits(), copied.HasPackedBits());
            EXPECT_EQ(taken.IsPalettized(), copied.IsPalettized());
            EXPECT_EQ(std::vector<uint32_t>(taken.GetBits(), taken.GetBits() + n + 1),
                      std::vector<uint32_t>(copied.GetBits(), copied.GetBits() + n + 1));
        }
    }
}

// mHasTrans means that some pixel has alpha 0, mHasAlpha that some pixel lies strictly between 0
// and 255. The lone 0x7F pixel therefore sets the second flag and not the first.
TEST(MemoryImage, AlphaFlagsScanOrAreForced)
{
    struct Case
    {
        std::vector<uint32_t> pixels;
        bool trans, alpha;
    };
    const Case cases[] = {{{0xFF000000, 0x00000000, 0x80000000}, true, true},
                          {{0xFF000000, 0xFFFFFFFF}, false, false},
                          {{0x7F000000}, false, true}};
    for (const Case& c : cases) {
        MemoryImage image(nullptr);
        image.SetBits(c.pixels.data(), int(c.pixels.size()), 1, true);
        EXPECT_EQ(image.mHasTrans, c.trans);
        EXPECT_EQ(image.mHasAlpha, c.alpha);
    }
    MemoryImage forced(nullptr);
    // Flags set by hand must outlast a later SetBits that asks for a scan, even though its one
    // pixel is fully transparent. The triangle format follows the flags, not the pixels, and so
    // has no alpha bits.
    forced.SetAlphaFlags(false, false);
    const uint32_t clear = 0;
    forced.SetBits(&clear, 1, 1, true);
    EXPECT_FALSE(forced.mHasTrans);
    EXPECT_EQ(forced.GetTriangleFormat(), 0x888);
}

// A lock that keeps every alpha byte may skip the alpha scan; its flags,
// pixels and change count must be those of a plain writing lock.
TEST(MemoryImage, LocksKeepingAlphaEndAsWritingLocksDo)
{
    constexpr int w = 16, h = 8;
    const std::vector<uint32_t> opaque = Gradient(w, h);
    std::vector<uint32_t> mixed = opaque;
    // Pixel 5 is in row 0, outside the partial rectangle used below, and pixel 40 is at x 8, y 2,
    // inside it. A scan limited to the locked area would miss the transparent one.
    mixed[5] &= 0x00FFFFFF;
    mixed[40] = (mixed[40] & 0x00FFFFFF) | 0x80000000u;
    // The condition the image is in when it gets locked. It decides whether the flags can be
    // relied on without reading the pixels.
    enum State
    {
        Scanned,
        // Scanned from other pixels, then given these without a scan.
        ScanDue,
        // Flags assumed while the pixels were packed away, not read.
        Assumed,
        Palettised,
        Forced,
    };
    struct Case
    {
        const std::vector<uint32_t>* pixels;
        const std::vector<uint32_t>* other;
        State state;
        Kiln::Rect rect;
    };
    const Kiln::Rect all(0, 0, w, h), part(2, 1, 9, 5);
    const Case cases[] = {
        {&opaque, &mixed, Scanned, all},    {&mixed, &opaque, Scanned, part},
        {&opaque, &mixed, ScanDue, all},    {&mixed, &opaque, ScanDue, part},
        {&opaque, &mixed, Assumed, all},    {&mixed, &opaque, Assumed, part},
        {&opaque, &mixed, Palettised, all}, {&mixed, &opaque, Palettised, part},
        {&mixed, &opaque, Forced, all},
    };
    // Brings an image into the state the case asks for. An ASSERT that fails returns from this
    // lambda alone, so the loop below would still go on to lock the image.
    auto prepare = [&](MemoryImage& image, const Case& c) {
        if (c.state == Forced)
            image.SetAlphaFlags(false, false);
        if (c.state == ScanDue)
            image.SetBits(c.other->data(), w, h, true);
        // ScanDue and Assumed skip the scan here. In the first, the flags then still describe the
        // other pixels, which have the opposite alpha kinds.
        image.SetBits(c.pixels->data(), w, h, c.state != ScanDue && c.state != Assumed);
        if (c.state == Assumed) {
            image.PurgeBits();
            ASSERT_FALSE(image.HasBits());
            image.UpdateAlphaFlags();
        }
        if (c.state == Palettised) {
            ASSERT_TRUE(image.MakePalettized());
            ASSERT_FALSE(image.HasBits());
        }
    };
    // The lock ends when the lambda returns, so the comparisons afterwards see the flags and the
    // change count in their final state.
    auto recolour = [&](MemoryImage& image, const Kiln::Rect& rect, int mode) {
        Kiln::Image::Lock lock(&image, rect, mode);
        ASSERT_NE(lock.mBits, nullptr);
        for (int y = 0; y < rect.mHeight; ++y)
            for (int x = 0; x < rect.mWidth; ++x) {
                // mBits points at the rectangle's top left pixel, and mPitch counts bytes, hence
                // the division by 4 to step through words.
                uint32_t& p = lock.mBits[size_t(y) * size_t(lock.mPitch / 4) + size_t(x)];
                // The shift by 8 clears the top byte of the scrambled colour, so the old alpha
                // comes through unchanged. That is the promise a kKeepsAlpha lock makes, and
                // breaking it would make this test meaningless.
                p = (p & 0xFF000000u) | ((uint32_t(x * 37 + y * 101) * 2654435761u) >> 8);
            }
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        MemoryImage kept(nullptr), plain(nullptr);
        prepare(kept, c);
        prepare(plain, c);
        recolour(kept, c.rect, Kiln::Image::Lock::kKeepsAlpha);
        recolour(plain, c.rect, 0);
        EXPECT_EQ(kept.mHasTrans, plain.mHasTrans) << i;
        EXPECT_EQ(kept.mHasAlpha, plain.mHasAlpha) << i;
        EXPECT_EQ(kept.mAlphaScanDue, plain.mAlphaScanDue) << i;
        EXPECT_EQ(kept.mChangeCount, plain.mChangeCount) << i;
        EXPECT_EQ(std::memcmp(kept.GetBits(), plain.GetBits(), sizeof(uint32_t) * w * h), 0) << i;
        // Forced flags deliberately disagree with the mixed pixels, so a scan of those pixels has
        // nothing to say about them. In the other states it guards against both images being wrong
        // in the same way.
        if (c.state != Forced) {
            const Kiln::AlphaKinds kinds = Kiln::scan_alpha_by_pixel(kept.GetBits(), size_t(w) * h);
            EXPECT_EQ(kept.mHasTrans, kinds.transparent) << i;
            EXPECT_EQ(kept.mHasAlpha, kinds.partial) << i;
        }
    }
}

TEST(MemoryImage, PurgeAndRestoreAreByteIdentical)
{
    FakeRegistry registry;
    MemoryImage image(&registry);
    EXPECT_EQ(registry.images.count(&image), 1u);
    const std::vector<uint32_t> pixels = Gradient(64, 48);
    image.SetBits(pixels.data(), 64, 48, true);
    // The size with plain pixels and no packed copy, which is the base for the comparisons below.
    const int before = image.GetMemorySize();
    image.PurgeBits();
    EXPECT_FALSE(image.HasBits());
    ASSERT_TRUE(image.HasPackedBits());
    EXPECT_LT(image.GetPackedSize(), 64 * 48 * 4);
    EXPECT_LT(image.GetMemorySize(), before);

    uint32_t* restored = image.GetBits();
    EXPECT_EQ(std::memcmp(restored, pixels.data(), pixels.size() * 4), 0);
    EXPECT_EQ(restored[64 * 48], MemoryImage::kGuardWord);
    // Reading keeps the packed copy, so a second purge need not pack again. Until then the image
    // pays for both forms, which is why the size is the old one plus the packed one.
    EXPECT_TRUE(image.HasPackedBits());
    EXPECT_EQ(image.GetMemorySize(), before + image.GetPackedSize());
    // A change makes the packed copy stale. If it were kept, a later purge and restore would bring
    // back the old pixels.
    image.MarkBitsChanged();
    EXPECT_FALSE(image.HasPackedBits());
    EXPECT_EQ(image.GetMemorySize(), before);

    // A copy of a purged image restores the original for the copy and purges
    // it again.
    image.PurgeBits();
    MemoryImage copy(image);
    EXPECT_FALSE(image.HasBits());
    EXPECT_EQ(std::memcmp(copy.GetBits(), pixels.data(), pixels.size() * 4), 0);
    EXPECT_EQ(registry.images.size(), 2u);
}

// Random words do not shrink, so the purge must keep the plain pixels, hold no packed copy and
// drop the request instead of leaving it set.
TEST(MemoryImage, IncompressiblePixelsStay)
{
    MemoryImage image(nullptr);
    const std::vector<uint32_t> noise = Noise(32, 32, 7);
    image.SetBits(noise.data(), 32, 32, false);
    image.PurgeBits();
    EXPECT_TRUE(image.HasBits());
    EXPECT_FALSE(image.HasPackedBits());
    EXPECT_FALSE(image.mPurgeWanted);
    EXPECT_EQ(std::memcmp(image.GetBits(), noise.data(), noise.size() * 4), 0);
}

TEST(MemoryImage, TwoThreadsRestoreOnePurgedImage)
{
    const std::vector<uint32_t> pixels = Gradient(256, 256);
    // A fresh image in each round gives the race twenty chances to show, since an image that is
    // already restored would just hand out its pointer.
    for (int round = 0; round < 20; ++round) {
        MemoryImage image(nullptr);
        image.SetBits(pixels.data(), 256, 256, false);
        image.PurgeBits();
        ASSERT_FALSE(image.HasBits());
        uint32_t* seen[2] = {};
        std::thread a([&] { seen[0] = image.GetBits(); });
        std::thread b([&] { seen[1] = image.GetBits(); });
        a.join();
        b.join();
        // Equal pointers show that both threads got one shared buffer. Had each thread restored
        // its own, one of them could be left with a pointer to replaced memory.
        ASSERT_EQ(seen[0], seen[1]);
        EXPECT_EQ(std::memcmp(seen[0], pixels.data(), pixels.size() * 4), 0);
    }
}

// The two reads return different patterns, opaque running numbers for the whole picture and half
// alpha with coordinates for one pixel, so a result tells which of them the image used.
class FakeTexture : public Kiln::TextureData
{
public:
    int GetMemorySize() const override { return 1000; }
    bool ReadPixels(uint32_t* pixels, int width, int height) override
    {
        for (int i = 0; i < width * height; ++i)
            pixels[i] = 0xFF000000u | uint32_t(i);
        return true;
    }
    bool ReadPixel(int x, int y, uint32_t& argb) override
    {
        argb = 0x80000000u | uint32_t(y) << 8 | uint32_t(x);
        return true;
    }
};

TEST(MemoryImage, PixelsThatLiveInATextureOrAPaletteAreReadBack)
{
    FakeTexture texture;
    MemoryImage textured(nullptr);
    textured.Create(3, 2);
    textured.mTextureData = &texture;
    // ReadPixel gives 0x80000102 here: y = 1 lands in green, x = 2 in blue, and the alpha is 128.
    EXPECT_EQ(textured.GetPixel(2, 1), Kiln::Color(0, 1, 2, 128));
    const uint32_t* bits = textured.GetBits();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bits[i], 0xFF000000u | uint32_t(i));
    // Six pixels of four bytes make 24, and the 1000 is what the texture reports. The guard word
    // is not counted.
    EXPECT_EQ(textured.GetMemorySize(), int(sizeof(MemoryImage)) + 24 + 1000);
    textured.mTextureData = nullptr;

    MemoryImage palettised(nullptr);
    const uint32_t pixels[] = {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF};
    palettised.SetBits(pixels, 4, 1, true);
    ASSERT_TRUE(palettised.MakePalettized());
    EXPECT_FALSE(palettised.HasBits());
    EXPECT_EQ(std::memcmp(palettised.GetBits(), pixels, sizeof pixels), 0);
    EXPECT_EQ(palettised.GetPixel(3, 0), Kiln::Color(0, 0, 255, 255));

    // The alpha scan of a palette sees only the image's colours.
    MemoryImage opaque(nullptr);
    opaque.SetBits(pixels, 4, 1, false);
    ASSERT_TRUE(opaque.MakePalettized());
    // Asks for a scan while the image is held as a palette. The picture uses 3 colours, so a scan
    // that ran on into unused entries could report transparency that no pixel has.
    opaque.mAlphaScanDue = true;
    opaque.UpdateAlphaFlags();
    EXPECT_FALSE(opaque.mHasTrans);
    EXPECT_FALSE(opaque.mHasAlpha);
}

TEST(MemoryImage, PalettisingAt256And257Colours)
{
    for (int colours : {256, 257}) {
        // 300 pixels are enough for 257 colours to occur, and the factor 77 keeps them distinct
        // below the alpha byte. One colour too many must make the call fail and leave the plain
        // pixels in place.
        std::vector<uint32_t> pixels(300);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | uint32_t(i % colours) * 77u;
        MemoryImage image(nullptr);
        image.SetBits(pixels.data(), 30, 10, true);
        const int changes = image.mChangeCount;
        const bool made = image.MakePalettized();
        EXPECT_EQ(made, colours == 256);
        EXPECT_EQ(image.IsPalettized(), made);
        EXPECT_EQ(image.HasBits(), !made);
        EXPECT_EQ(image.mPalettizeWanted, made);
        // Palettising alters the storage and not the picture, so it must not count as a change.
        EXPECT_EQ(image.mChangeCount, changes);
        EXPECT_EQ(std::memcmp(image.GetBits(), pixels.data(), pixels.size() * 4), 0);
    }

    const uint32_t rgrb[] = {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF};
    uint8_t indices[4];
    uint32_t palette[256];
    ASSERT_TRUE(Kiln::BuildExactPalette(rgrb, 4, 1, indices, palette));
    // Indices are handed out in order of first appearance: red 0, green 1, red again 0, blue 2.
    EXPECT_EQ(std::vector<uint8_t>(indices, indices + 4), (std::vector<uint8_t>{0, 1, 0, 2}));
    EXPECT_EQ(std::vector<uint32_t>(palette, palette + 3),
              (std::vector<uint32_t>{rgrb[0], rgrb[1], rgrb[3]}));
}

TEST(MemoryImage, RunLengthsLocksAndDerivedFormats)
{
    MemoryImage image(nullptr);
    const uint32_t row[] = {0xFF000000, 0xFF123456, 0x00000000, 0x80FFFFFF};
    image.SetBits(row, 4, 1, true);
    const uint8_t* runs = image.GetRLAlpha();
    // A run byte tells how many pixels from there on are alike in alpha: two opaque ones count 2,
    // 1, then the transparent and the half transparent pixel stand alone.
    EXPECT_EQ(std::vector<uint8_t>(runs, runs + 4), (std::vector<uint8_t>{2, 1, 1, 1}));

    std::vector<uint32_t> opaque(300, 0xFF101010);
    image.SetBits(opaque.data(), 300, 1, true);
    runs = image.GetRLAlpha();
    // A byte holds at most 255. At index 44 there are 256 pixels left, which is capped, at 45
    // exactly 255, and from 46 on the count falls by one per pixel.
    EXPECT_EQ(runs[0], 255);
    EXPECT_EQ(runs[44], 255);
    EXPECT_EQ(runs[45], 255);
    EXPECT_EQ(runs[46], 254);
    EXPECT_EQ(runs[297], 3);
    EXPECT_EQ(runs[299], 1);

    const int changes = image.mChangeCount;
    {
        Kiln::Image::Lock read(&image, Kiln::Rect(0, 0, 2, 1), 1);
        ASSERT_NE(read.mBits, nullptr);
    }
    EXPECT_EQ(image.mChangeCount, changes);
    {
        Kiln::Image::Lock write(&image, Kiln::Rect(0, 0, 2, 1), 0);
        // The write is counted once, when the lock goes out of scope. Its alpha of 1 makes an
        // opaque image partly transparent, which the flag must then show.
        write.mBits[0] = 0x01020304;
    }
    EXPECT_EQ(image.mChangeCount, changes + 1);
    EXPECT_TRUE(image.mHasAlpha);
    // Columns 299 and 300 are asked for, but the last one is 299. The whole lock is refused
    // instead of being clipped.
    Kiln::Image::Lock outside(&image, Kiln::Rect(299, 0, 2, 1), 0);
    EXPECT_EQ(outside.mBits, nullptr);

    const uint32_t half = 0x80FF8040;
    image.SetBits(&half, 1, 1, true);
    Kiln::PixelFormatRecord f565;
    f565.mRedMask = 0xF800;
    f565.mGreenMask = 0x07E0;
    f565.mBlueMask = 0x001F;
    f565.mRedBits = 5;
    f565.mGreenBits = 6;
    f565.mBlueBits = 5;
    f565.mRedShift = 11;
    f565.mGreenShift = 5;
    f565.mBlueShift = 0;
    // Premultiplied by (0x80 + 1) / 256: red 128, green 64, blue 32.
    EXPECT_EQ(image.GetBitsInFormat(f565)[0], 0x80000000u | (128u >> 3) << 11 | (64u >> 2) << 5 | (32u >> 3));

    image.SetBits(row, 4, 1, false);
    // The source is the image's own buffer, so SetBits must not free or clear it before the copy
    // is done.
    image.SetBits(image.GetBits(), 4, 1, false);
    EXPECT_EQ(image.GetBits()[1], row[1]);
}

} // namespace
