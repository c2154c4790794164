#pragma once
// The property system's log channel "properties": refused inheritance
// cycles, property files that cannot be read or written.

#include "orvel/LogChannel.h"

namespace orvel::properties {

LogChannel& properties_log();

// The channel "design": each layout node of the skin files that a holder
// asked for and neither skin file has ("missing design: <path>"), once per
// path and run, since the holder then makes the node empty and the screen
// draws its defaults. Tests and the tours' review read it.
LogChannel& design_log();

} // namespace orvel::properties
