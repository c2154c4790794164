// The first layer's application started headless: its screen system makes
// the layer's session and game screen, closing saves only a running game of
// the current player and closes once it is saved (or the player chose to
// leave unsaved), and the main menu keeps one player and starts and
// continues games.

#include "sun_vale/app/SunValeApp.h"

#include "sun_vale/app/SunValeAppTestSupport.h"

#include "sun_vale/SunValeTestSupport.h"

#include "game/core/BaseGame.h"
#include "game/core/User.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/Game.h"
#include "game/logic/GameScreen.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameScreenParts.h"
#include "orvel/Paths.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/app/SunValeHooks.h"
#include "sun_vale/app/SunValeIntro.h"
#include "orvel_kiln/PathManager.h"
#include "sun_vale/app/NewOrContinueGameScreen.h"
#include "sun_vale/app/SVMainMenuScreen.h"
#include "game/gui/spots/MenuButton.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "sun_vale/app/HighScoresScreenControl.h"
#include "orvel_kiln_gui/widgets/StringPushButton.h"
#include "sun_vale/app/SunValeScreenSystem.h"
#include "sun_vale/app/SVSaveFailureNotice.h"
#include "sun_vale/app/SVNoticeBox.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "windows.h"

namespace {

namespace fs = std::filesystem;
using namespace orvel::kiln_game;

TEST_F(SunValeAppTest, ClosingSavesOnlyAPlayersRunningGame)
{
    SvStartedApp started;
    auto& [app, system, session] = started;
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(boost::dynamic_pointer_cast<sun_vale::GameScreen>(system->create_game_screen()));

    auto user = session->users().add_user(L"Ann");
    const std::string saved = session->game_save_path(*user);
    EXPECT_TRUE(app.can_close()) << "from the menus";
    EXPECT_FALSE(fs::exists(saved));

    // A running game without a player is not saved.
    session->start_game(boost::make_shared<sun_vale::Game>(), true);
    system->calculate();
    ASSERT_TRUE(system->game_screen_shown());
    EXPECT_TRUE(app.can_close());
    EXPECT_FALSE(fs::exists(saved));

    session->set_user(user);
    EXPECT_TRUE(app.can_close());
    EXPECT_TRUE(fs::exists(saved)) << "the player's running game";
    EXPECT_TRUE(fs::exists(session->last_game_info_path(*user)));

    session->stop_game();
    system->calculate();
    fs::remove(saved);
    EXPECT_TRUE(app.can_close());
    EXPECT_FALSE(fs::exists(saved)) << "no game attached";
}

// Closing while the game cannot be saved keeps the window and asks: "no"
// plays on (and the next close asks again), "yes" closes unsaved.
TEST_F(SunValeAppTest, ClosingWhileTheSaveFailsAsksWhetherToLeaveUnsaved)
{
    SvStartedApp started;
    auto& [app, system, session] = started;
    ASSERT_NE(session, nullptr);
    session->set_user(session->users().add_user(L"Ann"));
    session->start_game(boost::make_shared<sun_vale::Game>(), true);
    system->calculate();
    ASSERT_TRUE(system->game_screen_shown());
    // A folder in the saved game's place: the save cannot replace it.
    const fs::path saved = session->game_save_path(*session->user());
    fs::create_directories(saved / "in_the_way");
    sun_vale::SVSaveFailureNotice& notice = system->save_failure_notice();

    for (const char* answer : {"no", "yes"}) {
        SCOPED_TRACE(answer);
        EXPECT_FALSE(app.can_close()) << "the session would be lost";
        EXPECT_FALSE(session->last_save_error().empty());
        system->update();
        ASSERT_TRUE(notice.box());
        EXPECT_EQ(notice.box()->text_path(), "root/common/@game_not_saved_leave");
        EXPECT_EQ(notice.box()->parent(), &system->game_screen()->control());
        ASSERT_TRUE(notice.box()->button("yes"));
        const auto button = notice.box()->button(answer);
        ASSERT_TRUE(button);
        static_cast<orvel::kiln::BasicButton&>(*button).set_selected(true);
        system->update();
        EXPECT_FALSE(notice.take_leave_choice()) << "the answer is taken once";
    }
    EXPECT_TRUE(app.can_close()) << "the player chose to leave unsaved";
    EXPECT_TRUE(fs::is_directory(saved / "in_the_way"));
    session->stop_game();
    system->calculate();
}

TEST_F(SunValeAppTest, TheMenuKeepsOnePlayerAndContinuesOrStartsGames)
{
    SvHeadlessApp app;
    app.Init();
    gui::GameScreenSystem* system = app.game_screen_system();
    ASSERT_NE(system, nullptr);
    auto* session = dynamic_cast<sun_vale::GameSession*>(system->session().get());
    ASSERT_NE(session, nullptr);
    {
        sun_vale::SVMainMenuScreen menu(*system);
        ASSERT_TRUE(session->user());
        EXPECT_EQ(session->user()->name(), sun_vale::SVMainMenuScreen::default_profile_name);
        EXPECT_FALSE(menu.has_saved_game());

        // Without a scene "main" no game starts.
        menu.start_new_game();
        EXPECT_FALSE(session->game());
        menu.continue_game();
        EXPECT_FALSE(session->game()) << "nothing saved: a new game, which cannot start either";

        // A saved game is continued.
        ASSERT_TRUE(session->save(boost::make_shared<sun_vale::Game>(), session->user()));
        EXPECT_TRUE(menu.has_saved_game());
        menu.continue_game();
        EXPECT_TRUE(boost::dynamic_pointer_cast<sun_vale::Game>(session->game()));
        session->stop_game();
    }
    session->set_user({});
    sun_vale::SVMainMenuScreen again(*system);
    ASSERT_TRUE(session->user());
    EXPECT_EQ(session->users().entries().size(), 1u) << "the last player again, no second profile";
}

// With a saved game a new game asks first: Escape cancels and keeps the
// saved game; "continue" continues it.
TEST_F(SunValeAppTest, ANewGameOverASavedOneAsksFirst)
{
    SvHeadlessApp app;
    app.Init();
    gui::GameScreenSystem* system = app.game_screen_system();
    ASSERT_NE(system, nullptr);
    auto* session = dynamic_cast<sun_vale::GameSession*>(system->session().get());
    ASSERT_NE(session, nullptr);
    sun_vale::SVMainMenuScreen menu(*system);
    ASSERT_TRUE(session->user());
    ASSERT_TRUE(session->save(boost::make_shared<sun_vale::Game>(), session->user()));

    menu.ask_new_or_continue();
    ASSERT_NE(menu.question(), nullptr);
    EXPECT_EQ(menu.question()->parent(), &menu.menu_control());
    orvel::kiln::Input input;
    EXPECT_TRUE(bool(menu.question()->handle(orvel::kiln::KeyPressEvent(input, 27))));
    menu.on_calculate();
    EXPECT_EQ(menu.question(), nullptr);
    EXPECT_FALSE(session->game());
    EXPECT_TRUE(menu.has_saved_game());

    menu.ask_new_or_continue();
    ASSERT_NE(menu.question(), nullptr);
    menu.question()->continue_button().push_button().set_selected(true);
    EXPECT_FALSE(session->game()) << "acted on at the next calculation";
    menu.on_calculate();
    EXPECT_EQ(menu.question(), nullptr);
    EXPECT_TRUE(boost::dynamic_pointer_cast<sun_vale::Game>(session->game()));
    session->stop_game();
}

// A new game from the menu builds the town, shows the game screen and plays
// the layer's intro over it.
TEST_F(SunValeAppTest, ANewGameStartsTheTownUnderTheIntro)
{
    sun_vale_test::LevelFolder level("sun_vale_app_new_game");
    sun_vale_test::LevelFolder::picture("main", "well", sun_vale_test::solid(4, 4));
    fs::create_directories("xml/levels");
    test_files::write_file("xml/levels/main.xml", "<root/>");
    orvel::kiln::PropertyManagerSelecter::set_instance(
        boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter));
    const sun_vale::GameLayerHooks hooks_before = sun_vale::game_layer_hooks();
    const sun_vale::GameScreenMakers makers_before = sun_vale::game_screen_makers();
    sun_vale::install_game_layer_hooks();
    {
        sun_vale::SunValeScreenSystem system(nullptr);
        system.start();
        auto* session = dynamic_cast<sun_vale::GameSession*>(system.session().get());
        ASSERT_NE(session, nullptr);
        sun_vale::SVMainMenuScreen menu(system);
        menu.start_new_game();
        auto game = boost::dynamic_pointer_cast<sun_vale::Game>(session->game());
        ASSERT_TRUE(game);
        ASSERT_TRUE(game->current_scene());
        EXPECT_EQ(game->current_scene()->name(), "main");
        system.calculate();
        EXPECT_TRUE(system.game_screen_shown());
        auto screen = boost::dynamic_pointer_cast<sun_vale::GameScreen>(system.game_screen());
        ASSERT_TRUE(screen);
        EXPECT_TRUE(boost::dynamic_pointer_cast<sun_vale::SunValeIntro>(screen->intro()));
        ASSERT_TRUE(screen->intro_control());
        session->stop_game();
        system.calculate();
        session->set_user({});
    }
    sun_vale::game_layer_hooks() = hooks_before;
    sun_vale::game_screen_makers() = makers_before;
    orvel::kiln::PropertyManagerSelecter::set_instance({});
}

} // namespace

// A save that failed is shown to the player: over the screen on top at the
// next frame, after queued screen changes have run, one box at a time.
TEST_F(SunValeAppTest, AFailedSaveShowsOneBoxOverTheTopScreenAtTheNextFrame)
{
    sun_vale::SunValeScreenSystem system(nullptr);
    system.start();
    auto* session = dynamic_cast<sun_vale::GameSession*>(system.session().get());
    ASSERT_NE(session, nullptr);
    auto first = boost::make_shared<orvel::kiln::BasicScreen>();
    system.push(first);
    system.calculate();

    // No player: the save fails and the previous saved game stays.
    EXPECT_FALSE(session->save(boost::make_shared<sun_vale::Game>(), {}));
    sun_vale::SVSaveFailureNotice& notice = system.save_failure_notice();
    EXPECT_TRUE(notice.pending());
    EXPECT_FALSE(notice.box()) << "nothing shown from inside the save";

    // A screen change queued with the failure (leaving the game) runs first:
    // the box goes on the screen that stays.
    auto second = boost::make_shared<orvel::kiln::BasicScreen>();
    system.push(second);
    system.update();
    EXPECT_FALSE(notice.box()) << "the push is still queued";
    system.calculate();
    system.update();
    ASSERT_TRUE(notice.box());
    EXPECT_FALSE(notice.pending());
    EXPECT_EQ(notice.box()->parent(), &second->control());

    // Another failure replaces the box.
    const boost::shared_ptr<sun_vale::SVNoticeBox> old_box = notice.box();
    EXPECT_FALSE(session->save(boost::make_shared<sun_vale::Game>(), {}));
    system.update();
    ASSERT_TRUE(notice.box());
    EXPECT_NE(notice.box(), old_box);
    EXPECT_EQ(old_box->parent(), nullptr);
    EXPECT_EQ(notice.box()->parent(), &second->control());
}

TEST_F(SunValeAppTest, WithoutAScreenTheFailureWaits)
{
    sun_vale::SunValeScreenSystem system(nullptr);
    system.start();
    EXPECT_FALSE(system.session()->game());
    auto* session = dynamic_cast<sun_vale::GameSession*>(system.session().get());
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->save(boost::make_shared<sun_vale::Game>(), {}));
    system.update();
    EXPECT_TRUE(system.save_failure_notice().pending());
    EXPECT_FALSE(system.save_failure_notice().box());
}

namespace {

// The menu pushed on the application's screen system, its buttons laid out
// and shown.
boost::shared_ptr<sun_vale::SVMainMenuScreen> sv_app_shown_menu(gui::GameScreenSystem& system)
{
    auto menu = boost::make_shared<sun_vale::SVMainMenuScreen>(system);
    system.push(menu);
    for (int i = 0; i < 100 && !menu->menu_control().visible(); ++i) {
        system.calculate();
        system.update();
    }
    return menu;
}

} // namespace

// The high-scores button, pressed through the input processor, opens the
// window over the menu; its exit button closes it at the next calculation,
// never inside the press.
TEST_F(SunValeAppTest, TheHighScoresButtonOpensTheWindowUntilItsExit)
{
    SvHeadlessApp app;
    app.Init();
    gui::GameScreenSystem* system = app.game_screen_system();
    ASSERT_NE(system, nullptr);
    const auto menu = sv_app_shown_menu(*system);
    ASSERT_TRUE(menu->menu_control().visible());
    orvel::kiln::StringPushButton* button = menu->button("high_scores");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(menu->button("options"), nullptr);
    menu->menu_control().set_position({0, 0});
    menu->menu_control().set_dimensions({1024, 768});
    button->set_position({300, 300});
    button->set_dimensions({200, 40});
    orvel::kiln::KilnInputProcessor& input = *system->input_processor();
    input.mouse_moved(400, 320);
    input.mouse_pressed(400, 320, 1);
    input.mouse_released(400, 320, 1);
    ASSERT_NE(menu->high_scores(), nullptr);
    EXPECT_EQ(menu->high_scores()->parent(), &menu->menu_control());
    menu->open_options();
    EXPECT_EQ(menu->options(), nullptr) << "one window at a time";

    static_cast<orvel::kiln::BasicButton&>(menu->high_scores()->exit_button()).set_selected(true);
    EXPECT_TRUE(menu->high_scores()->exit_pressed());
    EXPECT_NE(menu->high_scores(), nullptr) << "dropped at the next calculation";
    menu->on_calculate();
    EXPECT_EQ(menu->high_scores(), nullptr);
    system->pop();
    system->calculate();
}

namespace {

// The window's queued messages, then the input the framework deferred from
// them, as one step of the program's loop delivers it.
void sv_app_pump(Kiln::KilnAppBase& app)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    app.DeliverQueuedMessages(false);
}

// The event at the game area's point (x, y), in the window's client
// coordinates: the game area is stretched over the client area.
void sv_app_queue(const Kiln::KilnAppBase& app, platform::InputEvent::Kind kind, int x, int y)
{
    RECT client{};
    GetClientRect(app.mMainWindow, &client);
    platform::InputEvent event;
    event.kind = kind;
    event.window = app.mMainWindow;
    event.x = x * (client.right - client.left) / app.mWidth;
    event.y = y * (client.bottom - client.top) / app.mHeight;
    event.button = kind == platform::InputEvent::Kind::mouse_move ? 0 : 1;
    platform::inject_input(event);
}

} // namespace

// A player's quick click on a menu button: the pointer comes from where it
// rested, no move reaches the window before the press, and the press and
// its release arrive in one step of the loop (or in two). The press is
// placed by the window's own button message, not by an earlier move, so the
// click goes the player's way: the platform's event queue, the window
// procedure, the widget manager and the input processor. A press that were
// dispatched where the pointer last moved would miss the button.
TEST_F(SunValeAppTest, AQuickClickOnAMenuButtonOpensItsWindow)
{
    SvHeadlessApp app;
    app.Init();
    ASSERT_NE(app.mMainWindow, nullptr);
    ShowWindow(app.mMainWindow, SW_SHOW);
    SetFocus(app.mMainWindow);
    gui::GameScreenSystem* system = app.game_screen_system();
    ASSERT_NE(system, nullptr);
    const auto menu = sv_app_shown_menu(*system);
    ASSERT_TRUE(menu->menu_control().visible());
    orvel::kiln::StringPushButton* button = menu->button("high_scores");
    ASSERT_NE(button, nullptr);
    menu->menu_control().set_position({0, 0});
    menu->menu_control().set_dimensions({1024, 768});
    button->set_position({300, 300});
    button->set_dimensions({200, 40});

    using Kind = platform::InputEvent::Kind;
    struct Click
    {
        const char* what;
        int x, y;
        bool one_step;
    };
    // Far enough apart that the second press is no double click of the first.
    for (const Click& click : {Click{"press and release in one step", 400, 320, true},
                               Click{"press and release in two steps", 320, 305, false}}) {
        SCOPED_TRACE(click.what);
        sv_app_queue(app, Kind::mouse_move, 20, 20);
        sv_app_pump(app);
        ASSERT_EQ(menu->high_scores(), nullptr);
        sv_app_queue(app, Kind::button_down, click.x, click.y);
        if (!click.one_step)
            sv_app_pump(app);
        sv_app_queue(app, Kind::button_up, click.x, click.y);
        sv_app_pump(app);
        ASSERT_NE(menu->high_scores(), nullptr);
        static_cast<orvel::kiln::BasicButton&>(menu->high_scores()->exit_button()).set_selected(true);
        menu->on_calculate();
    }
    system->pop();
    system->calculate();
}

#include "game/logic/MusicSwitcher.h"

namespace {

// The modes asked of the music, without playing any.
class ModeRecorder : public sun_vale::MusicSwitcher
{
public:
    void set_mode(std::int32_t mode) override { modes.push_back(mode); }
    void update(float) override {}
    std::vector<std::int32_t> modes;
};

} // namespace

// A continued game plays no intro, whose end gives a new game the town's
// music: continuing asks for the town's music itself, once the game runs.
TEST_F(SunValeAppTest, AContinuedGameHasTheTownsMusic)
{
    SvHeadlessApp app;
    app.Init();
    gui::GameScreenSystem* system = app.game_screen_system();
    ASSERT_NE(system, nullptr);
    auto* session = dynamic_cast<sun_vale::GameSession*>(system->session().get());
    ASSERT_NE(session, nullptr);
    const auto music = boost::make_shared<ModeRecorder>();
    session->set_music_switcher(music);
    sun_vale::SVMainMenuScreen menu(*system);
    menu.continue_game();
    EXPECT_TRUE(music->modes.empty()) << "nothing saved and no town to start";

    ASSERT_TRUE(session->save(boost::make_shared<sun_vale::Game>(), session->user()));
    menu.continue_game();
    ASSERT_TRUE(session->game());
    EXPECT_EQ(music->modes, (std::vector<std::int32_t>{3}));
    session->stop_game();
    session->set_music_switcher({});
}
