#pragma once
// orvel::kiln_game::ash_hollow::AHScreenSystem: the second layer's game
// screen system, the first layer's (src/sun_vale/app/SunValeScreenSystem.h)
// whose started games are played on the second layer's game screen.
// Main thread only.
#include "sun_vale/app/SunValeScreenSystem.h"

namespace orvel::kiln_game::ash_hollow {

class AHScreenSystem : public sun_vale::SunValeScreenSystem
{
public:
    explicit AHScreenSystem(gui::App* app);
    ~AHScreenSystem() override;

    // A new AHGameScreen that keeps a weak pointer to itself.
    boost::shared_ptr<gui::BaseGameScreen> create_game_screen() override;
};

} // namespace orvel::kiln_game::ash_hollow
