// The game application started headless on a small sample tree: its root
// screen is a game screen system holding a session, focus changes and the
// window are announced on the session's bus, the language becomes the
// publisher's, the program shuts down once the screen stack is empty, the
// session's game resources serve custom cursors, and the group resource
// manager keeps fonts between requests and its state between runs.

#include "game/gui/screens/App.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "TestFiles.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/screens/BaseGameScreen.h"
#include "game/gui/resources/CurrentLanguage.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "kiln/app/FontServices.h"
#include "kiln/graphics/Font.h"
#include "kiln/fonts/ResourceFont.h"
#include "kiln_graphics/PictureFixtures.h"
#include "orvel/Paths.h"
#include "orvel_kiln/CurrentLanguage.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "resources/GroupResourceManager.h"

namespace {

namespace fs = std::filesystem;
using namespace orvel::kiln_game;
using orvel::kiln_game::logic::ActionId;

fs::path program_folder()
{
    orvel::PathBuffer module;
    orvel::module_path(module);
    return fs::path(module.str()).parent_path();
}

class HeadlessApp : public gui::App
{
public:
    HeadlessApp()
    {
        mDemoLink = nullptr;
        mProductName = "GameGuiTestProduct";
    }
};

class GameAppTest : public testing::Test
{
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        data_home = fs::temp_directory_path() / ("game_gui_app_" + std::to_string(::getpid()));
        fs::remove_all(data_home);
        fs::create_directories(data_home);
        ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        orvel::kiln::PathManager::set_postfix("Kestrel41/GameGuiTestProduct/kestrel41");
        remove_tree();
        // The sample tree: a publisher naming its language, a language file
        // naming another, and a cursor picture among the game's resources.
        fs::create_directories(program_folder() / "publisher");
        std::ofstream(program_folder() / "publisher" / "app.xml")
            << "<?xml version=\"1.0\"?>\n<app language=\"xx\" publisher=\"kestrel41\"/>\n";
        std::ofstream(program_folder() / "language_id.xml")
            << "<?xml version=\"1.0\"?>\n<root><language lang=\"en\"/></root>\n";
        fs::create_directories(program_folder() / "data" / "gui" / "cursors");
        fs::current_path(program_folder());
        fixtures::write_png("data/gui/cursors/sword.png", fixtures::pattern(4, 4, false), 6);
        orvel::kiln::set_current_language("");
    }
    void TearDown() override
    {
        fs::current_path(previous);
        remove_tree();
        std::error_code error;
        fs::remove_all(data_home, error);
        orvel::kiln::set_current_language("");
        set_current_language("");
    }
    static void remove_tree()
    {
        std::error_code error;
        for (const char* name : {"publisher", "config", "data", "profile.log", "language_id.xml"})
            fs::remove_all(program_folder() / name, error);
    }

    fs::path previous;
    fs::path data_home;
};

TEST_F(GameAppTest, StartsHeadlessAndShutsDownWhenTheStackIsEmpty)
{
    HeadlessApp app;
    EXPECT_TRUE(app.should_shutdown()) << "no screen system before Init";
    app.AppGotFocus(); // nothing to tell yet, and no failure

    app.Init();
    gui::GameScreenSystem* system = app.game_screen_system();
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(system->session());
    EXPECT_EQ(system->app(), &app);
    EXPECT_EQ(current_language(), "xx") << "the publisher's language, whatever language_id.xml said";
    EXPECT_EQ(orvel::kiln::current_language(), "xx");

    std::vector<std::string> heard;
    logic::ActionDispatcher& bus = system->session()->dispatcher();
    for (const char* name : {"app_got_focus", "app_lost_focus", "make_app_window"})
        bus.register_handler(ActionId(name), [&heard](const logic::BaseAction& action) {
            heard.push_back(action.id.name());
        });
    app.AppGotFocus();
    app.AppLostFocus();
    EXPECT_EQ(heard, (std::vector<std::string>{"app_got_focus", "app_lost_focus"}));

    EXPECT_TRUE(app.should_shutdown()) << "the stack is empty";
    auto screen = boost::make_shared<orvel::kiln::BasicScreen>();
    system->push(screen);
    system->calculate();
    EXPECT_FALSE(app.should_shutdown());

    // A game pushes its screen over it; its end pops it again.
    auto game = boost::make_shared<logic::BaseGame>();
    system->session()->start_game(game, true);
    system->calculate();
    EXPECT_TRUE(boost::dynamic_pointer_cast<gui::BaseGameScreen>(system->top()));
    system->session()->stop_game();
    system->calculate();
    EXPECT_EQ(system->top(), screen);

    screen->close();
    system->calculate();
    EXPECT_TRUE(app.should_shutdown());
}

TEST_F(GameAppTest, CustomCursorsComeFromTheSessionsGameResources)
{
    HeadlessApp app;
    auto resources = boost::make_shared<GameResources>("data", "data_xx", "fonts", "gui", "sounds");
    resources->fill();
    app.set_game_resources(resources);
    app.Init();
    gui::GameScreenSystem* system = app.game_screen_system();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->session()->game_resources(), resources);
    EXPECT_TRUE(system->load_cursor("sword"));
    EXPECT_FALSE(system->load_cursor("axe"));

    logic::ActionDispatcher& bus = system->session()->dispatcher();
    bus.dispatch(SetCursorEvent(ActionId("set_cursor"), "sword"));
    EXPECT_EQ(app.GetCursorKind(), 12);
    bus.dispatch(SetCursorEvent(ActionId("set_cursor"), "axe"));
    EXPECT_EQ(app.GetCursorKind(), 1) << "a missing cursor shows the hand";
    bus.dispatch(SetCursorEvent(ActionId("set_cursor"), "none"));
    EXPECT_EQ(app.GetCursorKind(), 11);
}

// The application makes and starts the group resource manager itself: a
// second request for a font is served from its cache, and the state file
// is written into the user's folder at exit and read by the next run.
TEST_F(GameAppTest, TheGroupManagerKeepsFontsAndWritesItsStateAtExit)
{
    fs::create_directories(program_folder() / "data" / "fonts");
    fixtures::write_png("data/fonts/glyphs.png", fixtures::pattern(12, 10, false), 6);
    test_files::write_file("data/fonts/title.txt", "CreateLayer Main; LayerSetImage Main 'glyphs.png';"
                                                   "LayerSetImageMap Main ('a') ((0 0 6 10));"
                                                   "LayerSetCharWidths Main ('a') (7);");
    const std::string state = orvel::kiln::PathManager::user_file("grm.dat");
    const std::string key =
        orvel::resources::GroupResourceDesc::make_key(orvel::kiln::font_resource_kind(), "data/fonts/title.txt", "");
    fs::remove(state);
    {
        HeadlessApp app;
        app.Init();
        orvel::resources::GroupResourceManager* manager = app.group_resource_manager();
        ASSERT_NE(manager, nullptr);
        const boost::shared_ptr<Kiln::Font> first = orvel::kiln::get_font_resource("data/fonts/title.txt");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->CharWidth(L'a'), 7);
        EXPECT_TRUE(manager->is_cached(key));
        const boost::shared_ptr<Kiln::Font> second = orvel::kiln::get_font_resource("data/fonts/title.txt");
        EXPECT_EQ(second.get(), first.get()) << "served from the cache, not read again";
        EXPECT_FALSE(fs::exists(state)) << "written at exit";
    }
    ASSERT_TRUE(fs::exists(state));
    orvel::resources::GroupResourceManager reader;
    reader.load_state(state);
    EXPECT_EQ(reader.load_times().count(key), 1u);
}

} // namespace
