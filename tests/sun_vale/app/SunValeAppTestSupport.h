#pragma once
// The first layer's application started headless with a fresh user data
// folder of its own, for the tests of the application, its menu and its
// notices.

#include "game/logic/GameSession.h"
#include "orvel_kiln/PathManager.h"
#include "sun_vale/app/SunValeApp.h"
#include "sun_vale/app/SunValeScreenSystem.h"

#include <gtest/gtest.h>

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
