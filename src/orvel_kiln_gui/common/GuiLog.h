#pragma once
// Log channels of the interface layer. Each is created on first use with the
// flag word "info" (level 2 until the log level file sets another).

#include "orvel/LogChannel.h"

namespace orvel::kiln {

// "ScreenSystem": the screen stack's commands and their faults.
LogChannel& screen_system_log();

} // namespace orvel::kiln
