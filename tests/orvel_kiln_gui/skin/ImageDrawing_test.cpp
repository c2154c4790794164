/*
 * Checks the image drawing helpers by the blit calls they send to a destination, and the colour
 * shifting helpers by the pixels they produce. The drawing tests put a graphics object on a
 * recording image, call a helper and inspect the newest record: which kind of blit was chosen,
 * with which rectangles, colour and mode. A helper that has nothing to draw must leave no record,
 * so several checks only compare the number of calls. The colour tests need no graphics object and
 * read the pixels of the returned image.
 */
#include "orvel_kiln_gui/skin/ImageDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriVertex.h"

namespace orvel::kiln {
namespace {

// A destination that records what reaches it, then draws it as usual.
class RecordingImage : public Kiln::MemoryImage
{
public:
    // One recorded blit. The kind tells which override made it, and only the fields that override
    // fills have meaning; the rest keep their defaults.
    struct Call
    {
        Call(std::string k, const Kiln::Rect& d, const Kiln::Rect& s, const Kiln::Color& c, int m)
            : kind(std::move(k)), dest(d), source(s), color(c), mode(m)
        {
        }
        std::string kind;
        Kiln::Rect dest;
        Kiln::Rect source;
        Kiln::Color color;
        int mode = 0;
        float x = 0, y = 0;
        double angle = 0;
        float center_x = 0, center_y = 0;
        std::vector<Kiln::TriVertex> vertices;
    };

    // This override also passes the call on to the base class, so its pixels land in the
    // destination. The other overrides only record, so pixel checks work after plain blits alone.
    void Blt(Kiln::Image* image, int x, int y, const Kiln::Rect& src, const Kiln::Color& color, int mode) override
    {
        // A plain blit does not scale, so the destination size is the source size.
        calls.push_back({"blt", Kiln::Rect(x, y, src.mWidth, src.mHeight), src, color, mode});
        MemoryImage::Blt(image, x, y, src, color, mode);
    }
    void StretchBlt(Kiln::Image*, const Kiln::Rect& dest, const Kiln::Rect& src, const Kiln::Rect&,
                    const Kiln::Color& color, int mode, bool) override
    {
        calls.push_back({"stretch", dest, src, color, mode});
    }
    void BltF(Kiln::Image*, float x, float y, const Kiln::Rect& src, const Kiln::Rect&, const Kiln::Color& color,
              int mode) override
    {
        Call call{"f", {}, src, color, mode};
        call.x = x, call.y = y;
        calls.push_back(call);
    }
    void BltRotated(Kiln::Image*, float x, float y, const Kiln::Rect& src, const Kiln::Rect&, const Kiln::Color& color,
                    int mode, double angle, float cx, float cy) override
    {
        Call call{"rotated", {}, src, color, mode};
        call.x = x, call.y = y, call.angle = angle, call.center_x = cx, call.center_y = cy;
        calls.push_back(call);
    }
    void BltTrianglesTex(Kiln::Image*, const Kiln::TriVertex (*triangles)[3], int count, const Kiln::Rect&,
                         const Kiln::Color& color, int mode, float, float, bool) override
    {
        Call call{"triangles", {}, {}, color, mode};
        // Flattens the triangles: corner j of triangle i ends up at index 3 * i + j.
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < 3; ++j)
                call.vertices.push_back(triangles[i][j]);
        calls.push_back(call);
    }
    void BltMatrix(Kiln::Image*, float x, float y, const Kiln::Matrix3&, const Kiln::Rect&, const Kiln::Color& color,
                   int mode, const Kiln::Rect& src, bool) override
    {
        Call call{"matrix", {}, src, color, mode};
        call.x = x, call.y = y;
        calls.push_back(call);
    }

    std::vector<Call> calls;
};

class ImageDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dest_.Create(20, 10);
        dest_.ClearBits();
        source_.Create(6, 4);
        uint32_t* bits = source_.GetBits();
        // Each of the 6 * 4 pixels is opaque and holds its own index as colour. The full alpha
        // tells a drawn pixel from the cleared destination, which is 0.
        for (int i = 0; i < 24; ++i)
            bits[i] = 0xFF000000u | uint32_t(i);
        source_.MarkBitsChanged();
    }
    RecordingImage dest_;
    Kiln::MemoryImage source_;
};

TEST_F(ImageDrawingTest, ClippedBlitsDrawOnlyTheVisiblePart)
{
    Kiln::Graphics g(&dest_);
    // At x = -2 the first two of six columns fall outside, so the blit starts at source column 2,
    // is 4 wide and lands at x = 0.
    draw_image_colored(&source_, &g, -2, 1, Kiln::Color(255, 255, 255, 255), 0);
    ASSERT_EQ(dest_.calls.size(), 1u);
    EXPECT_EQ(dest_.calls[0].dest.mX, 0);
    EXPECT_EQ(dest_.calls[0].dest.mY, 1);
    EXPECT_EQ(dest_.calls[0].source.mX, 2);
    EXPECT_EQ(dest_.calls[0].source.mWidth, 4);
    EXPECT_EQ(dest_.calls[0].source.mHeight, 4);
    // The four visible columns landed, and nothing right of them.
    EXPECT_EQ(dest_.GetBits()[1 * 20 + 3] >> 24, 0xFFu);
    // Pixels are addressed as row * 20 + column, so this is column 4 of row 1, the first one past
    // the image.
    EXPECT_EQ(dest_.GetBits()[1 * 20 + 4], 0u);

    // Translation is added and rounded (half up); outside the clip nothing.
    g.TranslateF(1.6f, 0.0f);
    draw_image_colored(&source_, &g, 2, 0, Kiln::Color(), 1);
    // 2 + 1.6 = 3.6 rounds to 4.
    EXPECT_EQ(dest_.calls.back().dest.mX, 4);
    g.TranslateF(-6.2f, 0.0f); // -4.6 + 2 rounds to -3, not -2
    draw_image_colored(&source_, &g, 2, 0, Kiln::Color(), 1);
    // The position is -2.6. Adding a half gives -2.1, which rounded down is -3, while a plain cast
    // would give -2. Three columns are then cut off, so the source starts at 3.
    EXPECT_EQ(dest_.calls.back().source.mX, 3);
    // Brings the translation back to about 0, so that the clip test below works in plain
    // coordinates.
    g.TranslateF(4.6f, 0.0f);
    EXPECT_EQ(dest_.calls.back().mode, 1);
    g.SetClipRect(0, 0, 3, 3);
    // Counted first, because an image outside the clip, a null image and a null graphics must each
    // add no call.
    const size_t before = dest_.calls.size();
    draw_image_colored(&source_, &g, 10, 5, Kiln::Color(), 0);
    draw_image_colored(nullptr, &g, 0, 0, Kiln::Color(), 0);
    draw_image_colored(&source_, nullptr, 0, 0, Kiln::Color(), 0);
    EXPECT_EQ(dest_.calls.size(), before);
}

TEST_F(ImageDrawingTest, OpacitiesScalesAndSizes)
{
    Kiln::Graphics g(&dest_);
    // Opacity above 1 is limited, so 2.0 gives alpha 255 and does not overflow the channel.
    draw_image_alpha(&source_, &g, 0, 0, 2.0f, 0);
    ASSERT_EQ(dest_.calls.size(), 1u);
    EXPECT_EQ(dest_.calls[0].color.mAlpha, 255);
    draw_image_alpha(&source_, &g, 0, 0, 0.5f, 0);
    // 0.5 * 255 = 127.5 is rounded up, not cut off.
    EXPECT_EQ(dest_.calls.back().color.mAlpha, 128);
    // Zero or negative opacity, a zero scale and a zero width all draw nothing, so the count stays
    // at the two calls made above.
    draw_image_alpha(&source_, &g, 0, 0, 0.0f, 0);
    draw_image_alpha(&source_, &g, 0, 0, -1.0f, 0);
    draw_image_scaled(&source_, &g, 0, 0, Kiln::Color(), 0.0f, 0);
    draw_image_scaled_alpha(&source_, &g, 0, 0, 0.0f, 2.0f, 0);
    draw_image_sized(&source_, &g, 0, 0, 0, 5);
    EXPECT_EQ(dest_.calls.size(), 2u);

    // Scale 1 keeps the draw mode like any other scale.
    draw_image_scaled(&source_, &g, 1, 1, Kiln::Color(), 1.0f, 1);
    // At scale 1 the plain blit is used; other scales go through the stretching one.
    EXPECT_EQ(dest_.calls.back().kind, "blt");
    EXPECT_EQ(dest_.calls.back().mode, 1);
    // Only the size is scaled: 6 by 4 becomes 9 by 6, while the position (1, 2) stays as given.
    draw_image_scaled(&source_, &g, 1, 2, Kiln::Color(), 1.5f, 1);
    EXPECT_EQ(dest_.calls.back().kind, "stretch");
    EXPECT_EQ(dest_.calls.back().mode, 1);
    EXPECT_EQ(dest_.calls.back().dest.mX, 1);
    EXPECT_EQ(dest_.calls.back().dest.mY, 2);
    EXPECT_EQ(dest_.calls.back().dest.mWidth, 9);
    EXPECT_EQ(dest_.calls.back().dest.mHeight, 6);
    draw_image_scaled_alpha(&source_, &g, 0, 0, 0.25f, 2.0f, 0);
    EXPECT_EQ(dest_.calls.back().color.mAlpha, 64);
}

TEST_F(ImageDrawingTest, FractionalRotatedQuadAndTransformedDraws)
{
    Kiln::Graphics g(&dest_);
    g.TranslateF(1.0f, 2.0f);
    draw_image_at(&source_, &g, 0.25f, 0.5f, Kiln::Color(), 0);
    // Here the translation is added without rounding, so the fraction survives: 1 + 0.25 = 1.25.
    EXPECT_FLOAT_EQ(dest_.calls.back().x, 1.25f);
    EXPECT_FLOAT_EQ(dest_.calls.back().y, 2.5f);
    draw_image_rotated_centered_alpha(&source_, &g, 3.0f, 4.0f, 1.0f, 0.5f, 1);
    EXPECT_EQ(dest_.calls.back().kind, "rotated");
    // The angle reaches the blit with its sign turned. The centre is half the image size, 6 / 2 =
    // 3 and 4 / 2 = 2.
    EXPECT_DOUBLE_EQ(dest_.calls.back().angle, -0.5);
    EXPECT_FLOAT_EQ(dest_.calls.back().center_x, 3.0f);
    EXPECT_FLOAT_EQ(dest_.calls.back().center_y, 2.0f);
    EXPECT_EQ(dest_.calls.back().mode, 1);

    // Set to differ from the mode passed to the quad, so both the mode used and the one restored
    // can be seen.
    g.SetDrawMode(0);
    draw_image_quad_alpha(&source_, &g, {0, 0}, {6, 0}, {6, 4}, {0, 4}, 0.5f, 1);
    // Refers into the list of calls. The next draw may move that list, so the quad must be checked
    // before anything else is drawn.
    const RecordingImage::Call& quad = dest_.calls.back();
    ASSERT_EQ(quad.vertices.size(), 6u);
    EXPECT_EQ(quad.mode, 1) << "drawn in the given mode";
    EXPECT_EQ(g.GetDrawMode(), 0) << "and the graphics' mode restored";
    // Half opacity becomes alpha 0x80 on white, which leaves the image's own colours unchanged.
    EXPECT_EQ(quad.vertices[0].color, 0x80FFFFFFu);
    EXPECT_EQ(quad.vertices[4].x, 0.0f); // p3 with texture (0, 1)
    EXPECT_EQ(quad.vertices[4].y, 4.0f);
    EXPECT_EQ(quad.vertices[4].v, 1.0f);

    // Differs from the colour passed to the draw, so a helper that failed to put the old colour
    // back would be noticed.
    g.SetColor(Kiln::Color(1, 2, 3, 4));
    draw_image_transformed(&source_, &g, 5.0f, 6.0f, 2.0f, 2.0f, Kiln::Color(9, 9, 9, 255), 1);
    EXPECT_EQ(dest_.calls.back().kind, "matrix");
    EXPECT_EQ(dest_.calls.back().color.mRed, 9);
    EXPECT_EQ(dest_.calls.back().mode, 1);
    EXPECT_EQ(g.GetColor().mRed, 1);
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST(ShiftHsi, TransparentPixelsStayAndSaturationStaysInItsRange)
{
    Kiln::MemoryImage image;
    image.Create(4, 1);
    uint32_t* bits = image.GetBits();
    bits[0] = 0x00123456u;          // transparent, kept bit for bit
    bits[1] = 0xFF000000u;          // opaque black
    // Red 200, green 100 and blue 120, the values expected back after a shift of zero.
    bits[2] = 0x80C86478u;          // a half-transparent colour
    bits[3] = 0xFF808080u;          // grey
    image.MarkBitsChanged();

    boost::shared_ptr<Kiln::MemoryImage> same = shift_hsi(&image, 0, 0, 0);
    ASSERT_TRUE(same);
    const uint32_t* out = same->GetBits();
    EXPECT_EQ(out[0], 0x00123456u);
    EXPECT_EQ(out[1], 0xFF000000u);
    EXPECT_EQ(out[2] >> 24, 0x80u);
    // Truncation may lose one step per channel.
    EXPECT_NEAR(double((out[2] >> 16) & 0xFF), 200.0, 1.0);
    EXPECT_NEAR(double((out[2] >> 8) & 0xFF), 100.0, 1.0);
    EXPECT_NEAR(double(out[2] & 0xFF), 120.0, 1.0);

    // A full saturation shift gives a fully saturated colour (its smallest
    // channel 0), never the wrapped colours a 0..255 clamp allows.
    boost::shared_ptr<Kiln::MemoryImage> vivid = shift_hsi(&image, 0, 5.0f, 0);
    const uint32_t pixel = vivid->GetBits()[2];
    const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
    EXPECT_EQ(std::min({r, g, b}), 0) << std::hex << pixel;
    // Red was the largest channel and must stay so: raising the saturation must not turn the hue.
    EXPECT_GT(r, g);
    EXPECT_EQ(vivid->GetBits()[0], 0x00123456u);
    EXPECT_EQ(vivid->GetBits()[1], 0xFF000000u);

    // Intensity is clamped to the channel range.
    boost::shared_ptr<Kiln::MemoryImage> bright = shift_hsi(&image, 0, 0, 1000.0f);
    // (Each channel is truncated, so a float step may cost one.)
    const uint32_t white = bright->GetBits()[3];
    // Mid grey pushed far past the range must end at white, with each channel 254 or 255.
    for (int shift : {0, 8, 16})
        EXPECT_GE(int((white >> shift) & 0xFF), 254) << std::hex << white;
    EXPECT_FALSE(shift_hsi(nullptr, 0, 0, 0));
}

TEST(ShiftHsi, ConversionsRoundTripAndHueTurns)
{
    const float red[3] = {255, 0, 0};
    float hsi[3];
    rgb_to_hsi(red, hsi);
    // Pure red has hue 0 and saturation 1, and its intensity is the mean of the channels, 255 / 3
    // = 85.
    EXPECT_FLOAT_EQ(hsi[0], 0.0f);
    EXPECT_FLOAT_EQ(hsi[1], 1.0f);
    EXPECT_FLOAT_EQ(hsi[2], 85.0f);
    // Hue is counted in whole turns, so a third of a turn leads from red to green.
    hsi[0] += 1.0f / 3.0f;
    float rgb[3];
    hsi_to_rgb(hsi, rgb);
    EXPECT_NEAR(rgb[0], 0.0f, 1.0f);
    EXPECT_NEAR(rgb[1], 255.0f, 1.0f);
    EXPECT_NEAR(rgb[2], 0.0f, 1.0f);
}

TEST(ShiftHsi, AdjustImageHsiTurnsRedToGreenAndKeepsClearPixels)
{
    Kiln::MemoryImage image;
    image.Create(2, 1);
    uint32_t* bits = image.GetBits();
    bits[0] = 0xFFFF0000u;
    bits[1] = 0x00FF0000u;
    image.MarkBitsChanged();
    boost::shared_ptr<Kiln::MemoryImage> turned = adjust_image_hsi(&image, 1.0f / 3.0f, 0, 0);
    ASSERT_TRUE(turned);
    ASSERT_EQ(turned->GetWidth(), 2);
    const uint32_t green = turned->GetBits()[0];
    EXPECT_EQ(green >> 24, 0xFFu);
    EXPECT_LE((green >> 16) & 0xFF, 1u);
    EXPECT_GE((green >> 8) & 0xFF, 254u);
    EXPECT_LE(green & 0xFF, 1u);
    // The pixel has red in its colour bits but alpha 0, so it must come back unchanged and not
    // turn green.
    EXPECT_EQ(turned->GetBits()[1], 0x00FF0000u);
}

} // namespace
} // namespace orvel::kiln
