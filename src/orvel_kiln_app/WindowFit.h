#pragma once
// Fitting a window into the desktop work area: the arithmetic of
// App::fit_window_to_work_area, apart from the window it moves.

#include "windows.h"

namespace orvel::kiln {

// The window rectangle (screen coordinates) for a window of the given outer
// and client rectangles: a window wider than the work area takes its width,
// then one taller takes its height, each time with the other side following
// the client area's proportions (integer arithmetic, divisions truncate);
// the result is centred in the work area. The frame is the difference of the
// outer and client sizes. A window that fits keeps its size.
RECT fitted_window_rect(const RECT& work, const RECT& window, const RECT& client);

} // namespace orvel::kiln
