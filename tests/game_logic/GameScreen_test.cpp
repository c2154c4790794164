// The first layer's game screen over a windowless application: the loader
// thread and its modal state, the fade, the intro, the counters, the game
// menu and the keys, driven frame by frame.

#include "GameTestObjects.h"

#include "game/core/BaseAction.h"
#include "game/gui/screens/BaseIntro.h"
#include "game/gui/renderables/BaseProgressRenderable.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/renderables/RenderLayerControl.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/Game.h"
#include "game/logic/GameScreen.h"
#include "game/logic/GameScreenActions.h"
#include "game/logic/GameScreenParts.h"
#include "game/logic/GameSession.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/Exception.h"
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/KilnVisualHoldersManager.h"
#include "resources/Group.h"
#include "tests/game_gui/GameGuiTestApp.h"
#include "tests/resources/GroupFakes.h"
#include "windows.h"

#include "ScopedSwitch.h"
#include "TestFiles.h"

#include "orvel/LogCapture.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace game_screen_test {

using namespace game_test;
// Declared here: another file of the batch may name action_test's.
using game_test::FakeScene;
using namespace orvel::kiln_game;
using orvel::kiln_game::logic::ActionId;
using orvel::kiln_game::sun_vale::Game;
using orvel::kiln_game::sun_vale::GameScreen;
using orvel::kiln_game::sun_vale::GameSession;
namespace fs = std::filesystem;

namespace {

// A scene resources object whose loads the test releases one by one.
class GatedResources : public ResourcesObject, public sun_vale::SceneResourcesLoading
{
public:
    GatedResources() : ResourcesObject("gated") {}
    std::int32_t loaded_count() const override { return loaded.load(); }
    std::int32_t total_count() const override { return total; }
    bool load_next() override
    {
        if (loaded.load() >= total)
            return false;
        if (allowed.load() > loaded.load())
            ++loaded;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    std::atomic<std::int32_t> loaded{0};
    std::atomic<std::int32_t> allowed{0};
    std::int32_t total = 4;
};

class Progress : public BaseProgressRenderable
{
protected:
    void on_update(float) override {}
    void on_draw(Kiln::Graphics*) override {}
};

class TestIntro : public gui::BaseIntro
{
public:
    void update(float seconds) override { played += seconds; }
    void draw(Kiln::Graphics*) override {}
    bool finished(float*) override { return played >= length; }
    bool skip(bool) override { return true; }
    float played = 0;
    float length = 1.0f;
};

class TestMenu : public sun_vale::GameMenuView
{
public:
    std::int32_t choice() const override { return chosen; }
    std::int32_t chosen = 0;
};

class TestOptions : public sun_vale::OptionsView
{
public:
    bool wants_close() const override { return closing; }
    bool closing = false;
};

class TestScreenSystem : public gui::GameScreenSystem
{
public:
    explicit TestScreenSystem(const std::string& root) : GameScreenSystem(nullptr), root_(root) {}
    boost::shared_ptr<logic::BaseGameSession> create_game_session() override
    {
        return boost::make_shared<GameSession>(root_);
    }
    boost::shared_ptr<gui::BaseGameScreen> create_game_screen() override
    {
        return boost::make_shared<GameScreen>(*this);
    }

private:
    std::string root_;
};

class GameScreenTest : public ::testing::Test
{
protected:
    GameScreenTest()
        : root(fs::temp_directory_path() / ("game_screen_" + std::to_string(::getpid()))), system(root.string())
    {
        install_game_hooks();
        sun_vale::game_screen_makers().loading_renderable = [] { return boost::make_shared<Progress>(); };
        sun_vale::game_screen_makers().intro = [this](orvel::kiln::Control&) {
            intro = boost::make_shared<TestIntro>();
            return intro;
        };
        sun_vale::game_screen_makers().game_menu = [this](gui::GameScreenSystem&) {
            ++menus_made;
            menu = boost::make_shared<TestMenu>();
            return menu;
        };
        system.start();
        for (const char* name : {"push_modal_state", "pop_modal_state", "exit_from_game_menu", "want_game_menu",
                                 "cheat_add_gold", "save_game", "cheat_tasks_complete"})
            session().dispatcher().register_handler(ActionId(name), [this, name](const logic::BaseAction&) {
                seen.push_back(name);
            });
    }
    ~GameScreenTest() override
    {
        if (session().game())
            session().stop_game();
        system.calculate();
        sun_vale::game_screen_makers() = sun_vale::GameScreenMakers();
        remove_game_hooks();
        fs::remove_all(root);
    }

    GameSession& session() { return static_cast<GameSession&>(*system.session()); }
    GameScreen& screen() { return static_cast<GameScreen&>(*system.game_screen()); }

    // A running game whose scene holds `resources` (or is all loaded).
    void start_game(const boost::shared_ptr<ResourcesObject>& resources = {})
    {
        game = boost::make_shared<Game>();
        scene = boost::make_shared<FakeScene>("main");
        scene->add_object(resources ? resources : boost::make_shared<ResourcesObject>("plain"));
        game->set_pending_scene(scene);
        session().set_user(session().users().add_user(L"Ann"));
        session().start_game(game, true);
        system.calculate(); // pushes the screen and switches the scene in
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            system.calculate();
    }
    // Runs frames until the loader has done its work and the screen noticed.
    void finish(GatedResources& resources)
    {
        resources.allowed = resources.total;
        for (int i = 0; i < 2000 && screen().loading(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            system.calculate();
        }
        ASSERT_FALSE(screen().loading());
    }
    bool layers_shown() { return screen().layer0().visible() && screen().control_layer().visible(); }
    void send(const char* name) { session().dispatcher().dispatch(logic::BaseAction(ActionId(name))); }
    void press(int key)
    {
        screen().key_handler().handle(orvel::kiln::KeyPressEvent(input, key));
        screen().game_menu_input_handler().handle(orvel::kiln::KeyPressEvent(input, key));
    }

    fs::path root;
    game_gui_test::WindowlessApp app;
    TestScreenSystem system;
    boost::shared_ptr<Game> game;
    boost::shared_ptr<FakeScene> scene;
    boost::shared_ptr<TestIntro> intro;
    boost::shared_ptr<TestMenu> menu;
    int menus_made = 0;
    orvel::kiln::Input input;
    std::vector<std::string> seen;
};

} // namespace

TEST_F(GameScreenTest, ALoadedSceneGetsNoLoaderNoProgressAndNoModalState)
{
    start_game();
    EXPECT_EQ(screen().resource_group(), "city_map");
    EXPECT_FALSE(screen().loading());
    EXPECT_FALSE(screen().loader_running());
    EXPECT_FALSE(screen().loading_renderable());
    EXPECT_EQ(screen().modal_count(), 0);
    frames(1);
    EXPECT_TRUE(game->input_enabled());
}

TEST_F(GameScreenTest, LoadingRunsOnAThreadBehindTheModalStateThenFadesIn)
{
    auto resources = boost::make_shared<GatedResources>();
    start_game(resources);
    ASSERT_TRUE(screen().loading());
    EXPECT_TRUE(screen().loader_running());
    EXPECT_EQ(screen().modal_count(), 1);
    EXPECT_FALSE(layers_shown());
    ASSERT_TRUE(screen().loading_renderable());
    frames(1);
    EXPECT_FALSE(game->input_enabled());

    // Keys wait while the scene loads.
    press(27);
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), "want_game_menu") == seen.end());

    resources->allowed = 2;
    for (int i = 0; i < 2000 && resources->loaded < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frames(1);
    EXPECT_FLOAT_EQ(screen().loading_renderable()->progress(), 0.5f);

    const auto progress = screen().loading_renderable();
    finish(*resources);
    EXPECT_FALSE(screen().loader_running());
    EXPECT_TRUE(progress->is_dead());
    EXPECT_EQ(screen().modal_count(), 0);
    EXPECT_TRUE(layers_shown());
    ASSERT_TRUE(screen().showing_control());
    frames(1);
    EXPECT_FALSE(game->input_enabled()) << "the fade holds the input";
    // The widget manager steps the picture's control; here the test does.
    screen().showing_control()->on_update(0.6f);
    frames(1);
    EXPECT_TRUE(screen().showing_control());
    screen().showing_control()->on_update(0.6f);
    EXPECT_EQ(screen().showing_control()->alpha, 0.0f);
    frames(1);
    EXPECT_FALSE(screen().showing_control());
    frames(1);
    EXPECT_TRUE(game->input_enabled());
}

// A loading step that throws on the loader thread (a damaged file read while
// preloading) is logged and ends the loading, instead of ending the program.
TEST_F(GameScreenTest, ALoadingStepThatThrowsIsLoggedAndEndsTheLoading)
{
    class Damaged : public GatedResources
    {
    public:
        bool load_next() override
        {
            if (loaded.load() >= 1)
                throw orvel::io::Failure("damaged scene picture");
            ++loaded;
            return true;
        }
    };
    auto resources = boost::make_shared<Damaged>();
    orvel::LogCapture log("");
    start_game(resources);
    ASSERT_TRUE(screen().loading());
    for (int i = 0; i < 2000 && screen().loading(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        system.calculate();
    }
    ASSERT_FALSE(screen().loading());
    EXPECT_FALSE(screen().loader_running());
    EXPECT_EQ(resources->loaded.load(), 1);
    EXPECT_EQ(screen().modal_count(), 0);
    EXPECT_TRUE(layers_shown());
    EXPECT_TRUE(screen().showing_control());
    EXPECT_EQ(log.count("Loading the scene's resources failed: damaged scene picture"), 1u) << log.text();
}

TEST_F(GameScreenTest, DetachingTheSceneWhileLoadingStopsTheThreadAndStillFades)
{
    auto resources = boost::make_shared<GatedResources>();
    start_game(resources);
    ASSERT_TRUE(screen().loader_running());
    game->set_pending_scene(boost::make_shared<FakeScene>("beach"));
    frames(1);
    EXPECT_FALSE(screen().loader_running());
    EXPECT_FALSE(screen().loading());
    EXPECT_FALSE(screen().loading_renderable());
    EXPECT_TRUE(screen().showing_control());
    EXPECT_EQ(screen().modal_count(), 0);
    EXPECT_LT(resources->loaded.load(), resources->total);
}

// The modal state a loading pushed is popped exactly once, whatever runs
// over it: nothing popped that was never pushed, nothing left pushed.
TEST_F(GameScreenTest, TheModalCountStaysBalanced)
{
    {
        // An intro over a scene that had nothing to load.
        start_game();
        send("start_game_intro");
        frames(120);
        EXPECT_FALSE(screen().intro());
        EXPECT_EQ(screen().modal_count(), 0);
        EXPECT_TRUE(layers_shown());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "pop_modal_state"), 0);
        send("push_modal_state");
        EXPECT_FALSE(layers_shown()) << "a later push still hides the layers";
        send("pop_modal_state");
        EXPECT_TRUE(layers_shown());
        session().stop_game();
        frames(1);
    }
    {
        // A load that ends while the previous one's picture still fades.
        auto first = boost::make_shared<GatedResources>();
        start_game(first);
        finish(*first);
        ASSERT_TRUE(screen().showing_control());
        auto second = boost::make_shared<GatedResources>();
        auto next = boost::make_shared<FakeScene>("main");
        next->add_object(second);
        game->set_pending_scene(next);
        frames(1);
        ASSERT_TRUE(screen().loading());
        EXPECT_EQ(screen().modal_count(), 1);
        finish(*second);
        EXPECT_EQ(screen().modal_count(), 0);
        EXPECT_TRUE(layers_shown());
        session().stop_game();
        frames(1);
    }
    {
        // A load that ends under the intro: the intro's end pops.
        auto resources = boost::make_shared<GatedResources>();
        start_game(resources);
        send("start_game_intro");
        frames(1);
        ASSERT_TRUE(screen().intro());
        finish(*resources);
        EXPECT_EQ(screen().modal_count(), 1) << "the intro still covers the game";
        EXPECT_FALSE(screen().showing_control());
        frames(120);
        EXPECT_FALSE(screen().intro());
        EXPECT_EQ(screen().modal_count(), 0);
        EXPECT_TRUE(screen().showing_control());
    }
}

TEST_F(GameScreenTest, CountersNestAndRestartShowsTheCity)
{
    start_game();
    send("push_modal_state");
    send("push_modal_state");
    send("pop_modal_state");
    EXPECT_FALSE(layers_shown());
    send("pop_modal_state");
    EXPECT_TRUE(layers_shown());

    auto& city = screen().layer0().layers();
    const ActionId hide("hide_city");
    session().dispatcher().dispatch(sun_vale::HideCityAction(hide, true));
    session().dispatcher().dispatch(sun_vale::HideCityAction(hide, true));
    session().dispatcher().dispatch(sun_vale::HideCityAction(hide, false));
    EXPECT_EQ(screen().hide_city_count(), 1);
    EXPECT_FALSE(city.layer(0).visible);
    EXPECT_FALSE(city.layer(3).visible);
    send("restart_current_scene");
    EXPECT_EQ(screen().hide_city_count(), 0);
    EXPECT_TRUE(city.layer(0).visible);
    EXPECT_TRUE(city.layer(1).visible);
    EXPECT_TRUE(city.layer(3).visible);
}

TEST_F(GameScreenTest, SaveAndLeaveSavesAndStopsInTheSameFrame)
{
    start_game();
    press(27);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(system.paused());
    menu->chosen = 3;
    frames(1);
    EXPECT_FALSE(system.paused());
    EXPECT_TRUE(fs::exists(session().game_save_path(*session().user())));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "exit_from_game_menu"), seen.end());
    EXPECT_FALSE(session().game());
}

// Escape again while the menu is open (or sliding out) changes nothing: one
// menu, one pause, and the one choice resumes the game.
TEST_F(GameScreenTest, ASecondMenuRequestWhileTheMenuIsOpenDoesNothing)
{
    start_game();
    press(27);
    ASSERT_TRUE(menu);
    const boost::shared_ptr<TestMenu> first = menu;
    EXPECT_EQ(system.pause_count(), 1);
    press(27);
    send("want_game_menu");
    EXPECT_EQ(menus_made, 1);
    EXPECT_EQ(screen().game_menu(), first);
    EXPECT_EQ(system.pause_count(), 1);

    first->chosen = 1;
    frames(1);
    EXPECT_FALSE(system.paused());
    ASSERT_EQ(screen().game_menu(), first) << "the menu slides out";
    press(27);
    EXPECT_EQ(menus_made, 1);
    EXPECT_FALSE(system.paused());
}

// Options chosen from the game menu open over the paused town and keep it
// paused until they close; a game that ends under them leaves no pause to
// freeze the next one. Continue resumes at once.
TEST_F(GameScreenTest, OptionsFromTheMenuKeepTheGamePausedUntilTheyClose)
{
    boost::shared_ptr<TestOptions> options;
    sun_vale::game_screen_makers().options = [&options](gui::GameScreenSystem&) {
        options = boost::make_shared<TestOptions>();
        return options;
    };
    for (const bool closed_by_player : {true, false}) {
        SCOPED_TRACE(closed_by_player);
        start_game();
        press(27);
        ASSERT_TRUE(menu);
        menu->chosen = 2;
        frames(2);
        ASSERT_TRUE(options);
        EXPECT_EQ(screen().options_control(), options);
        EXPECT_TRUE(system.paused());
        frames(5);
        EXPECT_EQ(system.pause_count(), 1);
        if (closed_by_player) {
            options->closing = true;
            frames(1);
            EXPECT_FALSE(screen().options_control());
            EXPECT_EQ(system.pause_count(), 0);
            session().stop_game();
        } else {
            session().stop_game();
            EXPECT_EQ(system.pause_count(), 0);
        }
        frames(1);
        options.reset();
        menu.reset();
    }
    start_game();
    press(27);
    menu->chosen = 1;
    frames(1);
    EXPECT_EQ(system.pause_count(), 0);
}

TEST_F(GameScreenTest, CheatKeysNeedTheSwitchAndAlt)
{
    start_game();
    press('G');
    EXPECT_TRUE(seen.empty());
    if (!orvel::kiln::startup_config::cheat_enabled.get())
        return; // the switch is a read-only setting of this run
    input.set_key(VK_MENU, true);
    press('G');
    input.set_key(VK_CONTROL, true);
    press(122);
    EXPECT_EQ(seen, (std::vector<std::string>{"cheat_add_gold", "cheat_tasks_complete"}));
}

using test_config::ScopedSwitch;

TEST_F(GameScreenTest, CheatKeysWaitWhileThePropertyEditorEditsLive)
{
    ScopedSwitch cheats(orvel::kiln::startup_config::cheat_enabled, true);
    start_game();
    input.set_key(VK_MENU, true);
    {
        orvel::kiln::KilnVisualHoldersManager editor;
        orvel::kiln::set_visual_holders_manager(&editor);
        editor.show();
        press('G');
        EXPECT_TRUE(seen.empty());
        editor.hide();
        press('G');
        orvel::kiln::set_visual_holders_manager(nullptr);
    }
    press('G');
    EXPECT_EQ(seen, (std::vector<std::string>{"cheat_add_gold", "cheat_add_gold"}));
}

// Design mode names the attached scene in the main window's title and puts
// the application's title back when the scene goes.
TEST_F(GameScreenTest, DesignModeTitlesTheWindowWithTheScene)
{
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.lpszClassName = L"GameScreenTitle";
    RegisterClassW(&window_class);
    app.mMainWindow = CreateWindowExW(0, L"GameScreenTitle", L"", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(app.mMainWindow, nullptr);
    app.mTitle = L"Vale";
    auto title = [this] {
        wchar_t text[64] = {};
        GetWindowTextW(app.mMainWindow, text, 64);
        return std::wstring(text);
    };
    {
        ScopedSwitch design(orvel::kiln::startup_config::design_mode, false);
        start_game();
        EXPECT_EQ(title(), L"");
        session().stop_game();
        system.calculate();
    }
    ScopedSwitch design(orvel::kiln::startup_config::design_mode, true);
    start_game();
    EXPECT_EQ(title(), L"Vale - main");
    session().stop_game();
    system.calculate();
    EXPECT_EQ(title(), L"Vale");
    DestroyWindow(app.mMainWindow);
    app.mMainWindow = nullptr;
}

// The scene's real resources object: the loader thread steps through the
// level folder's entries and the screen fades in once all are counted.
TEST_F(GameScreenTest, TheScenesResourcesObjectIsLoadedOnTheThread)
{
    const fs::path previous = fs::current_path();
    fs::create_directories(root / "work");
    fs::current_path(root / "work");
    const std::string level = sun_vale::level_path("main");
    fs::create_directories(level + "/icons");
    for (const char* name : {"/a.png", "/b.png", "/icons/c.png", "/layer_positions.xml"})
        test_files::write_file(level + name, "not read while counting");

    auto resources = boost::make_shared<sun_vale::SceneResourcesObject>();
    game = boost::make_shared<Game>();
    scene = boost::make_shared<FakeScene>("main");
    scene->add_object(resources);
    EXPECT_EQ(resources->total_count(), 3);
    game->set_pending_scene(scene);
    session().set_user(session().users().add_user(L"Ann"));
    session().start_game(game, true);
    system.calculate();
    EXPECT_EQ(screen().modal_count(), screen().loading() ? 1 : 0);
    for (int i = 0; i < 2000 && screen().loading(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        system.calculate();
    }
    EXPECT_FALSE(screen().loading());
    EXPECT_FALSE(screen().loader_running());
    EXPECT_EQ(resources->loaded_count(), 3);
    EXPECT_EQ(screen().modal_count(), 0);
    EXPECT_TRUE(layers_shown());
    fs::current_path(previous);
}

// While a demo that the command line named plays, the scene's resources are
// in at the end of the update that started their loading, however slow the
// loader thread is: the scene (which updates nothing of itself before) then
// takes its first steps at the same update in every playback, also while a
// loading screen holds the playback paused. The loading still ends by the
// screen's step, with its fade. Outside such playback (the recording every
// run makes unasked included) the thread runs behind the screen, and the
// loading picture shows.
TEST_F(GameScreenTest, APlayedDemoHasTheScenesResourcesInAtTheUpdateThatStartedTheLoading)
{
    // The first step waits until the test has looked at the count after the
    // start, or half a second: a loader that runs behind the screen has
    // loaded nothing by then.
    class Slow : public GatedResources
    {
    public:
        bool load_next() override
        {
            for (int i = 0; i < 500 && loaded.load() == 0 && !looked.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return GatedResources::load_next();
        }
        std::atomic<bool> looked{false};
    };
    struct Case
    {
        const char* name;
        bool playing;
        bool recording;
        bool named;
        bool suspended;
        std::int32_t loaded_after_start;
    };
    for (const Case& c : {Case{"playing", true, false, true, false, 4}, Case{"playing, paused", true, false, true, true, 4},
                          Case{"not playing", false, false, false, false, 0},
                          Case{"recording unasked", false, true, false, false, 0}}) {
        SCOPED_TRACE(c.name);
        app.mPlayingDemo = c.playing;
        app.mRecordingDemo = c.recording;
        app.mDemoNamed = c.named;
        app.mDemoSuspended = c.suspended;
        auto resources = boost::make_shared<Slow>();
        resources->allowed = resources->total;
        start_game(resources);
        const std::int32_t loaded = resources->loaded.load();
        resources->looked = true;
        EXPECT_EQ(loaded, c.loaded_after_start);
        EXPECT_EQ(screen().loader_running(), c.loaded_after_start == 0);
        finish(*resources);
        EXPECT_EQ(screen().modal_count(), 0);
        EXPECT_TRUE(screen().showing_control());
        session().stop_game();
        system.calculate();
    }
    app.mPlayingDemo = false;
    app.mRecordingDemo = false;
    app.mDemoNamed = false;
    app.mDemoSuspended = false;
}

// The town's loads count in the game screen's group however the groups stand
// while its loader thread runs. A game started from the main menu loads
// before the screen system has pushed the game screen (whose push makes its
// group current); a second game, whose town an earlier one left cached, used
// to finish all its loads in that gap, and the state file then kept the
// town under the menu's group. Here the push waits until the loads are done
// (the thread's timing decides nothing).
TEST_F(GameScreenTest, TheTownsLoadsCountInTheGameScreensGroupBeforeItsPush)
{
    class TownPictures : public GatedResources
    {
    public:
        explicit TownPictures(orvel::resources::GroupResourceManager& manager) : manager_(manager) {}
        bool load_next() override
        {
            if (loaded.load() >= total)
                return false;
            manager_.load("fake", "town" + std::to_string(loaded.load()), "");
            ++loaded;
            return true;
        }

    private:
        orvel::resources::GroupResourceManager& manager_;
    };
    orvel::resources::GroupResourceManager manager;
    manager.register_loader("fake", boost::make_shared<grm_test::FakeLoader>());
    orvel::kiln::set_app_resource_manager(&manager);
    manager.push_group("main_menu"); // the menu screen's, current under the game
    session().set_user(session().users().add_user(L"Ann"));
    for (const char* game_number : {"first game", "second game, its town cached"}) {
        SCOPED_TRACE(game_number);
        auto resources = boost::make_shared<TownPictures>(manager);
        game = boost::make_shared<Game>();
        scene = boost::make_shared<FakeScene>("main");
        scene->add_object(resources);
        game->set_pending_scene(scene);
        session().start_game(game, true);
        game->update(0); // as the menu's new game does: the town switches in
        ASSERT_TRUE(grm_test::eventually([&] { return resources->loaded.load() == resources->total; }));
        finish(*resources);
        const std::string group = screen().resource_group();
        ASSERT_TRUE(manager.find_group(group));
        EXPECT_EQ(manager.find_group(group)->descriptors().count({"fake", "town0", ""}), 1u) << group;
        EXPECT_EQ(manager.find_group("main_menu")->descriptors().size(), 0u);
        session().stop_game();
        system.calculate();
    }
    manager.pop_group();
    orvel::kiln::set_app_resource_manager(nullptr);
}

} // namespace game_screen_test
