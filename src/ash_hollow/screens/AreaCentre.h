#pragma once
// The second layer's windows have one design for both game areas (the wide
// 1280 pixels and the narrow 1024): the design stands a window in the wide
// area's middle, and these stand such a window in the middle of the area
// the game runs in, so that in the narrow area it neither runs past the
// right edge nor leans to the right. In the wide area they move nothing,
// nor do they move a window the design stands elsewhere, nor anything
// without an application (tools). Main thread only.
namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::ash_hollow {

// The wide game area's width, which the designs centre their windows in.
constexpr int wide_area_width = 1280;

// How far a window `width` pixels wide that the design puts at `x` moves:
// from the wide area's middle to the game area's middle.
int area_centring_shift(int x, int width);

// Moves the control so by its position and width; its y stays.
void centre_in_area(orvel::kiln::Control& window);

} // namespace orvel::kiln_game::ash_hollow
