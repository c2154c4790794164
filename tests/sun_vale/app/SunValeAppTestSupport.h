#pragma once
// The first layer's application started headless with a fresh user data
// folder of its own, for the tests of the application, its menu and its
// notices.

#include "game/core/User.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameScreenParts.h"
#include "game/logic/GameSession.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "orvel_kiln/PathManager.h"
#include "sun_vale/app/SunValeApp.h"
#include "sun_vale/app/SunValeScreenSystem.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class SvHeadlessApp : public orvel::kiln_game::sun_vale::SunValeApp
{
public:
    SvHeadlessApp()
    {
        mDemoLink = nullptr;
        mProductName = "SunValeAppTest";
    }
};

// The application once started, with its layer's screen system and session
// (null when they are not the layer's).
struct SvStartedApp
{
    SvStartedApp()
    {
        app.Init();
        system = dynamic_cast<orvel::kiln_game::sun_vale::SunValeScreenSystem*>(app.game_screen_system());
        if (system)
            session = dynamic_cast<orvel::kiln_game::sun_vale::GameSession*>(system->session().get());
    }
    SvHeadlessApp app;
    orvel::kiln_game::sun_vale::SunValeScreenSystem* system = nullptr;
    orvel::kiln_game::sun_vale::GameSession* session = nullptr;
};

class SunValeAppTest : public testing::Test
{
protected:
    void SetUp() override
    {
        data_home = std::filesystem::temp_directory_path() / ("sun_vale_app_" + std::to_string(::getpid()));
        std::filesystem::remove_all(data_home);
        std::filesystem::create_directories(data_home);
        ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        orvel::kiln::PathManager::set_postfix("Kestrel41/SunValeAppTest/kestrel41");
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(data_home, error);
    }
    std::filesystem::path data_home;
};

// A main menu's world: a working folder with the level "main" that a new
// game builds, an empty design-manager selecter, the layers' hooks as the
// given installer leaves them (put back when it goes), and the first layer's
// screen system with its session.
class MenuGameWorld
{
public:
    MenuGameWorld(const std::string& name, void (*install_hooks)())
        : level(std::make_unique<sun_vale_test::LevelFolder>(name)),
          hooks_before(orvel::kiln_game::sun_vale::game_layer_hooks()),
          makers_before(orvel::kiln_game::sun_vale::game_screen_makers())
    {
        sun_vale_test::LevelFolder::picture("main", "well", sun_vale_test::solid(4, 4));
        std::filesystem::create_directories("xml/levels");
        test_files::write_file("xml/levels/main.xml", "<root/>");
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(
                new orvel::kiln::PropertyManagerSelecter));
        install_hooks();
        system = std::make_unique<orvel::kiln_game::sun_vale::SunValeScreenSystem>(nullptr);
        system->start();
        session = dynamic_cast<orvel::kiln_game::sun_vale::GameSession*>(system->session().get());
    }
    ~MenuGameWorld()
    {
        if (session) {
            session->stop_game();
            system->calculate();
            session->set_user({});
        }
        system.reset();
        orvel::kiln_game::sun_vale::game_layer_hooks() = hooks_before;
        orvel::kiln_game::sun_vale::game_screen_makers() = makers_before;
        orvel::kiln::PropertyManagerSelecter::set_instance({});
        level.reset();
    }
    MenuGameWorld(const MenuGameWorld&) = delete;
    MenuGameWorld& operator=(const MenuGameWorld&) = delete;

    // A first-layer game whose town holds the hud, saved for the player with
    // its summary.
    void save_town_game(const boost::shared_ptr<orvel::kiln_game::logic::User>& user)
    {
        namespace sv = orvel::kiln_game::sun_vale;
        auto game = boost::make_shared<sv::Game>();
        auto town = boost::make_shared<sv::Scene>("town");
        town->add_object(boost::make_shared<sv::SVInterfaceSceneObject>());
        game->add_object(town);
        ASSERT_TRUE(session->save(game, user));
    }

    std::unique_ptr<sun_vale_test::LevelFolder> level;
    orvel::kiln_game::sun_vale::GameLayerHooks hooks_before;
    orvel::kiln_game::sun_vale::GameScreenMakers makers_before;
    std::unique_ptr<orvel::kiln_game::sun_vale::SunValeScreenSystem> system;
    orvel::kiln_game::sun_vale::GameSession* session = nullptr;
};
