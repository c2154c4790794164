// The profiles window over real profile files: rows in ascending order of
// the names with the last game's lines; a player who never saved, one whose
// summary is damaged and one whose profile file is damaged all keep a row
// and their files; the marked row starts at the last logged-in player;
// select, the double click within 0.25 s (sent as the window reports it,
// through the input processor) and a click on empty space choose the marked
// player; delete removes a player only after "yes"; new asks the
// menu for a new player; the window slides out and then reports closed; the
// whole drawn through the software device.
#include "ash_hollow/menu/AHProfilesScreenControl.h"
#include "ash_hollow/menu/AHProfilesScreenProfilesControl.h"

#include "MenuWindowsTestSupport.h"
#include "ProfilesTestSupport.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/LastGameInfo.h"
#include "orvel/TextConvert.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
namespace fs = std::filesystem;
using orvel::math::Point2;
using Profiles = ah::AHProfilesScreenControl::ProfilesControl;

constexpr std::uint32_t back_colour = 0xff203040u;
constexpr std::uint32_t list_colour = 0xff506070u;
constexpr std::uint32_t row_colour = 0xff30a030u;
constexpr std::uint32_t frame_colour = 0xffc0c0c0u;

// An 800 x 600 application; the background 250 x 600 at the left edge, the
// list at (300, 50) sized 300 x 400 with its panel at (10, 40) 280 x 300,
// rows 260 x 40 every 50 px with the head at (5, 5), the hero preview at
// (20, 100) of the background, the buttons at the bottom; every slide
// ends within one update.
class ProfilesWindow
{
public:
    ProfilesWindow()
    {
        level.app.mWidth = 800;
        level.app.mHeight = 600;
        ah_menu_test::write_picture("profiles/back", 250, 600, back_colour);
        ah_menu_test::write_picture("profiles/profiles", 300, 400, list_colour);
        ah_menu_test::write_picture("profiles/row", 260, 40, row_colour);
        ah_menu_test::write_picture("profiles/frame", 260, 2, frame_colour);
        ah_menu_test::write_picture("profiles/button", 80, 30, 0xff808080u);
        resources = ah_menu_test::picture_resources();
        session = boost::make_shared<sv::GameSession>(fs::absolute("profiles").string());
        session->set_game_resources(resources);
    }
    ~ProfilesWindow()
    {
        if (window)
            window->detach();
        screen.reset();
        screens.reset();
        window.reset();
        session->set_user({});
        system.reset();
        session.reset();
    }
    ProfilesWindow(const ProfilesWindow&) = delete;
    ProfilesWindow& operator=(const ProfilesWindow&) = delete;

    ah::AHProfilesScreenControl& open()
    {
        system = std::make_unique<ah_menu_test::SessionScreenSystem>(session);
        window = boost::make_shared<ah::AHProfilesScreenControl>(*system);
        update(0.1f);
        update(0.1f);
        return *window;
    }
    Profiles& list() { return *window->profiles(); }
    fs::path folder(const std::wstring& name)
    {
        for (const auto& entry : session->users().entries())
            if (entry.name == name)
                return fs::absolute("profiles") / entry.folder;
        return {};
    }
    // The window's frame and its list's, as the widget tree updates them.
    void update(float seconds)
    {
        list().on_update(seconds);
        window->on_update(seconds);
    }
    // Shows the open window on a screen of its own, so that clicks reach it
    // as the program's input reaches it.
    void show_on_screen()
    {
        screens = std::make_unique<orvel::kiln::ScreenSystem>(level.app.mWidgetManager.get());
        screen = boost::make_shared<orvel::kiln::BasicScreen>();
        screens->push(screen);
        screens->calculate();
        screen->control().set_dimensions({800, 600});
        screen->control().attach(window.get());
    }
    // Clicks on the middle of a row through the input processor, after
    // `seconds` went by; a click the window counts as the second of a double
    // click (within half a second, as the desktop's) comes as the double
    // press, the code the window procedure gives it.
    void click(const std::wstring& name, float seconds)
    {
        update(seconds);
        const orvel::kiln_game::gui::ButtonWithSpots& row = *list().row_button(name);
        const Point2<int> at = row.absolute_position();
        const int x = at.x + row.dimensions().width / 2;
        const int y = at.y + row.dimensions().height / 2;
        const int code = std::exchange(clicked, true) && seconds < 0.5f ? 2 : 1;
        orvel::kiln::KilnInputProcessor& pointer = *screens->input_processor();
        pointer.mouse_moved(x, y);
        pointer.mouse_pressed(x, y, code);
        pointer.mouse_released(x, y, code);
    }
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            window->on_update(0.1f);
    }

    sun_vale_test::LevelFolder level{"ah_profiles_window"};
    ah_menu_test::PlainSubjectHooks hooks;
    sun_vale_test::ScreensDesign design{
        R"(<root>
      <gui><profiles subject_image_pos="20; 100" confirm_remove_profile_position="200; 150">
        <background><back image="profiles/back"/></background>
        <select position="300; 500"><back normal_image="profiles/button"/><text/></select>
        <delete position="400; 500"><back normal_image="profiles/button"/><text/></delete>
        <new position="500; 500"><back normal_image="profiles/button"/><text/></new>
        <profiles position="300; 50" dimensions="300; 400" button_y_offset="50">
          <panel position="10; 40" dimensions="280; 300"/><scroll position="290; 40" dimensions="10; 300"/>
          <title><text/></title>
          <buttons><common_skin><back normal_image="profiles/row" active_image="profiles/row"
              selected_image="profiles/row"/><selected_frame normal_image="profiles/frame"
              active_image="profiles/frame" selected_image="profiles/frame"/>
            <head normal_position="5; 5" active_position="5; 5" selected_position="5; 5"/>
            <name/><days/><job/><wage/></common_skin></buttons>
        </profiles></profiles></gui>
      <common><arrive_controllers><main_menu_profiles start_speed="100000"/>
        <main_menu_profiles_scroll start_speed="100000"/></arrive_controllers></common>
      </root>)",
        R"(<root><screens><profiles character_name="%name%" days_elapsed="Day %day% in town, %count% days past"
        job="Job: %job%" wage="Wage: %wage%"/></screens><job_names baker="Baker"/></root>)"};
    boost::shared_ptr<orvel::kiln_game::GameResources> resources;
    boost::shared_ptr<sv::GameSession> session;
    std::unique_ptr<ah_menu_test::SessionScreenSystem> system;
    boost::shared_ptr<ah::AHProfilesScreenControl> window;
    orvel::kiln::Input input;
    std::unique_ptr<orvel::kiln::ScreenSystem> screens;
    boost::shared_ptr<orvel::kiln::BasicScreen> screen;
    bool clicked = false;
};

TEST(AHProfilesScreenControl, RowsFollowTheNamesAndTheLastLoggedInPlayerIsMarked)
{
    ProfilesWindow test;
    const ah_menu_test::Summary summary;
    ah_menu_test::add_player(*test.session, L"Mira", &summary);
    ah_menu_test::add_player(*test.session, L"Anna", &summary);
    ah_menu_test::add_player(*test.session, L"Zed", &summary);
    test.session->users().set_last_user(L"Mira");
    test.open();
    EXPECT_EQ(test.list().row_order(), (std::vector<std::wstring>{L"Anna", L"Mira", L"Zed"}));
    EXPECT_EQ(test.list().selected_name(), L"Mira");
    EXPECT_TRUE(test.list().row_button(L"Mira")->is_selected());
    EXPECT_FALSE(test.list().row_button(L"Anna")->is_selected());
    ASSERT_TRUE(test.list().selected_info());
    EXPECT_EQ(test.list().selected_info()->days, 12);
    EXPECT_EQ(test.list().row_button(L"Anna")->position(), (Point2<int>(0, 0)));
    EXPECT_EQ(test.list().row_button(L"Zed")->position(), (Point2<int>(0, 100)));
    EXPECT_TRUE(test.window->select_button().enabled());
    EXPECT_TRUE(test.window->delete_button().enabled());
}

// Opening the list once removed every player without a readable summary,
// folder and saved game included.
TEST(AHProfilesScreenControl, PlayersWithoutASummaryOrWithDamagedFilesKeepTheirRowAndTheirFiles)
{
    ProfilesWindow test;
    const ah_menu_test::Summary summary;
    ah_menu_test::add_player(*test.session, L"Saved", &summary);
    const auto never = ah_menu_test::add_player(*test.session, L"Never", nullptr);
    ah_menu_test::write_bytes(test.session->game_save_path(*never), "a game in progress");
    const auto damaged = ah_menu_test::add_player(*test.session, L"Damaged", nullptr);
    ah_menu_test::write_bytes(test.session->last_game_info_path(*damaged), "not a summary");
    const auto broken = ah_menu_test::add_player(*test.session, L"Broken", &summary);
    ah_menu_test::write_bytes(test.session->users().user_file_path(broken->folder()), "not a profile");

    test.open();
    EXPECT_EQ(test.list().row_order(),
              (std::vector<std::wstring>{L"Broken", L"Damaged", L"Never", L"Saved"}));
    for (const wchar_t* name : {L"Broken", L"Damaged", L"Never", L"Saved"})
        EXPECT_TRUE(test.session->users().exists(name)) << orvel::narrow(std::wstring(name));
    EXPECT_TRUE(fs::exists(test.session->game_save_path(*never))) << "the saved game stays";
    EXPECT_TRUE(fs::exists(test.session->last_game_info_path(*damaged))) << "the damaged summary stays";
    test.list().select_name(L"Never");
    EXPECT_FALSE(test.list().selected_info()) << "an empty row";
    // Back, frame and the player's name: a row no one could tell apart
    // from another was left blank.
    for (const wchar_t* name : {L"Never", L"Damaged"}) {
        const auto& row = *test.list().row_button(name);
        ASSERT_EQ(row.spot_count(), 3u) << orvel::narrow(std::wstring(name));
        std::wstring shown;
        for (std::size_t i = 0; i < row.spot_count(); ++i)
            if (auto* text = dynamic_cast<orvel::kiln_game::gui::TextButtonSpot*>(row.spot(i).get()))
                shown = text->markup(orvel::kiln_game::gui::ButtonWithSpots::State{}).text();
        EXPECT_EQ(shown, name);
    }
    EXPECT_GT(test.list().row_button(L"Saved")->spot_count(), 2u);
    test.window.reset();
    // A second listing finds them all again.
    test.open();
    EXPECT_EQ(test.list().row_order().size(), 4u);
}

TEST(AHProfilesScreenControl, SelectMakesTheMarkedPlayerCurrentAndTheScreenSlidesOut)
{
    ProfilesWindow test;
    const ah_menu_test::Summary summary;
    ah_menu_test::add_player(*test.session, L"Anna", &summary);
    ah_menu_test::add_player(*test.session, L"Bert", nullptr);
    test.open();
    EXPECT_TRUE(test.list().selected_name().empty());
    EXPECT_FALSE(test.window->select_button().enabled()) << "nothing marked";
    test.window->on_select();
    EXPECT_FALSE(test.window->closing()) << "select is disabled";
    test.list().select_name(L"Bert");
    test.window->on_update(0.1f);
    ASSERT_TRUE(test.window->select_button().enabled());
    test.window->select_button().on_press();
    ASSERT_TRUE(test.session->user());
    EXPECT_EQ(test.session->user()->name(), L"Bert");
    EXPECT_EQ(test.session->users().last_user(), L"Bert");
    EXPECT_TRUE(test.window->closing());
    EXPECT_FALSE(test.window->closed());
    test.settle();
    EXPECT_TRUE(test.window->closed());
    EXPECT_FALSE(test.window->new_requested());
}

TEST(AHProfilesScreenControl, ADoubleClickWithinAQuarterSecondChoosesTheMarkedRow)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::wstring, float>> clicks;
        bool chosen;
    };
    // Anna is marked when the list opens; the first click comes a second
    // later, so that it is a first click.
    const Case cases[] = {
        {"two quick clicks on the marked row", {{L"Anna", 1.0f}, {L"Anna", 0.2f}}, true},
        {"exactly a quarter second", {{L"Anna", 1.0f}, {L"Anna", 0.25f}}, true},
        {"too slow", {{L"Anna", 1.0f}, {L"Anna", 0.3f}}, false},
        {"a first click on an unmarked row only marks it", {{L"Bert", 0.01f}}, false},
        {"quick clicks on two rows", {{L"Anna", 1.0f}, {L"Bert", 0.1f}}, false},
        {"slow, then quick", {{L"Anna", 1.0f}, {L"Anna", 0.5f}, {L"Anna", 0.1f}}, true},
    };
    for (const Case& c : cases) {
        ProfilesWindow test;
        const ah_menu_test::Summary summary;
        ah_menu_test::add_player(*test.session, L"Anna", &summary);
        ah_menu_test::add_player(*test.session, L"Bert", &summary);
        test.session->users().set_last_user(L"Anna");
        test.open();
        test.show_on_screen();
        for (const auto& [name, after] : c.clicks)
            test.click(name, after);
        EXPECT_EQ(test.list().chosen(), c.chosen) << c.what;
        test.update(0.01f);
        EXPECT_EQ(test.window->closing(), c.chosen) << c.what;
        if (c.chosen) {
            ASSERT_TRUE(test.session->user()) << c.what;
            EXPECT_EQ(test.session->user()->name(), L"Anna") << c.what;
        }
    }
}

TEST(AHProfilesScreenControl, AClickOnEmptySpaceSelectsAndTheScreenSwallowsEverything)
{
    ProfilesWindow test;
    const ah_menu_test::Summary summary;
    ah_menu_test::add_player(*test.session, L"Anna", &summary);
    test.session->users().set_last_user(L"Anna");
    test.open();
    test.input.set_cursor_position(700, 20);
    EXPECT_TRUE(bool(test.window->accepts(orvel::kiln::KeyPressEvent(test.input, 13))));
    EXPECT_TRUE(bool(test.window->handle(orvel::kiln::KeyPressEvent(test.input, 13))));
    EXPECT_FALSE(test.window->closing());
    // A press a button already took (the press on Delete or New) is the
    // button's: the screen stays.
    const orvel::kiln::SelectPressEvent on_button(test.input);
    on_button.set_handled(1);
    EXPECT_TRUE(bool(test.window->handle(on_button)));
    EXPECT_FALSE(test.window->closing());
    EXPECT_TRUE(bool(test.window->handle(orvel::kiln::SelectPressEvent(test.input))));
    EXPECT_TRUE(test.window->closing());
    ASSERT_TRUE(test.session->user());
    EXPECT_EQ(test.session->user()->name(), L"Anna");
}

// Answers the confirmation with the button and lets it slide out.
void answer(ProfilesWindow& test, const std::string& button)
{
    orvel::kiln_game::gui::MessageBoxControl* box = test.window->confirmation();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->button(button));
    box->button(button)->on_press();
    test.settle();
    EXPECT_EQ(test.window->confirmation(), nullptr) << "the box is dropped";
}

TEST(AHProfilesScreenControl, DeleteRemovesThePlayerOnlyAfterYes)
{
    ProfilesWindow test;
    const ah_menu_test::Summary summary;
    ah_menu_test::add_player(*test.session, L"Anna", &summary);
    ah_menu_test::add_player(*test.session, L"Bert", &summary);
    ah_menu_test::add_player(*test.session, L"Cleo", &summary);
    test.session->users().set_last_user(L"Cleo");
    test.open();
    test.list().select_name(L"Anna");
    const fs::path anna = test.folder(L"Anna");
    ASSERT_TRUE(fs::exists(anna));

    test.window->delete_button().on_press();
    ASSERT_NE(test.window->confirmation(), nullptr);
    EXPECT_FALSE(test.window->confirmation()->is_closed());
    EXPECT_TRUE(test.session->users().exists(L"Anna")) << "nothing before the answer";
    answer(test, "no");
    EXPECT_TRUE(test.session->users().exists(L"Anna"));
    EXPECT_TRUE(fs::exists(anna));

    test.window->on_delete();
    answer(test, "yes");
    EXPECT_FALSE(test.session->users().exists(L"Anna"));
    EXPECT_FALSE(fs::exists(anna)) << "the folder goes with the player";
    EXPECT_EQ(test.list().row_order(), (std::vector<std::wstring>{L"Bert", L"Cleo"}));
    EXPECT_EQ(test.list().selected_name(), L"Bert") << "the row that followed";
    EXPECT_EQ(test.list().row_button(L"Bert")->position(), (Point2<int>(0, 0))) << "laid out again";
    EXPECT_EQ(test.session->users().last_user(), L"Cleo") << "the last logged-in name stays";
    // The list file was rewritten: a fresh session lists the two.
    sv::GameSession reread(fs::absolute("profiles").string());
    EXPECT_FALSE(reread.users().exists(L"Anna"));
    EXPECT_TRUE(reread.users().exists(L"Bert"));
}

TEST(AHProfilesScreenControl, RemovingTheLastRowMarksTheOneBeforeAndTheOnlyRowNothing)
{
    ProfilesWindow test;
    const ah_menu_test::Summary summary;
    ah_menu_test::add_player(*test.session, L"Anna", &summary);
    ah_menu_test::add_player(*test.session, L"Bert", &summary);
    test.open();
    test.list().select_name(L"Bert");
    test.list().remove_profile(L"Bert");
    EXPECT_EQ(test.list().selected_name(), L"Anna");
    test.list().remove_profile(L"Anna");
    EXPECT_TRUE(test.list().selected_name().empty());
    EXPECT_TRUE(test.list().row_order().empty());
    test.window->on_update(0.1f);
    EXPECT_FALSE(test.window->select_button().enabled());
    EXPECT_FALSE(test.window->delete_button().enabled());
    EXPECT_TRUE(test.window->new_button().enabled());
}

TEST(AHProfilesScreenControl, NewAsksTheMenuForANewPlayer)
{
    ProfilesWindow test;
    test.open();
    EXPECT_TRUE(test.list().row_order().empty());
    test.window->new_button().on_press();
    EXPECT_TRUE(test.window->new_requested());
    EXPECT_TRUE(test.window->closing());
    test.settle();
    EXPECT_TRUE(test.window->closed());
    EXPECT_FALSE(test.session->user());
}

// Cancel and Escape leave the window with the current player kept, the
// marked one not chosen; Escape while the delete box asks is the box's.
TEST(AHProfilesScreenControl, CancelAndEscapeCloseAndKeepTheCurrentPlayer)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        ProfilesWindow test;
        const ah_menu_test::Summary summary;
        test.session->set_user(ah_menu_test::add_player(*test.session, L"Anna", &summary));
        ah_menu_test::add_player(*test.session, L"Bert", &summary);
        test.open();
        test.list().select_name(L"Bert");
        test.window->on_update(0.1f);
        if (escape) {
            test.window->on_delete();
            EXPECT_TRUE(bool(test.window->handle(orvel::kiln::KeyPressEvent(test.input, 27))));
            EXPECT_FALSE(test.window->closing()) << "the delete box asks";
            answer(test, "no");
            EXPECT_TRUE(bool(test.window->handle(orvel::kiln::KeyPressEvent(test.input, 27))));
        } else {
            test.window->cancel_button().on_press();
        }
        EXPECT_TRUE(test.window->closing());
        test.settle();
        EXPECT_TRUE(test.window->closed());
        EXPECT_FALSE(test.window->new_requested());
        ASSERT_TRUE(test.session->user());
        EXPECT_EQ(test.session->user()->name(), L"Anna");
    }
}

TEST(AHProfilesScreenControl, RowLinesFollowTheLastGame)
{
    struct Case
    {
        ah_menu_test::Summary summary;
        std::size_t spots;
    };
    // Back and frame, then head, name and days, job and wage when there.
    const Case cases[] = {
        {{L"Lin", "girl", 3, "", 0}, 5},
        {{L"Lin", "girl", 3, "baker", 0}, 6},
        {{L"Lin", "girl", 3, "baker", 40}, 7},
        {{L"Lin", "default", 3, "", 0}, 4},
    };
    for (const Case& c : cases) {
        ProfilesWindow test;
        ah_menu_test::add_player(*test.session, L"P", &c.summary);
        test.open();
        EXPECT_EQ(test.list().row_button(L"P")->spot_count(), c.spots)
            << c.summary.set << " " << c.summary.job;
    }
}

// The row tells the day the hero is in, counted from 1 as the journal
// counts it: a summary stores the days elapsed, so a new hero is in day 1.
TEST(AHProfilesScreenControl, TheDaysLineTellsTheDayTheHeroIsIn)
{
    struct Case
    {
        std::int32_t days;
        const wchar_t* line;
    };
    const Case cases[] = {
        {0, L"Day 1 in town, 0 days past"},
        {1, L"Day 2 in town, 1 days past"},
        {12, L"Day 13 in town, 12 days past"},
    };
    for (const Case& c : cases) {
        ProfilesWindow test;
        ah_menu_test::Summary summary;
        summary.days = c.days;
        ah_menu_test::add_player(*test.session, L"P", &summary);
        test.open();
        std::vector<std::wstring> lines;
        const auto& row = *test.list().row_button(L"P");
        for (std::size_t i = 0; i < row.spot_count(); ++i)
            if (auto* text = dynamic_cast<orvel::kiln_game::gui::TextButtonSpot*>(row.spot(i).get()))
                lines.push_back(text->markup(orvel::kiln_game::gui::ButtonWithSpots::State{}).text());
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::wstring(c.line)), lines.end())
            << c.days << " days elapsed";
    }
}

TEST(AHProfilesScreenControl, SlidesInAndDrawsThroughTheDevice)
{
    ProfilesWindow test;
    const ah_menu_test::Summary summary;
    ah_menu_test::add_player(*test.session, L"Anna", &summary);
    ah_menu_test::add_player(*test.session, L"Bert", nullptr);
    test.session->users().set_last_user(L"Anna");
    test.system = std::make_unique<ah_menu_test::SessionScreenSystem>(test.session);
    test.window = boost::make_shared<ah::AHProfilesScreenControl>(*test.system);
    EXPECT_EQ(test.window->profiles()->position(), (Point2<int>(800, 50))) << "starts hidden at the right";
    test.settle();
    EXPECT_EQ(test.window->profiles()->position(), (Point2<int>(300, 50)));
    EXPECT_EQ(test.window->select_button().position(), (Point2<int>(300, 500)));

    ah_menu_test::DeviceFrame frame(800, 600);
    ASSERT_TRUE(frame.ok());
    frame.draw(*test.window);
    EXPECT_EQ(frame.at(5, 5), back_colour & 0xffffffu) << "the background";
    EXPECT_EQ(frame.at(20 + 15, 100 + 30), ah_menu_test::hero_colour & 0xffffffu) << "the marked hero";
    EXPECT_EQ(frame.at(305, 55), list_colour & 0xffffffu) << "the list";
    // Rows inside the panel at (310, 90): Anna's with its head and frame.
    EXPECT_EQ(frame.at(310 + 1, 90 + 0), frame_colour & 0xffffffu) << "the marked row's frame";
    EXPECT_EQ(frame.at(310 + 10, 90 + 10), ah_menu_test::head_colour & 0xffffffu) << "the head";
    EXPECT_EQ(frame.at(310 + 250, 90 + 30), row_colour & 0xffffffu) << "Anna's row";
    EXPECT_EQ(frame.at(310 + 10, 140 + 10), row_colour & 0xffffffu) << "Bert's empty row, no head";
    EXPECT_EQ(frame.at(310 + 1, 140 + 0), row_colour & 0xffffffu) << "no frame on an unmarked row";
    test.list().select_name(L"Bert");
    frame.draw(*test.window);
    EXPECT_EQ(frame.at(20 + 15, 100 + 30), back_colour & 0xffffffu) << "no hero for an empty row";
}

} // namespace
