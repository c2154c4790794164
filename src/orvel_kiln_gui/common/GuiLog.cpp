/*
 * Builds the log channel on the first call; later calls share it.
 */
#include "orvel_kiln_gui/common/GuiLog.h"

namespace orvel::kiln {

LogChannel& screen_system_log()
{
    static LogChannel channel("ScreenSystem", LogChannel::info, 0);
    return channel;
}

} // namespace orvel::kiln
