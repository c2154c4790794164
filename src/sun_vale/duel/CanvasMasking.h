#pragma once
// Cutting the painted stroke back to the drawing area: every canvas pixel's
// alpha becomes alpha x mask alpha / 255, rounded to nearest, with the mask
// placed at the canvas's top-left; canvas pixels beyond the mask lose all
// their paint. Main thread only.
namespace Kiln {
class MemoryImage;
}

namespace orvel::kiln_game::sun_vale {

void multiply_canvas_alpha(Kiln::MemoryImage& canvas, Kiln::MemoryImage& mask);

} // namespace orvel::kiln_game::sun_vale
