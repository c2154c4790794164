#pragma once
// orvel::kiln_game::ash_hollow::BaseFlyToInventorySlotRenderable: the base
// of the renderables that fly an item's picture into its inventory slot. It
// holds the one callback the owner may set, told when the flight has
// arrived; each derived class draws its own flight.
#include "game/gui/renderables/BaseRenderable.h"

#include <boost/function.hpp>

namespace orvel::kiln_game::ash_hollow {

class BaseFlyToInventorySlotRenderable : public BaseRenderable
{
public:
    BaseFlyToInventorySlotRenderable() = default;
    // Releases the callback (and what it holds) before the renderable goes.
    ~BaseFlyToInventorySlotRenderable() override;

    // Empty unless the owner sets it.
    boost::function<void()> on_arrived;

protected:
    void on_update(float) override {}
    void on_draw(Kiln::Graphics* graphics) override = 0;
};

} // namespace orvel::kiln_game::ash_hollow
