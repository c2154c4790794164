/*
 * Keeps the two sets of layer hooks, each built on first use and shared by the whole program.
 */
#include "game/logic/GameLayerHooks.h"

#include "game/logic/SubjectImageData.h"

namespace orvel::kiln_game::sun_vale {

GameLayerHooks& game_layer_hooks()
{
    static GameLayerHooks hooks;
    return hooks;
}

SubjectImageHooks& subject_image_hooks()
{
    static SubjectImageHooks hooks;
    return hooks;
}

} // namespace orvel::kiln_game::sun_vale
