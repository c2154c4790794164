/*
 * Writes a line to the engine's default error log and flushes it, or drops it when the log offers
 * no stream.
 */
#include "kiln/sound/SoundLog.h"

#include "orvel/LogChannel.h"

namespace Kiln {

void LogSoundLine(const std::string& line)
{
    if (orvel::LogMessage m = orvel::default_error_log().message(); m.stream)
        *m.stream << line << std::endl;
}

} // namespace Kiln
