#pragma once
// The second music library ("fmod.dll") as loaded at run time: its entry
// points under their decorated names, shared by the sound manager (when it
// decodes ".mp3" through it) and the music interface over it through a count
// of takers. Without the library or one of its entry points the record stays
// empty and its users go on without it.

#include "win/library.h"

namespace Kiln {

struct FSoundSample;
struct FMusicSong;

struct FMOD_INSTANCE
{
    HMODULE module = nullptr;

    signed char (*FSOUND_SetBufferSize)(int) = nullptr;
    signed char (*FSOUND_SetHWND)(void*) = nullptr;
    signed char (*FSOUND_Init)(int, int, unsigned) = nullptr;
    void (*FSOUND_Close)() = nullptr;
    FSoundSample* (*FSOUND_Sample_Load)(int, const char*, unsigned, int) = nullptr;
    FSoundSample* (*FSOUND_Sample_Alloc)(int, int, unsigned, int, int, int, int) = nullptr;
    void (*FSOUND_Sample_Free)(FSoundSample*) = nullptr;
    signed char (*FSOUND_Sample_Lock)(FSoundSample*, int, int, void**, void**, unsigned*,
                                      unsigned*) = nullptr;
    signed char (*FSOUND_Sample_Unlock)(FSoundSample*, void*, void*, unsigned, unsigned) = nullptr;
    signed char (*FSOUND_Sample_SetLoopPoints)(FSoundSample*, int, int) = nullptr;
    unsigned (*FSOUND_Sample_GetLength)(FSoundSample*) = nullptr;
    signed char (*FSOUND_Sample_GetDefaults)(FSoundSample*, int*, int*, int*, int*) = nullptr;
    unsigned (*FSOUND_Sample_GetMode)(FSoundSample*) = nullptr;
    int (*FSOUND_PlaySound)(int, FSoundSample*) = nullptr;
    signed char (*FSOUND_StopSound)(int) = nullptr;
    signed char (*FSOUND_SetVolume)(int, int) = nullptr;
    signed char (*FSOUND_SetPaused)(int, signed char) = nullptr;
    signed char (*FSOUND_SetLoopMode)(int, unsigned) = nullptr;
    signed char (*FSOUND_IsPlaying)(int) = nullptr;
    void* (*FSOUND_Stream_OpenFile)(const char*, unsigned, int) = nullptr;
    signed char (*FSOUND_Stream_Close)(void*) = nullptr;
    int (*FSOUND_Stream_Play)(int, void*) = nullptr;
    FMusicSong* (*FMUSIC_LoadSong)(const char*) = nullptr;
    signed char (*FMUSIC_PlaySong)(FMusicSong*) = nullptr;
    signed char (*FMUSIC_StopSong)(FMusicSong*) = nullptr;
    signed char (*FMUSIC_SetLooping)(FMusicSong*, int) = nullptr;
    signed char (*FMUSIC_SetOrder)(FMusicSong*, int) = nullptr;
    signed char (*FMUSIC_SetPaused)(FMusicSong*, signed char) = nullptr;
    signed char (*FMUSIC_SetMasterVolume)(FMusicSong*, int) = nullptr;
    signed char (*FMUSIC_IsPlaying)(FMusicSong*) = nullptr;

    // False (with a log line) when the library or an entry point is missing.
    bool Load(const char* path);
    virtual ~FMOD_INSTANCE();

    // The shared record: Take counts a taker and loads on the first (null
    // when the library cannot be used); every taker calls Drop once.
    static FMOD_INSTANCE* Take();
    static void Drop();
};

} // namespace Kiln
