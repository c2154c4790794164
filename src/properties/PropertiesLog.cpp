/*
 * Hands out two shared log channels, each built on the first call of its function.
 */
#include "properties/PropertiesLog.h"

namespace orvel::properties {

LogChannel& properties_log()
{
    static LogChannel channel("properties", LogChannel::warning, 0);
    return channel;
}

LogChannel& design_log()
{
    static LogChannel channel("design", LogChannel::warning, 0);
    return channel;
}

} // namespace orvel::properties
