#pragma once
// The channels of the file and stream layers, all named "orvel.io" and so
// sharing one filter: infos (file opened at level 5), warnings (files that
// cannot be opened for reading, skipped objects) and errors (stream,
// registry and write failures). io_debug_log is an unnamed info channel on a
// stream without file: what is written to it is discarded.

#include "orvel/LogChannel.h"

namespace orvel {

LogChannel& io_info_log();
LogChannel& io_warning_log();
LogChannel& io_error_log();
LogChannel& io_debug_log();

} // namespace orvel
