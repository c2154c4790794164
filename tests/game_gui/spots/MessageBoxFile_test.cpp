// A message box read from its property file (tests/data/game_gui/
// message_boxes.xml with its language file), shown on a screen with the
// system's DejaVu fonts and pressed by input injected through the screen
// system's input processor; boxes whose design or pictures are missing,
// shown plain and answered; and a cut-off file, which gives an error naming
// it and a plain box.

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln/SystemFont.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/game_gui/GameGuiTestSupport.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::gui::MessageBoxControl;
using P = orvel::math::Point2<int>;
using D = orvel::math::Dimensions2<int>;

const std::string kBox = "root/gui/message_box/bought";

using game_gui_test::NamedImages;
using game_gui_test::SystemFonts;

class MessageBoxFile : public game_gui_test::DataFilesFixture
{
protected:
    void SetUp() override
    {
        game_gui_test::DataFilesFixture::SetUp();
        load({{orvel::kiln::kCommonPropertyManagerId, "message_boxes.xml"},
              {orvel::kiln::kLangPropertyManagerId, "message_boxes_lang.xml"}},
             "message_box_texts.xml");
        fs::copy_file(data / "broken_message_boxes.xml", folder / "broken_message_boxes.xml");
        orvel::kiln::set_property_holders_enabled(true);

        images->images["button_face"] = dialog_test::drawn_image(90, 28, [](int, int y) -> uint32_t {
            return 0xFF000000u | uint32_t(30 + y * 4) << 8 | uint32_t(120 + y * 4);
        });
        images->images["button_lit"] = dialog_test::drawn_image(90, 28, [](int, int) { return 0xFF40A0FFu; });

        system = std::make_unique<orvel::kiln::ScreenSystem>(&app.widgets());
        screen = boost::make_shared<gui_test::LogScreen>(log, "s");
        system->push(screen);
        system->calculate();
        screen->control().set_dimensions({1280, 768});
    }
    void TearDown() override
    {
        screen.reset();
        system.reset();
        orvel::kiln::set_property_holders_enabled(false);
        game_gui_test::DataFilesFixture::TearDown();
    }
    void click(int x, int y)
    {
        orvel::kiln::KilnInputProcessor& input = *system->input_processor();
        input.mouse_moved(x, y);
        input.mouse_pressed(x, y, 1);
        input.mouse_released(x, y, 1);
    }
    // Pixels brighter than mid-grey in the rectangle of a drawing of the
    // screen over black.
    int bright_pixels(int left, int top, int width, int height)
    {
        const auto canvas = dialog_test::drawn_image(400, 300, [](int, int) { return 0xFF000000u; });
        {
            Kiln::Graphics graphics(canvas.get());
            screen->control().draw_to(&graphics, 0, 0);
        }
        int count = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) {
                const Kiln::Color c = canvas->GetPixel(x, y);
                count += c.mRed > 128 && c.mGreen > 128 && c.mBlue > 128;
            }
        return count;
    }

    boost::shared_ptr<SystemFonts> fonts = boost::make_shared<SystemFonts>();
    boost::shared_ptr<NamedImages> images = boost::make_shared<NamedImages>();
    gui_test::TestApp app;
    gui_test::Log log;
    std::unique_ptr<orvel::kiln::ScreenSystem> system;
    boost::shared_ptr<gui_test::LogScreen> screen;
};

TEST_F(MessageBoxFile, BoxFromItsFileReportsTheButtonPressedByInput)
{
    // A control under the box hears what the box lets pass.
    gui_test::LogControl below(log, "below", &screen->control());
    below.set_dimensions({1280, 768});

    MessageBoxControl box;
    box.set_parameter("text", L"Sword of Dawn");
    box.set_image("image_2", dialog_test::drawn_image(32, 32, [](int, int) { return 0xFFC0C0C0u; }));
    box.build(kBox, orvel::kiln::kCommonPropertyManagerId, "ok; cancel", images, fonts, false);

    // The title and frame spots are of no kind: the text and the picture.
    EXPECT_EQ(box.panel().spot_count(), 2u);
    ASSERT_TRUE(box.button("ok"));
    ASSERT_TRUE(box.button("cancel"));
    EXPECT_EQ(box.button("cancel")->position(), P(130, 100));
    EXPECT_EQ(box.button("cancel")->dimensions(), D(90, 28));
    EXPECT_EQ(box.button("ok")->spot_count(), 2u);
    // The buttons' faces reach furthest: (130 + 90, 100 + 28).
    EXPECT_EQ(box.content_size(), D(220, 128));

    screen->control().attach(&box);
    box.set_position({100, 80});
    box.set_dimensions(box.content_size());
    // Shown: the item's name in white beside the picture, the captions on
    // the buttons.
    EXPECT_GT(bright_pixels(120, 96, 150, 20), 150) << "Sword of Dawn";
    EXPECT_GT(bright_pixels(250, 182, 40, 20), 40) << "Cancel";

    // A click on the box beside its buttons stops there.
    log.clear();
    click(260, 100);
    EXPECT_FALSE(box.is_closed());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "below.handle (taken)");

    click(100 + 130 + 45, 80 + 100 + 14);
    EXPECT_TRUE(box.is_closed());
    EXPECT_EQ(box.pressed_button(), "cancel");
    box.detach();
}

TEST_F(MessageBoxFile, BoxThatPassesInputLetsClicksBesideItsButtonsThrough)
{
    gui_test::LogControl below(log, "below", &screen->control());
    below.set_dimensions({1280, 768});
    MessageBoxControl box;
    box.build(kBox, orvel::kiln::kCommonPropertyManagerId, "ok", images, fonts, true);
    screen->control().attach(&box);
    box.set_dimensions(box.content_size());
    log.clear();
    click(200, 50);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "below.handle");
    click(20 + 45, 100 + 14);
    EXPECT_EQ(box.pressed_button(), "ok");
    box.detach();
}

TEST_F(MessageBoxFile, CutOffFileGivesAnErrorNamingItAndAPlainBox)
{
    const std::string broken = (folder / "broken_message_boxes.xml").string();
    try {
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager("boxes", broken);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(broken), std::string::npos) << error.what();
    }
    EXPECT_EQ(orvel::kiln::PropertyManagerSelecter::instance()->property_manager("boxes"), nullptr);

    // A box built from the manager that never came has no design: it comes
    // plain, and its button answers it.
    MessageBoxControl box;
    box.build(kBox, "boxes", "ok; cancel", images, fonts, false);
    EXPECT_EQ(box.missing(), std::vector<std::string>{kBox});
    ASSERT_TRUE(box.button("ok"));
    screen->control().attach(&box);
    box.set_dimensions(box.content_size());
    const auto ok = box.button("ok");
    click(ok->position().x + 10, ok->position().y + 10);
    EXPECT_TRUE(box.is_closed());
    EXPECT_EQ(box.pressed_button(), "ok");
    box.detach();
}

// The newspaper's subscription box, which the content does not design: the
// box comes in the plain look, shows its text and buttons, and a click on a
// button answers it.
TEST_F(MessageBoxFile, BoxWithoutADesignIsShownPlainAndAnswered)
{
    const std::string path = "root/gui/message_box/subscribe_news";
    MessageBoxControl box;
    box.set_parameter("text", L"Subscribe to the news for 30 coins?");
    box.build(path, orvel::kiln::kCommonPropertyManagerId, "yes; no", images, fonts, false);
    EXPECT_EQ(box.missing(), std::vector<std::string>{path});
    ASSERT_TRUE(box.button("yes"));
    ASSERT_TRUE(box.button("no"));
    const auto yes = box.button("yes");
    const auto no = box.button("no");
    // Side by side below the text, both within the box.
    EXPECT_EQ(yes->position().y, no->position().y);
    EXPECT_LT(yes->position().x + yes->dimensions().width, no->position().x);
    const D size = box.content_size();
    EXPECT_GE(size.width, no->position().x + no->dimensions().width);
    EXPECT_GE(size.height, no->position().y + no->dimensions().height);

    screen->control().attach(&box);
    box.set_dimensions(size);
    // Drawn: the frame, the text and the captions in light colours.
    EXPECT_GT(bright_pixels(0, 0, 300, 1), 250) << "frame";
    EXPECT_GT(bright_pixels(24, 24, 250, 20), 100) << "text";
    EXPECT_GT(bright_pixels(no->position().x, no->position().y, no->dimensions().width, no->dimensions().height),
              150)
        << "No";

    // A click beside the buttons is the box's; one on a button answers it.
    click(5, size.height - 5);
    EXPECT_FALSE(box.is_closed());
    click(no->position().x + 60, no->position().y + 18);
    EXPECT_TRUE(box.is_closed());
    EXPECT_EQ(box.pressed_button(), "no");
    box.detach();
}

// A designed box whose pictures do not load: a plain back behind its text,
// a plain face over its button's rectangle, which takes the click.
TEST_F(MessageBoxFile, BoxWhosePicturesAreMissingIsDrawnPlainAndAnswered)
{
    MessageBoxControl box;
    box.set_parameter("text", L"Not saved");
    box.build("root/gui/message_box/lost_pictures", orvel::kiln::kCommonPropertyManagerId, "ok", images, fonts,
              false);
    EXPECT_EQ(box.missing(), (std::vector<std::string>{"no_such_back", "no_such_face"}));
    // A margin round what the design placed: the text and the face (20, 60)
    // 90 x 28.
    EXPECT_GE(box.content_size().width, 110 + 24);
    EXPECT_EQ(box.content_size().height, 88 + 24);

    screen->control().attach(&box);
    box.set_dimensions(box.content_size());
    EXPECT_GT(bright_pixels(0, 0, 130, 1), 120) << "the plain back's frame";
    EXPECT_GT(bright_pixels(20, 16, 80, 18), 40) << "the text";
    EXPECT_GT(bright_pixels(20, 60, 90, 1), 80) << "the button's face";
    click(20 + 45, 60 + 14);
    EXPECT_TRUE(box.is_closed());
    EXPECT_EQ(box.pressed_button(), "ok");
    box.detach();
}

// A designed box asked for a button its design does not place: the button
// comes plain in a row below the designed ones, and answers the box.
TEST_F(MessageBoxFile, ButtonWithoutADesignIsShownPlainBelowTheOthers)
{
    MessageBoxControl box;
    box.build(kBox, orvel::kiln::kCommonPropertyManagerId, "ok; later", images, fonts, false);
    EXPECT_EQ(box.missing(), std::vector<std::string>{kBox + "/buttons/later"});
    const auto later = box.button("later");
    ASSERT_TRUE(later);
    // Below the designed buttons, which end at 100 + 28.
    EXPECT_GE(later->position().y, 128);
    EXPECT_GT(later->dimensions().width, 0);
    screen->control().attach(&box);
    box.set_dimensions(box.content_size());
    click(later->position().x + 10, later->position().y + 10);
    EXPECT_TRUE(box.is_closed());
    EXPECT_EQ(box.pressed_button(), "later");
    box.detach();
}

} // namespace
