#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/SoftwarePixels.h"
#include "kiln/graphics/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Kiln::Color;
using Kiln::MemoryImage;
using Kiln::Rect;

std::unique_ptr<MemoryImage> Filled(int w, int h, uint32_t word)
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    std::vector<uint32_t> p(size_t(w) * h, word);
    image->SetBits(p.data(), w, h, true);
    return image;
}

uint32_t At(MemoryImage& image, int x, int y)
{
    return image.GetBits()[size_t(y) * image.GetWidth() + x];
}

TEST(MemoryImageDraw, FillsComposeOverTheDestination)
{
    struct Case
    {
        uint32_t dest;
        Color color;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x00000000, Color(255, 0, 0, 128), 0x80FE0000},
        {0xFFFFFFFF, Color(255, 0, 0, 128), 0xFFFF7F7F},
        {0x00000000, Color(1, 2, 3, 0), 0x00000000},
        {0x12345678, Color(1, 2, 3, 255), 0xFF010203},
    };
    for (const Case& c : cases) {
        auto image = Filled(3, 3, c.dest);
        image->FillRect(Rect(1, 1, 1, 1), c.color, 0);
        EXPECT_EQ(At(*image, 1, 1), c.expected);
        EXPECT_EQ(At(*image, 0, 0), c.dest);
    }
    // A rectangle reaching outside the image is cut to it.
    auto image = Filled(3, 3, 0);
    image->FillRect(Rect(-5, -5, 100, 100), Color(9, 9, 9), 0);
    image->ClearRect(Rect(2, 2, 50, 50));
    EXPECT_EQ(At(*image, 0, 0), 0xFF090909u);
    EXPECT_EQ(At(*image, 2, 2), 0u);
    EXPECT_EQ(image->GetBits()[9], MemoryImage::kGuardWord);
}

TEST(MemoryImageDraw, LinesAxisAlignedBresenhamAdditiveAndAntiAliased)
{
    auto image = Filled(8, 4, 0);
    image->DrawLine(0, 0, 3, 0, Color::White(), 0);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(At(*image, x, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(*image, 4, 0), 0u);

    image = Filled(8, 4, 0);
    image->DrawLine(0, 0, 3, 1, Color::White(), 0);
    int drawn = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            if (At(*image, x, y)) {
                EXPECT_EQ(At(*image, x, y), 0xFFFEFEFEu);
                ++drawn;
            }
    EXPECT_EQ(drawn, 4);
    EXPECT_EQ(At(*image, 0, 0), 0xFFFEFEFEu);
    EXPECT_EQ(At(*image, 3, 1), 0xFFFEFEFEu);

    image = Filled(8, 4, 0x00C80000);
    image->DrawLine(0, 0, 3, 1, Color(100, 0, 0, 255), 1);
    EXPECT_EQ(At(*image, 0, 0), 0xFFFF0000u);

    image = Filled(8, 4, 0);
    image->DrawLineAA(0, 0, 5, 2, Color::White(), 1);
    EXPECT_EQ(At(*image, 0, 0), 0u);
    image->DrawLineAA(0, 0, 5, 0, Color::White(), 1);
    EXPECT_EQ(At(*image, 5, 0), 0xFFFFFFFFu);
    image->DrawLineAA(0, 1, 6, 3, Color(0, 0, 255, 255), 0);
    EXPECT_EQ(At(*image, 0, 1), 0xFF0000FEu);
    EXPECT_NE(At(*image, 6, 3), 0u);
    // Endpoints far outside the image draw nothing outside it.
    image->DrawLine(-1e9, -5, 1e9, 7, Color::White(), 0);
    image->DrawLineAA(-1e6, -5, 1e6, 700, Color::White(), 0);
    EXPECT_EQ(image->GetBits()[32], MemoryImage::kGuardWord);
}

TEST(MemoryImageDraw, BlitRulesAndMirror)
{
    // Source: one row of opaque red, transparent, half green, opaque blue.
    MemoryImage source(nullptr);
    const uint32_t row[] = {0xFFFF0000, 0x00FFFFFF, 0x8000FF00, 0xFF0000FF};
    source.SetBits(row, 4, 1, true);

    struct Case
    {
        const char* name;
        uint32_t dest;
        Color color;
        int mode;
        bool mirror;
        uint32_t expected[4];
    };
    const Case cases[] = {
        {"run lengths onto opaque",
         0xFF000000,
         Color::White(),
         0,
         false,
         {0xFFFF0000, 0xFF000000, 0xFF007F00, 0xFF0000FF}},
        {"white onto transparent",
         0x00000000,
         Color::White(),
         0,
         false,
         {0xFFFE0000, 0x00000000, 0x8000FE00, 0xFF0000FE}},
        {"mirrored", 0xFF000000, Color::White(), 0, true, {0xFF0000FF, 0xFF007F00, 0xFF000000, 0xFFFF0000}},
        {"additive", 0xFF010101, Color::White(), 1, false, {0xFFFF0101, 0xFF010101, 0xFF018001, 0xFF0101FF}},
        {"unknown mode",
         0xFF000000,
         Color::White(),
         2,
         false,
         {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        {"grey tint",
         0xFF000000,
         Color(128, 128, 128, 255),
         0,
         false,
         {0xFF7E0000, 0xFF000000, 0xFF003F00, 0xFF00007E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dest = Filled(4, 1, c.dest);
        if (c.mirror)
            dest->BltMirror(&source, 0, 0, Rect(0, 0, 4, 1), c.color, c.mode);
        else
            dest->Blt(&source, 0, 0, Rect(0, 0, 4, 1), c.color, c.mode);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(*dest, x, 0), c.expected[x]) << x;
    }

    // A clipped blit shows the source's lower-right block; a palettised
    // source draws the same.
    MemoryImage big(nullptr);
    std::vector<uint32_t> pixels(100);
    for (int i = 0; i < 100; ++i)
        pixels[size_t(i)] = 0xFF000000u | uint32_t(i % 3);
    big.SetBits(pixels.data(), 10, 10, true);
    auto dest = Filled(10, 10, 0xFF777777);
    dest->Blt(&big, -5, -5, Rect(0, 0, 10, 10), Color::White(), 0);
    EXPECT_EQ(At(*dest, 0, 0), pixels[55]);
    EXPECT_EQ(At(*dest, 4, 4), pixels[99]);
    EXPECT_EQ(At(*dest, 5, 5), 0xFF777777u);
    ASSERT_TRUE(big.MakePalettized());
    auto viaPalette = Filled(10, 10, 0xFF777777);
    viaPalette->Blt(&big, -5, -5, Rect(0, 0, 10, 10), Color(10, 20, 30, 200), 0);
    auto viaWords = Filled(10, 10, 0xFF777777);
    MemoryImage plain(nullptr);
    plain.SetBits(pixels.data(), 10, 10, true);
    viaWords->Blt(&plain, -5, -5, Rect(0, 0, 10, 10), Color(10, 20, 30, 200), 0);
    EXPECT_EQ(std::vector<uint32_t>(viaPalette->GetBits(), viaPalette->GetBits() + 100),
              std::vector<uint32_t>(viaWords->GetBits(), viaWords->GetBits() + 100));
}

// Runs of part-transparent source pixels over an opaque destination are
// mixed four (SSE2) or eight (AVX2) at a time: over random words, alphas (0 and 255 included) and
// lengths every pixel equals the one-pixel rule; a whole blit equals the
// mirrored blit of the mirrored source, which mixes one pixel at a time.
TEST(MemoryImageDraw, WideOpaqueRunsMatchThePixelRule)
{
    std::mt19937 random(23);
    bool& avx2 = Kiln::soft::UseAvx2Blits();
    const bool hasAvx2 = avx2;
    for (int round = 0; round < 800; ++round) {
        // The first half through the SSE2 loop, the second through AVX2's where the processor has it.
        avx2 = hasAvx2 && round >= 400;
        const int n = int(random() % 40);
        std::vector<uint32_t> d(size_t(n) + 1), s(size_t(n) + 1);
        for (size_t i = 0; i < d.size(); ++i) {
            d[i] = uint32_t(random());
            const uint32_t a = random() % 4 == 0 ? (random() % 2 ? 0u : 255u) : uint32_t(random() % 256);
            s[i] = (a << 24) | (uint32_t(random()) & 0xFFFFFF);
        }
        std::vector<uint32_t> want = d;
        for (int i = 0; i < n; ++i)
            want[size_t(i)] =
                0xFF000000 | Kiln::soft::MixPacked(d[size_t(i)], s[size_t(i)], s[size_t(i)] >> 24);
        Kiln::soft::MixRunOverOpaque(d.data(), s.data(), n);
        avx2 = hasAvx2;
        ASSERT_EQ(d, want) << "round " << round;
    }

    constexpr int kSize = 37;
    std::vector<uint32_t> sprite(kSize * kSize), mirrored(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t pick = random() % 8, a = pick == 0   ? 0
                                                    : pick == 1 ? 255
                                                                : uint32_t(random() % 256);
            sprite[size_t(y * kSize + x)] = (a << 24) | (uint32_t(random()) & 0xFFFFFF);
        }
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            mirrored[size_t(y * kSize + x)] = sprite[size_t(y * kSize + kSize - 1 - x)];
    MemoryImage plain(nullptr), flipped(nullptr);
    plain.SetBits(sprite.data(), kSize, kSize, true);
    flipped.SetBits(mirrored.data(), kSize, kSize, true);
    std::vector<uint32_t> background(50 * 50);
    for (uint32_t& p : background)
        p = 0xFF000000 | uint32_t(random());
    MemoryImage wide(nullptr), narrow(nullptr);
    wide.SetBits(background.data(), 50, 50, true);
    narrow.SetBits(background.data(), 50, 50, true);
    wide.Blt(&plain, 5, -3, Rect(0, 0, kSize, kSize), Color::White(), 0);
    narrow.BltMirror(&flipped, 5, -3, Rect(0, 0, kSize, kSize), Color::White(), 0);
    EXPECT_EQ(std::vector<uint32_t>(wide.GetBits(), wide.GetBits() + 2500),
              std::vector<uint32_t>(narrow.GetBits(), narrow.GetBits() + 2500));
}

// Fades over opaque pixels (a part-transparent fill, a picture drawn with a
// grey tint) take quick loops that stop at groups holding a pixel that is
// not opaque: over destinations with runs of opaque pixels broken by others,
// and sources direct or through a palette, opaque or not, every pixel equals
// the general composition's, with AVX2 and without.
TEST(MemoryImageDraw, FadesOverOpaqueRunsMatchTheGeneralComposition)
{
    std::mt19937 random(41);
    bool& quick = Kiln::soft::UseOpaqueRuns();
    bool& avx2 = Kiln::soft::UseAvx2Blits();
    const bool hasAvx2 = avx2;
    constexpr int kWidth = 61, kHeight = 9;
    const auto random_picture = [&](bool mostlyOpaque) {
        std::vector<uint32_t> p(size_t(kWidth) * kHeight);
        for (uint32_t& word : p) {
            const uint32_t pick = random() % 16;
            const uint32_t a = mostlyOpaque && pick != 0 ? 255u : pick < 4 ? 0u : uint32_t(random() % 256);
            word = (a << 24) | (uint32_t(random()) & 0xFFFFFF);
        }
        return p;
    };
    for (int round = 0; round < 120; ++round) {
        avx2 = hasAvx2 && round % 2 == 1;
        const std::vector<uint32_t> background = random_picture(round % 3 != 0);
        std::vector<uint32_t> sprite = random_picture(round % 4 != 0);
        // A few colours, so that the picture can take a palette.
        if (round % 3 == 2)
            for (uint32_t& word : sprite)
                word = sprite[word % 5];
        const uint32_t alpha = round % 10 == 0 ? 0u : round % 10 == 1 ? 254u : uint32_t(random() % 256);
        const uint32_t grey = round % 5 == 0 ? 255u : uint32_t(random() % 256);
        const Rect fill(int(random() % 8) - 4, int(random() % 4) - 2, int(random() % 70), int(random() % 12));
        const int x = int(random() % 10) - 5, y = int(random() % 6) - 3;
        MemoryImage source(nullptr);
        source.SetBits(sprite.data(), kWidth, kHeight, true);
        if (round % 3 == 2)
            ASSERT_TRUE(source.MakePalettized());
        const auto draw = [&](bool useQuick) {
            quick = useQuick;
            MemoryImage dest(nullptr);
            dest.SetBits(background.data(), kWidth, kHeight, true);
            dest.FillRect(fill, Color(int(random() % 256), int(random() % 256), int(random() % 256), int(alpha)), 0);
            dest.Blt(&source, x, y, Rect(0, 0, kWidth, kHeight),
                     Color(int(grey), int(grey), int(grey), int(alpha)), 0);
            quick = true;
            return std::vector<uint32_t>(dest.GetBits(), dest.GetBits() + size_t(kWidth) * kHeight);
        };
        const std::mt19937 colours = random;
        const std::vector<uint32_t> general = draw(false);
        random = colours;
        const std::vector<uint32_t> quickly = draw(true);
        avx2 = hasAvx2;
        ASSERT_EQ(quickly, general) << "round " << round;
    }
}

TEST(MemoryImageDraw, CoverageFillsWeighByTheMask)
{
    auto image = Filled(4, 2, 0xFF000000);
    const int spans[] = {1, 0, 4};
    const uint8_t mask[] = {0, 0, 0, 0, 255, 127, 0, 255};
    image->FillScanLinesWithCoverage(spans, 1, Color(255, 255, 255, 255), 0, mask, 0, 0, 4, 2);
    // The colour weight w of 255 scales by 255 / 256, as every composing
    // fill does.
    EXPECT_EQ(At(*image, 0, 1), 0xFFFEFEFEu);
    EXPECT_EQ(At(*image, 1, 1), 0xFF7E7E7Eu);
    EXPECT_EQ(At(*image, 2, 1), 0xFF000000u);
    EXPECT_EQ(At(*image, 0, 0), 0xFF000000u);
}

TEST(MemoryImageDraw, DrawingStateObjectDrawsIntoMemoryImages)
{
    auto dest = Filled(8, 8, 0xFF000000);
    MemoryImage sprite(nullptr);
    std::vector<uint32_t> pixels(4, 0xFF00FF00);
    sprite.SetBits(pixels.data(), 2, 2, true);
    Kiln::Graphics g(dest.get());
    g.Translate(5, 5);
    g.SetClipRect(0, 0, 2, 2); // (5, 5, 2, 2)
    g.SetColor(Color(255, 0, 0));
    g.FillRect(-5, -5, 100, 100);
    g.DrawImage(&sprite, 1, 1);
    EXPECT_EQ(At(*dest, 6, 6), 0xFF00FF00u);
    EXPECT_EQ(At(*dest, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(At(*dest, 7, 7), 0xFF000000u);
    EXPECT_EQ(At(*dest, 4, 4), 0xFF000000u);
}

TEST(MemoryImageDraw, FilteredDrawsAtWholePixelsCopyEveryPixel)
{
    MemoryImage source(nullptr);
    std::vector<uint32_t> pixels(16);
    for (int i = 0; i < 16; ++i)
        pixels[size_t(i)] = 0xFF000000u | uint32_t(i * 16) << 16 | 0xFFu;
    source.SetBits(pixels.data(), 4, 4, true);
    auto dest = Filled(8, 8, 0xFF000000);
    dest->BltF(&source, 2, 3, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White(), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(*dest, 2 + x, 3 + y), pixels[size_t(y * 4 + x)]) << x << "," << y;
    EXPECT_EQ(At(*dest, 6, 3), 0xFF000000u);
    EXPECT_EQ(At(*dest, 2, 7), 0xFF000000u);

    // Half a turn about the centre draws the picture upside down.
    auto turned = Filled(4, 4, 0xFF000000);
    turned->BltRotated(&source, 0, 0, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color::White(), 0, 3.14159265358979,
                       1.5f, 1.5f);
    EXPECT_EQ(At(*turned, 0, 0) & 0xFFFF00FF, pixels[15] & 0xFFFF00FF);
}

// An unrotated draw at a whole-pixel position reads one source pixel per
// destination pixel; turning about a half-pixel centre by no angle samples
// the same places through the general filtered path, which must agree to
// the byte for every tint, mode, clip and position.
TEST(MemoryImageDraw, WholePixelDrawsMatchTheFilteredPath)
{
    std::mt19937 random(7);
    std::vector<uint32_t> pixels(7 * 5);
    // Either side of the alpha where a plain draw starts to copy the colour.
    const uint32_t alphas[] = {0x00, 0xFF, 0x80, 0x01, 0xFE, 0xFC, 0xFB};
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = alphas[i % 7] << 24 | (random() & 0xFFFFFFu);
    MemoryImage source(nullptr);
    source.SetBits(pixels.data(), 7, 5, true);
    std::vector<uint32_t> under(12 * 10);
    for (uint32_t& word : under)
        word = random();
    struct Case
    {
        float x, y;
        Rect src, clip;
        Color tint;
        int mode;
    };
    const Case cases[] = {
        {2, 3, Rect(0, 0, 7, 5), Rect(0, 0, 12, 10), Color::White(), 0},
        {2, 3, Rect(0, 0, 7, 5), Rect(0, 0, 12, 10), Color(200, 100, 50, 128), 0},
        {-3, -2, Rect(1, 1, 6, 4), Rect(0, 0, 12, 10), Color::White(), 0},
        {9, 8, Rect(0, 0, 7, 5), Rect(0, 0, 12, 10), Color(255, 255, 255, 77), 0},
        {1, 1, Rect(0, 0, 7, 5), Rect(3, 2, 5, 4), Color::White(), 0},
        {4, 0, Rect(2, 0, 3, 5), Rect(0, 0, 12, 10), Color::White(), 1},
        {0, 5, Rect(0, 0, 7, 5), Rect(0, 0, 12, 10), Color(90, 180, 30, 200), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " mode " << c.mode);
        MemoryImage fast(nullptr), general(nullptr);
        fast.SetBits(under.data(), 12, 10, true);
        general.SetBits(under.data(), 12, 10, true);
        fast.BltF(&source, c.x, c.y, c.src, c.clip, c.tint, c.mode);
        general.BltRotated(&source, c.x, c.y, c.src, c.clip, c.tint, c.mode, 0.0, 0.5f, 0.5f);
        EXPECT_EQ(std::vector<uint32_t>(fast.GetBits(), fast.GetBits() + under.size()),
                  std::vector<uint32_t>(general.GetBits(), general.GetBits() + under.size()));
        EXPECT_NE(std::vector<uint32_t>(fast.GetBits(), fast.GetBits() + under.size()), under);
    }
}

// A piece's pixels repeat along a row and from row to row over ground that
// repeats too, so a whole-pixel draw takes blends it has already done from
// what it remembers. Each pixel must still come out as blended alone: the
// source words and the ground change by one byte in places, and the ground
// changes under a run of one source word.
TEST(MemoryImageDraw, RepeatedPixelsBlendAsEachAlone)
{
    const uint32_t words[] = {0xFF4080C0, 0x80FFFFFF, 0x00000000, 0x01FFFFFF, 0xFCFFFFFF,
                              0xFB102030, 0x80FFFFFE, 0x7FFFFFFF, 0xFC8040FF, 0xFEFFFFFF};
    constexpr int w = 24, h = 6;
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * w + x] = words[size_t((x / 3 + (y / 2) * (x % 2)) % 10)];
    MemoryImage source(nullptr);
    source.SetBits(pixels.data(), w, h, true);
    // Runs of four under runs of three, with grounds one byte apart.
    const uint32_t grounds[] = {0x00000000, 0xFF000000, 0x80204060, 0x80204061, 0x40FFFFFF, 0xFF204060};
    constexpr int uw = 30, uh = 10;
    std::vector<uint32_t> under(size_t(uw) * uh);
    for (int y = 0; y < uh; ++y)
        for (int x = 0; x < uw; ++x)
            under[size_t(y) * uw + x] = grounds[size_t((x / 4 + y / 3) % 6)];
    struct Case
    {
        Color tint;
        int mode;
    };
    const Case cases[] = {
        {Color::White(), 0},
        {Color::White(), 1},
        {Color(200, 100, 50, 255), 0},
        {Color(0, 255, 17, 128), 0},
        {Color(255, 255, 255, 254), 0},
        {Color(255, 1, 254, 3), 0},
        {Color(300, 20, -5, 255), 0},
        {Color(90, 180, 30, 200), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tint.mRed << "," << c.tint.mGreen << "," << c.tint.mBlue << ","
                                        << c.tint.mAlpha << " mode " << c.mode);
        MemoryImage fast(nullptr), general(nullptr);
        fast.SetBits(under.data(), uw, uh, true);
        general.SetBits(under.data(), uw, uh, true);
        // Twice over the same place: the second draw blends over the first.
        for (int round = 0; round < 2; ++round) {
            fast.BltF(&source, 3, 2, Rect(0, 0, w, h), Rect(0, 0, uw, uh), c.tint, c.mode);
            general.BltRotated(&source, 3, 2, Rect(0, 0, w, h), Rect(0, 0, uw, uh), c.tint, c.mode, 0.0, 0.5f,
                               0.5f);
        }
        EXPECT_EQ(std::vector<uint32_t>(fast.GetBits(), fast.GetBits() + under.size()),
                  std::vector<uint32_t>(general.GetBits(), general.GetBits() + under.size()));
    }
}

// The blends' division by a weight: every numerator they can make (below
// 2^18) and the top of the stated range, against the plain division.
TEST(MemoryImageDraw, DivisionByAWeightIsExact)
{
    for (uint32_t d = 1; d <= 256; ++d) {
        uint32_t wrong = 0;
        for (uint32_t n = 0; n < (1u << 18); ++n)
            wrong += Kiln::soft::DivideByWeight(n, d) != n / d;
        for (uint32_t n = (1u << 24) - 4096; n < (1u << 24); ++n)
            wrong += Kiln::soft::DivideByWeight(n, d) != n / d;
        ASSERT_EQ(wrong, 0u) << "weight " << d;
    }
}

TEST(MemoryImageDraw, StretchesNearestAndFiltered)
{
    MemoryImage source(nullptr);
    const uint32_t quad[] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    source.SetBits(quad, 2, 2, true);

    auto same = Filled(2, 2, 0);
    same->StretchBlt(&source, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Color::White(), 3, false);
    EXPECT_EQ(std::vector<uint32_t>(same->GetBits(), same->GetBits() + 4),
              std::vector<uint32_t>(quad, quad + 4));

    auto fast = Filled(4, 4, 0);
    fast->StretchBlt(&source, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White(), 0, true);
    // Composed with w = 255 out of 256: each channel one lower.
    EXPECT_EQ(At(*fast, 1, 1), 0xFF0F1F2Fu);
    EXPECT_EQ(At(*fast, 3, 3), 0xFF9FAFBFu);

    // Enlarging reads only the window it was given: a one-column window of
    // a wider image never shows its neighbour column.
    MemoryImage wide(nullptr);
    const uint32_t stripes[] = {0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000};
    wide.SetBits(stripes, 2, 2, true);
    auto grown = Filled(6, 6, 0);
    grown->StretchBlt(&wide, Rect(0, 0, 6, 6), Rect(0, 0, 1, 2), Rect(0, 0, 6, 6), Color::White(), 3, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(*grown, x, y) & 0x00FF0000u, 0u) << x << "," << y;
    EXPECT_EQ(At(*grown, 5, 5) >> 24, 0xFFu);
}

// Per channel, within one step of rounding (the plain blit rounds a grey
// tint its own way).
void ExpectClose(uint32_t got, uint32_t want, const std::string& where)
{
    for (int shift = 0; shift <= 24; shift += 8)
        EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 1)
            << where << std::hex << " got " << got << " want " << want;
}

TEST(MemoryImageDraw, StretchTintsAsThePlainBlitDoes)
{
    MemoryImage source(nullptr);
    const uint32_t quad[] = {0xFF102030, 0x80405060, 0x00708090, 0xFFF0B0C0};
    source.SetBits(quad, 2, 2, true);
    const Color colours[] = {Color(255, 255, 255, 128), Color(1, 1, 1),          Color(255, 0, 0, 255),
                             Color(200, 100, 50, 77),   Color(255, 255, 255, 0), Color(128, 128, 128, 200)};
    for (const Color& k : colours) {
        for (uint32_t under : {0xFF204060u, 0x40102030u}) {
            const std::string where =
                "colour " + std::to_string(k.ToInt()) + " over " + std::to_string(under);
            auto blitted = Filled(2, 2, under);
            blitted->Blt(&source, 0, 0, Rect(0, 0, 2, 2), k, 0);
            // Nearest samples, the same size and twice the size: each sample
            // is tinted and composed as the blit composes it.
            auto same = Filled(2, 2, under);
            same->StretchBlt(&source, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), k, 0, true);
            auto twice = Filled(4, 4, under);
            twice->StretchBlt(&source, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), k, 0, true);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    ExpectClose(At(*twice, x, y), At(*blitted, x / 2, y / 2), where);
                    if (x < 2 && y < 2)
                        ExpectClose(At(*same, x, y), At(*blitted, x, y), where);
                }
        }
    }

    // The filtered stretch tints too: copied in mode 3 with the colour's
    // alpha and channels, composed in mode 0 at the colour's alpha.
    MemoryImage opaque(nullptr);
    const uint32_t solid[] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    opaque.SetBits(solid, 2, 2, true);
    auto copied = Filled(2, 2, 0);
    copied->StretchBlt(&opaque, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Color(255, 0, 255, 128),
                       3, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copied->GetBits()[i], (solid[i] & 0x00FF00FF) | 0x80000000u) << i;
    auto faded = Filled(2, 2, 0xFF000000);
    faded->StretchBlt(&opaque, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2),
                      Color(255, 255, 255, 128), 0, false);
    for (int i = 0; i < 4; ++i)
        for (int shift = 0; shift <= 16; shift += 8)
            EXPECT_NEAR(int((faded->GetBits()[i] >> shift) & 0xFF), int((solid[i] >> shift) & 0xFF) / 2, 1)
                << i << " channel " << shift;
}

} // namespace

namespace {

TEST(MemoryImageDraw, ShrinkingAveragesAndAdditiveRotation)
{
    // Four columns of alternating black and white shrink to two of grey.
    MemoryImage stripes(nullptr);
    std::vector<uint32_t> pixels(16);
    for (int i = 0; i < 16; ++i)
        pixels[size_t(i)] = (i % 2) ? 0xFFFFFFFF : 0xFF000000;
    stripes.SetBits(pixels.data(), 4, 4, true);
    auto small = Filled(2, 2, 0);
    small->StretchBlt(&stripes, Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Color::White(), 3,
                      false);
    for (int i = 0; i < 4; ++i) {
        const uint32_t p = small->GetBits()[i];
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_NEAR(double((p >> 8) & 0xFF), 127.5, 1.5);
    }

    // Additive mode adds the filtered colour and keeps the destination alpha.
    MemoryImage red(nullptr);
    std::vector<uint32_t> reds(4, 0xFF400000);
    red.SetBits(reds.data(), 2, 2, true);
    auto dest = Filled(4, 4, 0x80100000);
    dest->BltF(&red, 1, 1, Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White(), 1);
    EXPECT_EQ(At(*dest, 1, 1) >> 24, 0x80u);
    EXPECT_GT((At(*dest, 1, 1) >> 16) & 0xFF, 0x10u);
    EXPECT_EQ(At(*dest, 0, 0), 0x80100000u);
}

TEST(MemoryImageDraw, TrianglesFromAViewSampleItsParentRectangle)
{
    Kiln::InitTriangleRasterizers();
    auto atlas = boost::shared_ptr<MemoryImage>(new MemoryImage(nullptr));
    std::vector<uint32_t> pixels(16, 0xFF0000FF);
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            pixels[size_t(y * 4 + x)] = 0xFF00FF00;
    atlas->SetBits(pixels.data(), 4, 4, true);
    Kiln::Image view;
    view.SetParentRect(atlas, Rect(2, 2, 2, 2));
    auto dest = Filled(8, 8, 0xFF000000);
    const Kiln::TriVertex tris[2][3] = {{{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}},
                                        {{8, 0, 1, 0, 0}, {8, 8, 1, 1, 0}, {0, 8, 0, 1, 0}}};
    dest->BltTrianglesTex(&view, tris, 2, Rect(0, 0, 8, 8), Color::White(), 0, 0, 0, false);
    int green = 0;
    for (int i = 0; i < 64; ++i)
        green += dest->GetBits()[i] == 0xFF00FF00u;
    EXPECT_EQ(green, 49); // the fill rule leaves the last row and column
}

} // namespace

namespace {

// Requests far outside the images, of odd sizes and with odd transforms
// never write outside the destination's pixels.
TEST(MemoryImageDraw, HostileRequestsStayInsideThePixels)
{
    Kiln::InitTriangleRasterizers();
    std::mt19937 gen(21);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    auto anyF = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); };
    MemoryImage source(nullptr);
    std::vector<uint32_t> pixels(12 * 9);
    for (uint32_t& p : pixels)
        p = uint32_t(gen());
    source.SetBits(pixels.data(), 12, 9, true);
    auto dest = Filled(17, 13, 0x40302010);
    for (int i = 0; i < 3000; ++i) {
        const Rect r(any(-40, 40), any(-40, 40), any(-5, 60), any(-5, 60));
        const Rect s(any(-3, 12), any(-3, 9), any(-2, 14), any(-2, 11));
        const Rect clip(any(-20, 20), any(-20, 20), any(0, 60), any(0, 60));
        const Color k(any(0, 255), any(0, 255), any(0, 255), any(0, 255));
        const int mode = any(0, 3);
        switch (i % 8) {
        case 0:
            dest->FillRect(r, k, mode);
            break;
        case 1:
            dest->Blt(&source, r.mX, r.mY, s, k, mode);
            break;
        case 2:
            dest->BltMirror(&source, r.mX, r.mY, s, k, mode);
            break;
        case 3:
            dest->BltRotated(&source, anyF(-30, 30), anyF(-30, 30), s, clip, k, mode, anyF(-7, 7),
                             anyF(-9, 9), anyF(-9, 9));
            break;
        case 4:
            dest->StretchBlt(&source, r, s, clip, k, mode, any(0, 1) == 1);
            break;
        case 5:
            dest->DrawLine(anyF(-1e4f, 1e4f), anyF(-1e4f, 1e4f), anyF(-50, 50), anyF(-50, 50), k, mode);
            break;
        case 6:
            dest->DrawLineAA(anyF(-1e4f, 1e4f), anyF(-1e4f, 1e4f), anyF(-50, 50), anyF(-50, 50), k, 0);
            break;
        default: {
            Kiln::Matrix3 m;
            for (float& v : m.m)
                v = anyF(-40, 40);
            dest->BltMatrix(&source, anyF(-20, 40), anyF(-20, 40), m, clip, k, 0, s, any(0, 1) == 1);
        }
        }
        ASSERT_EQ(dest->GetBits()[17 * 13], MemoryImage::kGuardWord) << "request " << i;
    }
}

} // namespace

// Filtered stretches that enlarge both ways take a shortcut; it must give
// the general filter's bits over clear, drawn and partly clear destinations
// (clear runs are written four pixels at once), tinted or not, replaced or
// blended, clipped or whole, from whole pictures and parts, at widths with
// and without a remainder of four, and again at a size drawn just before.
TEST(MemoryImageDraw, EnlargingStretchShortcutMatchesTheGeneralFilter)
{
    enum Under
    {
        clear,
        drawn,
        patches // drawn, with clear runs of one to seven pixels
    };
    struct Case
    {
        int sw, sh;     // source picture
        Rect src;       // part drawn
        Rect dest;      // where
        Rect clip;
        Color tint;
        int mode;
        Under under;
    };
    const Case cases[] = {
        {64, 8, Rect(0, 0, 64, 8), Rect(0, 0, 300, 38), Rect(0, 0, 300, 8), Color::White(), 0, clear},
        {64, 8, Rect(0, 0, 64, 8), Rect(0, 0, 300, 38), Rect(0, 0, 300, 8), Color::White(), 0, drawn},
        {64, 8, Rect(0, 0, 64, 8), Rect(0, 0, 300, 38), Rect(0, 0, 300, 8), Color::White(), 0, patches},
        {7, 5, Rect(0, 0, 7, 5), Rect(3, 2, 40, 23), Rect(0, 0, 64, 64), Color(200, 100, 50, 180), 0, drawn},
        {7, 5, Rect(0, 0, 7, 5), Rect(3, 2, 41, 23), Rect(0, 0, 64, 64), Color(200, 100, 50, 180), 0,
         patches},
        {7, 5, Rect(1, 1, 5, 3), Rect(-4, -3, 41, 29), Rect(2, 1, 30, 20), Color::White(), 3, drawn},
        {7, 5, Rect(1, 1, 5, 3), Rect(-4, -3, 41, 29), Rect(2, 1, 30, 20), Color::White(), 3, clear},
        {16, 16, Rect(2, 3, 9, 7), Rect(5, 6, 33, 31), Rect(10, 12, 20, 15), Color::White(), 0, drawn},
        {16, 16, Rect(2, 3, 9, 7), Rect(5, 6, 33, 31), Rect(10, 12, 21, 15), Color::White(), 0, patches},
        {16, 16, Rect(2, 3, 9, 7), Rect(5, 6, 33, 31), Rect(11, 12, 22, 15), Color::White(), 1, patches},
        {3, 2, Rect(0, 0, 3, 2), Rect(0, 0, 1000, 9), Rect(0, 0, 64, 64), Color(255, 255, 255, 90), 0, clear},
        {3, 2, Rect(0, 0, 3, 2), Rect(0, 0, 1000, 9), Rect(0, 0, 63, 64), Color::White(), 0, patches},
        {5, 9, Rect(0, 0, 5, 9), Rect(1, 0, 11, 61), Rect(0, 0, 64, 64), Color::White(), 3, clear},
        {5, 9, Rect(0, 0, 5, 9), Rect(1, 0, 13, 61), Rect(0, 0, 64, 64), Color::White(), 0, clear},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(size_t(c.sw) * c.sh);
        for (uint32_t& p : pixels)
            p = random();
        // Some wholly clear and wholly opaque pixels too.
        pixels[0] = 0;
        pixels.back() |= 0xFF000000u;
        if (c.sw * c.sh > 8)
            pixels[size_t(c.sw) * c.sh / 2] = 0x00FFFFFFu;
        MemoryImage source(nullptr);
        source.SetBits(pixels.data(), c.sw, c.sh, true);
        std::vector<uint32_t> under(64 * 64);
        for (size_t i = 0; i < under.size();) {
            if (c.under == patches && random() % 3 == 0) {
                const size_t run = std::min<size_t>(1 + random() % 7, under.size() - i);
                std::fill(under.begin() + std::ptrdiff_t(i), under.begin() + std::ptrdiff_t(i + run), 0u);
                i += run;
                continue;
            }
            under[i++] = c.under == clear ? 0u : uint32_t(random()) | 1u;
        }
        auto draw = [&](bool shortcut) {
            Kiln::AllowStretchUpShortcut(shortcut);
            auto target = std::make_unique<MemoryImage>(nullptr);
            target->SetBits(under.data(), 64, 64, true);
            target->StretchBlt(&source, c.dest, c.src, c.clip, c.tint, c.mode, false);
            Kiln::AllowStretchUpShortcut(true);
            return std::vector<uint32_t>(target->GetBits(), target->GetBits() + 64 * 64);
        };
        const std::vector<uint32_t> general = draw(false), quick = draw(true);
        const std::ptrdiff_t index = &c - cases;
        EXPECT_NE(general, under) << "case " << index;
        EXPECT_EQ(general, quick) << "case " << index;
    }
}
