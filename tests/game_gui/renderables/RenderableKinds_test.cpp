// Progress, 3D animation and image renderables.

#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/gui/renderables/BaseProgressRenderable.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/renderables/RenderableLayers.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using orvel::kiln_game::Animation3DRenderable;
using orvel::kiln_game::BaseProgressRenderable;
using orvel::kiln_game::ImageRenderable;
using orvel::math::Point2;
using orvel::math::Vector2;

// Gives the progress base a draw method that does nothing, since only the stored value is tested.
class Bar : public BaseProgressRenderable
{
protected:
    void on_draw(Kiln::Graphics*) override {}
};

TEST(ProgressRenderables, ProgressIsClampedToOne)
{
    Bar bar;
    EXPECT_EQ(bar.progress(), 0.0f);
    // Each pair is input and expected progress. Values outside 0..1 go to the nearer end. NaN
    // compares false with both limits, so it needs a defined result of its own, 0.
    const float cases[][2] = {{-0.5f, 0}, {7, 1}, {0.25f, 0.25f}, {1, 1}, {NAN, 0}};
    for (const auto& c : cases) {
        bar.set_progress(c[0]);
        EXPECT_EQ(bar.progress(), c[1]) << c[0];
    }
}

TEST(Animation3DRenderables, DieAtTheEndEvenWithoutAnAnimation)
{
    auto plain = boost::shared_ptr<Animation3DRenderable>(new Animation3DRenderable);
    // An animation renderable that was given no animation has a play time of zero.
    EXPECT_EQ(plain->play_time(), 0.0f);
    orvel::kiln_game::RenderableLayers layers;
    auto dying = boost::shared_ptr<Animation3DRenderable>(new Animation3DRenderable);
    dying->set_die_at_end();
    layers.add(plain, 0);
    layers.add(dying, 0);
    // With a play time of zero, the first step of 0.5 already passes the end. Only the renderable
    // told to die there does so; the other keeps counting time.
    layers.update(0.5f);
    EXPECT_TRUE(dying->is_dead());
    EXPECT_FALSE(plain->is_dead());
    EXPECT_FLOAT_EQ(plain->time(), 0.5f);
    plain->set_time(2);
    // set_time replaces the elapsed 0.5 instead of adding to it.
    EXPECT_FLOAT_EQ(plain->time(), 2.0f);
    // Death was only marked in the previous update. This one, even with no time passing, takes the
    // dead renderable out and clears its owner.
    layers.update(0.0f);
    EXPECT_EQ(dying->owner(), nullptr);

    orvel::kiln::a3d::AnimationRender render;
    orvel::kiln_game::set_render_position(render, Point2<int>(3, -4));
    EXPECT_EQ(render.position(), std::make_pair(3.0f, -4.0f));
}

// Builds a w by h image of a single colour, with alpha in the top byte.
boost::shared_ptr<Kiln::MemoryImage> solid(int w, int h, uint32_t argb)
{
    auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage());
    std::vector<uint32_t> bits(size_t(w * h), argb);
    image->SetBits(bits.data(), w, h, true);
    return image;
}

// A 32x32 opaque black target for drawing tests, so any pixel whose colour is not zero was drawn.
struct Canvas
{
    Kiln::MemoryImage image;
    Canvas()
    {
        // Sets up the triangle rasterizers before a test draws, as the turned and quadrilateral
        // paths need them.
        Kiln::InitTriangleRasterizers();
        image.Create(32, 32);
        std::vector<uint32_t> black(32 * 32, 0xFF000000u);
        image.SetBits(black.data(), 32, 32, true);
    }
    // Drops alpha, so the opaque black background reads as 0. Coordinates are not checked and must
    // stay within 0..31.
    uint32_t at(int x, int y) { return image.GetBits()[y * 32 + x] & 0xFFFFFF; }
    int count(uint32_t rgb)
    {
        int n = 0;
        for (int i = 0; i < 32 * 32; ++i)
            n += (image.GetBits()[i] & 0xFFFFFF) == rgb;
        return n;
    }
    // Counts drawn pixels as an area check. Anything drawn in pure black would go uncounted.
    int lit()
    {
        int n = 0;
        for (int i = 0; i < 32 * 32; ++i)
            n += (image.GetBits()[i] & 0xFFFFFF) != 0;
        return n;
    }
    // Every channel close to full (tints may round 255 down a step).
    bool bright(int x, int y)
    {
        const uint32_t v = at(x, y);
        return (v & 0xFF) >= 0xF0 && ((v >> 8) & 0xFF) >= 0xF0 && ((v >> 16) & 0xFF) >= 0xF0;
    }
};

TEST(ImageRenderables, PositionsCornersAndNothingDrawnCases)
{
    ImageRenderable r(solid(4, 2, 0xFFFFFFFF), 7);
    EXPECT_EQ(r.deep_level(), 7);
    r.set_position(Point2<int>(2, -3));
    EXPECT_EQ(r.position(), Point2<int>(2, -3));
    Vector2<float> a, b, c, d;
    // There are no corners until make_corners or set_corners provides them.
    EXPECT_FALSE(r.get_corners(a, b, c, d));
    r.scale = 2;
    r.make_corners();
    ASSERT_TRUE(r.get_corners(a, b, c, d));
    EXPECT_EQ(a, Vector2<float>(2, -3));
    EXPECT_EQ(b, Vector2<float>(10, -3));
    // The 4x2 image at scale 2 covers 8x4, so the far corner is (2 + 8, -3 + 4). The corners run
    // clockwise from the top-left.
    EXPECT_EQ(c, Vector2<float>(10, 1));
    EXPECT_EQ(d, Vector2<float>(2, 1));
    r.scale = 3;
    r.make_corners();
    r.get_corners(a, b, c, d);
    // make_corners leaves existing corners alone: scale 3 would have given (14, 3).
    EXPECT_EQ(c, Vector2<float>(10, 1));

    ImageRenderable none(boost::shared_ptr<Kiln::Image>(), 0);
    // Without an image there is no size to build corners from, so the call has no effect.
    none.make_corners();
    EXPECT_FALSE(none.get_corners(a, b, c, d));

    // Alpha 0 or scale 0 draws nothing but restores the texture operations.
    for (int which = 0; which < 2; ++which) {
        Canvas canvas;
        Kiln::Graphics g(&canvas.image);
        ImageRenderable quiet(solid(4, 4, 0xFFFFFFFF), 0);
        // 2 and 3 differ from the 4 expected after drawing, so an early return that skipped the
        // restore would show.
        quiet.color_op = 2;
        quiet.alpha_op = 3;
        if (which == 0)
            quiet.set_color(Kiln::Color(255, 255, 255, 0));
        else
            quiet.scale = 0;
        quiet.draw(&g);
        EXPECT_EQ(g.GetColorOp(), 4);
        EXPECT_EQ(g.GetAlphaOp(), 4);
        EXPECT_EQ(canvas.lit(), 0);
    }
}

TEST(ImageRenderables, PlainScaledRotatedAndQuadPaths)
{
    const Kiln::Color grey(128, 128, 128, 255);
    {
        // Plain, tinted.
        Canvas canvas;
        Kiln::Graphics g(&canvas.image);
        ImageRenderable r(solid(4, 2, 0xFFFFFFFF), 0);
        r.set_position(Point2<int>(3, 5));
        r.set_color(grey);
        r.draw(&g);
        // All 4 * 2 pixels are drawn and none beyond them; (3, 5) and (6, 6) are opposite corners.
        EXPECT_EQ(canvas.lit(), 8);
        EXPECT_EQ(canvas.at(3, 5), 0x808080u);
        EXPECT_EQ(canvas.at(6, 6), 0x808080u);
        // Tinting switches colorizing on in the shared graphics object, and it must be off again
        // for whatever draws next.
        EXPECT_FALSE(g.GetColorizeImages());
    }
    {
        // Scaled: the top-left stays, the image grows right and down.
        Canvas canvas;
        Kiln::Graphics g(&canvas.image);
        ImageRenderable r(solid(4, 2, 0xFFFFFFFF), 0);
        r.set_position(Point2<int>(1, 1));
        r.scale = 2.5f;
        r.draw(&g);
        // 4x2 times 2.5 is 10x5, covering (1, 1) to (10, 5).
        EXPECT_EQ(canvas.lit(), 10 * 5);
        EXPECT_TRUE(canvas.bright(1, 1));
        EXPECT_TRUE(canvas.bright(10, 5));
    }
    // Turned by half a radian, clockwise on the screen: a 10x4 bar centred
    // on (15, 17) reaches down to the right and up to the left. Unscaled it
    // turns through the rotated blit, scaled through the quadrilateral.
    for (int scaled = 0; scaled < 2; ++scaled) {
        SCOPED_TRACE(scaled);
        Canvas canvas;
        Kiln::Graphics g(&canvas.image);
        // Both sources end up 10x4 on the canvas, 5x2 doubled or 10x4 as it is, so the same checks
        // serve both paths.
        ImageRenderable r(scaled ? solid(5, 2, 0xFFFFFFFF) : solid(10, 4, 0xFFFFFFFF), 0);
        r.set_position(Point2<int>(10, 15));
        r.scale = scaled ? 2.0f : 1.0f;
        r.angle = 0.5f;
        r.draw(&g);
        EXPECT_NE(canvas.at(17, 18), 0u);
        EXPECT_NE(canvas.at(12, 15), 0u);
        // This pixel and the next lie on the opposite diagonal. A turn the other way would light
        // them, and an unturned bar would cover this one.
        EXPECT_EQ(canvas.at(17, 15), 0u);
        EXPECT_EQ(canvas.at(12, 19), 0u);
        // The bar's area is 40. The wide limits allow for how each path treats its slanted edges.
        EXPECT_GT(canvas.lit(), 25);
        EXPECT_LT(canvas.lit(), 50);
    }
    {
        // Corners override position and scale.
        Canvas canvas;
        Kiln::Graphics g(&canvas.image);
        ImageRenderable r(solid(8, 4, 0xFFFFFFFF), 0);
        r.set_position(Point2<int>(0, 0));
        r.set_corners(Vector2<float>(20, 20), Vector2<float>(28, 20), Vector2<float>(28, 24), Vector2<float>(20, 24));
        r.draw(&g);
        // The position (0, 0) is ignored once corners are set, so the image's usual place stays
        // black.
        EXPECT_EQ(canvas.at(0, 0), 0u);
        EXPECT_TRUE(canvas.bright(22, 21));
        EXPECT_NE(canvas.at(27, 23), 0u);
        // The quadrilateral covers 8 * 4 = 32 pixels, with some tolerance along its edges.
        EXPECT_NEAR(canvas.lit(), 32, 4);
    }
}

} // namespace
