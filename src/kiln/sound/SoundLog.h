#pragma once
// One line to the engine's error log, for the sound code's refusals.

#include <mutex>
#include <string>

namespace Kiln {

void LogSoundLine(const std::string& line);
// Guards loading and releasing in every sound manager of the process.
std::recursive_mutex& SoundLoadLock();

} // namespace Kiln
