/*
 * Gives the inherited duel screen this layer's round renderable through the overridden
 * create_round_renderable, and registers a maker that builds the screen for a scene.
 */
#include "ash_hollow/screens/game/AHDuelScreenControl.h"

#include "ash_hollow/duel/AHDuelRoundSpellsRenderable.h"
#include "ash_hollow/scene/LayerScreenMakers.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

AHDuelScreenControl::AHDuelScreenControl(sun_vale::Scene* scene) : DuelScreenControl2(scene) {}

AHDuelScreenControl::~AHDuelScreenControl() = default;

boost::shared_ptr<sun_vale::DuelRoundSpellsRenderable>
AHDuelScreenControl::create_round_renderable(sun_vale::Scene* scene,
                                             const boost::shared_ptr<Kiln::MemoryImage>& opponent_image)
{
    return boost::make_shared<AHDuelRoundSpellsRenderable>(scene, opponent_image);
}

void install_duel_screen_control()
{
    layer_duel_screen_maker() = [](sun_vale::Scene* scene) -> boost::shared_ptr<orvel::kiln::Control> {
        // Without a scene the maker returns an empty pointer, so its caller must be ready to get
        // no screen.
        if (!scene)
            return {};
        return boost::make_shared<AHDuelScreenControl>(scene);
    };
}

} // namespace orvel::kiln_game::ash_hollow
