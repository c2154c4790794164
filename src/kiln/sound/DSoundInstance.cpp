/*
 * Plays one sound through its own buffer, which it releases when destroyed. Release merely stops
 * and marks the instance; the manager deletes marked ones later. The level sent to the buffer is
 * the instance's volume times its base volume times the manager's volume, recomputed by
 * ApplyVolume. The fade methods set a signed step, and UpdateFade adds it once per call. With a
 * null buffer the setters still keep their values.
 */
#include "kiln/sound/DSoundInstance.h"

#include "kiln/sound/DSoundManager.h"

#include <cmath>

namespace Kiln {

DSoundInstance::DSoundInstance(DSoundManager* manager, IDirectSoundBuffer* source,
                               IDirectSoundBuffer* duplicate, uint32_t byteLength)
    : mManager(manager), mSourceBuffer(source), mBuffer(duplicate), mByteLength(byteLength)
{
    if (mBuffer) {
        mBuffer->GetFormat(&mFormat, sizeof mFormat, nullptr);
        DWORD frequency = 0;
        if (SUCCEEDED(mBuffer->GetFrequency(&frequency)))
            mFrequency = frequency;
        ApplyVolume();
    }
}

DSoundInstance::~DSoundInstance()
{
    if (mBuffer)
        mBuffer->Release();
}

// A volume of 1 gives log10(10) - 1 = 0, the full level; 0.5 gives log10(5.5) - 1, about -0.26,
// hence -605.
LONG DSoundInstance::DecibelsOf(double volume)
{
    // A curve that falls off gently near full volume and reaches silence
    // before the buffer's range would make a sound inaudible anyway.
    const LONG d = LONG((std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0);
    // Volumes below about 0.043 come out under -2000 and are muted outright; 0 gives -2333.
    return d < -2000 ? DSBVOLUME_MIN : d;
}

void DSoundInstance::ApplyVolume()
{
    if (mBuffer)
        mBuffer->SetVolume(DecibelsOf(mVolume * mBaseVolume * mManager->GetVolume()));
}

void DSoundInstance::Release()
{
    Stop();
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume)
{
    mBaseVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetVolume(double volume)
{
    mVolume = volume;
    ApplyVolume();
}

double DSoundInstance::GetVolume()
{
    return mVolume;
}

void DSoundInstance::SetBasePan(int pan)
{
    mBasePan = pan;
    if (mBuffer)
        mBuffer->SetPan(mBasePan + mPan);
}

void DSoundInstance::SetPan(int pan)
{
    mPan = pan;
    if (mBuffer)
        mBuffer->SetPan(mBasePan + mPan);
}

void DSoundInstance::FadeOut(bool stopWhenFaded, double step, bool autoRelease)
{
    mFadeStep = -step;
    mStopWhenFaded = stopWhenFaded;
    mAutoRelease = autoRelease;
}

void DSoundInstance::FadeIn(double step)
{
    mVolume = 0;
    mFadeStep = step;
    ApplyVolume();
}

void DSoundInstance::SetAutoRelease(bool autoRelease)
{
    mAutoRelease = autoRelease;
}

void DSoundInstance::SetPosition(float seconds)
{
    if (mBuffer)
        mBuffer->SetCurrentPosition(DWORD(seconds * float(mFormat.nAvgBytesPerSec)));
}

float DSoundInstance::GetLength()
{
    if (!mBuffer || mFormat.nAvgBytesPerSec == 0)
        return 0;
    return float(mByteLength) / float(mFormat.nAvgBytesPerSec);
}

uint32_t DSoundInstance::GetByteLength()
{
    return mByteLength;
}

void DSoundInstance::SetPitchShift(double semitones)
{
    // Twelve semitones double the rate: 44100 becomes 88200, while 24 would give 176400 and is cut
    // to 100000. The base is the stored rate, so repeated calls do not add up.
    double f = std::pow(1.0594630943592953, semitones) * mFrequency;
    if (f < 100)
        f = 100;
    if (f > 100000)
        f = 100000;
    if (mBuffer)
        mBuffer->SetFrequency(DWORD(f));
}

bool DSoundInstance::Play(bool looping, bool autoRelease)
{
    // Stop clears the auto-release flag, so it has to run before the new flag is stored.
    Stop();
    mPlayed = true;
    mAutoRelease = autoRelease;
    if (!mBuffer)
        return false;
    return SUCCEEDED(mBuffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

void DSoundInstance::Stop()
{
    if (mBuffer) {
        mBuffer->Stop();
        mBuffer->SetCurrentPosition(0);
    }
    mAutoRelease = false;
}

bool DSoundInstance::IsPlaying()
{
    if (!mPlayed || !mBuffer)
        return false;
    DWORD status = 0;
    return SUCCEEDED(mBuffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0;
}

bool DSoundInstance::IsReleased()
{
    // This query is also what releases a finished auto-release sound; one that was not yet played
    // is left alone.
    if (!mReleased && mAutoRelease && mPlayed && !IsPlaying())
        Release();
    return mReleased;
}

void DSoundInstance::UpdateFade()
{
    if (mFadeStep == 0)
        return;
    // With step 0.25 from 0 and base volume 1.0, four calls reach 1.0; the fifth overshoots, is
    // clamped and ends the fade.
    mVolume += mFadeStep;
    if (mVolume > mBaseVolume) {
        mVolume = mBaseVolume;
        mFadeStep = 0;
    } else if (mVolume < 0) {
        mVolume = 0;
        mFadeStep = 0;
        if (mStopWhenFaded)
            Stop();
    }
    ApplyVolume();
}

} // namespace Kiln
