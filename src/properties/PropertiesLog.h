#pragma once
// The property system's log channel "properties": refused inheritance
// cycles, property files that cannot be read or written.

#include "orvel/LogChannel.h"

namespace orvel::properties {

LogChannel& properties_log();

} // namespace orvel::properties
