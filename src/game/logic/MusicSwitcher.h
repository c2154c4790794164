#pragma once
// The first layer's music switcher as the session and the game screen use
// it, declared here so that the first layer's HUD plugs in its own: the
// session updates it every frame and the game screen changes its mode (1
// while the game's intro plays, 3 after it).

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

class MusicSwitcher
{
public:
    virtual ~MusicSwitcher() = default;
    virtual void update(float seconds) = 0;
    virtual void set_mode(std::int32_t mode) = 0;
};

} // namespace orvel::kiln_game::sun_vale
