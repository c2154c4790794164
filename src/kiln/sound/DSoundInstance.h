#pragma once
// A sound instance over its own duplicate of the id's DirectSound buffer
// (shared samples). Without a device it has no buffer and stays silent.

#include "kiln/sound/SoundInstance.h"

#include "dsound.h"

namespace Kiln {

class DSoundManager;

class DSoundInstance : public SoundInstance
{
public:
    // duplicate: the instance's own buffer (owned), or null for a silent one.
    DSoundInstance(DSoundManager* manager, IDirectSoundBuffer* source, IDirectSoundBuffer* duplicate,
                   uint32_t byteLength);
    ~DSoundInstance() override;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void FadeOut(bool stopWhenFaded, double step, bool autoRelease) override;
    void FadeIn(double step) override;
    void SetAutoRelease(bool autoRelease) override;
    void SetPosition(float seconds) override;
    float GetLength() override;
    uint32_t GetByteLength() override;
    void SetPitchShift(double semitones) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;
    void UpdateFade() override;

    // The buffer volume, in hundredths of a decibel, of a 0..1 volume.
    static LONG DecibelsOf(double volume);
    bool GetAutoRelease() const { return mAutoRelease; }
    // Re-applies the volume (after the manager's volume changed).
    void ApplyVolume();

private:
    DSoundManager* mManager;
    // The buffer this one duplicates; the manager owns and releases it.
    [[maybe_unused]] IDirectSoundBuffer* mSourceBuffer;
    IDirectSoundBuffer* mBuffer;
    bool mAutoRelease = false;
    bool mPlayed = false;
    bool mReleased = false;
    bool mStopWhenFaded = false;
    double mFadeStep = 0;
    int mBasePan = 0;
    int mPan = 0;
    double mBaseVolume = 1.0;
    double mVolume = 1.0;
    uint32_t mFrequency = 44100;
    WAVEFORMATEX mFormat = {};
    uint32_t mByteLength;
};

} // namespace Kiln
