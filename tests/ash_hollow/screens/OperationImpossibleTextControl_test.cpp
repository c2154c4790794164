// The floating refusal message: its fades and rest, and its plate tiled
// from three images, left out when an image is missing or has no width.
#include "ash_hollow/screens/OperationImpossibleTextControl.h"

#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using Text = ah::OperationImpossibleTextControl;

// Create comes before GetBits because it sets the size of the pixel block, which is then filled as
// width x height values in one run.
boost::shared_ptr<Kiln::MemoryImage> filled(int width, int height, std::uint32_t argb)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = argb;
    return image;
}

// The pixel's colour with each channel rounded to 0 or 255: drawing may
// change a channel by a step.
std::uint32_t pixel(Kiln::MemoryImage& image, int x, int y)
{
    // Rows follow one another without gaps, so the index is y x width + x. The image's own alpha
    // is ignored and the result is always opaque: 0x80fe0103 becomes 0xffff0000.
    const std::uint32_t value = image.GetBits()[y * image.GetWidth() + x];
    std::uint32_t out = 0xff000000u;
    for (int shift : {0, 8, 16})
        if (((value >> shift) & 0xffu) >= 128u)
            out |= 0xffu << shift;
    return out;
}

// The 250 pixels of centre are two full tiles and a remainder of 50. With the left image 10 wide,
// the tiles begin at x = 10 and 110, the remainder at 210 and the right image at 260, which makes
// 10 + 250 + 6 = 266.
TEST(TextPlate, TheCentreIsTiledAndItsLeftPartFillsTheRemainder)
{
    auto left = filled(10, 4, 0xff0000ffu);
    auto right = filled(6, 4, 0xffff0000u);
    // The centre's left half green, right half white: the 50-pixel
    // remainder shows only green.
    auto center = filled(100, 4, 0xff00ff00u);
    for (int y = 0; y < 4; ++y)
        for (int x = 50; x < 100; ++x)
            center->GetBits()[y * 100 + x] = 0xffffffffu;
    const auto plate = ah::make_text_plate(left.get(), center.get(), right.get(), 250);
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->GetWidth(), 266);
    EXPECT_EQ(plate->GetHeight(), 4);
    EXPECT_EQ(pixel(*plate, 0, 0), 0xff0000ffu);
    EXPECT_EQ(pixel(*plate, 10, 1), 0xff00ff00u);
    // x = 160 is pixel 50 of the second tile, the first white one. The remainder from 210 to 259
    // shows pixels 0 to 49 of the centre, all green.
    EXPECT_EQ(pixel(*plate, 160, 1), 0xffffffffu);
    EXPECT_EQ(pixel(*plate, 210, 1), 0xff00ff00u);
    EXPECT_EQ(pixel(*plate, 259, 1), 0xff00ff00u);
    EXPECT_EQ(pixel(*plate, 260, 3), 0xffff0000u);
}

// An image that was never given a size has no width, and tiles of no width could never fill the 40
// pixels, so it is treated like a missing one.
TEST(TextPlate, AMissingOrEmptyImageLeavesThePlateOut)
{
    auto side = filled(10, 4, 0xff0000ffu);
    auto none = boost::make_shared<Kiln::MemoryImage>();
    EXPECT_FALSE(ah::make_text_plate(side.get(), nullptr, side.get(), 40));
    EXPECT_FALSE(ah::make_text_plate(nullptr, side.get(), side.get(), 40));
    EXPECT_FALSE(ah::make_text_plate(side.get(), none.get(), side.get(), 40));
}

// time_to_hide is the rest between the two fades, in seconds. The image names are those the
// fixture writes as pictures.
const char* const message_design = R"(<root><gui><game_screens><operation_impossible text_offset="0; 0">
    <text position="512; 300" time_to_hide="1"/>
    <background left_image="plate_l" center_image="plate_c" right_image="plate_r"/>
</operation_impossible></game_screens></gui></root>)";

struct Messages
{
    // The pictures are written by a function handed to the town. Passing false leaves out plate_c
    // alone, so the design then names a centre that does not exist.
    explicit Messages(bool center = true)
        : town("", "", "", [center] {
              sun_vale_test::LevelFolder::picture("main", "plate_l", sun_vale_test::solid(12, 8));
              sun_vale_test::LevelFolder::picture("main", "plate_r", sun_vale_test::solid(14, 8));
              if (center)
                  sun_vale_test::LevelFolder::picture("main", "plate_c", sun_vale_test::solid(5, 8));
          })
    {
    }
    // The order of these members matters: the text takes the town's scene and looks up its path in
    // the design, so both must exist before it.
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{message_design, "<root/>"};
    Text text{town.scene.get(), "root/gui/game_screens/operation_impossible", "common_property_manager_id"};
};

// Frames of `seconds` until the state changes.
int frames_in_state(Text& text, float seconds)
{
    // The frame that changes the state is counted too. The limit of 1000 ends the loop for a state
    // that never changes, such as a message that is idle.
    const int state = text.state();
    int frames = 0;
    while (text.state() == state && frames < 1000) {
        text.on_update(seconds);
        ++frames;
    }
    return frames;
}

// 0.125 is exact in binary, so the frame counts have no rounding in them: 0.5 / 0.125 = 4 frames
// of fading in and 1 / 0.125 = 8 of rest.
TEST(OperationImpossibleText, FadesInHalfASecondRestsAndFadesOutInOne)
{
    Messages messages;
    messages.text.show_text(L"Not enough money");
    EXPECT_EQ(messages.text.state(), Text::fading_in);
    EXPECT_FLOAT_EQ(messages.text.alpha(), 0.0f);
    EXPECT_EQ(frames_in_state(messages.text, 0.125f), 4);
    EXPECT_EQ(messages.text.state(), Text::resting);
    EXPECT_EQ(frames_in_state(messages.text, 0.125f), 8);
    EXPECT_EQ(messages.text.state(), Text::fading_out);
    messages.text.on_update(0.5f);
    // Half of the one-second fade-out is over, so alpha is 1 - 0.5. The next text does not go on
    // from this value.
    EXPECT_FLOAT_EQ(messages.text.alpha(), 0.5f);
    // A second text during the fade-out starts again from nothing.
    messages.text.show_text(L"Again");
    EXPECT_EQ(messages.text.state(), Text::fading_in);
    EXPECT_FLOAT_EQ(messages.text.alpha(), 0.0f);
    EXPECT_EQ(frames_in_state(messages.text, 0.125f), 4);
}

// The message is cut off in the middle of its fade-in. An empty text does not pass through the
// fade-out: the state is idle and the text image is gone without another update.
TEST(OperationImpossibleText, AnEmptyTextClearsTheMessageAtOnce)
{
    Messages messages;
    messages.text.show_text(L"Refused");
    messages.text.on_update(0.25f);
    messages.text.show_text(L"");
    EXPECT_EQ(messages.text.state(), Text::idle);
    EXPECT_FALSE(messages.text.text_image());
}

TEST(OperationImpossibleText, ThePlateComesFromTheScenesImagesAndIsLeftOutWithoutACentre)
{
    Messages with_centre;
    with_centre.text.show_text(L"Refused");
    ASSERT_TRUE(with_centre.text.plate_image());
    // The plate takes its height from the 8-pixel pictures, not from the text.
    EXPECT_EQ(with_centre.text.plate_image()->GetHeight(), 8);

    Messages without_centre(false);
    without_centre.text.show_text(L"Refused");
    EXPECT_FALSE(without_centre.text.plate_image());
    // A missing plate does not stop the message: the text still fades in without a background.
    EXPECT_EQ(without_centre.text.state(), Text::fading_in);
}

// The scene's messages object makes its control through the installed
// maker: this control, on the design path it is given.
TEST(OperationImpossibleText, TheInstalledMakerMakesThisControl)
{
    Messages messages;
    // The maker is shared by the whole program, so the earlier one is kept and put back. That
    // happens before the assertions, because a failed ASSERT_TRUE leaves the test at once.
    const ah::OperationImpossibleTextMaker before = ah::operation_impossible_text_maker();
    ah::install_operation_impossible_text_maker();
    const boost::shared_ptr<ah::OperationImpossibleTextView> view = ah::operation_impossible_text_maker()(
        *messages.town.scene, "common_property_manager_id", "root/gui/game_screens/operation_impossible");
    ah::operation_impossible_text_maker() = before;
    const auto* text = dynamic_cast<Text*>(view.get());
    ASSERT_TRUE(text);
    // The text is shown through the interface the maker returns, and its state and plate are then
    // read from the control behind it.
    view->show_text(L"Refused");
    EXPECT_EQ(text->state(), Text::fading_in);
    EXPECT_TRUE(text->plate_image()) << "the plate from the design the maker was given";
}

} // namespace
