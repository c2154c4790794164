#pragma once
// The built-in "dsound.dll": its one export, DirectSoundCreate, by name.

#include "win/library.h"

namespace platform::audio {

FARPROC dsound_export(const char* name);

} // namespace platform::audio
