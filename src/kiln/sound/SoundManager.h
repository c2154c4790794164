#pragma once
// The game's short sounds under small integer ids, played through sound
// instances. Volumes are 0..1; pans are hundredths of a decibel.

#include "kiln/sound/SoundInstance.h"

#include "windows.h"

#include <string>

namespace Kiln {

class SoundManager
{
public:
    virtual ~SoundManager() = default;
    // True when a sound device exists (without one everything answers silently).
    virtual bool Initialized() { return false; }
    // The id of the sound loaded under the name, loading it when needed; -1
    // when it cannot be loaded.
    virtual int LoadSound(const std::string&) { return -1; }
    virtual bool LoadSoundAt(int, const std::string&) { return false; }
    virtual void ReleaseSound(int) {}
    virtual float GetSoundLength(int) { return 0; }
    virtual uint32_t GetSoundByteLength(int) { return 0; }
    // 0..1 for every sound effect.
    virtual void SetVolume(double volume) = 0;
    virtual bool SetBaseVolume(int, double) { return false; }
    virtual bool SetBasePan(int, int) { return false; }
    // None for an id without a loaded sound or when every channel is busy.
    virtual SoundInstance* GetSoundInstance(int soundId) = 0;
    virtual void ReleaseSounds() {}
    virtual void ReleaseChannels() {}
    // The system's wave-output level, 0..1.
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    // Once per fixed update: steps the fades.
    virtual void Update() = 0;
    // After switching between window and full screen.
    virtual void SetWindow(HWND window, bool windowed) = 0;
    virtual void SetCooperativeWindow(HWND window, bool flag) { SetWindow(window, flag); }
    virtual void StopAllSounds() = 0;
    virtual int GetFreeSoundId() { return -1; }
    // Figures for the developer overlay; 0 from a manager that keeps none.
    virtual void GetChannelCounts(int& all, int& playing, int& free) { all = playing = free = 0; }
    virtual int GetLoadedSoundCount() { return 0; }
    // The same figures in the manager's own order and name.
    virtual void GetChannelStats(int& all, int& free, int& playing) { GetChannelCounts(all, playing, free); }
    virtual int GetNumSounds() { return GetLoadedSoundCount(); }
    virtual std::string GetSoundName(int) { return std::string(); }
    virtual bool QueueFadeOut(int, bool, double) { return false; }
};

} // namespace Kiln
