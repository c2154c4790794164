// The colour customiser: palettes, sets, the editor, sliders and the
// design-mode clipboard.
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/resources/GameResources.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/screens/ColorCustomizerView.h"
#include "sun_vale/screens/shops/ColorCustomizerControl.h"

#include "sun_vale/SunValeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Three swatches of 10 x 10 at x 0, 20, 40 of the current-set button at
// (100, 50); set buttons 1 and 2 at (100, 100) and (100, 150).
const char* const customizer_design = R"(<root><gui><color_customizer>
    <buttons><selected_button position="100; 50" dimensions="60; 10"/>
        <button_1 position="100; 100" dimensions="60; 10"/><button_2 position="100; 150" dimensions="60; 10"/></buttons>
    <selected_button_skin><button_3>
        <color_elem_1 position="0; 0" dimensions="10; 10"/><color_elem_2 position="20; 0" dimensions="10; 10"/>
        <color_elem_3 position="40; 0" dimensions="10; 10"/></button_3></selected_button_skin>
    <slider_palette position="0; 0" dimensions="110; 10"/>
    <slider_lighter_palette position="0; 20" dimensions="110; 10"/>
    <slider_darker_palette position="0; 40" dimensions="110; 10"/>
</color_customizer></gui></root>)";

// Members are built in declaration order, so the design stands before the constructor body makes
// the control from its "root/gui/color_customizer" node, and it is destroyed after the control.
// Keep `design` above `customizer`.
struct ColorCustomizerFixture
{
    ColorCustomizerFixture()
    {
        customizer = boost::make_shared<sv::ColorCustomizerControl>(resources, "root/gui/color_customizer",
                                                                    "common_property_manager_id");
        // A 10-pixel thumb leaves a free span of 100.
        for (auto* slider : {&customizer->hue_slider(), &customizer->lighter_slider(), &customizer->darker_slider()})
            slider->thumb().set_dimensions({10, 10});
    }

    // Each tuple is hue, lighten, darken, in the order PartColor takes them. The first field of an
    // entry stays an empty string, so sets made here are told apart by their colours and their
    // length alone.
    static sv::ColorSet set_of(std::initializer_list<std::tuple<float, float, float>> colors)
    {
        sv::ColorSet set;
        for (const auto& [hue, lighten, darken] : colors)
            set.push_back({std::string(), sv::PartColor(hue, lighten, darken)});
        return set;
    }

    sun_vale_test::ScreensDesign design{customizer_design, "<root/>"};
    boost::shared_ptr<orvel::kiln_game::GameResources> resources =
        boost::make_shared<orvel::kiln_game::GameResources>("data", "data_none", "fonts", "gui", "sounds");
    boost::shared_ptr<sv::ColorCustomizerControl> customizer;
};

// Reads a pixel as row-major 32-bit data, index y * width + x, and returns red, green and blue
// from bits 16-23, 8-15 and 0-7; alpha is dropped. The const_cast only serves to call GetBits, and
// nothing is written. There is no bounds check, so x and y must lie inside the image.
std::tuple<int, int, int> color_pixel_at(const Kiln::MemoryImage& image, int x, int y)
{
    const std::uint32_t pixel =
        const_cast<Kiln::MemoryImage&>(image).GetBits()[std::size_t(y) * std::size_t(image.GetWidth()) + std::size_t(x)];
    return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
}

} // namespace

TEST(ColorCustomizerPalettes, HueColumnsFollowTheSixRuns)
{
    ColorCustomizerFixture f;
    f.customizer->create_color_palette();
    const auto& palette = *f.customizer->palette();
    // These are assertions that stop the test, because the pixel reads below go up to column 254
    // and row 19 and would leave a smaller image.
    ASSERT_EQ(palette.GetWidth(), 255);
    ASSERT_EQ(palette.GetHeight(), 20);
    // The values fit runs of 43 columns that step by 255 / 42, where 42 is 255 / 6 in integers.
    // Column 1 is 6.07, so 6; column 21 is 127.5, rounded to 128; column 42 ends the first run at
    // full yellow and column 43 starts the second on the same yellow. The sixth run starts at 5 *
    // 43 = 215, so column 254 is its step 39: 255 - 39 * 255 / 42 = 18.2, a blue of 18. The strip
    // therefore ends just short of pure red.
    const std::tuple<int, std::tuple<int, int, int>> cases[] = {
        {0, {255, 0, 0}},   {1, {255, 6, 0}},     {21, {255, 128, 0}}, {42, {255, 255, 0}},
        {43, {255, 255, 0}}, {86, {0, 255, 0}},   {254, {255, 0, 18}}};
    // The top and bottom rows are both read, since a column has to carry one colour over the whole
    // height.
    for (const auto& [x, rgb] : cases) {
        EXPECT_EQ(color_pixel_at(palette, x, 0), rgb) << "column " << x;
        EXPECT_EQ(color_pixel_at(palette, x, 19), rgb) << "column " << x;
    }
}

TEST(ColorCustomizerPalettes, LighterAndDarkerRunFromWhiteAndBlackToTheBase)
{
    ColorCustomizerFixture f;
    f.customizer->create_lighter_palette(Kiln::Color(255, 0, 0));
    f.customizer->create_darker_palette(Kiln::Color(255, 0, 0));
    const auto& lighter = *f.customizer->lighter_palette();
    const auto& darker = *f.customizer->darker_palette();
    // The blend divides by the width of 255 and not by the last index of 254. Column 128 of the
    // lighter strip has 255 - 128 = 127 in green and blue, and column 254 still has 1; the darker
    // strip likewise stops at a red of 254. The pure base colour is not reached at the right end
    // of either strip.
    EXPECT_EQ(color_pixel_at(lighter, 0, 5), std::make_tuple(255, 255, 255));
    EXPECT_EQ(color_pixel_at(lighter, 128, 5), std::make_tuple(255, 127, 127));
    EXPECT_EQ(color_pixel_at(lighter, 254, 5), std::make_tuple(255, 1, 1));
    EXPECT_EQ(color_pixel_at(darker, 0, 5), std::make_tuple(0, 0, 0));
    EXPECT_EQ(color_pixel_at(darker, 128, 5), std::make_tuple(128, 0, 0));
    EXPECT_EQ(color_pixel_at(darker, 254, 5), std::make_tuple(254, 0, 0));
}

TEST(ColorCustomizerPalettes, APaletteNarrowerThanSixStaysBlackInsteadOfDividingByZero)
{
    ColorCustomizerFixture f;
    // Five columns shared among six hue runs give 5 / 6 = 0 in integers, which leaves no run
    // length to divide a colour step by. The size is set before the palette is created, and an
    // image is still expected, with its columns black.
    f.customizer->set_palette_dim({5, 4});
    f.customizer->create_color_palette();
    ASSERT_TRUE(f.customizer->palette());
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(color_pixel_at(*f.customizer->palette(), x, 0), std::make_tuple(0, 0, 0));
}

TEST(ColorCustomizerSets, AddingSetsBuildsButtonsAndTheCurrentColours)
{
    ColorCustomizerFixture f;
    // An empty set is dropped even when it is asked to become the current one: no preset is stored
    // and no current-set button is built.
    f.customizer->add_color_set({}, true);
    EXPECT_TRUE(f.customizer->color_sets().empty());
    EXPECT_FALSE(f.customizer->current_set_button());

    // The two sets differ in elements 0 and 1, so a look at a single colour below tells which of
    // them was loaded.
    const auto first = ColorCustomizerFixture::set_of({{0, 0, 0}, {0.5f, 0, 0}, {0, 0, 1}});
    const auto second = ColorCustomizerFixture::set_of({{0.25f, 0, 0}, {0, 1, 0}, {0, 0, 0}});
    f.customizer->add_color_set(first, true);
    // The flag decides whether the added set becomes the current one. With false the preset and
    // its button are added, while the current index stays 0 and the working colours stay those of
    // the first set.
    f.customizer->add_color_set(second, false);
    EXPECT_EQ(f.customizer->color_sets().size(), 2u);
    EXPECT_EQ(f.customizer->color_set_buttons().size(), 2u);
    EXPECT_EQ(f.customizer->current_set(), 0);
    ASSERT_EQ(f.customizer->element_frames().size(), 3u);
    EXPECT_EQ(f.customizer->colors()[1].color, first[1].color);
    // Swatch positions are relative to the current-set button, not to the customiser: the third
    // one is at (40, 0), although the button itself sits at (100, 50).
    EXPECT_EQ(f.customizer->swatch_position(0), orvel::math::Point2<int>(0, 0));
    EXPECT_EQ(f.customizer->swatch_position(2), orvel::math::Point2<int>(40, 0));

    f.customizer->select_color_set(1);
    EXPECT_EQ(f.customizer->current_set(), 1);
    EXPECT_EQ(f.customizer->colors()[0].color, second[0].color);
}

TEST(ColorCustomizerSets, CurrentColoursOfAnotherLengthAreIgnored)
{
    ColorCustomizerFixture f;
    f.customizer->add_color_set(ColorCustomizerFixture::set_of({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}), true);
    const auto shorter = ColorCustomizerFixture::set_of({{0.5f, 0, 0}, {0.5f, 0, 0}});
    // Two colours cannot fill three swatches, so the call changes nothing at all; it neither
    // shortens the list nor copies the two that would fit.
    f.customizer->set_current_colors(shorter);
    EXPECT_EQ(f.customizer->colors().size(), 3u);
    EXPECT_EQ(f.customizer->colors()[0].color.hue, 0.0f);

    const auto same = ColorCustomizerFixture::set_of({{0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 0}});
    // With a matching length the working colours are replaced, yet the current set stays 0: the
    // index names the preset last chosen and does not promise that the colours still equal it.
    f.customizer->set_current_colors(same);
    EXPECT_EQ(f.customizer->colors()[2].color.hue, 0.5f);
    EXPECT_EQ(f.customizer->current_set(), 0);

    // A preset of another length is never selected over the swatches.
    f.customizer->add_color_set(shorter, false);
    f.customizer->select_color_set(1);
    EXPECT_EQ(f.customizer->current_set(), 0);
    EXPECT_EQ(f.customizer->colors().size(), 3u);
}

TEST(ColorCustomizerEditor, OpeningPlacesTheThumbsAndAPresetDiscardsEdits)
{
    ColorCustomizerFixture f;
    const auto preset = ColorCustomizerFixture::set_of({{0.25f, 0.1f, 0.3f}, {0, 0, 0}, {0, 0, 0}});
    f.customizer->add_color_set(preset, true);
    f.customizer->add_color_set(preset, false);
    f.customizer->open_editor();
    EXPECT_EQ(f.customizer->selected_element(), 0);
    EXPECT_TRUE(f.customizer->hue_slider().visible());
    EXPECT_TRUE(f.customizer->back_button().visible());
    EXPECT_TRUE(f.customizer->editor_visible());
    EXPECT_FALSE(f.customizer->color_set_buttons()[0]->visible());
    // With a free span of 100 the hue thumb sits at 0.25 * 100 = 25. The other two sliders run the
    // opposite way, from full effect on the left to none on the right: lighten 0.1 gives (1 - 0.1)
    // * 100 = 90 and darken 0.3 gives 70.
    EXPECT_EQ(f.customizer->hue_slider().thumb().position().x, 25);
    EXPECT_EQ(f.customizer->lighter_slider().thumb().position().x, 90);
    EXPECT_EQ(f.customizer->darker_slider().thumb().position().x, 70);
    // Rebuilt from the pure hue of the element, without its lighten and darken.
    const Kiln::Color pure = sv::PartColor(0.25f, 0, 0).to_color(false, false);
    // The last column holds 254 / 255 of the base colour, rounded by adding a half before the cut:
    // 255 becomes 254, and 128 becomes 127.5, then 127.
    const auto darker = [](int c) { return static_cast<int>(static_cast<float>(c) * (254.0f / 255.0f) + 0.5f); };
    EXPECT_EQ(color_pixel_at(*f.customizer->darker_palette(), 254, 0),
              std::make_tuple(darker(pure.GetRed()), darker(pure.GetGreen()), darker(pure.GetBlue())));

    // Slider values are clamped to 0..1 before they reach the selected element, so 1.5 arrives as
    // a hue of 1. The reversed lighter slider turns -3 into 0 and hence into a whiteness of 1 - 0
    // = 1. Edits go to the working colours only; the stored preset keeps its hue of 0.25.
    f.customizer->hue_slider().set_value(1.5f);
    EXPECT_EQ(f.customizer->hue_slider().value(), 1.0f);
    EXPECT_EQ(f.customizer->colors()[0].color.hue, 1.0f);
    f.customizer->lighter_slider().set_value(-3.0f);
    EXPECT_EQ(f.customizer->colors()[0].color.whiteness, 1.0f);
    EXPECT_EQ(f.customizer->color_sets()[0][0].color.hue, 0.25f);

    f.customizer->back_button().callback()();
    EXPECT_FALSE(f.customizer->hue_slider().visible());
    EXPECT_TRUE(f.customizer->color_set_buttons()[0]->visible());
    // Both presets hold the same colours, so pressing the second button must bring back the values
    // from before the edits. The swatch shows the colour with lighten and darken applied, unlike
    // the palettes, which start from the pure hue.
    f.customizer->color_set_buttons()[1]->callback()();
    EXPECT_EQ(f.customizer->colors()[0].color, preset[0].color);
    EXPECT_EQ(f.customizer->swatch_color(0), preset[0].color.to_color(true, true));
}

TEST(ColorCustomizerEditor, HiddenBackButtonAndEmptyColours)
{
    ColorCustomizerFixture f;
    // Without colours there is no element to edit, so opening does nothing and the sliders stay
    // hidden.
    f.customizer->open_editor();
    EXPECT_FALSE(f.customizer->hue_slider().visible());

    f.customizer->hide_back_button = true;
    f.customizer->add_color_set(ColorCustomizerFixture::set_of({{0.1f, 0, 0}}), true);
    f.customizer->open_editor();
    EXPECT_TRUE(f.customizer->hue_slider().visible());
    EXPECT_FALSE(f.customizer->back_button().visible());
    // Clearing the sets also closes an open editor, but the working colours outlive their presets:
    // one element remains in colors() while color_sets() is empty. Code that uses colors() must
    // not take it as proof that a preset exists.
    f.customizer->clear_color_sets();
    EXPECT_FALSE(f.customizer->hue_slider().visible());
    EXPECT_TRUE(f.customizer->color_sets().empty());
    EXPECT_EQ(f.customizer->colors().size(), 1u);
}

TEST(ColorCustomizerEditor, WhiteElementGivesWhitePalettes)
{
    ColorCustomizerFixture f;
    sv::ColorSet set = ColorCustomizerFixture::set_of({{0.6f, 0.2f, 0.2f}});
    // set_of cannot set this flag, so it is set by hand. With it the element comes out white
    // whatever its hue, lighten and darken are, and both palettes take white as their base; the
    // darker one then ends at 255 * 254 / 255 = 254.
    set[0].color.use_hsb = true;
    f.customizer->add_color_set(set, true);
    f.customizer->open_editor();
    EXPECT_EQ(f.customizer->swatch_color(0), Kiln::Color(255, 255, 255, 255));
    EXPECT_EQ(color_pixel_at(*f.customizer->lighter_palette(), 200, 0), std::make_tuple(255, 255, 255));
    EXPECT_EQ(color_pixel_at(*f.customizer->darker_palette(), 254, 0), std::make_tuple(254, 254, 254));
}

TEST(ColorCustomizerEvents, PressOnASwatchOpensTheEditorOnIt)
{
    ColorCustomizerFixture f;
    f.customizer->add_color_set(ColorCustomizerFixture::set_of({{0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}}), true);
    orvel::kiln::Input input;
    input.set_cursor_position(125, 55);
    // The current-set button starts at (100, 50), so x 125 is 25 inside it and falls on the second
    // swatch, which spans 20 to 30. At x 115 the offset of 15 lies in the gap between swatches and
    // gives -1. Set buttons count from 0, so a point on button_1 gives index 0.
    EXPECT_EQ(f.customizer->color_element_at({125, 55}), 1);
    EXPECT_EQ(f.customizer->color_element_at({115, 55}), -1);
    EXPECT_EQ(f.customizer->color_set_button_at({110, 105}), 0);
    // The move comes first and only marks the swatch as hovered; the press then selects it and
    // opens the editor. Its hue of 0.5 puts the thumb at 50.
    EXPECT_TRUE(f.customizer->handle_event(orvel::kiln::PositionEvent(input, {0, 0})).value);
    EXPECT_EQ(f.customizer->hovered_element(), 1);
    EXPECT_TRUE(f.customizer->handle_event(orvel::kiln::SelectPressEvent(input)).value);
    EXPECT_EQ(f.customizer->selected_element(), 1);
    EXPECT_TRUE(f.customizer->hue_slider().visible());
    EXPECT_EQ(f.customizer->hue_slider().thumb().position().x, 50);

    // A press beside every swatch keeps the selection and the mode.
    input.set_cursor_position(500, 500);
    f.customizer->handle_event(orvel::kiln::SelectPressEvent(input));
    EXPECT_EQ(f.customizer->selected_element(), 1);
    EXPECT_TRUE(f.customizer->hue_slider().visible());
}

// The hover marks follow the cursor: once it leaves the customiser no set
// button nor swatch stays framed (a frame left on the fourth preset read as
// the chosen one while the current colours were the first's).
TEST(ColorCustomizerEvents, LeavingTheCustomiserTakesTheHoverFramesAway)
{
    ColorCustomizerFixture f;
    // The customiser gets the size of the canvas below, so its buttons are drawn inside it and the
    // later cursor position (700, 500) is plainly outside.
    f.customizer->set_dimensions({300, 200});
    // Cyan swatches, so that only a frame is drawn in red.
    const sv::ColorSet set = ColorCustomizerFixture::set_of({{0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 0}});
    f.customizer->add_color_set(set, true);
    f.customizer->add_color_set(set, false);
    orvel::kiln::Input input;
    // Draws the customiser on a fresh, cleared canvas and counts the opaque pure red pixels, so a
    // frame from an earlier drawing cannot leak into the count. The inner block ends the Graphics
    // before the pixels are read.
    const auto framed = [&f] {
        Kiln::MemoryImage canvas;
        canvas.Create(300, 200);
        canvas.ClearBits();
        {
            Kiln::Graphics graphics(&canvas);
            f.customizer->draw_to(&graphics, 0, 0);
        }
        return std::count(canvas.GetBits(), canvas.GetBits() + 300 * 200, 0xffff0000u);
    };
    // Point (110, 155) is on button_2 and so marks set 1, while (125, 55) is on the second swatch
    // and marks element 1. The other index must be -1 each time, as the cursor is over one kind of
    // button at once.
    for (const auto& [x, y, hovered_set, hovered_element] :
         std::vector<std::tuple<int, int, int, int>>{{110, 155, 1, -1}, {125, 55, -1, 1}}) {
        SCOPED_TRACE(x);
        input.set_cursor_position(x, y);
        f.customizer->handle_event(orvel::kiln::PositionEvent(input, {0, 0}));
        EXPECT_EQ(f.customizer->hovered_set(), hovered_set);
        EXPECT_EQ(f.customizer->hovered_element(), hovered_element);
        EXPECT_GT(framed(), 0) << "the hovered button is not framed";
        input.set_cursor_position(700, 500);
        // A move that hits nothing reports false, but it must still be processed, because it is
        // this event that clears the marks.
        EXPECT_FALSE(f.customizer->handle_event(orvel::kiln::PositionEvent(input, {0, 0})).value);
        EXPECT_EQ(f.customizer->hovered_set(), -1) << "a set button stays marked after the cursor left";
        EXPECT_EQ(f.customizer->hovered_element(), -1) << "a swatch stays marked after the cursor left";
        EXPECT_EQ(framed(), 0) << "a frame is left where no cursor points";
    }
}

TEST(ColorCustomizerEvents, DraggingTheThumbClampsAtTheEnds)
{
    ColorCustomizerFixture f;
    f.customizer->add_color_set(ColorCustomizerFixture::set_of({{0.5f, 0, 0}}), true);
    f.customizer->open_editor();
    auto& slider = f.customizer->hue_slider();
    orvel::kiln::Input input;
    // A hue of 0.5 puts the 10-pixel thumb at x 50 to 60, so the cursor starts in its middle. Each
    // later event carries a shift that matches the change of cursor position.
    input.set_cursor_position(55, 5);
    const orvel::kiln::SelectPressEvent press(input);
    // The press is marked as already taken by the thumb before the slider sees it, which is how
    // the slider knows that a drag starts.
    press.set_handled(orvel::kiln::control_id(&slider.thumb()));
    slider.handle_event(press);
    EXPECT_TRUE(slider.dragging());
    input.set_cursor_position(65, 5);
    slider.handle_event(orvel::kiln::PositionEvent(input, {10, 0}));
    // Ten pixels over a span of 100 add 0.1 to 0.5. The sum is compared with a tolerance for float
    // rounding, while the clamped ends below are exact.
    EXPECT_FLOAT_EQ(slider.value(), 0.6f);
    input.set_cursor_position(400, 5);
    slider.handle_event(orvel::kiln::PositionEvent(input, {335, 0}));
    EXPECT_EQ(slider.value(), 1.0f);
    input.set_cursor_position(-400, 5);
    slider.handle_event(orvel::kiln::PositionEvent(input, {-800, 0}));
    EXPECT_EQ(slider.value(), 0.0f);
    // The release ends the drag, so the following move of 500 pixels leaves the value at 0.
    slider.handle_event(orvel::kiln::SelectReleaseEvent(input));
    EXPECT_FALSE(slider.dragging());
    input.set_cursor_position(100, 5);
    slider.handle_event(orvel::kiln::PositionEvent(input, {500, 0}));
    EXPECT_EQ(slider.value(), 0.0f);
}

TEST(ColorCustomizerEvents, CopyAndPasteOnlyInDesignMode)
{
    ColorCustomizerFixture f;
    auto other = boost::make_shared<sv::ColorCustomizerControl>(f.resources, "root/gui/color_customizer",
                                                                "common_property_manager_id");
    const auto red = ColorCustomizerFixture::set_of({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    const auto green = ColorCustomizerFixture::set_of({{0.33f, 0, 0}, {0.33f, 0, 0}, {0.33f, 0, 0}});
    f.customizer->add_color_set(green, true);
    // The current set of `other` is its second one, so a paste that always went to the first
    // preset would be caught.
    other->add_color_set(red, false);
    other->add_color_set(red, true);
    // The clipboard is shared by all customisers and outlives them, so it is emptied first in case
    // an earlier test left colours in it.
    sv::color_set_clipboard().clear();
    orvel::kiln::Input input;
    input.set_key(17, true);
    {
        // The switch lives only in this block, so design mode is off just for the first key press,
        // which must leave the clipboard empty.
        sun_vale_test::DesignModeSwitch off(false);
        f.customizer->handle_event(orvel::kiln::KeyPressEvent(input, 67));
        EXPECT_TRUE(sv::color_set_clipboard().empty());
    }
    sun_vale_test::DesignModeSwitch on(true);
    // The copy takes place although the event is reported as not handled, so the return value
    // cannot be used to tell whether it worked.
    EXPECT_FALSE(f.customizer->handle_event(orvel::kiln::KeyPressEvent(input, 67)).value);
    EXPECT_EQ(sv::color_set_clipboard().size(), 3u);
    // The paste overwrites the stored current preset as well as the working colours, unlike slider
    // edits, which leave the preset alone. Preset 0 keeps its own colours.
    other->handle_event(orvel::kiln::KeyPressEvent(input, 86));
    EXPECT_EQ(other->current_set(), 1);
    EXPECT_EQ(other->color_sets()[1][0].color, green[0].color);
    EXPECT_EQ(other->color_sets()[0][0].color, red[0].color);
    EXPECT_EQ(other->colors()[2].color, green[2].color);
}

TEST(ColorCustomizerView, TheInstalledMakerServesTheRepairWindow)
{
    ColorCustomizerFixture f;
    sv::install_color_customizer_maker();
    const auto view = sv::color_customizer_maker()("root/gui/color_customizer", f.resources);
    // The maker is global, so it is emptied before the first assertion; a failure there leaves the
    // test early and would otherwise leave the maker installed for later tests.
    sv::color_customizer_maker() = {};
    ASSERT_TRUE(view);
    // Colours cross this interface as text in the order hue, lighten, darken, with two decimals.
    // The slot colours have as many entries as the row, since a list of another length would be
    // ignored.
    view->add_palette_row({"0.50; 0.00; 0.00", "0.00; 0.00; 0.00", "0.00; 0.00; 0.00"}, true);
    view->set_slot_colors({"0.25; 0.10; 0.00", "0.00; 0.00; 0.00", "0.00; 0.00; 0.00"});
    EXPECT_EQ(view->slot_colors()[0], "0.25; 0.10; 0.00");
    EXPECT_EQ(view->current_layer(), 0);
    EXPECT_FALSE(view->editor_visible());
    view->open_color_editor();
    EXPECT_TRUE(view->editor_visible());
}
