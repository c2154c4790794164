#pragma once
// The first layer's control makers as installed by install_game_layer_hooks():
// the default set (see LayerControlMakers) with the information screens
// added, one method per screen. Main thread only.
#include "sun_vale/hud/LayerControlMakers.h"

namespace orvel::kiln_game::sun_vale {

class SVLayerControlMakers : public LayerControlMakers
{
public:
    // The sleep screen of a first-layer scene; nothing for any other scene.
    boost::shared_ptr<SleepScreenControl> make_sleep_screen(logic::BaseScene& scene,
                                                            const SleepValues& values) override;
};

// Installs SVLayerControlMakers as the process's control makers.
void install_layer_control_makers();

} // namespace orvel::kiln_game::sun_vale
