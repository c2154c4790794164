#pragma once
// The second layer's look of a scroll bar: the thumb pictures of
// "buttons/scroll_bar" for a vertical bar (kind 1); the arrows keep theirs.
// The first layer's init_scroll_bar (src/sun_vale/hud/GameLayerServices.h)
// also skins the arrows. Main thread only.

namespace orvel::kiln {
class ScrollBarControl;
}
namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::ash_hollow {

// Sets the thumb of each state (normal, active, selected, disabled) to
// "buttons/scroll_bar/scroll_" + the state's name. A state whose picture the
// resources lack keeps the thumb it had, and the missing name is logged. A
// bar of another kind is left as it is.
void init_scroll_bar(orvel::kiln::ScrollBarControl& scroll_bar, GameResources& resources);

} // namespace orvel::kiln_game::ash_hollow
