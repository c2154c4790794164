/*
 * Tests two text controls by drawing them with a fixed-width font that records its calls, and by
 * reading back sizes, colours and typing state. A recorded call holds x, y, the text and its
 * alpha, so placement and fading are checked without looking at pixels. The property tests first
 * write strings under a path in the language property manager and then construct a control on that
 * path. Their fixture installs a process-wide selecter and switches property holders on, and
 * undoes both after each test.
 */
#include "orvel_kiln_gui/text/StaticText.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <boost/make_shared.hpp>

#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln_fonts/FixedFont.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"

using font_test::FixedFont;
using orvel::kiln::PropertyManagerSelecter;
using orvel::kiln::StaticText;
using orvel::kiln::StaticTextMarkup;

namespace {

// Draws a control onto a small memory image and returns the font's calls.
std::vector<std::string> draw(orvel::kiln::Control& control, FixedFont& font)
{
    // The same font serves several draws in a test, so the record is emptied first and the
    // returned copy holds the calls of this draw alone.
    font.calls.clear();
    Kiln::MemoryImage image(nullptr);
    image.Create(300, 100);
    Kiln::Graphics graphics(&image);
    control.on_draw(&graphics);
    return font.calls;
}

class FixedFontLoader : public orvel::kiln::TextMarkup::FontLoader
{
public:
    explicit FixedFontLoader(boost::shared_ptr<Kiln::Font> font) : font_(std::move(font)) {}
    boost::shared_ptr<Kiln::Font> load(const std::string& name) override
    {
        // Only "speech" gives the font. Another name gives a null pointer, so a control that asked
        // for the wrong name would not get this font.
        return name == "speech" ? font_ : boost::shared_ptr<Kiln::Font>();
    }

private:
    boost::shared_ptr<Kiln::Font> font_;
};

class StaticTextProperties : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Tests within one process reuse the name, which works because TearDown removes the
        // folder.
        folder_ = std::filesystem::temp_directory_path() / ("static_text_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // A new selecter for each test, so properties set by one test are not seen by the next.
        // The managers are registered before set_property asks for the language one.
        PropertyManagerSelecter::set_instance(boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
        PropertyManagerSelecter::instance()->register_property_manager(orvel::kiln::kCommonPropertyManagerId,
                                                                       (folder_ / "common.xml").string());
        PropertyManagerSelecter::instance()->register_property_manager(orvel::kiln::kLangPropertyManagerId,
                                                                       (folder_ / "lang.xml").string());
        PropertyManagerSelecter::instance()->close_files();
        // This is a global switch. It is on before a test constructs its control and goes off
        // again in TearDown, so tests outside this fixture do not inherit it.
        orvel::kiln::set_property_holders_enabled(true);
    }
    void TearDown() override
    {
        orvel::kiln::set_property_holders_enabled(false);
        PropertyManagerSelecter::set_instance({});
        std::filesystem::remove_all(folder_);
    }
    void set_property(const std::string& path, const std::string& name, const std::string& value)
    {
        // Several calls with one path add to the same node; the node is created by the first of
        // them.
        orvel::properties::PropertyManager* manager = orvel::kiln::lang_property_manager();
        auto node = manager->find_properties(path);
        if (!node)
            node = manager->create_properties(path);
        node->add_property(boost::shared_ptr<orvel::properties::Property>(new orvel::properties::Property(name, value)));
    }
    std::filesystem::path folder_;
};

} // namespace

TEST(StaticTextMarkup, PlacesTheTextBlockByRectangleAlignment)
{
    auto font = boost::make_shared<FixedFont>(10, 8, 10, 2);
    // The text is 12 * 10 = 120 wide and 10 high in a control of 200 by 100. Centred it starts at
    // (200 - 120) / 2 = 40, on the right at 80. The drawn y lies 8 below the top of the line: 45 +
    // 8 = 53 in the middle, 90 + 8 = 98 at the bottom.
    struct Case
    {
        int hor;
        int ver;
        const char* first_call;
    } cases[] = {{0, 0, "0,8 abcdefghijkl 255"},
                 {1, 0, "40,8 abcdefghijkl 255"},
                 {2, 0, "80,8 abcdefghijkl 255"},
                 {2, 1, "80,53 abcdefghijkl 255"},
                 {0, 2, "0,98 abcdefghijkl 255"}};
    for (const Case& c : cases) {
        StaticTextMarkup control;
        control.set_dimensions({200, 100});
        // With -1 the text is not wrapped. The expected calls need all 12 characters on one line.
        control.markup().set_max_width(-1);
        control.set_font(font);
        control.set_color(Kiln::Color(1, 2, 3, 255));
        control.set_text(L"abcdefghijkl");
        control.set_rect_align_hor(c.hor);
        control.set_rect_align_ver(c.ver);
        const auto calls = draw(control, *font);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), c.first_call) << c.hor << "," << c.ver;
        EXPECT_EQ(control.text(), L"abcdefghijkl");
        EXPECT_TRUE(control.draws_content());
    }
    StaticTextMarkup sized;
    sized.set_font(font);
    sized.markup().set_max_width(-1);
    // The string holds a backslash and an n, not a newline character, and still breaks the line.
    // The longer line "abc" gives the width 30, two lines of 10 give the height 20.
    sized.set_text(L"abc\\nde");
    sized.update_size();
    EXPECT_EQ(sized.dimensions(), orvel::math::Dimensions2<int>(30, 20)) << "two lines, line offset 0";
}

TEST(StaticText, TypingRevealsStepsWithFadingCharacters)
{
    auto font = boost::make_shared<FixedFont>(10, 8, 10, 2);
    StaticText text;
    text.set_dimensions({300, 50});
    EXPECT_EQ(text.spot().dimensions(), orvel::math::Dimensions2<int>(300, 50)) << "the spot covers the control";
    text.set_font(font);
    text.set_color(Kiln::Color(0, 0, 0, 255));
    text.set_text(L"Hello world");
    EXPECT_EQ(draw(text, *font), std::vector<std::string>{"0,8 Hello world 255"}) << "no typing: all at once";

    text.set_typing(3, 0.1f);
    // At 3 characters per 0.1 seconds, 0.25 seconds hold two full steps, so "Hello " with its
    // space is opaque. The third step is half over, so "wor" is drawn at half of 255, cut to 127,
    // starting at 6 * 10 = 60.
    text.update_typing(0.25f);
    EXPECT_EQ(text.shown_count(), 6);
    EXPECT_EQ(draw(text, *font), (std::vector<std::string>{"0,8 Hello  255", "60,8 wor 127"}));
    EXPECT_FALSE(text.typing_done());
    // Ends the typing at once, although only 6 of the 11 characters were due by time.
    text.finish_typing();
    EXPECT_TRUE(text.typing_done());

    text.set_typing(3, 0);
    text.set_text(L"Bye");
    EXPECT_EQ(draw(text, *font), std::vector<std::string>{"0,8 Bye 255"}) << "0 seconds per step: off";

    // The large size is set again so that 30 by 10 can only come from fit_to_text: three
    // characters of 10 on one line of 10.
    text.set_dimensions({300, 50});
    text.fit_to_text();
    EXPECT_EQ(text.dimensions(), orvel::math::Dimensions2<int>(30, 10));
}

TEST_F(StaticTextProperties, MarkupReadsItsStyleAndKeepsExactTexts)
{
    auto font = boost::make_shared<FixedFont>(10, 8, 10, 2);
    auto loader = boost::make_shared<FixedFontLoader>(font);
    set_property("menu/info", "dimensions", "200; 40");
    set_property("menu/info", "font", "speech");
    set_property("menu/info", "h_align", "Center");
    set_property("menu/info", "rect_alignment_hor", "right");
    set_property("menu/info", "color", "10; 20; 30; 200");
    StaticTextMarkup control("menu/info", loader, {}, orvel::kiln::kLangPropertyManagerId);
    EXPECT_EQ(control.dimensions(), orvel::math::Dimensions2<int>(200, 40));
    EXPECT_EQ(control.markup().max_width(), 50) << "no max_width: wraps at 50";
    EXPECT_EQ(control.markup().color(), Kiln::Color(10, 20, 30, 200));
    control.set_text(L"abc");
    // "Center" is not "center": the lines stay left-aligned; the block is
    // placed right (200 - 30).
    EXPECT_EQ(draw(control, *font), std::vector<std::string>{"170,8 abc 200"});

    // A later change of a property applies at once.
    orvel::kiln::lang_property_manager()->find_properties("menu/info")->property("rect_alignment_hor")->set_value(
        "center");
    // Same control, no new set_text: the block moves from 170 to (200 - 30) / 2 = 85.
    EXPECT_EQ(draw(control, *font), std::vector<std::string>{"85,8 abc 200"});
}

TEST_F(StaticTextProperties, StaticTextTakesColourAndSize)
{
    set_property("menu/label", "dimensions", "120; 30");
    set_property("menu/label", "color", "255; 0; 0; 255");
    // Made from the path alone, it still finds the values that set_property wrote to the language
    // manager.
    StaticText label("menu/label");
    EXPECT_EQ(label.dimensions(), orvel::math::Dimensions2<int>(120, 30));
    EXPECT_EQ(label.spot().dimensions(), orvel::math::Dimensions2<int>(120, 30));
    EXPECT_EQ(label.spot().color(), Kiln::Color(255, 0, 0, 255));
}
