#pragma once
// The eight facing directions of walking characters, as codes their
// animation tables are indexed by: 0 left, 1 right, 2 up, 3 down, 4 up and
// left, 5 down and left, 6 up and right, 7 down and right.

namespace orvel::kiln_game::gui {

// The code of a screen vector (y grows downward): the angle from "down"
// toward "right" cut into eight sectors of 45 degrees centred on the
// directions. The zero vector faces down.
int direction_code(float dx, float dy);

} // namespace orvel::kiln_game::gui
