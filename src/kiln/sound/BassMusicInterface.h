#pragma once
// The music interface over the first music library ("bass.dll"): streams
// (".wav", ".ogg", ".mp3", read whole into memory) and tracker modules (any
// other extension) under music ids, with volumes, fades and positions.
// Without the library every operation is silent.

#include "kiln/sound/BassLibrary.h"
#include "kiln/sound/MusicInterface.h"

#include "windows.h"

#include <map>
#include <vector>

namespace Kiln {

class BassMusicInterface : public MusicInterface
{
public:
    explicit BassMusicInterface(HWND window);
    // Over a library record the caller keeps (tests hand in a recording one).
    BassMusicInterface(HWND window, BASS_INSTANCE& library);
    ~BassMusicInterface() override;

    bool LoadMusic(int id, const std::string& fileName) override;
    void PlayMusic(int id, int offset = 0, bool noLoop = false) override;
    void StopMusic(int id) override;
    void PauseMusic(int id) override;
    void ResumeMusic(int id) override;
    void StopAllMusic() override;
    void UnloadMusic(int id) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int id, int offset = -1, double speed = 0.002, bool noLoop = false) override;
    void FadeOut(int id, bool stopWhenFaded = true, double speed = 0.004) override;
    void FadeOutAll(bool stopWhenFaded = true, double speed = 0.004) override;
    void SetSongVolume(int id, double volume) override;
    void SetSongMaxVolume(int id, double maxVolume) override;
    double GetMusicVolume(int id) override;
    bool IsPlaying(int id) override;
    void SetVolume(double volume) override;
    void SetSongAttribute(int id, double value) override;
    void Update() override;

    // True when the library was found (else the interface is silent).
    bool HasLibrary() const { return mBass != nullptr; }

private:
    struct MusicInfo
    {
        uint32_t module = 0;
        uint32_t stream = 0;
        std::vector<uint8_t> memory;
        double volume = 0;
        double fadeStep = 0;
        double maxVolume = 1.0;
        bool stopWhenFaded = false;
        uint32_t Channel() const { return module ? module : stream; }
    };

    MusicInfo* Find(int id);
    void ApplyVolume(const MusicInfo& info);
    void StartModule(MusicInfo& info, int offset, bool noLoop, bool fadeForm);
    void StartStream(MusicInfo& info, int offset, bool noLoop);
    void Free(MusicInfo& info);
    void Start(HWND window);

    BASS_INSTANCE* mBass;
    bool mShared;
    std::map<int, MusicInfo> mMusic;
    int mVolumeScale = 40;
    int mModuleFlags = 4;
};

} // namespace Kiln
