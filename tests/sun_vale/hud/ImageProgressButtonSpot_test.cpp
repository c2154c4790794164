// The progress bar of a button: the left share of its state picture.
#include "sun_vale/hud/ImageProgressButtonSpot.h"

#include "kiln/graphics/Graphics.h"
#include "sun_vale/SunValeTestSupport.h"
#include "tests/sun_vale/characters/CharacterFixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using ButtonState = orvel::kiln::BasicButton::State;

// Only the normal state has a picture, which the last check of the test relies on.
const char* const button_progress_xml = R"(<root><job><progress normal_image="fill" normal_position="3; 2"/>
</job></root>)";

boost::shared_ptr<orvel::kiln::ImageLoader> button_progress_loader()
{
    auto loader = boost::make_shared<character_test::TableImageLoader>();
    // The odd width makes a half share fall between two columns, so the rounding shows. The colour
    // is opaque and not zero, so drawn pixels differ from the empty canvas.
    loader->images["fill"] = character_test::picture(101, 3, [](int, int) { return 0xFF2040A0u; });
    return loader;
}

// The drawn columns of the canvas row 3 and where the first lies.
std::pair<int, int> button_progress_drawn(sv::ImageProgressButtonSpot& spot, ButtonState state)
{
    // The full picture covers columns 3 to 103, so the canvas has room on the right where drawing
    // too far would be counted.
    auto canvas = character_test::solid_picture(120, 8, 0);
    {
        // The graphics object is gone before the pixels are read.
        Kiln::Graphics graphics(canvas.get());
        spot.draw(&graphics, state);
    }
    // Stays -1 when nothing is drawn, which gives the pair {-1, 0}.
    int first = -1;
    int count = 0;
    for (int x = 0; x < 120; ++x)
        if (character_test::pixel_at(canvas, x, 3) != 0) {
            if (first < 0)
                first = x;
            ++count;
        }
    return {first, count};
}

} // namespace

TEST(ImageProgressButtonSpot, DrawsTheLeftShareOfTheStatePicture)
{
    sun_vale_test::SceneProperties properties("buttons", button_progress_xml);
    const auto loader = button_progress_loader();
    // The count is 101 * progress + 0.5 cut to a whole number: a quarter gives 25.25 + 0.5, so 25.
    const std::pair<float, std::pair<int, int>> cases[] = {
        {0.5f, {3, 51}}, // 50.5 + 0.5 truncated
        {0.0f, {-1, 0}},
        {1.0f, {3, 101}},
        {0.25f, {3, 25}},
    };
    for (const auto& [progress, drawn] : cases) {
        auto spot = sv::make_image_progress_button_spot("root/job/progress", "buttons", loader, progress);
        // The cast is not checked at run time, so the maker must really build this type.
        auto& bar = static_cast<sv::ImageProgressButtonSpot&>(*spot);
        EXPECT_FLOAT_EQ(bar.progress, progress);
        EXPECT_EQ(button_progress_drawn(bar, ButtonState::normal), drawn) << progress;
    }
    // A share from a damaged save is drawn within the picture: nothing for
    // NaN or below 0, the whole picture beyond 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Converting NaN or a float beyond int's range to int is undefined in C++, so the share has to
    // be limited before it becomes a column count.
    const std::pair<float, std::pair<int, int>> damaged[] = {
        {nan, {-1, 0}},    {-1e30f, {-1, 0}}, {-inf, {-1, 0}},  {-0.5f, {-1, 0}},
        {1e30f, {3, 101}}, {inf, {3, 101}},   {2.0f, {3, 101}},
    };
    for (const auto& [progress, drawn] : damaged) {
        sv::ImageProgressButtonSpot bar("root/job/progress", "buttons", loader, progress);
        EXPECT_EQ(button_progress_drawn(bar, ButtonState::normal), drawn) << progress;
    }
    // No picture for the state: nothing.
    sv::ImageProgressButtonSpot bar("root/job/progress", "buttons", loader, 1.0f);
    // The share is full here, so the empty result comes from the state alone.
    EXPECT_EQ(button_progress_drawn(bar, ButtonState::disabled), (std::pair<int, int>{-1, 0}));
}
