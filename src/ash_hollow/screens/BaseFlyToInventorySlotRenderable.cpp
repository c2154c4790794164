/*
 * Drops the stored arrival callback on destruction, without calling it.
 */
#include "ash_hollow/screens/BaseFlyToInventorySlotRenderable.h"

namespace orvel::kiln_game::ash_hollow {

BaseFlyToInventorySlotRenderable::~BaseFlyToInventorySlotRenderable()
{
    on_arrived.clear();
}

} // namespace orvel::kiln_game::ash_hollow
