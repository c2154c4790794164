// Button spots of one path share one read of their design: every spot made
// that way must look and behave as a spot that reads its properties alone,
// when made, after every later change of the node and when made after it.
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln_fonts/FixedFont.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/SharedDesign.h"
#include "tests/game_gui/GameGuiTestSupport.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace orvel::kiln_game::gui;
using State = ButtonWithSpots::State;
using orvel::kiln::common_property_manager;
using orvel::kiln::lang_property_manager;

// Both look functions walk this list, so a difference in a state left out of it would go
// unnoticed.
constexpr State states[] = {State::normal, State::active, State::selected, State::disabled};
const char* const common_id = "common_property_manager_id";

// What a spot shows and answers, as one text to compare.
std::string image_look(ImageButtonSpot& spot)
{
    // The text holds everything the comparison can see. A property that shows in none of these
    // answers could differ between two spots without failing a test.
    std::ostringstream out;
    for (const State state : states) {
        const auto at = spot.position(state);
        const auto size = spot.dimensions(state);
        // The image is written as its address, so two looks match only if both spots hold the very
        // same image object. The hit is tested one pixel inside the spot's own corner, so the
        // point moves with the position and the answer changes when input is turned off.
        out << at.x << ',' << at.y << ' ' << size.width << 'x' << size.height << " img "
            << spot.image(state).get() << " hit " << spot.inside({at.x + 1, at.y + 1}, state) << "; ";
    }
    out << "deep " << spot.deep_level();
    return out.str();
}

// The font is not written out; a wrong one shows through the dimensions, as the two test fonts
// measure the same text differently.
std::string text_look(TextButtonSpot& spot)
{
    std::ostringstream out;
    for (const State state : states) {
        const auto at = spot.position(state);
        const auto size = spot.dimensions(state);
        const auto colour = spot.markup(state).color();
        out << at.x << ',' << at.y << ' ' << size.width << 'x' << size.height << " colour " << colour.GetRed()
            << '/' << colour.GetGreen() << '/' << colour.GetBlue() << '/' << colour.GetAlpha() << " width "
            << spot.markup(state).max_width() << " hit " << spot.inside({at.x + 1, at.y + 1}, state) << "; ";
    }
    out << "deep " << spot.deep_level();
    return out.str();
}

class SharedSpotDesign : public game_gui_test::HolderFixture
{
protected:
    void SetUp() override
    {
        game_gui_test::HolderFixture::SetUp();
        // The two images differ in both width and height, so a mix-up also shifts aligned
        // positions and sizes, not just the address.
        images_->images["a"] = controls_test::solid_image(30, 20, 0xFFFF0000u);
        images_->images["b"] = controls_test::solid_image(12, 40, 0xFF00FF00u);
        fonts_->fonts["f"] = boost::make_shared<font_test::FixedFont>(10, 8, 10, 2);
        fonts_->fonts["g"] = boost::make_shared<font_test::FixedFont>(7, 6, 14, 1);
    }
    void TearDown() override
    {
        // The switch is global, so it is put back on here as well, in case making a spot threw
        // before the helper could restore it.
        orvel::kiln::set_shared_designs_enabled(true);
        game_gui_test::HolderFixture::TearDown();
    }

    // Turns sharing on or off only while the spot is being made. The tests rely on a lone spot
    // keeping its own read after the switch is back on. The result is null if the factory returns
    // another kind of spot, and callers use it unchecked.
    boost::shared_ptr<ImageButtonSpot> image_spot(const std::string& path, bool shared)
    {
        orvel::kiln::set_shared_designs_enabled(shared);
        auto spot =
            boost::dynamic_pointer_cast<ImageButtonSpot>(make_image_button_spot(path, common_id, images_));
        orvel::kiln::set_shared_designs_enabled(true);
        return spot;
    }
    boost::shared_ptr<TextButtonSpot> text_spot(const std::string& path, bool shared)
    {
        orvel::kiln::set_shared_designs_enabled(shared);
        auto spot = boost::dynamic_pointer_cast<TextButtonSpot>(
            make_text_button_spot(L"abc def", path, common_id, fonts_));
        orvel::kiln::set_shared_designs_enabled(true);
        return spot;
    }

    // Lone and shared spots take their images from this one source, which lets their looks be
    // compared by address.
    boost::shared_ptr<game_gui_test::NamedImages> images_ = boost::make_shared<game_gui_test::NamedImages>();
    boost::shared_ptr<game_gui_test::NamedFonts> fonts_ = boost::make_shared<game_gui_test::NamedFonts>();
};

using Properties = std::vector<std::pair<std::string, std::string>>;

// One change to the node, given as texts for the common and the language set under the same path.
// Steps build on each other: what a step does not touch stays as the earlier ones left it.
struct Step
{
    const char* name;
    Properties common;
    Properties lang;
    // Run after the texts are set: removals and the like.
    std::function<void(const std::string& path)> also;
};

// Texts are set one at a time, common set first, so spots already made also pass through the
// half-changed states in between.
void set_all(const Step& step, const std::string& path)
{
    for (const auto& [key, value] : step.common)
        game_gui_test::set_property(common_property_manager(), path, key, value);
    for (const auto& [key, value] : step.lang)
        game_gui_test::set_property(lang_property_manager(), path, key, value);
    // Most steps have nothing more to do, and calling an empty std::function would throw.
    if (step.also)
        step.also(path);
}

void remove_property(orvel::properties::PropertyManager* manager, const std::string& path,
                     const std::string& key)
{
    // A path without a node is left alone, so a step may remove something that was never set.
    if (auto node = manager->find_properties(path))
        node->remove_property(key);
}

// Every step changes the node under the spots made before it, then makes
// three shared spots and one lone spot: at every point each shared spot
// must look as the lone one made with it.
template <class Spot, class Make, class Look>
void compare_paths(const std::vector<Step>& steps, const std::string& path, Make make, Look look)
{
    // Keeps the spots of every step alive to the end. That puts old spots through all later
    // changes, and it also keeps the shared design in use, so later spots join one that has been
    // updated rather than freshly read.
    struct Made
    {
        const char* step;
        boost::shared_ptr<Spot> lone;
        std::vector<boost::shared_ptr<Spot>> shared;
    };
    std::vector<Made> made;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Changed before the new spots are made: earlier spots must follow the change live, while
        // the new ones start from its result.
        set_all(step, path);
        Made now{step.name, {}, {}};
        // The shared spots come before the lone one. A lone read moves values left in the wrong
        // set, so making it first would hide a shared read that fails to do so.
        for (int i = 0; i < 3; ++i)
            now.shared.push_back(make(path, true));
        now.lone = make(path, false);
        made.push_back(now);
        // The list already includes this step's spots, so they are compared too. With nine steps
        // this makes 3 x (1 + 2 + ... + 9) = 135 comparisons.
        for (const Made& earlier : made) {
            SCOPED_TRACE(std::string("made at ") + earlier.step);
            // Taken from the lone spot at this moment, not from when it was made, so it follows
            // the node as the shared ones must.
            const std::string expected = look(*earlier.lone);
            for (const auto& spot : earlier.shared)
                EXPECT_EQ(look(*spot), expected);
        }
    }
}

TEST_F(SharedSpotDesign, ImageSpotsLookAsSpotsThatReadAlone)
{
    // The order matters. Texts that do not convert come after good values, to show what becomes of
    // a value already read, and good texts follow to show recovery. Near the end the node is
    // removed, made again and then replaced while spots still listen to it.
    const std::vector<Step> steps = {
        {"nothing set", {}, {}, {}},
        {"a full design",
         {{"normal_image", "a"},
          {"active_image", "b"},
          {"normal_position", "10; 20"},
          {"active_position", "3, 4"},
          {"active_scale", "1.5"},
          {"normal_color", "255; 255; 255; 128"},
          {"h_align", "center"},
          {"v_align", "bottom"},
          {"deep_level", "4"}},
         {},
         {}},
        {"texts that do not convert", {{"normal_position", "7"}, {"active_color", "red"}}, {}, {}},
        {"they convert again", {{"normal_position", "8; 9"}, {"active_color", "1; 2; 3"}}, {}, {}},
        {"hits turned off, a scale removed",
         {{"input_enabled", "false"}},
         {},
         [](const std::string& path) { remove_property(common_property_manager(), path, "active_scale"); }},
        {"a value left in the language set is moved",
         {},
         {{"selected_position", "50; 60"}, {"selected_image", "b"}},
         {}},
        {"the node removed",
         {},
         {},
         [](const std::string& path) { common_property_manager()->remove_properties(path); }},
        {"a new node", {{"normal_image", "b"}, {"h_align", "right"}}, {}, {}},
        {"a node put in its place",
         {},
         {},
         [](const std::string& path) {
             // A separate node with the same path as the one in use. It carries only an image, so
             // the "right" alignment from the step before must disappear with the old node.
             boost::shared_ptr<orvel::properties::Properties> node(new orvel::properties::Properties(path));
             // Filled before it is handed to the manager, so the spots meet a complete node
             // instead of hearing of one property at a time.
             node->add_property(boost::shared_ptr<orvel::properties::Property>(
                 new orvel::properties::Property("normal_image", "a")));
             common_property_manager()->add_properties(node);
         }},
    };
    // The spot type is named because it cannot be deduced: it does not appear in the function's
    // parameters.
    compare_paths<ImageButtonSpot>(
        steps, "grid/back", [this](const std::string& path, bool shared) { return image_spot(path, shared); },
        [](ImageButtonSpot& spot) { return image_look(spot); });
}

TEST_F(SharedSpotDesign, TextSpotsLookAsSpotsThatReadAlone)
{
    // Here the design is split: fonts and colours are in the language set, the rest in the common
    // set. Steps change either side alone, and removing the language node leaves the common one in
    // place, so a shared design has to follow both.
    const std::vector<Step> steps = {
        {"nothing set", {}, {}, {}},
        {"a full design",
         {{"normal_position", "10; 20"},
          {"active_scale", "0.5"},
          {"h_align", "center"},
          {"rect_v_align", "bottom"},
          {"max_width", "30"},
          {"line_offset", "3"},
          {"deep_level", "2"},
          {"input_enabled", "false"}},
         {{"normal_font", "f"}, {"active_font", "g"}, {"normal_color", "10; 20; 30"}},
         {}},
        {"texts that do not convert", {{"normal_position", "x"}}, {{"active_color", "blue"}}, {}},
        {"a font changed, a colour converts again",
         {{"v_align", "bottom"}},
         {{"normal_font", "g"}, {"active_color", "5; 6; 7; 8"}},
         {}},
        {"a font left in the common set is moved", {{"selected_font", "f"}}, {}, {}},
        {"the language node removed",
         {},
         {},
         [](const std::string& path) { lang_property_manager()->remove_properties(path); }},
        {"fonts again", {}, {{"normal_font", "f"}, {"disabled_font", "g"}}, {}},
    };
    compare_paths<TextButtonSpot>(
        steps, "grid/name", [this](const std::string& path, bool shared) { return text_spot(path, shared); },
        [](TextButtonSpot& spot) { return text_look(spot); });
}

TEST_F(SharedSpotDesign, SpotsOfOnePathShareOneHolderWhileAnyLives)
{
    game_gui_test::set_property(common_property_manager(), "grid/icon", "normal_image", "a");
    const auto holders = [] { return common_property_manager()->holders().size(); };
    // Taken after the node is made but before any spot, so the later counts show only what the
    // spots add.
    const std::size_t before = holders();
    std::vector<boost::shared_ptr<ImageButtonSpot>> spots;
    for (int i = 0; i < 5; ++i)
        spots.push_back(image_spot("grid/icon", true));
    // Five spots add one holder between them; with separate reads the count would grow with each
    // spot.
    EXPECT_EQ(holders(), before + 1);
    // Another node's new property leaves the design as it was.
    game_gui_test::set_property(common_property_manager(), "elsewhere", "conditions", "");
    spots.push_back(image_spot("grid/icon", true));
    EXPECT_EQ(holders(), before + 1);
    // Leaves only the sixth spot, which joined the design after it was made. The holder must
    // belong to the design and not to the first spot, or it would go here.
    spots.erase(spots.begin(), spots.begin() + 5);
    EXPECT_EQ(holders(), before + 1);
    // The last one hears changes through the design.
    game_gui_test::set_property(common_property_manager(), "grid/icon", "normal_position", "5; 6");
    EXPECT_EQ(spots.back()->position(State::normal), orvel::math::Point2<int>(5, 6));
    spots.clear();
    // With the last spot gone the design must let go of its holder, or the manager would keep one
    // for every path ever used.
    EXPECT_EQ(holders(), before);
    // Made anew, the design reads the node again.
    auto again = image_spot("grid/icon", true);
    // The position set while the earlier design lived is stored in the node, so the new design
    // finds it there.
    EXPECT_EQ(again->position(State::normal), orvel::math::Point2<int>(5, 6));
    EXPECT_EQ(holders(), before + 1);
    // A name left in the language set goes from there when the next spot is
    // made, as a lone read moves it (the node already holds its own).
    game_gui_test::set_property(lang_property_manager(), "grid/icon", "normal_position", "9; 9");
    auto next = image_spot("grid/icon", true);
    const auto left = lang_property_manager()->find_properties("grid/icon");
    // Either result will do: the whole language node gone, or the node still there without this
    // name. The null test comes first because the second half uses the pointer.
    EXPECT_TRUE(!left || !left->property("normal_position"));
    // The common set's own 5; 6 wins: the 9; 9 is dropped from the language set without
    // overwriting it.
    EXPECT_EQ(next->position(State::normal), orvel::math::Point2<int>(5, 6));
}

} // namespace
