#pragma once
// Whether a switched-on intro is still loading its animation on a thread of
// its own: the second layer's tour runners (the test's and the bench's)
// await that loading, or the update the game goes on at would follow the
// machine's speed. A switched-off intro loads nothing and is never awaited.

#include "ash_hollow/screens/game/AHIntro.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/GameScreen.h"

namespace ash_hollow_tour {

inline bool intro_loading(const orvel::kiln_game::gui::GameScreenSystem& screens)
{
    for (const auto& screen : screens.stack())
        if (const auto* game = dynamic_cast<const orvel::kiln_game::sun_vale::GameScreen*>(screen.get()))
            if (const auto* intro =
                    dynamic_cast<const orvel::kiln_game::ash_hollow::AHIntro*>(game->intro().get()))
                if (intro->enabled() && !intro->animation_loaded())
                    return true;
    return false;
}

} // namespace ash_hollow_tour
