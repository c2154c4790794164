#include "ash_hollow/app/AHApp.h"

#include "ash_hollow/app/DeveloperCommands.h"
#include "ash_hollow/screens/game/AHScreenSystem.h"
#include "orvel_kiln/Config.h"
#include "resources/GroupResourceManager.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "webstats/WebStatistics.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

const char full_screen_key[] = "options/@full_screen";
const char wide_screen_key[] = "options/@wide_screen";

bool stored_option(const char* key)
{
    return orvel::kiln::user_config()->get_bool(key, false);
}

// Writes only a value that differs, so that a store without the key keeps
// lacking it while the mode is the default one.
void store_option(const char* key, bool value)
{
    if (stored_option(key) != value)
        orvel::kiln::user_config()->set_bool(key, value);
}

} // namespace

AHApp::AHApp() = default;

AHApp::~AHApp() = default;

void AHApp::set_developer_commands(std::unique_ptr<DeveloperCommands> commands)
{
    developer_commands_ = std::move(commands);
}

void AHApp::CreateMainWindow()
{
    sun_vale::SunValeApp::CreateMainWindow();
    // The area the window was really made with: a window made again at the
    // same size (a switch to full screen, a played demo's recorded size)
    // leaves the player's choice as it was.
    store_option(wide_screen_key, IsWideScreen());
    store_option(full_screen_key, !mWindowedRequested);
}

void AHApp::Init()
{
    sun_vale::SunValeApp::Init();
    if (orvel::resources::GroupResourceManager* groups = group_resource_manager())
        groups->set_memory_level(0, 0, resource_memory_limit);
}

bool AHApp::UpdateApp()
{
    WebStatistics::instance().tick();
    return sun_vale::SunValeApp::UpdateApp();
}

void AHApp::on_user_config_loaded()
{
    mWindowedRequested = !stored_option(full_screen_key);
    mNarrowArea = !stored_option(wide_screen_key);
    // The first layer's choice of the window's size by the same option.
    sun_vale::SunValeApp::on_user_config_loaded();
}

std::unique_ptr<gui::GameScreenSystem> AHApp::create_screen_system()
{
    return std::make_unique<AHScreenSystem>(this);
}

} // namespace orvel::kiln_game::ash_hollow
