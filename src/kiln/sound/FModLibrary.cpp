/*
 * Binds the sound library at run time and hands one record of its function pointers to any number
 * of users. Take and Drop share a lock, a pointer and a count: Take calls Load when no record
 * exists, Load fills each pointer through Find, and the Drop that brings the count to zero deletes
 * the record, whose destructor unloads the module. A pointer from Take is therefore good only
 * until its taker's own Drop.
 */
#include "kiln/sound/FModLibrary.h"

#include "kiln/sound/SoundLog.h"

#include <mutex>

namespace Kiln {
namespace {

std::mutex gLock;
FMOD_INSTANCE* gInstance = nullptr;
int gTakers = 0;

// F is deduced from the field passed as out, so the cast follows the declared signature. On a
// missing name out becomes null and the name is logged.
template <typename F> bool Find(HMODULE module, const char* name, F& out)
{
    out = reinterpret_cast<F>(GetProcAddress(module, name));
    if (!out)
        LogSoundLine(std::string("\"") + name + "\" function not found in fmod.dll; it is not used");
    return out != nullptr;
}

} // namespace

bool FMOD_INSTANCE::Load(const char* path)
{
    module = LoadLibraryA(path);
    if (!module) {
        LogSoundLine("Can't find fmod.dll; it is not used");
        return false;
    }
    // The && chain stops at the first missing name, so a failed load logs one function.
    // GetProcAddress needs the exact exported spelling, including the underscore and the @ suffix.
    return Find(module, "_FSOUND_SetBufferSize@4", FSOUND_SetBufferSize) &&
           Find(module, "_FSOUND_SetHWND@4", FSOUND_SetHWND) &&
           Find(module, "_FSOUND_Init@12", FSOUND_Init) && Find(module, "_FSOUND_Close@0", FSOUND_Close) &&
           Find(module, "_FSOUND_Sample_Load@16", FSOUND_Sample_Load) &&
           Find(module, "_FSOUND_Sample_Alloc@28", FSOUND_Sample_Alloc) &&
           Find(module, "_FSOUND_Sample_Free@4", FSOUND_Sample_Free) &&
           Find(module, "_FSOUND_Sample_Lock@28", FSOUND_Sample_Lock) &&
           Find(module, "_FSOUND_Sample_Unlock@20", FSOUND_Sample_Unlock) &&
           Find(module, "_FSOUND_Sample_SetLoopPoints@12", FSOUND_Sample_SetLoopPoints) &&
           Find(module, "_FSOUND_Sample_GetLength@4", FSOUND_Sample_GetLength) &&
           Find(module, "_FSOUND_Sample_GetDefaults@20", FSOUND_Sample_GetDefaults) &&
           Find(module, "_FSOUND_Sample_GetMode@4", FSOUND_Sample_GetMode) &&
           Find(module, "_FSOUND_PlaySound@8", FSOUND_PlaySound) &&
           Find(module, "_FSOUND_StopSound@4", FSOUND_StopSound) &&
           Find(module, "_FSOUND_SetVolume@8", FSOUND_SetVolume) &&
           Find(module, "_FSOUND_SetPaused@8", FSOUND_SetPaused) &&
           Find(module, "_FSOUND_SetLoopMode@8", FSOUND_SetLoopMode) &&
           Find(module, "_FSOUND_IsPlaying@4", FSOUND_IsPlaying) &&
           Find(module, "_FSOUND_Stream_OpenFile@12", FSOUND_Stream_OpenFile) &&
           Find(module, "_FSOUND_Stream_Close@4", FSOUND_Stream_Close) &&
           Find(module, "_FSOUND_Stream_Play@8", FSOUND_Stream_Play) &&
           Find(module, "_FMUSIC_LoadSong@4", FMUSIC_LoadSong) &&
           Find(module, "_FMUSIC_PlaySong@4", FMUSIC_PlaySong) &&
           Find(module, "_FMUSIC_StopSong@4", FMUSIC_StopSong) &&
           Find(module, "_FMUSIC_SetLooping@8", FMUSIC_SetLooping) &&
           Find(module, "_FMUSIC_SetOrder@8", FMUSIC_SetOrder) &&
           Find(module, "_FMUSIC_SetPaused@8", FMUSIC_SetPaused) &&
           Find(module, "_FMUSIC_SetMasterVolume@8", FMUSIC_SetMasterVolume) &&
           Find(module, "_FMUSIC_IsPlaying@4", FMUSIC_IsPlaying);
}

FMOD_INSTANCE::~FMOD_INSTANCE()
{
    if (module)
        FreeLibrary(module);
}

FMOD_INSTANCE* FMOD_INSTANCE::Take()
{
    std::lock_guard<std::mutex> hold(gLock);
    // Counted before loading, so a taker that gets null still owes a Drop.
    ++gTakers;
    if (!gInstance) {
        auto* instance = new FMOD_INSTANCE;
        if (!instance->Load("fmod.dll")) {
            // The destructor frees the module if it was loaded but incomplete. gInstance stays
            // null, so the next Take tries again.
            delete instance;
            return nullptr;
        }
        gInstance = instance;
    }
    return gInstance;
}

void FMOD_INSTANCE::Drop()
{
    std::lock_guard<std::mutex> hold(gLock);
    // With two takers the first Drop goes from 2 to 1 and keeps the record; the second reaches 0
    // and unloads.
    if (--gTakers <= 0) {
        delete gInstance;
        gInstance = nullptr;
        gTakers = 0;
    }
}

} // namespace Kiln
