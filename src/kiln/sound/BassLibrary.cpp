/*
 * Loads bass.dll at run time and shares one record of its entry points among all takers. Take
 * creates the record on demand through Load, which looks the names up and gives up at the first
 * required one that is missing; the Drop that brings the count to 0 deletes it, and the destructor
 * unloads the library. The lock covers both the count and the record, including loading and
 * deletion. Every Take needs its own Drop, even one that answered null.
 */
#include "kiln/sound/BassLibrary.h"

#include "kiln/sound/SoundLog.h"

#include <cstring>
#include <mutex>

namespace Kiln {
namespace {

std::mutex gLock;
BASS_INSTANCE* gInstance = nullptr;
int gTakers = 0;

// Entry points the game looks up but plays through other ones; they must
// exist all the same.
const char* const kOtherRequired[] = {
    "BASS_GetInfo",
    "BASS_GetVersion",
    "BASS_ChannelGetAttributes",
    "BASS_ChannelSlideAttributes",
    "BASS_ChannelIsSliding",
    "BASS_ChannelGetLevel",
    "BASS_ChannelSetSync",
    "BASS_ChannelRemoveSync",
    "BASS_ChannelGetData",
    "BASS_FXSetParameters",
    "BASS_FXGetParameters",
    "BASS_ChannelSetFX",
    "BASS_ChannelRemoveFX",
    "BASS_MusicGetAttribute",
    "BASS_MusicGetOrders",
    "BASS_MusicGetOrderPosition",
    "BASS_SampleLoad",
    "BASS_SampleFree",
    "BASS_SampleSetInfo",
    "BASS_SampleGetInfo",
    "BASS_SampleGetChannel",
    "BASS_SampleStop",
    "BASS_ErrorGetCode",
};

template <typename F> bool Find(HMODULE module, const char* name, F& out, bool required)
{
    out = reinterpret_cast<F>(GetProcAddress(module, name));
    // A missing optional entry point still answers true and leaves out null, so the caller has to
    // test the pointer itself.
    if (!out && required) {
        LogSoundLine(std::string("\"") + name + "\" function not found in bass.dll; music is off");
        return false;
    }
    return true;
}

} // namespace

bool BASS_INSTANCE::Load(const char* path)
{
    module = LoadLibraryA(path);
    if (!module) {
        LogSoundLine("Can't find bass.dll; music is off");
        return false;
    }
    // The && chain stops at the first missing name, so one log line is written and the later
    // pointers stay null. The module remains loaded until the destructor runs.
    bool ok = Find(module, "BASS_Init", BASS_Init, true) && Find(module, "BASS_Free", BASS_Free, true) &&
              Find(module, "BASS_Stop", BASS_Stop, true) && Find(module, "BASS_Start", BASS_Start, true);
    if (!ok)
        return false;
    Find(module, "BASS_SetGlobalVolumes", BASS_SetGlobalVolumes, false);
    Find(module, "BASS_SetVolume", BASS_SetVolume, false);
    // Either volume call alone is enough; only the lack of both is a failure.
    if (!BASS_SetGlobalVolumes && !BASS_SetVolume) {
        LogSoundLine("Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll; music is off");
        return false;
    }
    Find(module, "BASS_SetConfig", BASS_SetConfig, false);
    Find(module, "BASS_GetConfig", BASS_GetConfig, false);
    // The presence of this one entry point decides the interface. BassMusicInterface picks its
    // start-up arguments, flags and volume calls by it.
    newer = BASS_SetConfig != nullptr;
    ok = Find(module, "BASS_GetVolume", BASS_GetVolume, true) &&
         Find(module, "BASS_ChannelStop", BASS_ChannelStop, true) &&
         Find(module, "BASS_ChannelPlay", BASS_ChannelPlay, true) &&
         Find(module, "BASS_ChannelPause", BASS_ChannelPause, true) &&
         Find(module, "BASS_ChannelSetAttributes", BASS_ChannelSetAttributes, true) &&
         Find(module, "BASS_ChannelSetPosition", BASS_ChannelSetPosition, true) &&
         Find(module, "BASS_ChannelGetPosition", BASS_ChannelGetPosition, true) &&
         Find(module, "BASS_ChannelIsActive", BASS_ChannelIsActive, true) &&
         Find(module, "BASS_ChannelSetFlags", BASS_ChannelSetFlags, true) &&
         Find(module, "BASS_MusicLoad", BASS_MusicLoad, true) &&
         Find(module, "BASS_MusicFree", BASS_MusicFree, true) &&
         Find(module, "BASS_MusicSetAttribute", BASS_MusicSetAttribute, true) &&
         Find(module, "BASS_StreamCreateFile", BASS_StreamCreateFile, true) &&
         Find(module, "BASS_StreamFree", BASS_StreamFree, true);
    if (!ok)
        return false;
    for (const char* name : kOtherRequired) {
        // The address is thrown away; only its existence matters here.
        FARPROC proc = nullptr;
        if (!Find(module, name, proc, true))
            return false;
    }
    // With the newer interface the plug-in loader and two channel queries are
    // looked up too; nothing here uses them.
    return true;
}

BASS_INSTANCE::~BASS_INSTANCE()
{
    if (module)
        FreeLibrary(module);
}

BASS_INSTANCE* BASS_INSTANCE::Take()
{
    std::lock_guard<std::mutex> hold(gLock);
    // Counted before loading and not taken back on failure, so a taker that got null still owes a
    // Drop. As gInstance stays null then, the next Take tries to load again.
    ++gTakers;
    if (!gInstance) {
        auto* instance = new BASS_INSTANCE;
        if (!instance->Load(".\\bass.dll")) {
            delete instance;
            return nullptr;
        }
        gInstance = instance;
    }
    return gInstance;
}

void BASS_INSTANCE::Drop()
{
    std::lock_guard<std::mutex> hold(gLock);
    if (--gTakers <= 0) {
        // Deleting under the lock keeps a concurrent Take from handing out a record that is being
        // destroyed.
        delete gInstance;
        gInstance = nullptr;
        gTakers = 0;
    }
}

} // namespace Kiln
