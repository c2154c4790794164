// The application's notice box as the player meets it after a failed save:
// as large as its pictures, centred over the screen, and closed by a click
// on its button through the application's input.

#include "sun_vale/app/SVNoticeBox.h"

#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/app/SunValeAppTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/resources/GameResources.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/Game.h"
#include "game/logic/GameSession.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "sun_vale/app/SVSaveFailureNotice.h"
#include "sun_vale/app/SunValeScreenSystem.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>

#include "TestFiles.h"
#include "windows.h"

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Runs the whole route of a failed save: session->save() fails, system->update() puts up the box,
// and input sent to the system's input processor closes it. The test calls nothing on the box to
// close it, so a box that is misplaced or not reached by input fails here.
TEST_F(SunValeAppTest, AFailedSavesBoxIsAsLargeAsItsPicturesAndAClickOnItsButtonClosesIt)
{
    // Made before anything is written, because the paths below, such as data/gui/message_box, are
    // relative.
    logic_test::WorkingFolder folder("sun_vale_notice_box");
    const SvStartedApp started;
    std::filesystem::create_directories("data/gui/message_box");
    // The design below gives the box no dimensions, so the 480 by 220 checked later can only come
    // from this picture.
    fixtures::write_png("data/gui/message_box/back.png", sun_vale_test::solid(480, 220), 6);
    fixtures::write_png("data/gui/message_box/button.png", sun_vale_test::solid(160, 44, 0xff808080u), 6);
    auto resources =
        boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    // The pictures have to be on disk by now, and the session gets the filled resources before the
    // save that brings up the box.
    resources->fill();
    // Only the button has a size of its own. It spans 60 to 220 across and 160 to 204 down, so it
    // lies wholly within the 480 by 220 back picture, and the text ends at most at 24 + 430 = 454.
    const sun_vale_test::ScreensDesign design(
        R"(<root><gui><message_box><save_failed>
             <back_panel spots="image_1; text"><image_1 image="message_box/back" position="0; 0"/>
               <text position="24; 24" max_width="430"/></back_panel>
             <buttons><ok position="60; 160" dimensions="160; 44" spots="image"><image
               normal_image="message_box/button" active_image="message_box/button"
               selected_image="message_box/button" disabled_image="message_box/button"/></ok></buttons>
           </save_failed></message_box></gui></root>)",
        R"(<root><common game_not_saved="Not saved."/></root>)");
    sv::SunValeScreenSystem* system = started.system;
    sv::GameSession* session = started.session;
    ASSERT_NE(system, nullptr);
    ASSERT_NE(session, nullptr);
    session->set_game_resources(resources);
    auto screen = boost::make_shared<orvel::kiln::BasicScreen>();
    system->push(screen);
    system->calculate();
    // The screen covers the window, as the program's screens do.
    screen->control().set_dimensions({1280, 768});

    // The save only reports failure to its caller. The box is looked for after the system's next
    // update.
    EXPECT_FALSE(session->save(boost::make_shared<sv::Game>(), {}));
    system->update();
    // Holding a shared pointer keeps the box alive for the checks made after it has closed.
    const boost::shared_ptr<sv::SVNoticeBox> box = system->save_failure_notice().box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text_path(), "root/common/@game_not_saved");
    EXPECT_EQ(box->dimensions(), (orvel::math::Dimensions2<int>(480, 220)));
    // Read back from the control, so the expected centre follows the size it really has. At 1280
    // by 768 that is (1280 - 480) / 2 = 400 and (768 - 220) / 2 = 274.
    const auto area = screen->control().dimensions();
    EXPECT_EQ(box->position(), (orvel::math::Point2<int>((area.width - 480) / 2, (area.height - 220) / 2)));

    const boost::shared_ptr<orvel::kiln_game::gui::ButtonWithSpots> ok = box->button("ok");
    ASSERT_TRUE(ok);
    const orvel::math::Point2<int> at = ok->absolute_position();
    // Half of the 160 by 44 button, so the click lands on its middle.
    const int x = at.x + 80;
    const int y = at.y + 22;
    EXPECT_TRUE(ok->inside({x, y}));
    orvel::kiln::KilnInputProcessor& input = *system->input_processor();
    // Same order as a real mouse: the pointer arrives first, then the press and the release come
    // at the same point.
    input.mouse_moved(x, y);
    input.mouse_pressed(x, y, 1);
    input.mouse_released(x, y, 1);
    EXPECT_TRUE(box->is_closed()) << "the click reached the button";
    EXPECT_EQ(box->pressed_button(), "ok");
    // Closing and hiding are separate steps: the box is already closed after the click, and its
    // visibility is checked once an update has run.
    box->on_update(0.0f);
    EXPECT_FALSE(box->visible()) << "a closed box neither draws nor takes input";
    system->pop();
    system->calculate();
}

// The failed save's box names the folder and the system's words for the
// cause, the unreadable save's box the name the save was kept under; a
// folder named in letters the code page lacks reads as the player named it.
TEST_F(SunValeAppTest, TheBoxesNameTheFolderTheCauseAndTheKeptFile)
{
    logic_test::WorkingFolder folder("sun_vale_notice_texts");
    const SvStartedApp started;
    // Both boxes are reduced to a single text spot, so parameter("text") holds just the message
    // with its %folder%, %cause% and %file% filled in.
    const sun_vale_test::ScreensDesign design(
        R"(<root><gui><message_box><save_failed><back_panel spots="text"><text position="0; 0"/></back_panel>
           </save_failed><save_unreadable><back_panel spots="text"><text position="0; 0"/></back_panel>
           </save_unreadable></message_box></gui></root>)",
        R"(<root><common game_not_saved="Not saved in %folder%: %cause%"
             saved_game_unreadable="Kept as %file%."/></root>)");
    sv::SunValeScreenSystem* system = started.system;
    sv::GameSession* session = started.session;
    ASSERT_NE(system, nullptr);
    ASSERT_NE(session, nullptr);
    auto screen = boost::make_shared<orvel::kiln::BasicScreen>();
    system->push(screen);
    system->calculate();

    // A notice of the test's own, so the folder and the cause can be chosen here instead of coming
    // from a real failure.
    sv::SVSaveFailureNotice notice;
    // The UTF-8 bytes E5 B1 B1 and E7 94 B0 are U+5C71 and U+7530, the two characters expected in
    // the wide text below. The path goes in through the code page form and must come out
    // unchanged.
    const std::string home = platform::utf8_to_ansi_path("/home/\xE5\xB1\xB1\xE7\x94\xB0/.local/share/0");
    // The first argument must not show up in the message, which is compared whole and has places
    // only for the folder and the cause.
    notice.save_failed_in("why", home, "There is not enough space on the disk.");
    notice.show_pending(*system, {});
    ASSERT_TRUE(notice.box());
    EXPECT_EQ(notice.box()->parameter("text"),
              L"Not saved in /home/\x5C71\x7530/.local/share/0: There is not enough space on the disk.");

    // A save that cannot be read, kept beside an older damaged one.
    const boost::shared_ptr<orvel::kiln_game::logic::User> user = session->users().add_user(L"Ann");
    ASSERT_TRUE(user);
    const std::string path = session->game_save_path(*user);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Takes the first name for a kept copy, so the unreadable save has to go to the next one,
    // game.sav.2.bad.
    test_files::write_file(path + ".bad", "an older damaged game");
    test_files::write_file(path, "not a saved game");
    EXPECT_EQ(session->load(user), nullptr);
    EXPECT_EQ(test_files::read_file(path + ".bad"), "an older damaged game");
    const boost::shared_ptr<sv::SVNoticeBox> unreadable = sv::show_unreadable_save_notice(screen->control(), *session);
    ASSERT_TRUE(unreadable);
    // The file name alone is shown, without the folder in front of it.
    EXPECT_EQ(unreadable->parameter("text"), L"Kept as game.sav.2.bad.");
    // The box was shown on the screen's control, so it is taken off before that screen is popped.
    unreadable->detach();
    system->pop();
    system->calculate();
}

} // namespace
