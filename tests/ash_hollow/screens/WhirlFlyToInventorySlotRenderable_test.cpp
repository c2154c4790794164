// The flight of a taken item into its inventory slot: 500 px in about a
// second with the building screen's speed and acceleration, one whole turn,
// landing shrunk on the slot's centre; a flight of no length ends at once at
// the target; a picture that dies first ends the motion; the arrival is
// told once, at the draw after it, and the renderable dies.
#include "ash_hollow/screens/WhirlFlyToInventorySlotRenderable.h"
#include "ash_hollow/screens/WhirlMoveImageRenderableController.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ah::FlyVector;
using orvel::kiln_game::ImageRenderable;
using orvel::math::Dimensions2;
using orvel::math::Point2;

// Only the size counts here: the tests read the picture's corners and never its pixels, so the
// image stays unpainted.
boost::shared_ptr<Kiln::MemoryImage> item_image(int size)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(size, size);
    return image;
}

// Corners come in order round the picture. While it is upright, c[0] is the top left and c[2] the
// bottom right, which the landing checks rely on.
std::array<FlyVector, 4> corners_of(const ImageRenderable& picture)
{
    std::array<FlyVector, 4> c;
    picture.get_corners(c[0], c[1], c[2], c[3]);
    return c;
}

// The midpoint of one diagonal is the centre of a rectangle at any angle and scale, so this also
// holds in the middle of the turn.
FlyVector centre_of(const std::array<FlyVector, 4>& c)
{
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

} // namespace

TEST(FlyGeometry, RotationAndLineCrossings)
{
    FlyVector v{1, 0};
    // A quarter turn carries the x axis onto the y axis. The check needs a tolerance because the
    // cosine of a float pi / 2 is not exactly 0.
    ah::rotate_vector(v, std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);

    // Each line is a point and a direction, not two points: (2, 0) + 0.5 * (-2, 2) is (1, 1),
    // which is also 0.5 * (2, 2) from the origin.
    FlyVector crossing{-1, -1};
    EXPECT_TRUE(ah::intersect_lines({{0, 0}, {2, 2}}, {{2, 0}, {-2, 2}}, crossing));
    EXPECT_FLOAT_EQ(crossing.x, 1.0f);
    EXPECT_FLOAT_EQ(crossing.y, 1.0f);
    FlyVector untouched{7, 7};
    // Directions (1, 1) and (2, 2) are parallel, so there is no crossing: the call returns false
    // and must leave the output as it was.
    EXPECT_FALSE(ah::intersect_lines({{0, 0}, {1, 1}}, {{0, 1}, {2, 2}}, untouched));
    EXPECT_EQ(untouched, FlyVector(7, 7));
}

TEST(WhirlFlyToInventorySlot, FiveHundredPixelsSpinOnceAndLandOnTheSlotInASecond)
{
    // A 20 px picture centred at (10, 10); a 10 px slot centred at (510, 10).
    auto flight = boost::make_shared<ah::WhirlFlyToInventorySlotRenderable>(
        Dimensions2<int>(10, 10), item_image(20), Point2<int>(0, 0), Point2<int>(505, 5), 20.0f, 10.0f);
    int arrivals = 0;
    flight->on_arrived = [&arrivals] { ++arrivals; };
    const float step = 0.001f;
    float time = 0;
    double turned = 0;
    double last_angle = 0;
    Kiln::MemoryImage target;
    target.Create(8, 8);
    Kiln::Graphics graphics(&target);
    // The limit of 3 s ends the loop when a flight never arrives, so that fault shows as a failed
    // time check and not as a hang.
    while (!flight->arrived() && time < 3.0f) {
        flight->update(step);
        time += step;
        const auto c = corners_of(*flight->picture());
        const FlyVector centre = centre_of(c);
        const double angle = std::atan2(c[0].y - centre.y, c[0].x - centre.x);
        // The first update has no earlier angle to compare with, so its tiny turn is left out; the
        // tolerance of 0.05 on the whole turn covers it.
        if (time > step * 1.5f) {
            double delta = angle - last_angle;
            // atan2 jumps by a whole turn at pi. A step from 3.1 to -3.1 reads as -6.2, and adding
            // 2 pi gives the real step of about 0.08; without this the sum would come out near 0
            // after a full turn.
            if (delta > std::numbers::pi)
                delta -= 2 * std::numbers::pi;
            if (delta < -std::numbers::pi)
                delta += 2 * std::numbers::pi;
            turned += delta;
        }
        last_angle = angle;
        // Draws during the flight must not tell the arrival, so the counter is checked after each
        // of them.
        if (!flight->arrived()) {
            flight->draw(&graphics);
            EXPECT_EQ(arrivals, 0);
        }
    }
    // Speed 20 and acceleration 10 cover 20 t + 5 t^2; at t = 1 that is 25, the value at which the
    // 500 px are done.
    EXPECT_NEAR(time, 1.0f, 0.01f) << "20 t + 5 t^2 = 25";
    EXPECT_NEAR(turned, 2 * std::numbers::pi, 0.05) << "one whole turn";
    // The slot spans (505, 5) to (515, 15), so the 20 px picture has to end at half its size with
    // its first corner at the top left again.
    const auto c = corners_of(*flight->picture());
    EXPECT_NEAR(centre_of(c).x, 510.0f, 0.01f);
    EXPECT_NEAR(centre_of(c).y, 10.0f, 0.01f);
    EXPECT_NEAR(c[0].x, 505.0f, 0.01f) << "shrunk to the slot, upright again";
    EXPECT_NEAR(c[2].y, 15.0f, 0.01f);
    // Arriving in update() does not kill the renderable. The next draw tells the arrival and then
    // it is dead, so the picture is still there for that last frame.
    EXPECT_FALSE(flight->is_dead());
    flight->draw(&graphics);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(flight->is_dead());
    flight->update(0.1f);
    flight->draw(&graphics);
    EXPECT_EQ(arrivals, 1) << "told once";
}

TEST(WhirlFlyToInventorySlot, AFlightOfNoLengthEndsAtOnceAtTheTarget)
{
    // Start and target share both position and size, so the path has length 0 and any division by
    // it would give NaN corners.
    auto flight = boost::make_shared<ah::WhirlFlyToInventorySlotRenderable>(
        Dimensions2<int>(20, 20), item_image(20), Point2<int>(300, 40), Point2<int>(300, 40), 20.0f, 10.0f);
    flight->update(0.01f);
    EXPECT_TRUE(flight->arrived());
    for (const FlyVector& corner : corners_of(*flight->picture())) {
        EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y)) << "0 / 0 must not reach the picture";
    }
    const auto c = corners_of(*flight->picture());
    EXPECT_FLOAT_EQ(c[0].x, 300.0f);
    EXPECT_FLOAT_EQ(c[0].y, 40.0f);
    EXPECT_FLOAT_EQ(c[2].x, 320.0f);
}

TEST(WhirlFlyToInventorySlot, APictureThatDiesFirstEndsTheMotion)
{
    // The test keeps its own pointer to the picture, so it can kill it while the motion is still
    // under way.
    auto picture = boost::make_shared<ImageRenderable>(item_image(20), 0);
    ah::WhirlMoveImageRenderableController motion(picture, Point2<int>(500, 0), 20, 20, 20.0f, 10.0f);
    int finished = 0;
    motion.on_finished = [&finished] { ++finished; };
    // One update of 0.1 s works out the length of the way and leaves the motion far from its end,
    // so the finish seen below can only come from the picture's death.
    motion.on_update(0.1f);
    EXPECT_GT(motion.total(), 0.0f);
    EXPECT_FALSE(motion.is_finished());
    picture->die();
    motion.on_update(0.1f);
    EXPECT_TRUE(motion.is_finished());
    EXPECT_EQ(finished, 1);
}
