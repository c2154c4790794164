// The text and image button spots over real property managers, and the
// loaders that connect spots to a screen's game resources.
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_fonts/FixedFont.h"
#include "kiln_graphics/PictureFixtures.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/game_gui/GameGuiTestSupport.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace orvel::kiln_game::gui;
using State = ButtonWithSpots::State;
using P = orvel::math::Point2<int>;
using D = orvel::math::Dimensions2<int>;

using game_gui_test::NamedFonts;
using game_gui_test::NamedImages;

// Gives the tests fresh font and image tables, looked up by name, on top of the property managers
// set up by the base fixture. A test fills the tables and the properties first, then builds a spot
// that reads both.
class ButtonSpots : public game_gui_test::HolderFixture
{
protected:
    void SetUp() override
    {
        game_gui_test::HolderFixture::SetUp();
        fonts_ = boost::make_shared<NamedFonts>();
        images_ = boost::make_shared<NamedImages>();
    }
    // Sets a property in the common manager, which the tests use for positions, scales, alignments
    // and image names.
    static void common(const std::string& path, const std::string& name, const std::string& value)
    {
        game_gui_test::set_property(orvel::kiln::common_property_manager(), path, name, value);
    }
    // Sets a property in the language manager, which the tests use for font names and text
    // colours.
    static void lang(const std::string& path, const std::string& name, const std::string& value)
    {
        game_gui_test::set_property(orvel::kiln::lang_property_manager(), path, name, value);
    }
    // Builds the spot through the public factory, then casts it down so that tests can call
    // TextButtonSpot's own methods. The result is null if the factory made another type.
    boost::shared_ptr<TextButtonSpot> text_spot(const std::wstring& text, const std::string& path)
    {
        return boost::dynamic_pointer_cast<TextButtonSpot>(
            make_text_button_spot(text, path, "common_property_manager_id", fonts_));
    }
    // The image counterpart of text_spot: names in the properties are looked up in images_ when
    // the spot needs a picture.
    boost::shared_ptr<ImageButtonSpot> image_spot(const std::string& path)
    {
        return boost::dynamic_pointer_cast<ImageButtonSpot>(
            make_image_button_spot(path, "common_property_manager_id", images_));
    }

    boost::shared_ptr<NamedFonts> fonts_;
    boost::shared_ptr<NamedImages> images_;
};

TEST_F(ButtonSpots, TextSpotDefaultsAndAlignment)
{
    fonts_->fonts[""] = boost::make_shared<font_test::FixedFont>(10, 8, 10, 2);
    auto plain = text_spot(L"abcd", "b/plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->position(State::normal), P(0, 0));
    // Four characters of 10 pixels each give 40, and the font's line height gives 10.
    EXPECT_EQ(plain->dimensions(State::normal), D(40, 10));

    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> properties;
        int char_width;
        int height;
        bool box;
        P expected;
    };
    // h_align and v_align shift the text against its anchor, while rect_h_align and rect_v_align
    // shift it within the box. Centring 41 pixels on 100 takes off 41 / 2 = 20 and gives 80; right
    // and bottom give 100 - 41 = 59 and 50 - 16 = 34. In the box from 10 to 110, centring gives 10
    // + (100 - 40) / 2 = 40, and the bottom is 40 - 16 = 24. With both groups, 40 - 20 = 20. An
    // unknown value such as "Center" shifts nothing, and without rect_h_align the box's left edge
    // of 10 is not added, so x stays 5.
    const Case cases[] = {
        {"centre on anchor", {{"h_align", "center"}, {"normal_position", "100, 0"}}, 41, 16, false, {80, 0}},
        {"right and bottom",
         {{"h_align", "right"}, {"v_align", "bottom"}, {"normal_position", "100, 50"}},
         41,
         16,
         false,
         {59, 34}},
        {"centre in box", {{"rect_h_align", "center"}, {"rect_v_align", "bottom"}}, 40, 16, true, {40, 24}},
        {"both groups add", {{"h_align", "center"}, {"rect_h_align", "center"}}, 40, 16, true, {20, 0}},
        {"case matters", {{"h_align", "Center"}, {"normal_position", "100, 0"}}, 41, 16, false, {100, 0}},
        {"left top on anchor", {{"h_align", "left"}, {"normal_position", "100, 7"}}, 41, 16, false, {100, 7}},
        {"left top in box", {{"rect_v_align", "top"}, {"normal_position", "5, 6"}}, 40, 16, true, {5, 6}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own for each case keeps one case's properties from leaking into the next.
        const std::string path = "b/case" + std::to_string(n++);
        lang(path, "normal_font", "f");
        for (const auto& [key, value] : c.properties)
            common(path, key, value);
        // The name f is bound to a new font for each case, before the spot is built, so the
        // one-character text has exactly the case's width and height.
        fonts_->fonts["f"] = boost::make_shared<font_test::FixedFont>(c.char_width, 12, c.height, 0);
        auto spot = text_spot(L"a", path);
        if (c.box)
            spot->set_rect({10, 0, 110, 40});
        EXPECT_EQ(spot->position(State::normal), c.expected);
        // As laid out again from scratch, in every state.
        const auto made = text_spot(L"a", path);
        // Positions are stored in loop order and read back by the state's numeric value, so the
        // loop must list the states in the order of the enum.
        std::vector<P> first;
        for (const State state : {State::normal, State::active, State::selected, State::disabled})
            first.push_back(made->position(state));
        // A zero offset must leave every position as it was. An alignment applied a second time to
        // an already shifted position would show up here.
        made->set_offset({0, 0});
        for (const State state : {State::normal, State::active, State::selected, State::disabled})
            EXPECT_EQ(made->position(state), first[static_cast<std::size_t>(state)]);
    }
}

TEST_F(ButtonSpots, TextSpotScaleInputAndPropertyChanges)
{
    auto font = boost::make_shared<font_test::FixedFont>(10, 8, 10, 2);
    fonts_->fonts["f"] = font;
    // Only the active state is given a font, so the checks below all ask about that state.
    lang("b/t", "active_font", "f");
    common("b/t", "active_scale", "0.5");
    common("b/t", "input_enabled", "false");
    auto spot = text_spot(L"abc", "b/t");
    // 30 x 10 at half scale: 15 x 5.
    EXPECT_EQ(spot->dimensions(State::active), D(15, 5));
    // The point lies within the 15 x 5 text; it is refused because input_enabled is false.
    EXPECT_FALSE(spot->inside({1, 1}, State::active));

    // Drawn through its cached image, which the colour rebuilds.
    auto target = controls_test::solid_image(64, 64, 0);
    Kiln::Graphics graphics(target.get());
    spot->draw(&graphics, State::active);
    // The font records each string drawn with it, so the count tells a fresh rendering from a
    // reuse of the cached image. It stays at 1 on the second draw and rises to 2 after the colour
    // changes.
    EXPECT_EQ(font->calls.size(), 1u);
    spot->draw(&graphics, State::active);
    EXPECT_EQ(font->calls.size(), 1u);
    lang("b/t", "active_color", "10, 20, 30");
    spot->draw(&graphics, State::active);
    EXPECT_EQ(font->calls.size(), 2u);

    // A later property change re-lays out; an unknown font gives none.
    common("b/t", "input_enabled", "true");
    common("b/t", "active_position", "7, 9");
    EXPECT_EQ(spot->position(State::active), P(7, 9));
    // The hit area starts at the position and excludes its far edge: with a width of 15 it covers
    // x from 7 to 21, so 22 misses.
    EXPECT_TRUE(spot->inside({7, 9}, State::active));
    EXPECT_FALSE(spot->inside({22, 9}, State::active));
    lang("b/t", "active_font", "unknown");
    // The spot follows the font's name even after it has been laid out and drawn; it must not go
    // on using the size of the earlier font.
    EXPECT_EQ(spot->dimensions(State::active).width, 0);
}

TEST_F(ButtonSpots, ImageSpotPlacementAndDrawing)
{
    images_->images["pic"] = controls_test::solid_image(30, 20, 0xFFFF0000u);
    common("b/img", "normal_image", "pic");
    common("b/img", "normal_position", "100, 100");
    common("b/img", "normal_scale", "1.5");
    common("b/img", "h_align", "center");
    common("b/img", "v_align", "bottom");
    auto spot = image_spot("b/img");
    EXPECT_EQ(spot->dimensions(State::normal), D(45, 30));
    // The scaled size is what gets aligned: 100 - 45 / 2 = 78 with integer division, and 100 - 30
    // = 70.
    EXPECT_EQ(spot->position(State::normal), P(78, 70));
    // States without an image: nothing, (0, 0), never hit.
    EXPECT_EQ(spot->dimensions(State::active), D(0, 0));
    EXPECT_FALSE(spot->inside({0, 0}, State::active));

    auto target = controls_test::solid_image(200, 200, 0);
    {
        Kiln::Graphics graphics(target.get());
        spot->draw(&graphics, State::normal);
        // Drawing a state that has no image must be harmless and leave the target as it is.
        spot->draw(&graphics, State::active);
    }
    EXPECT_EQ(target->GetPixel(78, 70).mAlpha, 255);
    // The last covered pixel is (78 + 45 - 1, 70 + 30 - 1) = (122, 99). The red is compared with a
    // margin, since scaling may soften the edge. The three checks that follow look one pixel
    // outside the left, top and right edges.
    EXPECT_GT(target->GetPixel(122, 99).mRed, 240);
    EXPECT_EQ(target->GetPixel(77, 70).mAlpha, 0);
    EXPECT_EQ(target->GetPixel(78, 69).mAlpha, 0);
    EXPECT_EQ(target->GetPixel(123, 99).mAlpha, 0);

    // Unscaled, half transparent through the colour.
    common("b/img", "normal_scale", "1");
    // The spot already exists, so this also shows that changed scale and colour properties reach
    // it.
    common("b/img", "normal_color", "255, 255, 255, 128");
    auto second = controls_test::solid_image(200, 200, 0);
    {
        Kiln::Graphics graphics(second.get());
        spot->draw(&graphics, State::normal);
    }
    // The unscaled 30 x 20 picture is aligned anew: 100 - 30 / 2 = 85 and 100 - 20 = 80.
    EXPECT_EQ(spot->position(State::normal), P(85, 80));
    const int alpha = second->GetPixel(85, 80).mAlpha;
    // The alpha of 128 is drawn over a transparent target; a range is accepted, so the test does
    // not depend on the exact rounding of the blend.
    EXPECT_GT(alpha, 100);
    EXPECT_LT(alpha, 160);
    EXPECT_EQ(second->GetPixel(84, 80).mAlpha, 0);
}

TEST_F(ButtonSpots, ImageSpotHitsOnlyOpaquePixelsAndButtonUsesIt)
{
    auto picture = controls_test::solid_image(10, 10, 0xFF00FF00u);
    picture->GetBits()[0] = 0; // top-left pixel fully transparent
    // The pixels were written directly, so the image has to be told that they changed.
    picture->MarkBitsChanged();
    // This overload takes the pictures themselves, one for each of the four states, instead of
    // finding them by name.
    auto spot = make_image_button_spot(picture, picture, picture, picture, "b/given",
                                       "common_property_manager_id", images_);
    EXPECT_FALSE(spot->inside({0, 0}, State::normal));
    EXPECT_TRUE(spot->inside({1, 0}, State::normal));
    // The picture is 10 pixels wide, so x = 10 is the first column past it.
    EXPECT_FALSE(spot->inside({10, 5}, State::normal));

    ButtonWithSpots button;
    button.set_position({50, 50});
    button.add_spot(spot, 0);
    button.set_dimensions({20, 20});
    // The button hands its spots points relative to itself: (55, 55) becomes (5, 5), which is
    // opaque, and (50, 50) becomes (0, 0), the transparent pixel. (65, 55) is inside the button's
    // 20 x 20 rectangle but past the 10-pixel picture.
    EXPECT_TRUE(button.inside({55, 55}));
    EXPECT_FALSE(button.inside({50, 50}));
    EXPECT_FALSE(button.inside({65, 55}));
    // With this set the rectangle alone decides, so the point just refused is now accepted.
    button.set_inside_by_rectangle(true);
    EXPECT_TRUE(button.inside({65, 55}));

    // An empty spot counts at (0, 0) for the box.
    ButtonWithSpots empty_button;
    empty_button.add_spot(image_spot("b/none"), 0);
    // A button with no spots at all reports INT_MAX and INT_MIN instead, so a spot without a
    // picture still counts as a spot.
    EXPECT_EQ(empty_button.spots_top_left(), P(0, 0));
    EXPECT_EQ(empty_button.spots_bottom_right(), P(0, 0));
}

TEST_F(ButtonSpots, LoadersFollowTheGameResourcesWithoutKeepingThem)
{
    // The resources are named by folders relative to the current directory, which is changed for
    // this test and restored at its end.
    const fs::path previous = fs::current_path();
    fs::create_directories(folder / "data" / "gui");
    fs::create_directories(folder / "data" / "fonts");
    fs::create_directories(folder / "data" / "sounds");
    fs::current_path(folder);
    fixtures::write_png("data/gui/Logo.png", fixtures::pattern(5, 3, false), 6);
    {
        app_test::ClockApp app;
        app.MakeResourceManager();
        app.RegisterResourceLoaders();
        auto resources =
            boost::make_shared<orvel::kiln_game::GameResources>("data", "data_xx", "fonts", "gui", "sounds");
        // Collects the files present at this moment, so the picture has to be written before it.
        resources->fill();
        auto images = make_game_resources_image_loader(resources);
        auto fonts = make_game_resources_font_loader(resources);
        boost::shared_ptr<Kiln::Image> image;
        // The file is Logo.png while the name asked for is logo: resources are found by the
        // lower-case name without the extension.
        images->load(image, "logo");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), 5);
        boost::shared_ptr<Kiln::Font> font;
        fonts->load_font(font, "nothing");
        EXPECT_FALSE(font);
        // Drops the test's own reference. The loaders must not hold another, or the resources
        // would stay alive and the next load would still succeed.
        resources.reset();
        // The image still holds the picture from the first load, so the check also shows that a
        // failed load clears its output instead of leaving the old value.
        images->load(image, "logo");
        EXPECT_FALSE(image);
    }
    fs::current_path(previous);
}

} // namespace
