#pragma once
// orvel::kiln_game::ash_hollow::AHDuelOpponentsSceneObject: the first
// layer's duel opponents (DuelOpponentsSceneObject) whose duel screen is
// the second layer's (layer_duel_screen_maker; the first layer's screen
// while that maker is not installed).
//
// Saved block "IO" (version 0): int32 version, then the first layer's
// block. A newer block is refused with orvel::io::IOVersionException. It
// registers to be created only: the first layer's object cannot be copied.
// Main thread only, as its base.
#include "sun_vale/duel/DuelOpponentsSceneObject.h"

namespace orvel::kiln_game::ash_hollow {

class AHDuelOpponentsSceneObject : public sun_vale::DuelOpponentsSceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    ~AHDuelOpponentsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    boost::shared_ptr<orvel::kiln::Control> create_screen_control() override;
};

} // namespace orvel::kiln_game::ash_hollow
