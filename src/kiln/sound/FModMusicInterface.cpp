/*
 * Plays music through a table of function pointers, keeping one record per music id that holds
 * either a song or a sample. The loaders fill the map, and the other methods look the id up with
 * Find and branch on whether song is set: songs are addressed by their handle, samples by the id
 * used as channel number. Fades are only recorded by FadeIn and FadeOut; the volume moves when
 * Update is called, so the owner must call it regularly. Without a library the loaders add
 * nothing, which leaves the map empty and the loops over it idle.
 */
#include "kiln/sound/FModMusicInterface.h"

#include "kiln/base/PathUtils.h"
#include "kiln/sound/SoundLog.h"
#include "kiln/sound/SoundPaths.h"
#include "orvel/Folders.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace Kiln {
namespace {

// Low byte first, as the WAV header needs whatever the byte order of the machine. Bits above the
// lower 16 are dropped.
void Put16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

// Low half first: 4036 (0x0FC4) is written as C4 0F 00 00.
void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Bytes for one sample across its channels: bit 0x20 means one channel and bit 0x08 means 8 bits.
// With both set the result is 1, with neither it is 4.
int BytesPerSample(unsigned mode)
{
    return ((mode & 0x20) ? 1 : 2) * ((mode & 0x08) ? 1 : 2);
}

} // namespace

// mFMod may be null here, but the count was still taken, so mShared is true either way and the
// destructor gives it back.
FModMusicInterface::FModMusicInterface(HWND) : mFMod(FMOD_INSTANCE::Take()), mShared(true) {}

FModMusicInterface::FModMusicInterface(HWND, FMOD_INSTANCE& library) : mFMod(&library), mShared(false) {}

FModMusicInterface::~FModMusicInterface()
{
    mMusic.clear();
    if (mShared)
        FMOD_INSTANCE::Drop();
}

// Null for an unknown id and also without a library, so a caller holding a record can use mFMod
// without testing it.
FModMusicInterface::MusicInfo* FModMusicInterface::Find(int id)
{
    if (!mFMod)
        return nullptr;
    auto it = mMusic.find(id);
    return it == mMusic.end() ? nullptr : &it->second;
}

// The product is cut to a whole number: track volume 0.5 under master volume 0.5 gives 0.5 * 0.5 *
// 100 = 25.
void FModMusicInterface::ApplyVolume(int id, const MusicInfo& info)
{
    if (info.song)
        mFMod->FMUSIC_SetMasterVolume(info.song, int(info.volume * mMasterVolume * mSongVolumeScale));
    else
        mFMod->FSOUND_SetVolume(id, int(mMasterVolume * info.volume * mSampleVolumeScale));
}

// Stops the sound only; the volume and fade fields are left to the caller.
void FModMusicInterface::Halt(int id, const MusicInfo& info)
{
    if (info.song)
        mFMod->FMUSIC_StopSong(info.song);
    else
        mFMod->FSOUND_StopSound(id);
}

bool FModMusicInterface::LoadMusic(int id, const std::string& fileName)
{
    if (!mFMod)
        return false;
    FMusicSong* song = mFMod->FMUSIC_LoadSong(fileName.c_str());
    if (!song)
        return false;
    MusicInfo info;
    info.song = song;
    mMusic.emplace(id, info);
    return true;
}

std::string FModMusicInterface::MusicCachePath(const std::string& name)
{
    // The whole name keys the cache, so that equal file names in different
    // folders keep files of their own.
    if (!IsConfinedSoundName(name))
        return std::string();
    std::string stem = name;
    const size_t slash = stem.find_last_of("\\/");
    // A dot counts as an extension only after the last slash. "music\track.ogg" loses ".ogg",
    // while "music.old\track" keeps its whole name.
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        stem.erase(dot);
    return AppDataFolderPath() + "cached\\" + stem + ".wav";
}

// Tries the cached WAV first and decodes the ".ogg" only when that fails to load, writing the
// cache on the way. A cache that cannot be written does not fail the call, since the decoded
// sample is returned anyway. The caller must have checked mFMod.
FSoundSample* FModMusicInterface::CachedSample(const std::string& name)
{
    const std::string cachePath = MusicCachePath(name);
    if (cachePath.empty()) {
        LogSoundLine("Music: \"" + name + "\" leaves the data folders; it is not cached");
    } else {
        orvel::create_directories(cachePath);
        if (FSoundSample* sample = mFMod->FSOUND_Sample_Load(-1, NativeSoundPath(cachePath).c_str(), 0, 0))
            return sample;
    }
    FSoundSample* sample = mFMod->FSOUND_Sample_Load(-1, (name + ".ogg").c_str(), 0, 0);
    if (!sample || cachePath.empty())
        return sample;
    const unsigned mode = mFMod->FSOUND_Sample_GetMode(sample);
    int frequency = 0;
    mFMod->FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    const int channels = (mode & 0x20) ? 1 : 2;
    const int bits = (mode & 0x08) ? 8 : 16;
    const int align = bits * channels / 8;
    // The library gives the length in samples, while the lock and the header need bytes: 1000
    // samples of 16-bit stereo have align 4, so n is 4000.
    const uint32_t n = mFMod->FSOUND_Sample_GetLength(sample) * uint32_t(align);
    void* part1 = nullptr;
    void* part2 = nullptr;
    unsigned length1 = 0, length2 = 0;
    if (mFMod->FSOUND_Sample_Lock(sample, 0, int(n), &part1, &part2, &length1, &length2)) {
        std::ofstream out(NativeSoundPath(cachePath), std::ios::binary | std::ios::trunc);
        if (out) {
            std::string head = "RIFF";
            // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and
            // 8 for the data chunk header make 36, so n = 4000 gives 4036.
            Put32(head, n + 36);
            head += "WAVEfmt ";
            Put32(head, 16);
            Put16(head, 1);
            Put16(head, uint32_t(channels));
            Put32(head, uint32_t(frequency));
            // Bytes per second, for example 44100 * 4 = 176400.
            Put32(head, uint32_t(frequency * align));
            Put16(head, uint32_t(align));
            Put16(head, uint32_t(bits));
            head += "data";
            Put32(head, n);
            out.write(head.data(), std::streamsize(head.size()));
            // A lock from 0 over the whole sample does not wrap round, so the data lies in the
            // first part.
            out.write(static_cast<const char*>(part1), std::streamsize(length1));
        }
        mFMod->FSOUND_Sample_Unlock(sample, part1, part2, length1, length2);
    }
    return sample;
}

bool FModMusicInterface::LoadSampleMusic(int id, const std::string& name, bool loop)
{
    if (!mFMod)
        return false;
    FSoundSample* sample = CachedSample(name);
    if (!sample)
        return false;
    MusicInfo info;
    info.sample = sample;
    info.loop = loop;
    mMusic.emplace(id, info);
    return true;
}

// Copies both parts end to end into a new sample, so the library can loop the second part by
// itself without a gap between two sounds. The sources are temporary and are freed on each path;
// only the joined sample goes into the map.
bool FModMusicInterface::LoadIntroLoopMusic(int id, const std::string& introName, const std::string& loopName,
                                            bool loop)
{
    if (!mFMod)
        return false;
    FSoundSample* intro = CachedSample(introName);
    FSoundSample* body = CachedSample(loopName);
    // Both loads have been tried by now, so either one may need freeing when the other failed.
    if (!intro || !body) {
        if (intro)
            mFMod->FSOUND_Sample_Free(intro);
        if (body)
            mFMod->FSOUND_Sample_Free(body);
        return false;
    }
    int introFrequency = 0, loopFrequency = 0;
    mFMod->FSOUND_Sample_GetDefaults(intro, &introFrequency, nullptr, nullptr, nullptr);
    mFMod->FSOUND_Sample_GetDefaults(body, &loopFrequency, nullptr, nullptr, nullptr);
    const unsigned mode = mFMod->FSOUND_Sample_GetMode(intro);
    // The joined sample has a single frequency and format and the bytes are copied unconverted, so
    // parts that differ are refused.
    if (introFrequency != loopFrequency || mode != mFMod->FSOUND_Sample_GetMode(body)) {
        mFMod->FSOUND_Sample_Free(intro);
        mFMod->FSOUND_Sample_Free(body);
        return false;
    }
    const unsigned introLength = mFMod->FSOUND_Sample_GetLength(intro);
    const unsigned loopLength = mFMod->FSOUND_Sample_GetLength(body);
    // Lengths here are in samples: an intro of 1000 and a loop of 3000 give 4000. Bit 2 asks for
    // normal looping.
    FSoundSample* joined =
        mFMod->FSOUND_Sample_Alloc(-1, int(introLength + loopLength), mode | 2, introFrequency, 255, 128, 0);
    const int bytes = BytesPerSample(mode);
    void* target = nullptr;
    void* target2 = nullptr;
    unsigned targetLength = 0, targetLength2 = 0;
    if (joined && mFMod->FSOUND_Sample_Lock(joined, 0, int((introLength + loopLength) * unsigned(bytes)),
                                            &target, &target2, &targetLength, &targetLength2)) {
        unsigned at = 0;
        for (FSoundSample* part : {intro, body}) {
            const unsigned size = mFMod->FSOUND_Sample_GetLength(part) * unsigned(bytes);
            void* source = nullptr;
            void* source2 = nullptr;
            unsigned sourceLength = 0, sourceLength2 = 0;
            if (mFMod->FSOUND_Sample_Lock(part, 0, int(size), &source, &source2, &sourceLength,
                                          &sourceLength2)) {
                std::memcpy(static_cast<char*>(target) + at, source,
                            std::min(sourceLength, targetLength - at));
                mFMod->FSOUND_Sample_Unlock(part, source, source2, sourceLength, sourceLength2);
            }
            // Advances by the full size of the part even if its lock failed, so the second part
            // still begins where the loop points expect it.
            at += size;
        }
        mFMod->FSOUND_Sample_Unlock(joined, target, target2, targetLength, targetLength2);
    }
    // Freed before joined is tested, so a failed allocation releases the sources too.
    mFMod->FSOUND_Sample_Free(intro);
    mFMod->FSOUND_Sample_Free(body);
    if (!joined)
        return false;
    // The loop runs from the end of the intro to the end of the joined sample.
    mFMod->FSOUND_Sample_SetLoopPoints(joined, int(introLength), int(introLength + loopLength));
    MusicInfo info;
    info.sample = joined;
    info.loop = loop;
    mMusic.emplace(id, info);
    return true;
}

// Starts at full track volume and cancels a running fade, which would otherwise keep changing the
// volume in Update. For a sample, offset and noLoop have no effect; looping was chosen at load
// time.
void FModMusicInterface::PlayMusic(int id, int offset, bool noLoop)
{
    MusicInfo* info = Find(id);
    if (!info)
        return;
    info->volume = info->maxVolume;
    info->fadeStep = 0;
    if (info->song) {
        ApplyVolume(id, *info);
        mFMod->FMUSIC_SetLooping(info->song, noLoop ? 1 : 2);
        mFMod->FMUSIC_PlaySong(info->song);
        // Set after PlaySong, so that it moves the song that has just started.
        mFMod->FMUSIC_SetOrder(info->song, offset);
    } else {
        mFMod->FSOUND_PlaySound(id, info->sample);
        // Loop mode and volume belong to the channel and follow PlaySound, which starts the
        // channel with the sample's own defaults.
        mFMod->FSOUND_SetLoopMode(id, info->loop ? 2 : 1);
        ApplyVolume(id, *info);
    }
}

void FModMusicInterface::StopMusic(int id)
{
    MusicInfo* info = Find(id);
    if (!info)
        return;
    info->volume = 0;
    Halt(id, *info);
}

// Volume and fade are left alone, so Update keeps moving a fade while the track is paused.
void FModMusicInterface::PauseMusic(int id)
{
    if (MusicInfo* info = Find(id)) {
        if (info->song)
            mFMod->FMUSIC_SetPaused(info->song, 1);
        else
            mFMod->FSOUND_SetPaused(id, 1);
    }
}

void FModMusicInterface::ResumeMusic(int id)
{
    if (MusicInfo* info = Find(id)) {
        if (info->song)
            mFMod->FMUSIC_SetPaused(info->song, 0);
        else
            mFMod->FSOUND_SetPaused(id, 0);
    }
}

void FModMusicInterface::StopAllMusic()
{
    // StopMusic changes records but neither adds nor removes them, so the iteration stays valid.
    for (auto& [id, info] : mMusic)
        StopMusic(id);
}

// Starts from the current volume: 0 for a freshly loaded track, or wherever an unfinished fade out
// had got to. A track already playing is not restarted.
void FModMusicInterface::FadeIn(int id, int offset, double speed, bool noLoop)
{
    MusicInfo* info = Find(id);
    if (!info)
        return;
    info->fadeStep = speed;
    if (info->song) {
        ApplyVolume(id, *info);
        mFMod->FMUSIC_SetLooping(info->song, noLoop ? 1 : 2);
        if (!mFMod->FMUSIC_IsPlaying(info->song))
            mFMod->FMUSIC_PlaySong(info->song);
        // -1 keeps the song at its present position.
        if (offset != -1)
            mFMod->FMUSIC_SetOrder(info->song, offset);
    } else {
        if (!mFMod->FSOUND_IsPlaying(id)) {
            mFMod->FSOUND_PlaySound(id, info->sample);
            mFMod->FSOUND_SetLoopMode(id, info->loop ? 2 : 1);
        }
        ApplyVolume(id, *info);
    }
}

// Only sets the direction and what happens at the bottom. With stopWhenFaded false the track goes
// on playing at volume 0.
void FModMusicInterface::FadeOut(int id, bool stopWhenFaded, double speed)
{
    if (MusicInfo* info = Find(id)) {
        info->stopWhenFaded = stopWhenFaded;
        info->fadeStep = -speed;
    }
}

void FModMusicInterface::FadeOutAll(bool stopWhenFaded, double speed)
{
    // Every track fades, not only the first.
    for (auto& [id, info] : mMusic)
        FadeOut(id, stopWhenFaded, speed);
}

void FModMusicInterface::SetSongVolume(int id, double volume)
{
    // The fade step is kept, so a running fade continues from the new volume.
    if (MusicInfo* info = Find(id)) {
        info->volume = volume;
        ApplyVolume(id, *info);
    }
}

// The track's own volume, without the master volume.
double FModMusicInterface::GetMusicVolume(int id)
{
    MusicInfo* info = Find(id);
    return info ? info->volume : 0.0;
}

bool FModMusicInterface::IsPlaying(int id)
{
    MusicInfo* info = Find(id);
    if (!info)
        return false;
    return info->song ? mFMod->FMUSIC_IsPlaying(info->song) != 0 : mFMod->FSOUND_IsPlaying(id) != 0;
}

void FModMusicInterface::SetVolume(double volume)
{
    // Stored for tracks loaded later too, as ApplyVolume reads it each time.
    mMasterVolume = volume;
    if (!mFMod)
        return;
    for (auto& [id, info] : mMusic)
        ApplyVolume(id, info);
}

// One call is one fade step, so fade time depends on how often this runs: a step of 0.002 takes
// about 500 calls from 0 to 1.
void FModMusicInterface::Update()
{
    for (auto& [id, info] : mMusic) {
        if (info.fadeStep == 0)
            continue;
        info.volume += info.fadeStep;
        // 0.999 plus 0.002 passes 1.0, so the volume is set back to 1.0 and the fade ends. Landing
        // exactly on a limit ends it one call later.
        if (info.volume > info.maxVolume) {
            info.volume = info.maxVolume;
            info.fadeStep = 0;
        } else if (info.volume < 0) {
            info.volume = 0;
            info.fadeStep = 0;
            if (info.stopWhenFaded)
                Halt(id, info);
        }
        ApplyVolume(id, info);
    }
}

} // namespace Kiln
