#pragma once
// One playing copy of a loaded sound, with its own volume, pan, pitch,
// position and fade. Made by the sound manager, which also deletes it once
// it is released.

#include <cstdint>

namespace Kiln {

class SoundInstance
{
public:
    virtual ~SoundInstance() = default;
    // Stops and marks the instance for deletion by the manager.
    virtual void Release() = 0;
    virtual void SetBaseVolume(double volume) = 0;
    virtual void SetBasePan(int pan) = 0;
    // Fades down by step per update; stops at silence when asked.
    virtual void FadeOut(bool stopWhenFaded, double step, bool autoRelease) = 0;
    // Silent at once, then up by step per update to the base volume.
    virtual void FadeIn(double step) = 0;
    virtual void SetAutoRelease(bool autoRelease) = 0;
    virtual void SetPosition(float seconds) = 0;
    virtual float GetLength() = 0;
    virtual uint32_t GetByteLength() = 0;
    virtual void SetPitchShift(double semitones) = 0;
    virtual void SetVolume(double volume) = 0;
    // Hundredths of a decibel taken off the other side, added to the base pan.
    virtual void SetPan(int pan) = 0;
    // Restarts from the beginning; false when it could not start.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsReleased() = 0;
    virtual double GetVolume() = 0;
    virtual void UpdateFade() = 0;
};

} // namespace Kiln
