#pragma once
// What the application object uses of the sound library: the sound-effects
// manager and the music interface. The sound library derives its manager
// and its music player from these and installs their makers; until a maker
// is installed the application runs silent (no manager, no music).

#include "windows.h"

#include <functional>
#include <memory>

namespace Kiln {

class SoundInstance
{
public:
    virtual ~SoundInstance() = default;
    virtual void SetPan(int pan) = 0;
    virtual bool Play(bool looping, bool releaseWhenDone) = 0;
};

class SoundManager
{
public:
    virtual ~SoundManager() = default;
    // 0..1 for every sound effect.
    virtual void SetVolume(double volume) = 0;
    // None for an id without a loaded sound.
    virtual SoundInstance* GetSoundInstance(int soundId) = 0;
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    // Once per fixed update.
    virtual void Update() = 0;
    virtual void SetWindow(HWND window, bool windowed) = 0;
    virtual void StopAllSounds() = 0;
    // Figures for the developer overlay; 0 from a manager that keeps none.
    virtual void GetChannelCounts(int& all, int& playing, int& free) { all = playing = free = 0; }
    virtual int GetLoadedSoundCount() { return 0; }

    // The maker the sound library installs: (main window, false).
    using Maker = std::function<std::unique_ptr<SoundManager>(HWND window, bool flag)>;
    static Maker& InstalledMaker();
};

class MusicInterface
{
public:
    virtual ~MusicInterface() = default;
    virtual void StopAllMusic() = 0;
    // 0..1.
    virtual void SetVolume(double volume) = 0;
    // Once per fixed update.
    virtual void Update() = 0;

    using Maker = std::function<std::unique_ptr<MusicInterface>(HWND window)>;
    static Maker& InstalledMaker();
};

} // namespace Kiln
