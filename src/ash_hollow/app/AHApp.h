#pragma once
// The second game layer (orvel::kiln_game::ash_hollow): one library whose
// sources lie in sub-folders by concern, beside the first layer's classes
// they derive from or mirror (src/sun_vale/). It is built on the first
// layer and the generic game, never the other way round; everything in it
// runs on the main thread.
//
// AHApp: the application of the second layer's program, the first layer's
// (SunValeApp, src/sun_vale/app/SunValeApp.h) with a handful of overrides:
// the window mode follows the player's options "options/@full_screen" and
// "options/@wide_screen" (both false when absent) and is written back when
// the window is made in another mode, the group resource manager's first
// level gets 512 MiB, every update ticks the usage statistics, and it owns
// the developer file commands. Closing saves as the first layer's does.
#include "sun_vale/app/SunValeApp.h"

#include <cstdint>
#include <memory>

namespace orvel::kiln_game::ash_hollow {

class DeveloperCommands;

class AHApp : public sun_vale::SunValeApp
{
public:
    // The bytes the group resource manager keeps loaded before it unloads
    // resource groups (level 0).
    static constexpr std::uint64_t resource_memory_limit = 512ull * 1024 * 1024;

    AHApp();
    ~AHApp() override;

    // The framework's window, then the options store the mode it was made in
    // (wide when the game area is not 4:3, full screen when not windowed);
    // only a value that changed is written.
    void CreateMainWindow() override;
    // The whole stack's initialisation, then the resource memory limit.
    void Init() override;
    // Ticks the usage statistics, then the engine's update (its result).
    bool UpdateApp() override;
    // Windowed unless "options/@full_screen"; the narrow game area unless
    // "options/@wide_screen".
    void on_user_config_loaded() override;
    // The second layer's screen system (its game screen).
    std::unique_ptr<gui::GameScreenSystem> create_screen_system() override;

    DeveloperCommands* developer_commands() const { return developer_commands_.get(); }
    void set_developer_commands(std::unique_ptr<DeveloperCommands> commands);

private:
    std::unique_ptr<DeveloperCommands> developer_commands_;
};

} // namespace orvel::kiln_game::ash_hollow
