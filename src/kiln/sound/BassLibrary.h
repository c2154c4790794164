#pragma once
// The first music library ("bass.dll") as loaded at run time: its entry
// points by name, shared by every music interface over it through a count of
// takers. Without the library (or one of its required entry points) the
// record stays empty and the music interfaces over it are silent.

#include "win/library.h"

#include <cstdint>

namespace Kiln {

struct BASS_INSTANCE
{
    typedef uint32_t DWORD_;
    typedef uint64_t QWORD_;

    HMODULE module = nullptr;
    // True when the library has "BASS_SetConfig" (the newer interface).
    bool newer = false;

    int (*BASS_Init)(int, DWORD_, DWORD_, void*, void*) = nullptr;
    int (*BASS_Free)() = nullptr;
    int (*BASS_Stop)() = nullptr;
    int (*BASS_Start)() = nullptr;
    int (*BASS_SetGlobalVolumes)(int, int, int) = nullptr;
    int (*BASS_SetVolume)(DWORD_) = nullptr;
    int (*BASS_SetConfig)(DWORD_, DWORD_) = nullptr;
    DWORD_ (*BASS_GetConfig)(DWORD_) = nullptr;
    DWORD_ (*BASS_GetVolume)() = nullptr;
    int (*BASS_ChannelStop)(DWORD_) = nullptr;
    int (*BASS_ChannelPlay)(DWORD_, int) = nullptr;
    int (*BASS_ChannelPause)(DWORD_) = nullptr;
    int (*BASS_ChannelSetAttributes)(DWORD_, int, int, int) = nullptr;
    int (*BASS_ChannelSetPosition)(DWORD_, QWORD_) = nullptr;
    QWORD_ (*BASS_ChannelGetPosition)(DWORD_) = nullptr;
    DWORD_ (*BASS_ChannelIsActive)(DWORD_) = nullptr;
    int (*BASS_ChannelSetFlags)(DWORD_, DWORD_) = nullptr;
    DWORD_ (*BASS_MusicLoad)(int, const void*, QWORD_, DWORD_, DWORD_, DWORD_) = nullptr;
    int (*BASS_MusicFree)(DWORD_) = nullptr;
    int (*BASS_MusicSetAttribute)(DWORD_, DWORD_, DWORD_) = nullptr;
    DWORD_ (*BASS_StreamCreateFile)(int, const void*, QWORD_, QWORD_, DWORD_) = nullptr;
    int (*BASS_StreamFree)(DWORD_) = nullptr;

    // Loads the library and its entry points; false (with a log line) when
    // the library or a required entry point is missing.
    bool Load(const char* path);
    virtual ~BASS_INSTANCE();

    // The shared record: Take counts a taker and loads on the first; Drop
    // uncounts and destroys the record at 0. Take answers null when the
    // library cannot be used.
    static BASS_INSTANCE* Take();
    static void Drop();
};

} // namespace Kiln
