#pragma once
// The music interface over the second music library ("fmod.dll"): tracker
// songs loaded whole, and sampled tracks decoded from ".ogg" and kept in a
// cache of ".wav" files. A sampled track plays on the library channel whose
// number is its music id. Without the library every operation is silent.

#include "kiln/sound/FModLibrary.h"
#include "kiln/sound/MusicInterface.h"

#include "windows.h"

#include <map>

namespace Kiln {

class FModMusicInterface : public MusicInterface
{
public:
    explicit FModMusicInterface(HWND window);
    // Over a library record the caller keeps (tests hand in a recording one).
    FModMusicInterface(HWND window, FMOD_INSTANCE& library);
    ~FModMusicInterface() override;

    bool LoadMusic(int id, const std::string& fileName) override;
    void PlayMusic(int id, int offset = 0, bool noLoop = false) override;
    void StopMusic(int id) override;
    void PauseMusic(int id) override;
    void ResumeMusic(int id) override;
    void StopAllMusic() override;
    void FadeIn(int id, int offset = -1, double speed = 0.002, bool noLoop = false) override;
    void FadeOut(int id, bool stopWhenFaded = true, double speed = 0.004) override;
    void FadeOutAll(bool stopWhenFaded = true, double speed = 0.004) override;
    void SetSongVolume(int id, double volume) override;
    double GetMusicVolume(int id) override;
    bool IsPlaying(int id) override;
    void SetVolume(double volume) override;
    void Update() override;

    // A sampled track decoded from name + ".ogg" (through the cache).
    bool LoadSampleMusic(int id, const std::string& name, bool loop);
    // An intro followed by a looping part, joined into one sample.
    bool LoadIntroLoopMusic(int id, const std::string& introName, const std::string& loopName, bool loop);

    // The cache file of a track name: the application data folder, "cached\",
    // the name with its folders and without extension, ".wav". Empty for a
    // name that would leave the cache folder.
    static std::string MusicCachePath(const std::string& name);

private:
    struct MusicInfo
    {
        FSoundSample* sample = nullptr;
        FMusicSong* song = nullptr;
        double volume = 0;
        double fadeStep = 0;
        double maxVolume = 1.0;
        bool stopWhenFaded = false;
        bool loop = false;
    };

    MusicInfo* Find(int id);
    void ApplyVolume(int id, const MusicInfo& info);
    void Halt(int id, const MusicInfo& info);
    FSoundSample* CachedSample(const std::string& name);

    FMOD_INSTANCE* mFMod;
    bool mShared;
    std::map<int, MusicInfo> mMusic;
    double mMasterVolume = 1.0;
    int mSongVolumeScale = 100;
    int mSampleVolumeScale = 100;
};

} // namespace Kiln
