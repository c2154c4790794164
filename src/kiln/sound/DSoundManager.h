#pragma once
// The sound manager over DirectSound: up to 512 loaded sounds, each a static
// buffer under its id, and 32 instance slots for the sounds that play.
// Loading a file into an id and the cache of decoded sounds are in
// DSoundManager_load.cpp.

#include "kiln/sound/DSoundInstance.h"
#include "kiln/sound/FModLibrary.h"
#include "kiln/sound/SoundManager.h"

#include "dsound.h"

#include <cstdio>
#include <map>
#include <string>

namespace Kiln {

class DSoundManager : public SoundManager
{
public:
    static constexpr int kMaxSounds = 512;
    static constexpr int kMaxChannels = 32;

    // window: none keeps the manager without a device (sound off).
    // useFMod: the second music library ("fmod.dll") is started with the
    // device and decodes ".mp3" sounds; without that library the flag drops.
    DSoundManager(HWND window, bool useFMod);
    ~DSoundManager() override;

    bool Initialized() override;
    int LoadSound(const std::string& name) override;
    bool LoadSoundAt(int id, const std::string& name) override;
    void ReleaseSound(int id) override;
    float GetSoundLength(int id) override;
    uint32_t GetSoundByteLength(int id) override;
    void SetVolume(double volume) override;
    bool SetBaseVolume(int id, double volume) override;
    bool SetBasePan(int id, int pan) override;
    SoundInstance* GetSoundInstance(int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void Update() override;
    void SetCooperativeWindow(HWND window, bool flag) override;
    void SetWindow(HWND window, bool windowed) override { SetCooperativeWindow(window, windowed); }
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;
    int GetLoadedSoundCount() override { return GetNumSounds(); }
    void GetChannelStats(int& all, int& free, int& playing) override;
    void GetChannelCounts(int& all, int& playing, int& free) override { GetChannelStats(all, free, playing); }
    std::string GetSoundName(int id) override;
    bool QueueFadeOut(int id, bool flag, double step) override;

    // The folder of the cache of decoded sounds.
    void SetCacheFolder(const std::string& folder) { mCacheFolder = folder; }
    const std::string& GetCacheFolder() const { return mCacheFolder; }
    double GetVolume() const { return mVolume; }

private:
    struct FadeRecord
    {
        int id;
        bool flag;
        double step;
    };

    int TakeFreeChannel();
    void DeleteReleasedInstances();

    // DSoundManager_load.cpp: the readers and the cache writer.
    bool CreateBuffer(int id, int channels, int samplesPerSecond, int bits, uint32_t byteLength);
    bool ReadWav(int id, const std::string& path);
    bool ReadOgg(int id, const std::string& path);
    bool ReadAu(int id, const std::string& path);
    bool ReadFMod(int id, const std::string& path);
    bool WriteCache(int id, const std::string& cachePath, const std::string& sourcePath);
    std::string CachePathOf(const std::string& name) const;

    IDirectSound* mDevice = nullptr;
    HMODULE mLibrary = nullptr;
    IDirectSoundBuffer* mPrimaryBuffer = nullptr;
    IDirectSoundBuffer* mBuffers[kMaxSounds] = {};
    std::string mNames[kMaxSounds];
    uint32_t mByteLengths[kMaxSounds] = {};
    double mBaseVolumes[kMaxSounds];
    int mBasePans[kMaxSounds] = {};
    DSoundInstance* mChannels[kMaxChannels] = {};
    double mVolume = 1.0;
    uint32_t mLastCleanup = 0;
    std::map<int, FadeRecord> mFades;
    bool mUseFMod;
    FMOD_INSTANCE* mFMod = nullptr;
    std::string mCacheFolder;
};

} // namespace Kiln
