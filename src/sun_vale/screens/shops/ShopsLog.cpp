#include "sun_vale/screens/shops/ShopsLog.h"

#include "orvel/LogChannel.h"

#include <ostream>

namespace orvel::kiln_game::sun_vale {

namespace {

// Constructed with the program's other globals, so the log configuration
// knows the name from the start.
orvel::LogChannel shops_log("SunVale.Shops", orvel::LogChannel::info, 0);

} // namespace

void shops_log_line(const std::string& line)
{
    orvel::LogMessage message = shops_log.message();
    if (!message.stream)
        return;
    *message.stream << line << std::endl;
}

} // namespace orvel::kiln_game::sun_vale
