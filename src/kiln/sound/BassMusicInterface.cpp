/*
 * Plays music through the BASS entry points, keeping one track per id in mMusic: a stream for wav,
 * ogg and mp3 files, a module for others. LoadMusic creates the track, PlayMusic or FadeIn starts
 * it, and repeated calls of Update carry out the fades. Calls by id go through Find, which answers
 * null for an unknown id or an absent library, so they then do nothing. Without a library no track
 * can be loaded, which is why the loops over mMusic need no check of mBass.
 */
#include "kiln/sound/BassMusicInterface.h"

#include "kiln/base/PakFile.h"
#include "kiln/sound/SoundLog.h"

#include "dsound.h"

#include <algorithm>
#include <cctype>

namespace Kiln {
namespace {

// Music files past this size are not read.
constexpr int32_t kMaxMusicBytes = 256 << 20;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    PakFileHandle* file = pak_file_open(path.c_str(), "rb");
    if (!file)
        return false;
    pak_file_seek(file, 0, SEEK_END);
    const int32_t size = pak_file_tell(file);
    pak_file_seek(file, 0, SEEK_SET);
    // An empty file, a negative size or more than 256 MiB is refused before the buffer is sized,
    // and a short read fails below. All these ways still reach the close.
    bool ok = size > 0 && size <= kMaxMusicBytes;
    if (ok) {
        out.resize(size_t(size));
        ok = pak_file_read(out.data(), 1, size, file) == size;
    }
    pak_file_close(file);
    return ok;
}

uint64_t ModulePosition(int offset)
{
    // Only the low 16 bits of the offset survive: 5 gives 0xFFFFFFFF80000005, and 65536 gives the
    // same position as 0.
    return (uint64_t(0xFFFFFFFFu) << 32) | 0x80000000u | uint32_t(offset & 0xFFFF);
}

} // namespace

BassMusicInterface::BassMusicInterface(HWND window) : mBass(BASS_INSTANCE::Take()), mShared(true)
{
    Start(window);
}

// The library passed in is borrowed: it must outlive this object, and the destructor does not Drop
// it.
BassMusicInterface::BassMusicInterface(HWND window, BASS_INSTANCE& library) : mBass(&library), mShared(false)
{
    Start(window);
}

void BassMusicInterface::Start(HWND window)
{
    if (!mBass)
        return;
    DWORD saved = 0;
    waveOutGetVolume(nullptr, &saved);
    if (mBass->newer) {
        mBass->BASS_Init(1, 44100, 0, window, nullptr);
        mBass->BASS_SetConfig(0, 2000);
    } else {
        mBass->BASS_Init(-1, 44100, 0, window, nullptr);
    }
    // Starting the library may change the system's wave volume: put it back.
    waveOutSetVolume(nullptr, saved);
    mBass->BASS_Start();
    mVolumeScale = 40;
    // 516 is 0x204, the looping value that StartModule uses for fades with the newer interface; 4
    // is its looping value for the older one.
    mModuleFlags = mBass->newer ? 516 : 4;
}

BassMusicInterface::~BassMusicInterface()
{
    if (mBass) {
        // Tracks are freed while the library is still running. Drop comes last because it may
        // unload the code that these calls run in, and it is due even when Take answered null,
        // since Take counts that too.
        UnloadAllMusic();
        mBass->BASS_Stop();
        mBass->BASS_Free();
    }
    if (mShared)
        BASS_INSTANCE::Drop();
}

BassMusicInterface::MusicInfo* BassMusicInterface::Find(int id)
{
    if (!mBass)
        return nullptr;
    auto it = mMusic.find(id);
    return it == mMusic.end() ? nullptr : &it->second;
}

void BassMusicInterface::ApplyVolume(const MusicInfo& info)
{
    // The volume goes out in hundredths, cut to a whole number: 0.256 becomes 25. There is no null
    // check, so callers must already know that the library is there.
    mBass->BASS_ChannelSetAttributes(info.Channel(), -1, int(info.volume * 100), -101);
}

bool BassMusicInterface::LoadMusic(int id, const std::string& fileName)
{
    if (!mBass)
        return false;
    const size_t dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    MusicInfo info;
    std::vector<uint8_t> memory;
    if (!ReadWholeFile(fileName, memory))
        return false;
    // The comparison sees lower case, so "OGG" matches as well. A name without an extension is
    // loaded as a module.
    if (extension == "wav" || extension == "ogg" || extension == "mp3") {
        info.stream = mBass->BASS_StreamCreateFile(1, memory.data(), 0, memory.size(), 0);
        if (!info.stream)
            return false;
        // The stream goes on reading from this buffer, so it must live as long as the stream.
        // Moving a vector keeps its block in place, so the address given to the library stays
        // valid here and through the move into mMusic.
        info.memory = std::move(memory);
    } else {
        info.module =
            mBass->BASS_MusicLoad(1, memory.data(), 0, uint32_t(memory.size()), uint32_t(mModuleFlags), 0);
        if (!info.module)
            return false;
    }
    if (mMusic.count(id)) {
        // The id keeps its first track; the one just made is let go.
        Free(info);
        // A repeated id counts as success; to change its track, call UnloadMusic first.
        return true;
    }
    mMusic.emplace(id, std::move(info));
    return true;
}

void BassMusicInterface::StartModule(MusicInfo& info, int offset, bool noLoop, bool fadeForm)
{
    mBass->BASS_ChannelStop(info.module);
    // The position is set while the channel is stopped, and the play call below passes 0 for its
    // restart argument so that the position is kept.
    mBass->BASS_ChannelSetPosition(info.module, ModulePosition(offset));
    uint32_t flags;
    // With the newer interface noLoop takes away 4 and the fade form takes away 0x8000: a looping
    // normal start sends 0x8204, a fade that does not loop 0x200.
    if (mBass->newer)
        flags = fadeForm ? (noLoop ? 0x200 : 0x204) : (noLoop ? 0x8200 : 0x8204);
    else
        flags = noLoop ? 0 : 4;
    mBass->BASS_ChannelSetFlags(info.module, flags);
    mBass->BASS_ChannelPlay(info.module, 0);
}

void BassMusicInterface::StartStream(MusicInfo& info, int offset, bool noLoop)
{
    mBass->BASS_ChannelSetFlags(info.stream, noLoop ? 0 : 4);
    // An offset of -1 plays without a restart, 0 restarts, and 5000 restarts and then moves. The
    // move has to follow the play call, or the restart would undo it.
    mBass->BASS_ChannelPlay(info.stream, offset != -1);
    if (offset > 0)
        mBass->BASS_ChannelSetPosition(info.stream, uint64_t(offset));
}

void BassMusicInterface::PlayMusic(int id, int offset, bool noLoop)
{
    MusicInfo* info = Find(id);
    if (!info)
        return;
    info->volume = info->maxVolume;
    // Ends any fade still running, which Update would otherwise go on applying to the full volume
    // set here.
    info->fadeStep = 0;
    info->stopWhenFaded = noLoop;
    ApplyVolume(*info);
    mBass->BASS_ChannelStop(info->Channel());
    if (info->module)
        StartModule(*info, offset, noLoop, false);
    else
        StartStream(*info, offset, noLoop);
}

void BassMusicInterface::StopMusic(int id)
{
    MusicInfo* info = Find(id);
    if (!info)
        return;
    // The zero is only recorded, not sent to the channel. GetMusicVolume reports it, and a later
    // FadeIn starts from it.
    info->volume = 0;
    mBass->BASS_ChannelStop(info->Channel());
}

void BassMusicInterface::PauseMusic(int id)
{
    if (MusicInfo* info = Find(id))
        mBass->BASS_ChannelPause(info->Channel());
}

void BassMusicInterface::ResumeMusic(int id)
{
    if (MusicInfo* info = Find(id))
        mBass->BASS_ChannelPlay(info->Channel(), 0);
}

void BassMusicInterface::StopAllMusic()
{
    for (auto& [id, info] : mMusic)
        StopMusic(id);
}

void BassMusicInterface::Free(MusicInfo& info)
{
    // The stream goes before its buffer, which it may still be reading. The handles keep their
    // values, so the record must be discarded afterwards, as the callers here do.
    if (info.stream)
        mBass->BASS_StreamFree(info.stream);
    else if (info.module)
        mBass->BASS_MusicFree(info.module);
    info.memory.clear();
    info.memory.shrink_to_fit();
}

void BassMusicInterface::UnloadMusic(int id)
{
    MusicInfo* info = Find(id);
    if (!info)
        return;
    StopMusic(id);
    Free(*info);
    // Erased last, because info points into the map.
    mMusic.erase(id);
}

void BassMusicInterface::UnloadAllMusic()
{
    if (!mBass)
        return;
    StopAllMusic();
    for (auto& [id, info] : mMusic)
        Free(info);
    mMusic.clear();
}

void BassMusicInterface::PauseAllMusic()
{
    for (auto& [id, info] : mMusic) {
        if (mBass->BASS_ChannelIsActive(info.Channel()) == 1)
            mBass->BASS_ChannelPause(info.Channel());
    }
}

void BassMusicInterface::ResumeAllMusic()
{
    for (auto& [id, info] : mMusic) {
        // State 3 is paused and 1, tested above, is playing. Stopped tracks are therefore left
        // alone, but tracks paused singly through PauseMusic resume here too.
        if (mBass->BASS_ChannelIsActive(info.Channel()) == 3)
            mBass->BASS_ChannelPlay(info.Channel(), 0);
    }
}

void BassMusicInterface::FadeIn(int id, int offset, double speed, bool noLoop)
{
    MusicInfo* info = Find(id);
    if (!info)
        return;
    // The fade starts from the volume on record, which is not reset here: 0 after StopMusic, or
    // wherever an earlier fade had got to.
    info->fadeStep = speed;
    info->stopWhenFaded = noLoop;
    mBass->BASS_ChannelStop(info->Channel());
    ApplyVolume(*info);
    if (info->module) {
        // With -1 a module restarts with the flags it already has, so noLoop then affects only
        // stopWhenFaded.
        if (offset == -1)
            mBass->BASS_ChannelPlay(info->module, 1);
        else
            StartModule(*info, offset, noLoop, true);
    } else {
        StartStream(*info, offset, noLoop);
    }
}

void BassMusicInterface::FadeOut(int id, bool stopWhenFaded, double speed)
{
    if (MusicInfo* info = Find(id)) {
        info->stopWhenFaded = stopWhenFaded;
        // The speed is given as a positive number and negated here; nothing is heard until Update
        // applies it.
        info->fadeStep = -speed;
    }
}

void BassMusicInterface::FadeOutAll(bool stopWhenFaded, double speed)
{
    for (auto& [id, info] : mMusic)
        FadeOut(id, stopWhenFaded, speed);
}

void BassMusicInterface::SetSongVolume(int id, double volume)
{
    if (MusicInfo* info = Find(id)) {
        // Not capped at maxVolume here, and a running fade continues from the new value.
        info->volume = volume;
        ApplyVolume(*info);
    }
}

void BassMusicInterface::SetSongMaxVolume(int id, double maxVolume)
{
    if (MusicInfo* info = Find(id)) {
        info->maxVolume = maxVolume;
        // Lowering the maximum pulls the volume down, but raising it does not bring it back: 0.8
        // under a maximum of 0.5 becomes 0.5 and stays there when the maximum returns to 1.
        info->volume = std::min(info->volume, maxVolume);
        ApplyVolume(*info);
    }
}

double BassMusicInterface::GetMusicVolume(int id)
{
    MusicInfo* info = Find(id);
    return info ? info->volume : 0.0;
}

bool BassMusicInterface::IsPlaying(int id)
{
    MusicInfo* info = Find(id);
    return info && mBass->BASS_ChannelIsActive(info->Channel()) == 1;
}

void BassMusicInterface::SetVolume(double volume)
{
    if (!mBass)
        return;
    if (mBass->newer) {
        mBass->BASS_SetConfig(6, uint32_t(volume * 100));
        mBass->BASS_SetConfig(5, uint32_t(volume * 100));
    } else if (mBass->BASS_SetGlobalVolumes) {
        // For a volume of 0.5 the older interface gets 40 * 0.5 = 20, where the newer one gets 50.
        const int v = int(mVolumeScale * volume);
        mBass->BASS_SetGlobalVolumes(v, v, v);
    }
}

void BassMusicInterface::SetSongAttribute(int id, double value)
{
    if (MusicInfo* info = Find(id))
        mBass->BASS_MusicSetAttribute(info->Channel(), 0, uint32_t(value * 100));
}

void BassMusicInterface::Update()
{
    for (auto& [id, info] : mMusic) {
        if (info.fadeStep == 0)
            continue;
        // The step is applied per call, so the length of a fade depends on how often Update runs:
        // from 0 to 1 at 0.01 takes about 100 calls.
        info.volume += info.fadeStep;
        // From 0.95 a step of 0.1 gives 1.05, which is set back to a maximum of 1 and ends the
        // fade. Landing exactly on a limit does not end it; the next call oversteps and does.
        if (info.volume > info.maxVolume) {
            info.volume = info.maxVolume;
            info.fadeStep = 0;
        } else if (info.volume < 0) {
            info.volume = 0;
            info.fadeStep = 0;
            // Without stopWhenFaded the channel keeps running at volume 0.
            if (info.stopWhenFaded)
                mBass->BASS_ChannelStop(info.Channel());
        }
        // Also reached on the last step, so the channel receives the exact limit.
        ApplyVolume(info);
    }
}

} // namespace Kiln
