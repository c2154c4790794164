#pragma once
// The plain loading bar: the whole application area in the current colour,
// then a white bar of up to 200 x 20 pixels in the middle, framed in red.
#include "game/gui/renderables/BaseProgressRenderable.h"

namespace orvel::kiln_game::gui {

class DefaultLoadProgressRenderable : public BaseProgressRenderable
{
public:
    ~DefaultLoadProgressRenderable() override = default;

protected:
    void on_draw(Kiln::Graphics* graphics) override;
};

} // namespace orvel::kiln_game::gui
