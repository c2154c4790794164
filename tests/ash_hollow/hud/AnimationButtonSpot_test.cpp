// The animation button spot: a frozen frame placed per button state, its
// size the frame's box, hit where the frame is not transparent, its input
// switch and depth following the design.
#include "ash_hollow/hud/AnimationButtonSpot.h"

#include "HalfClearSquare.h"
#include "kiln/graphics/Graphics.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using State = orvel::kiln::BasicButton::State;

// Only "placed" gives positions and a depth; "plain" gives nothing, so it shows the defaults. The
// last three spell the input switch in ways that must all leave it off.
const char* const spot_design = R"(<root><gui><spots>
    <placed normal_position="20; 20" active_position="60; 20" selected_position="20; 60" disabled_position="60; 60" deep_level="3"/>
    <plain/>
    <shy input_enabled="TRUE"/><mute input_enabled="1"/><off input_enabled="false"/>
</spots></gui></root>)";

const char* const spot_texts = "<root/>";

// Reads one packed 32-bit pixel by row, y * width + x. There is no bounds check, so callers must
// keep x and y inside the image.
std::uint32_t pixel_at(Kiln::MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x];
}

struct Spots
{
    // Passes on whatever `animation` holds at the call, so a test that wants a spot without one
    // resets the member first. The cast gives null if the factory returns another type.
    boost::shared_ptr<ah::AnimationButtonSpot> make(const std::string& name, float time = 0.0f)
    {
        return boost::dynamic_pointer_cast<ah::AnimationButtonSpot>(ah::make_animation_button_spot(
            time, "root/gui/spots/" + name, animation, "common_property_manager_id"));
    }
    sun_vale_test::ScreensDesign design{spot_design, spot_texts};
    // Side 20 centred on the origin, so it reaches 10 units each way from a spot's position.
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation = ash_hollow_test::half_clear_square(20);
};

TEST(AnimationButtonSpot, DrawsItsFrameAtThePositionOfEachState)
{
    Spots spots;
    const auto spot = spots.make("placed");
    ASSERT_TRUE(spot);
    const struct
    {
        State state;
        int x, y;
    } cases[] = {{State::normal, 20, 20}, {State::active, 60, 20}, {State::selected, 20, 60}, {State::disabled, 60, 60}};
    for (const auto& c : cases) {
        EXPECT_EQ(spot->position(c.state), (orvel::math::Point2<int>{c.x, c.y}));
        Kiln::MemoryImage canvas;
        canvas.Create(100, 100);
        {
            // The inner block ends the Graphics before the canvas is read.
            Kiln::Graphics graphics(&canvas);
            spot->draw(&graphics, c.state);
        }
        // The opaque right half lies right of the position, the clear left
        // half leaves the canvas untouched.
        EXPECT_NE(pixel_at(canvas, c.x + 5, c.y) >> 24, 0u) << int(c.state);
        EXPECT_EQ(pixel_at(canvas, c.x - 5, c.y), 0u) << int(c.state);
        // A point well outside the square must stay clear too: for normal at 20, 20 it is 85, 80,
        // and for disabled at 60, 60 it is 45, 40.
        EXPECT_EQ(pixel_at(canvas, 100 - c.x + 5, 100 - c.y), 0u) << int(c.state);
    }
}

TEST(AnimationButtonSpot, WithoutPositionsEveryStateIsAtTheOriginAndTheSizeIsTheFramesBox)
{
    Spots spots;
    const auto spot = spots.make("plain");
    for (State state : {State::normal, State::active, State::selected, State::disabled}) {
        EXPECT_EQ(spot->position(state), (orvel::math::Point2<int>{0, 0}));
        // The box counts the transparent half as well, hence 20 wide and not 10.
        EXPECT_EQ(spot->dimensions(state), (orvel::math::Dimensions2<int>{20, 20}));
    }
    EXPECT_EQ(spot->deep_level(), 0);
    EXPECT_EQ(spots.make("placed")->deep_level(), 3);
}

TEST(AnimationButtonSpot, IsHitWhereTheFrameIsOpaqueAtTheStatesPosition)
{
    Spots spots;
    const auto spot = spots.make("placed");
    // With the centre at 20, 20, x 25 falls on the red half, 15 on the clear half and 45 beyond
    // the edge at 30. The last check takes the normal state's hit point and must miss, as disabled
    // sits at 60, 60.
    EXPECT_TRUE(spot->inside({25, 20}, State::normal));
    EXPECT_FALSE(spot->inside({15, 20}, State::normal));
    EXPECT_FALSE(spot->inside({45, 20}, State::normal));
    EXPECT_TRUE(spot->inside({65, 60}, State::disabled));
    EXPECT_FALSE(spot->inside({25, 20}, State::disabled));
}

TEST(AnimationButtonSpot, InputIsOnOnlyForTheExactWordTrue)
{
    Spots spots;
    for (const char* name : {"shy", "mute", "off"}) {
        const auto spot = spots.make(name);
        EXPECT_FALSE(spot->input_enabled()) << name;
        EXPECT_FALSE(spot->inside({5, 0}, State::normal)) << name;
    }
    // The same point hits a spot that has no input switch, so the misses above come from the
    // switch and not from the geometry.
    EXPECT_TRUE(spots.make("plain")->inside({5, 0}, State::normal));
}

TEST(AnimationButtonSpot, WithoutAnAnimationItDrawsNothingHasNoSizeAndIsNeverHit)
{
    Spots spots;
    spots.animation.reset();
    const auto spot = spots.make("plain");
    Kiln::MemoryImage canvas;
    canvas.Create(10, 10);
    {
        Kiln::Graphics graphics(&canvas);
        spot->draw(&graphics, State::normal);
    }
    // A square drawn at the origin would have its red half over this pixel, so zero shows that
    // nothing was drawn.
    EXPECT_EQ(pixel_at(canvas, 5, 5), 0u);
    EXPECT_EQ(spot->dimensions(State::normal), (orvel::math::Dimensions2<int>{0, 0}));
    EXPECT_FALSE(spot->inside({0, 0}, State::normal));
}

} // namespace
