// The spots panel, the message box laid out from property nodes, and the
// styled push button centred on its anchor.
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelColorSpot.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/StringPushButtonProp.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetContainer.h"
#include "kiln_fonts/FixedFont.h"
#include "orvel_kiln_gui/skin/FontLoader.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/game_gui/GameGuiTestSupport.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <climits>

namespace {

using namespace orvel::kiln_game::gui;
using P = orvel::math::Point2<int>;
using D = orvel::math::Dimensions2<int>;

// Answers every font name with one and the same font, so names such as "big" or "other" in these
// tests resolve without a design, and a test can read back what was drawn from that font's
// recorded calls.
class OneFont : public orvel::kiln::FontLoader
{
public:
    void load_font(boost::shared_ptr<Kiln::Font>& out, const std::string&) override { out = font; }
    // Five letters measure 50 x 10 in this font, which the content size expected for "Sword"
    // relies on; other figures here would shift it.
    boost::shared_ptr<font_test::FixedFont> font = boost::make_shared<font_test::FixedFont>(10, 8, 10, 2);
};

using game_gui_test::NamedImages;

// Adds a font source and an image source to the property fixture. Both are made anew for each
// test, so the font's list of calls starts empty and calls[0] is the first text drawn in that
// test.
class MessageBoxTest : public game_gui_test::HolderFixture
{
protected:
    void SetUp() override
    {
        game_gui_test::HolderFixture::SetUp();
        fonts_ = boost::make_shared<OneFont>();
        images_ = boost::make_shared<NamedImages>();
        // The frame is 20 x 10 and blue. The extents below are worked out from that size, and the
        // colour tells it apart from the white spots and the white picture.
        images_->images["frame"] = controls_test::solid_image(20, 10, 0xFF0000FFu);
    }
    static void common(const std::string& path, const std::string& name, const std::string& value)
    {
        // Tests also call this after controls are built, to check that a live control follows the
        // change without being built again.
        game_gui_test::set_property(orvel::kiln::common_property_manager(), path, name, value);
    }

    boost::shared_ptr<OneFont> fonts_;
    boost::shared_ptr<NamedImages> images_;
};

TEST_F(MessageBoxTest, PanelExtentsAlignmentAndColourSpot)
{
    SpotsPanel panel;
    P top_left;
    P bottom_right;
    panel.spots_top_left(top_left);
    panel.spots_bottom_right(bottom_right);
    // A panel without spots reports inverted extents. Code that wants a size must handle this case
    // first, since INT_MIN - INT_MAX overflows an int.
    EXPECT_EQ(top_left, P(INT_MAX, INT_MAX));
    EXPECT_EQ(bottom_right, P(INT_MIN, INT_MIN));

    common("p/img", "image", "frame");
    common("p/img", "position", "100, 50");
    // The value is matched with its case, so the image spans x 100 to 120. Were "Right" taken as
    // right, it would end at 100 and the widest spot would be the centred one, ending at 110.
    common("p/img", "h_align", "Right"); // other case: left
    common("p/img2", "image", "frame");
    common("p/img2", "position", "100, 50");
    // Centred on x 100 with a width of 20, the image starts at 90; with its bottom on y 50 and a
    // height of 10, it starts at 40.
    common("p/img2", "h_align", "center");
    common("p/img2", "v_align", "bottom");
    common("p/text", "text_key", "missing/key");
    panel.add_spot(make_spots_panel_image_spot("p/img", "common_property_manager_id", images_));
    panel.add_spot(make_spots_panel_image_spot("p/img2", "common_property_manager_id", images_));
    panel.add_spot(make_spots_panel_text_spot(L"abc", "p/text", "common_property_manager_id", fonts_));
    panel.add_spot(make_spots_panel_color_spot("p/color", "common_property_manager_id"));
    // An empty pointer is dropped rather than stored, so the count stays at four.
    panel.add_spot({});
    EXPECT_EQ(panel.spot_count(), 4u);
    panel.spots_top_left(top_left);
    panel.spots_bottom_right(bottom_right);
    EXPECT_EQ(top_left, P(0, 0));
    // The first image sets both limits: 100 + 20 and 50 + 10. The second one ends at (110, 50) and
    // the colour spot at (50, 50).
    EXPECT_EQ(bottom_right, P(120, 60));

    // Drawn relative to the panel position; the colour spot is a white
    // 50 x 50 square and leaves the graphics' colour as it was.
    panel.set_position({10, 10});
    auto target = controls_test::solid_image(200, 200, 0);
    Kiln::Graphics graphics(target.get());
    // A colour no spot uses: had the colour spot left its white behind, the red read back after
    // drawing would not be 1.
    graphics.SetColor(Kiln::Color(1, 2, 3, 255));
    panel.draw(&graphics);
    EXPECT_EQ(graphics.GetColor().mRed, 1);
    EXPECT_GT(target->GetPixel(10, 10).mRed, 240);
    // The last pixel of the colour spot's square: 10 + 50 - 1 in both directions.
    EXPECT_GT(target->GetPixel(59, 59).mGreen, 240);
    EXPECT_GT(target->GetPixel(110, 60).mBlue, 240); // img at (100, 50) + panel
    EXPECT_GT(target->GetPixel(100, 50).mBlue, 240); // img2 at (90, 40) + panel
    // The text spot made with a text ignores "text_key".
    ASSERT_EQ(fonts_->font->calls.size(), 1u);
    // A recorded call has the drawn text after its first space, so the part before it is skipped.
    // Without a space, find gives npos, npos + 1 wraps to 0 and the comparison starts at the
    // beginning.
    EXPECT_EQ(fonts_->font->calls[0].substr(fonts_->font->calls[0].find(' ') + 1, 3), "abc");
}

TEST_F(MessageBoxTest, SpotKinds)
{
    // The kind is the name without its trailing number and at most one underscore before it:
    // "image_2" and "image2" both give "image", while "text__3" keeps one underscore. A name
    // without a number comes back whole, even one such as "title" that the box makes no spot for.
    const std::pair<const char*, const char*> cases[] = {{"image", "image"},  {"image_2", "image"},
                                                         {"image2", "image"}, {"text", "text"},
                                                         {"title", "title"},  {"text__3", "text_"}};
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(message_box_spot_kind(name), kind) << name;
}

TEST_F(MessageBoxTest, BuildsFromPropertiesAndReportsThePressedButton)
{
    const std::string box = "root/gui/message_box/bought";
    // Only two of these four names become spots: "title" and "frame" are not kinds the box builds,
    // and they are skipped without stopping the rest of the list.
    common(box + "/back_panel", "spots", "title; text; image_2; frame");
    // The parameter set under the spot's name below takes precedence over this key, which is why
    // "Sword" is drawn.
    common(box + "/back_panel/text", "text_key", "ignored");
    common(box + "/back_panel/text", "position", "5, 5");
    common(box + "/back_panel/image_2", "position", "0, 40");
    common(box + "/buttons/ok", "position", "10, 80");
    common(box + "/buttons/ok", "dimensions", "40, 20");
    common(box + "/buttons/ok", "spots", "image; text; frame");
    common(box + "/buttons/ok/image", "normal_image", "frame");
    common(box + "/buttons/cancel", "position", "60, 80");
    common(box + "/buttons/cancel", "dimensions", "40, 20");

    MessageBoxControl message;
    // Parameters and images are matched to spots by name, "text" and "image_2" here, and are given
    // before build, which makes the spots.
    message.set_parameter("text", L"Sword");
    auto picture = controls_test::solid_image(30, 30, 0xFFFFFFFFu);
    message.set_image("image_2", picture);
    // The repeated "ok" makes two separate buttons from the same properties. The last argument
    // says whether the box lets input through to what lies below it.
    message.build(box, "common_property_manager_id", "ok; cancel; ok", images_, fonts_, false);

    ASSERT_EQ(message.panel().spot_count(), 2u);
    auto ok = message.button("ok");
    auto cancel = message.button("cancel");
    ASSERT_TRUE(ok);
    ASSERT_TRUE(cancel);
    EXPECT_EQ(ok->position(), P(10, 80));
    EXPECT_EQ(ok->dimensions(), D(40, 20));
    EXPECT_EQ(ok->spot_count(), 2u);
    EXPECT_EQ(cancel->spot_count(), 0u);
    // Panel: text "Sword" 50 x 10 at (5, 5), picture 30 x 30 at (0, 40);
    // ok's image 20 x 10 at (10, 80).
    EXPECT_EQ(message.content_size(), D(55, 90));

    auto target = controls_test::solid_image(200, 200, 0);
    {
        Kiln::Graphics graphics(target.get());
        message.on_draw(&graphics);
    }
    // Red is high only in the white picture, as the frame is blue and the target starts at zero,
    // so this pixel shows that the image passed to set_image was drawn.
    EXPECT_GT(target->GetPixel(0, 40).mRed, 240);
    ASSERT_FALSE(fonts_->font->calls.empty());
    EXPECT_NE(fonts_->font->calls[0].find("Sword"), std::string::npos);

    // "ok" listed twice: the earlier button stays attached and reports "ok".
    ASSERT_EQ(message.widget()->Children().size(), 3u);
    // Children keep the order of the button list, so the front one is the first "ok", while
    // button("ok") gives the later one.
    auto* first = dynamic_cast<ButtonWithSpots*>(
        orvel::kiln::Control::control_of(message.widget()->Children().front()));
    ASSERT_TRUE(first);
    ASSERT_NE(first, ok.get());
    EXPECT_FALSE(message.is_closed());
    // Running the callback stands for a click: it records the button's name and closes the box.
    first->callback()();
    EXPECT_EQ(message.pressed_button(), "ok");
    EXPECT_TRUE(message.is_closed());

    // A second build changes nothing.
    message.build(box, "common_property_manager_id", "other", images_, fonts_, true);
    EXPECT_FALSE(message.button("other"));

    ok->callback()();
    EXPECT_TRUE(message.is_closed());
    EXPECT_EQ(message.pressed_button(), "ok");
    // Being closed does not lock the answer against a direct callback: the last one run sets the
    // name. Keys sent through handle are refused after an answer.
    cancel->callback()();
    EXPECT_EQ(message.pressed_button(), "cancel");

    // Editing a button's spots list rebuilds its spots.
    common(box + "/buttons/cancel", "spots", "text");
    EXPECT_EQ(cancel->spot_count(), 1u);
}

// A button kept by someone after its box is gone: pressing it reaches
// nothing (the sanitizer build reports a press that reached the dead box).
TEST_F(MessageBoxTest, AButtonKeptPastItsBoxPressesNothing)
{
    const std::string box = "root/gui/message_box/kept";
    common(box + "/buttons/ok", "dimensions", "40, 20");
    // Held by pointer so that the box can be destroyed while the test still owns the button.
    auto message = std::make_unique<MessageBoxControl>();
    message->build(box, "common_property_manager_id", "ok", images_, fonts_, false);
    const boost::shared_ptr<ButtonWithSpots> ok = message->button("ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->parent(), message.get());
    message.reset();
    // The box's destruction must clear the button's parent; otherwise the button would be left
    // pointing at freed memory.
    EXPECT_EQ(ok->parent(), nullptr);
    ok->callback()();
    // No value is checked here: both changes of selection only have to run without reaching the
    // destroyed box.
    ok->set_selected(true);
    ok->set_selected(false);
}

TEST_F(MessageBoxTest, EmptyBoxAndInputRule)
{
    // The events need some Input to refer to; the base class's own behaviour is enough.
    class NoInput : public orvel::kiln::Input
    {
    };
    NoInput input;
    const orvel::kiln::SelectPressEvent press(input);
    const orvel::kiln::KeyEvent* no_key = nullptr;
    (void)no_key;
    const orvel::kiln::events::KeyboardEvent key;

    for (bool pass : {false, true}) {
        SCOPED_TRACE(pass ? "pass input" : "swallow");
        MessageBoxControl message;
        message.build("root/gui/message_box/empty", "common_property_manager_id", "", images_, fonts_, pass);
        // No design: the plain panel alone.
        EXPECT_EQ(message.content_size(), D(480, 48));
        EXPECT_FALSE(message.is_closed());
        EXPECT_TRUE(bool(message.accepts(press)));
        // Accepting an event and consuming it are separate answers: the box accepts the press
        // under both rules, but reports it handled only when it does not pass input.
        EXPECT_EQ(bool(message.handle(press)), !pass);
        EXPECT_FALSE(bool(message.handle(key)));
        // A press already marked as handled is declined even by a box that swallows input. It
        // needs its own event, because the mark stays on the event.
        const orvel::kiln::SelectPressEvent taken(input);
        taken.set_handled(42);
        EXPECT_FALSE(bool(message.handle(taken)));
    }
}

// Enter answers a box with its first button, as a click on it would, and
// Escape dismisses a box whose only answer is one button (a notice's "ok");
// a box that asks (two buttons) keeps its question on Escape, and a box that
// passes input, a box already answered and other keys are left.
TEST_F(MessageBoxTest, KeysAnswerTheBox)
{
    class NoInput : public orvel::kiln::Input
    {
    };
    NoInput input;
    const std::string asked = "root/gui/message_box/asked";
    common(asked + "/buttons/yes", "dimensions", "40, 20");
    common(asked + "/buttons/no", "position", "60, 0");
    common(asked + "/buttons/no", "dimensions", "40, 20");
    const std::string notice = "root/gui/message_box/notice";
    common(notice + "/buttons/ok", "dimensions", "40, 20");
    // One row is one box and one key. The same expected name decides three checks: whether the key
    // is consumed, whether the box closes and which button it reports.
    struct Case
    {
        const char* what;
        std::string path, buttons;
        bool pass;
        int key;
        const char* pressed; // nullptr: the key is left to the controls below
    };
    // The codes are 13 for Enter, 27 for Escape and 32 for Space. The plain rows use a path
    // without properties: the button list alone still gives the box an "ok" that keys can press.
    const Case cases[] = {
        {"asking box, Enter", asked, "yes; no", false, 13, "yes"},
        {"asking box, Escape", asked, "yes; no", false, 27, nullptr},
        {"asking box, Space", asked, "yes; no", false, 32, nullptr},
        {"asking box passing input, Enter", asked, "yes; no", true, 13, nullptr},
        {"notice, Enter", notice, "ok", false, 13, "ok"},
        {"notice, Escape", notice, "ok", false, 27, "ok"},
        {"notice passing input, Escape", notice, "ok", true, 27, nullptr},
        {"plain notice (no design), Escape", "root/gui/message_box/plain", "ok", false, 27, "ok"},
        {"plain notice (no design), Enter", "root/gui/message_box/plain", "ok", false, 13, "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxControl message;
        message.build(c.path, "common_property_manager_id", c.buttons, images_, fonts_, c.pass);
        const orvel::kiln::KeyPressEvent key(input, c.key);
        EXPECT_TRUE(bool(message.accepts(key)));
        EXPECT_EQ(bool(message.handle(key)), c.pressed != nullptr);
        EXPECT_EQ(message.is_closed(), c.pressed != nullptr);
        // A null name is replaced by an empty one, as comparing a std::string with a null pointer
        // is undefined.
        EXPECT_EQ(message.pressed_button(), c.pressed ? c.pressed : "");
        // This holds in every row: an answered box refuses the second key because it is closed,
        // and the others refuse it for the same reason as the first.
        EXPECT_FALSE(bool(message.handle(key))) << "answered once";
    }
}

TEST_F(MessageBoxTest, StyledPushButtonStaysCentredOnItsAnchor)
{
    const std::string path = "menu/continue";
    common(path, "position", "100, 100");
    common(path, "dimensions", "200, 60");
    orvel::properties::PropertyManager* lang = orvel::kiln::lang_property_manager();
    // The style is in the language set while the button's place is in the common set, so the
    // button reads from two managers.
    auto style = lang->create_properties("root/gui/button_styles/menu");
    style->add_property(boost::shared_ptr<orvel::properties::Property>(
        new orvel::properties::Property("normal_font", "big")));
    style->add_property(boost::shared_ptr<orvel::properties::Property>(
        new orvel::properties::Property("sound", "data/sounds/click")));

    // Declared before the button, so it is destroyed after it and the button's parent pointer
    // stays valid throughout.
    orvel::kiln::Control parent;
    StringPushButtonProp button(&parent, path, "root/gui/button_styles/menu", "common_property_manager_id");
    EXPECT_EQ(button.parent(), &parent);
    EXPECT_EQ(button.anchor().position(), P(100, 100));
    EXPECT_EQ(button.anchor().dimensions(), D(200, 60));
    EXPECT_EQ(button.sound(), "data/sounds/click");

    // Works the expected place out afresh from the current sizes. A button of 80 x 10 on the 200 x
    // 60 anchor at (100, 100) would go to (160, 125); integer division drops a half pixel.
    auto centred = [&] {
        const auto size = button.dimensions();
        const auto at = button.anchor().position();
        const auto anchor = button.anchor().dimensions();
        return P((anchor.width - size.width) / 2 + at.x, (anchor.height - size.height) / 2 + at.y);
    };
    button.set_label(L"Continue");
    button.set_font_source(fonts_); // resolves the normal font: the label gets its size
    // Makes sure the label was measured, so that the centring check is not met by a button of no
    // size.
    EXPECT_GT(button.dimensions().width, 0);
    EXPECT_EQ(button.position(), centred());

    // The anchor follows the property at once, and the button must move with it: 100 more in width
    // shifts it 50 to the right, and 20 more in height shifts it 10 down.
    common(path, "dimensions", "300, 80");
    EXPECT_EQ(button.anchor().dimensions(), D(300, 80));
    EXPECT_EQ(button.position(), centred());

    const P before = button.position();
    // The font source gives the same font for "other", so the size cannot change and the button
    // has no reason to move.
    button.set_active_font("other");
    EXPECT_EQ(button.position(), before);
}

} // namespace
