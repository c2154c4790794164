/*
 * Tests an animated picture spot by stepping its time by hand, so no result depends on a real
 * clock. The pictures come from strip(), whose cells are 10 pixels wide, so frame n starts at x =
 * 10 * n in the source. Drawing goes to a RecordingImage, and the checks look at which kind of
 * call arrived and where, not at pixels. The last test fills a property node and reads the spot's
 * settings from it.
 */
#include "orvel_kiln_gui/widgets/AnimationSpot.h"

#include <gtest/gtest.h>

#include "kiln/graphics/Graphics.h"
#include "orvel/Exception.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

namespace {

using controls_test::RecordingImage;
using orvel::kiln::AnimationSpot;

// A strip of `frames` cells of 10 x 8.
boost::shared_ptr<Kiln::MemoryImage> strip(int frames)
{
    auto image = controls_test::solid_image(10 * frames, 8);
    // The column count is what divides the picture into frames: strip(10) is 100 pixels wide, yet
    // a spot showing it measures 10 x 8.
    image->mNumCols = frames;
    image->mNumRows = 1;
    return image;
}

TEST(AnimationSpot, FrameDurations)
{
    struct Case
    {
        int frames;
        float play_time;
        int duration;
    };
    // One second over 10 frames gives 100 ms, and over 3 frames 333 ms in whole milliseconds. A
    // play time of zero and a spot without a picture both give 100 ms.
    for (const Case& c : {Case{10, 1.0f, 100}, Case{3, 1.0f, 333}, Case{4, 0.0f, 100}, Case{0, 1.0f, 100}}) {
        AnimationSpot spot;
        if (c.frames)
            spot.set_image(strip(c.frames));
        spot.set_play_time(c.play_time);
        EXPECT_EQ(spot.frame_duration_ms(), c.duration) << c.frames << " frames";
    }
}

TEST(AnimationSpot, ForwardsOnceLoopAndBackwards)
{
    AnimationSpot spot;
    spot.set_image(strip(10));
    EXPECT_EQ(spot.dimensions(), orvel::math::Dimensions2<int>(10, 8));
    spot.set_play_time(1.0f);
    spot.play();
    EXPECT_TRUE(spot.is_playing());
    // At 100 ms a frame, 0.05 s is still inside frame 0, while the second step reaches 0.1 s and
    // frame 1. The result tells whether the step changed anything to show.
    EXPECT_FALSE(spot.update(0.05f)); // still frame 0
    EXPECT_TRUE(spot.update(0.05f));  // frame 1
    EXPECT_EQ(spot.source_rectangle().mX, 10);
    spot.pause();
    EXPECT_FALSE(spot.update(0.5f));
    EXPECT_FLOAT_EQ(spot.time(), 0.1f);
    spot.resume();
    // The time was held at 0.1 s by the pause, so this makes 1.0 s. The animation ends only once
    // the time goes past the play time, which the next 0.001 s does.
    spot.update(0.9f); // exactly the play time: last frame
    EXPECT_EQ(spot.frame_index(), 9);
    EXPECT_FALSE(spot.is_stopped());
    EXPECT_TRUE(spot.update(0.001f));
    EXPECT_TRUE(spot.is_stopped());
    EXPECT_EQ(spot.frame_index(), 0);

    // Stopped and hidden by default: nothing drawn; shown when told.
    RecordingImage dest;
    dest.Create(64, 64);
    Kiln::Graphics g(&dest);
    spot.draw(g);
    EXPECT_TRUE(dest.calls.empty());
    spot.set_hide_when_stopped(false);
    spot.set_position({3, 4});
    spot.draw(g);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].dest.mX, 3);
    EXPECT_EQ(dest.calls[0].dest.mY, 4);

    // Loop: the surplus is dropped.
    spot.set_loop(true);
    spot.play();
    // 0.95 + 0.2 = 1.15 s passes the end, and the time restarts at 0 instead of at 0.15.
    spot.update(0.95f);
    spot.update(0.2f);
    EXPECT_FLOAT_EQ(spot.time(), 0.0f);

    // Backwards with loop jumps to the play time.
    spot.set_direction(1);
    // The time stood at 0, so any step back falls below it.
    spot.update(0.01f);
    EXPECT_FLOAT_EQ(spot.time(), 1.0f);
    EXPECT_EQ(spot.frame_index(), 9);
    spot.set_direction(2);
    // The setter takes an unknown direction without complaint, and the error comes with the next
    // update.
    EXPECT_THROW(spot.update(0.01f), orvel::Exception);
}

TEST(AnimationSpot, AlphaExactPositionAndDrawingPaths)
{
    AnimationSpot spot;
    spot.set_alpha(1.2f);
    EXPECT_EQ(spot.color()[3], 255);
    spot.set_alpha(-0.1f);
    EXPECT_EQ(spot.color()[3], 0);
    // 0.5 * 255 = 127.5 is kept as the whole number 128, so alpha() reads back slightly more than
    // 0.5.
    spot.set_alpha(0.5f);
    EXPECT_FLOAT_EQ(spot.alpha(), 128.0f / 255.0f);
    spot.set_alpha(1.0f);

    spot.set_image(strip(2));
    spot.set_play_time(1.0f);
    spot.play();
    RecordingImage dest;
    dest.Create(64, 64);
    Kiln::Graphics g(&dest);
    // position() drops the half pixel, but drawing keeps it and therefore needs a transformed call
    // instead of a plain blt.
    spot.set_exact_position(10.5f, 3.0f);
    EXPECT_EQ(spot.position(), orvel::math::Point2<int>(10, 3));
    EXPECT_FLOAT_EQ(spot.exact_position().first, 10.5f);
    spot.draw(g);
    spot.set_position({10, 3}); // clears the fraction
    spot.draw(g);
    ASSERT_EQ(dest.calls.size(), 2u);
    EXPECT_NE(dest.calls[0].kind, "blt"); // transformed
    EXPECT_EQ(dest.calls[1].kind, "blt");

    // Mirrored untransformed drawing, and the additive mode restored.
    spot.set_mirror(true);
    spot.set_additive(true);
    dest.calls.clear();
    spot.draw(g);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].kind, "mirror");
    EXPECT_EQ(g.GetDrawMode(), 0);

    // The box is one frame wide, not the 20 pixels of the two-frame strip.
    EXPECT_EQ(spot.bounding_box().mWidth, 10);
    EXPECT_EQ(spot.bounding_box().mX, 10);

    // The clone copies settings, not the play state, nor the mirror.
    auto copy = spot.clone();
    EXPECT_FALSE(copy->is_playing());
    EXPECT_TRUE(copy->additive());
    EXPECT_FALSE(copy->mirror());
    EXPECT_FLOAT_EQ(copy->play_time(), 1.0f);
    EXPECT_EQ(copy->position(), spot.position());
}

using AnimationSpotProperties = controls_test::PropertyFixture;

TEST_F(AnimationSpotProperties, AdditiveFalseLeavesTheFlag)
{
    orvel::properties::PropertyManager* common = orvel::kiln::common_property_manager();
    auto node = common->create_properties("hud/sparkle");
    node->add_property(boost::shared_ptr<orvel::properties::Property>(
        new orvel::properties::Property("position", "7; 9")));
    node->add_property(boost::shared_ptr<orvel::properties::Property>(
        new orvel::properties::Property("play_time", "2.5")));
    node->add_property(boost::shared_ptr<orvel::properties::Property>(
        new orvel::properties::Property("loop", "true")));
    AnimationSpot spot;
    // Set before reading, to show that reading a node without "additive" does not clear it.
    spot.set_additive(true);
    spot.read_properties("hud/sparkle");
    EXPECT_EQ(spot.position(), orvel::math::Point2<int>(7, 9));
    EXPECT_FLOAT_EQ(spot.play_time(), 2.5f);
    EXPECT_TRUE(spot.loop());
    EXPECT_TRUE(spot.additive());
    // The test never added this entry: reading the spot put it into the node with the value
    // "false", yet the flag above stayed true.
    EXPECT_EQ(node->property("additive")->value(), "false");
}

} // namespace
