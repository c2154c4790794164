// The pictures of town map objects: still images and playing 3D animations,
// their placing, measuring and pixel hit tests, fading and the building's
// loop states.

#include "a3d/Animation.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "sun_vale/scene/A3dAlphaSceneObjectRenderable.h"
#include "sun_vale/scene/A3dBuildingRenderable.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <vector>

namespace {

using namespace orvel::kiln_game::sun_vale;
using orvel::math::Point2;
namespace a3d = orvel::kiln::a3d;

// Opaque but for a transparent first column.
boost::shared_ptr<Kiln::Image> picture(int w, int h)
{
    // Done with every picture, so each test that draws one can also run alone.
    Kiln::InitTriangleRasterizers();
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(w, h);
    // The top byte is the alpha. The first column keeps the same colour with alpha 0, so a hit
    // test that looked at the colour alone would answer wrongly.
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(w * h), 0xff204060u);
    for (int y = 0; y < h; ++y)
        bits[static_cast<std::size_t>(y * w)] = 0x00204060u;
    image->SetBits(bits.data(), w, h, true);
    return image;
}

// A square of `size` around the origin over an opaque texture.
boost::shared_ptr<a3d::Animation> square_animation(float size)
{
    auto o = boost::shared_ptr<a3d::Object>(new a3d::Object);
    o->set_name("q");
    o->set_kind(0);
    const float h = size / 2;
    // The texture's first coordinate grows with x and its second falls as y grows, so the
    // texture's left half lies on the side of negative x. The mirroring test depends on this.
    o->mesh().vertices = {
        {{-h, -h, 0}, 0, 1, 0}, {{h, -h, 0}, 1, 1, 0}, {{h, h, 0}, 1, 0, 0}, {{-h, h, 0}, 0, 0, 0}};
    // Two triangles that share the diagonal from corner 0 to corner 2 and fill the square.
    o->mesh().indices = {0, 2, 1, 0, 3, 2};
    o->material().set_diffuse_color({1, 1, 1, 1});
    // Drawn from both sides, so the order of the corners does not decide whether the square is
    // seen.
    o->material().set_two_sided(true);
    auto texture = picture(8, 8);
    // Replaces all 8 * 8 = 64 pixels, because the clear first column from picture() would leave
    // the square's left edge without hits.
    std::vector<std::uint32_t> opaque(64, 0xff0000ffu);
    static_cast<Kiln::MemoryImage*>(texture.get())->SetBits(opaque.data(), 8, 8, true);
    o->material().map().set_image(texture);
    auto animation = boost::make_shared<a3d::Animation>();
    animation->objects.push_back(o);
    return animation;
}

TEST(ImageSceneObjectRenderable, PlacesMeasuresAndHitsByAlpha)
{
    ImageSceneObjectRenderable renderable(picture(4, 3));
    renderable.set_position({10, 20});
    EXPECT_EQ(renderable.position(), (Point2<int>(10, 20)));
    EXPECT_EQ(renderable.dimensions(), (orvel::math::Dimensions2<int>(4, 3)));
    struct Case
    {
        Point2<int> point;
        bool hit;
    };
    // The position is the top left corner: 4 by 3 pixels at (10, 20) cover x 10 to 13 and y 20 to
    // 22. So (13, 22) is the last pixel, and 14, 23, 19 and 9 lie just outside.
    for (const Case& c : {Case{{10, 20}, false}, // the transparent first column
                          Case{{11, 20}, true}, Case{{13, 22}, true}, Case{{14, 20}, false}, Case{{11, 23}, false},
                          Case{{11, 19}, false}, Case{{9, 21}, false}})
        EXPECT_EQ(renderable.inside(c.point), c.hit) << c.point.x << "," << c.point.y;

    // Without an image the size is 0 by 0 and no point is inside, not even the position itself.
    ImageSceneObjectRenderable empty{boost::shared_ptr<Kiln::Image>()};
    EXPECT_EQ(empty.dimensions(), (orvel::math::Dimensions2<int>(0, 0)));
    EXPECT_FALSE(empty.inside({0, 0}));
}

TEST(A3dSceneObjectRenderable, HitsThePixelsOfTheAnimationScaledBack)
{
    A3dSceneObjectRenderable renderable(square_animation(20));
    renderable.set_position({100, 50});
    EXPECT_EQ(renderable.position(), (Point2<int>(100, 50)));
    // Unlike an image, an animation has its position at its origin, here the middle. The square
    // reaches 10 pixels each way, so 8 off is a hit and 12 off is not.
    EXPECT_TRUE(renderable.inside({100, 50}));
    EXPECT_TRUE(renderable.inside({108, 50}));
    EXPECT_FALSE(renderable.inside({112, 50}));
    EXPECT_EQ(renderable.dimensions().width, 20);

    // At scale 2, 11 pixels off is tested at 6 (5.5 away from zero), -11 at
    // -6; 24 pixels off is tested at 12, beyond the square.
    renderable.render().set_scale(2.0f);
    EXPECT_TRUE(renderable.inside({111, 50}));
    EXPECT_TRUE(renderable.inside({89, 50}));
    EXPECT_FALSE(renderable.inside({124, 50}));
    // At scale 0 a point cannot be scaled back, and the answer is a plain miss even at the
    // position itself.
    renderable.render().set_scale(0.0f);
    EXPECT_FALSE(renderable.inside({100, 50}));

    A3dSceneObjectRenderable none{boost::shared_ptr<a3d::Animation>()};
    EXPECT_FALSE(none.inside({0, 0}));
}

// Every answer of the remembered hit tests equals a fresh pixel test, as
// the time, the mirroring and (with forget_hits) the texture change.
TEST(A3dSceneObjectRenderable, RememberedHitsAnswerAsFreshPixelTests)
{
    // The test keeps its own pointer, so it can change the texture of the very object that the
    // renderable plays.
    auto animation = square_animation(16);
    A3dSceneObjectRenderable renderable(animation);
    renderable.set_position({40, 30});
    // Compares inside() with the pixel for 21 by 21 offsets, twice: the second round meets points
    // that have been asked before. Offsets up to 10 go beyond the square's 8, so misses are
    // repeated too. The result counts the hits of both rounds.
    auto agree = [&](const char* state) {
        int hits = 0;
        for (int round = 0; round < 2; ++round)
            for (int y = -10; y <= 10; ++y)
                for (int x = -10; x <= 10; ++x) {
                    const bool fresh = (renderable.render().get_pixel(x, y) >> 24) != 0;
                    EXPECT_EQ(renderable.inside({40 + x, 30 + y}), fresh) << state << " " << x << "," << y;
                    hits += fresh;
                }
        return hits;
    };
    const int opaque = agree("opaque");
    EXPECT_GT(opaque, 0);
    // Half the texture clear: the clear half follows the mirroring.
    auto texture = boost::make_shared<Kiln::MemoryImage>();
    texture->Create(8, 8);
    std::vector<std::uint32_t> half(64, 0xff0000ffu);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            half[static_cast<std::size_t>(y * 8 + x)] = 0;
    texture->SetBits(half.data(), 8, 8, true);
    animation->objects[0]->material().map().set_image(texture);
    // Needed after the texture is exchanged, as the remembered answers belong to the old pixels.
    // Mirroring and time, changed further down, need no such call.
    renderable.forget_hits();
    const int plain = agree("half clear");
    EXPECT_LT(plain, opaque);
    // The clear half of the texture lies at negative x, so 6 to the left misses and 6 to the right
    // hits until the mirroring swaps them.
    EXPECT_FALSE(renderable.inside({40 - 6, 30}));
    EXPECT_TRUE(renderable.inside({40 + 6, 30}));
    renderable.render().set_mirrored(true);
    agree("mirrored");
    EXPECT_TRUE(renderable.inside({40 - 6, 30}));
    EXPECT_FALSE(renderable.inside({40 + 6, 30}));
    renderable.update(0.25f);
    agree("later");
    // The pixel test takes unscaled offsets, so each x is divided by 1.5 and rounded: 14 gives
    // 9.33 and is tested at 9, just beyond the square's 8.
    renderable.render().set_scale(1.5f);
    for (int x = -14; x <= 14; ++x)
        EXPECT_EQ(renderable.inside({40 + x, 30}),
                  (renderable.render().get_pixel(static_cast<int>(std::lround(x / 1.5f)), 0) >> 24) != 0)
            << x;
}

TEST(A3dSceneObjectRenderable, OnlyAVisibleAnimationAdvances)
{
    A3dSceneObjectRenderable renderable(square_animation(20));
    renderable.update(0.5f);
    EXPECT_FLOAT_EQ(renderable.render().time(), 0.5f);
    renderable.hide();
    // Hidden, the animation keeps the 0.5 it had reached and does not start over.
    renderable.update(0.5f);
    EXPECT_FLOAT_EQ(renderable.render().time(), 0.5f);
}

TEST(A3dAlphaSceneObjectRenderable, FadesWhileHiddenAndDiesWhenClear)
{
    A3dAlphaSceneObjectRenderable renderable(square_animation(20));
    renderable.hide();
    renderable.update(0.5f);
    // Half a second takes the alpha from 1 to 0.5, and 0.5 * 255 = 127.5 is rounded up to 128.
    EXPECT_EQ(renderable.render().color().mAlpha, 128);
    // Hiding stops the animation's time but not the fading, so the two advance independently.
    EXPECT_FLOAT_EQ(renderable.render().time(), 0.0f);
    EXPECT_FALSE(renderable.is_dead());
    renderable.update(0.5f);
    EXPECT_TRUE(renderable.is_dead());

    A3dAlphaSceneObjectRenderable rising(square_animation(20));
    // A negative speed makes the alpha grow. It is already 1 here, and a second more must leave it
    // at 1, not take it beyond.
    rising.fader().speed = -1.0f;
    rising.update(1.0f);
    EXPECT_FLOAT_EQ(rising.fader().alpha, 1.0f);
    EXPECT_EQ(rising.render().color().mAlpha, 255);
}

TEST(A3dBuildingRenderable, IdleFreezesAndFinishingStopsAtTheEndOfTheCycle)
{
    // Without an animation the play time is 0: a finishing renderable stops
    // at once, a looping one keeps its time.
    A3dBuildingRenderable building{boost::shared_ptr<a3d::Animation>()};
    EXPECT_TRUE(building.playing);
    EXPECT_FALSE(building.finishing);
    building.update(0.25f);
    EXPECT_FLOAT_EQ(building.render().time(), 0.25f);
    // Only a request: the update that follows stops the playing, clears the flag and sets the time
    // back to 0.
    building.finishing = true;
    building.update(0.25f);
    EXPECT_FALSE(building.playing);
    EXPECT_FALSE(building.finishing);
    EXPECT_FLOAT_EQ(building.render().time(), 0.0f);

    // Idle: nothing moves, and finishing alone changes nothing.
    building.finishing = true;
    building.update(1.0f);
    EXPECT_FLOAT_EQ(building.render().time(), 0.0f);
    // The request stays set, since an update that is not playing does not use it up.
    EXPECT_TRUE(building.finishing);
}

} // namespace
