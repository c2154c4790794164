#pragma once
// orvel::kiln_game::BaseProgressRenderable: the base of loading bars and
// other progress displays. The progress stays within [0, 1]; the derived
// displays draw it.

#include "game/gui/renderables/BaseRenderable.h"

namespace orvel::kiln_game {

class BaseProgressRenderable : public BaseRenderable
{
public:
    // Below 0 stores 0, above 1 stores 1.
    void set_progress(float progress);
    float progress() const { return progress_; }

private:
    float progress_ = 0;
};

} // namespace orvel::kiln_game
