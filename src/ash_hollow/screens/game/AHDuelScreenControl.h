#pragma once
// orvel::kiln_game::ash_hollow::AHDuelScreenControl: the second layer's duel
// screen, the first layer's (src/sun_vale/duel/DuelScreenControl2.h) whose
// rounds are shown by the second layer's round renderable
// (AHDuelRoundSpellsRenderable: one exchange after the other). The layer's
// duel opponents object opens it through the layer's duel screen maker,
// which install_duel_screen_control sets. Main thread only.
#include "sun_vale/duel/DuelScreenControl2.h"

namespace orvel::kiln_game::ash_hollow {

class AHDuelScreenControl : public sun_vale::DuelScreenControl2
{
public:
    explicit AHDuelScreenControl(sun_vale::Scene* scene);
    ~AHDuelScreenControl() override;

    boost::shared_ptr<sun_vale::DuelRoundSpellsRenderable>
    create_round_renderable(sun_vale::Scene* scene, const boost::shared_ptr<Kiln::MemoryImage>& opponent_image) override;
};

// Makes this screen the layer's duel screen (layer_duel_screen_maker).
void install_duel_screen_control();

} // namespace orvel::kiln_game::ash_hollow
