#pragma once
// The two music libraries built into the program, found by LoadLibraryA as
// "bass.dll" and "fmod.dll": their exports by name (the second library's
// under its decorated names, such as "_FSOUND_Init@12"). Both decode tracker
// modules with libopenmpt, Ogg Vorbis with libvorbisfile and MP3 with
// libmpg123, and play into the DirectSound stand-in's mixer.

#include "win/library.h"

namespace platform::music {

FARPROC bass_export(const char* name);
FARPROC fmod_export(const char* name);
// When the last load of a library is freed: its channels, streams, samples
// and songs go.
void bass_unload();
void fmod_unload();

} // namespace platform::music
