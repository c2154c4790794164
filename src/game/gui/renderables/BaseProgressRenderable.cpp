#include "game/gui/renderables/BaseProgressRenderable.h"

namespace orvel::kiln_game {

void BaseProgressRenderable::set_progress(float progress)
{
    // Written so that NaN stores 0 as well.
    progress_ = progress > 1 ? 1 : progress >= 0 ? progress : 0;
}

} // namespace orvel::kiln_game
