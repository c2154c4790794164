#pragma once
// An application on a clock the test drives: ClockMs returns the test's
// time, SleepMs moves it on, and every draw the loop asks for is logged with
// the update count it was asked at. Fakes of the sound services.

#include "kiln/app/KilnAppBase.h"
#include "kiln/app/SoundServices.h"

#include <vector>

namespace app_test {

class ClockApp : public Kiln::KilnAppBase
{
public:
    ClockApp()
    {
        mUnfixedProcessing = false;
        // Without the demo and registry link: nothing recorded or stored.
        mDemoLink = nullptr;
        mLastDrawStart = mLastDrawEnd = now;
    }

    DWORD ClockMs() override { return now; }
    void SleepMs(DWORD milliseconds) override
    {
        sleeps.push_back(int(milliseconds));
        now += milliseconds;
    }
    // The unfixed loop's wait for its frame: a 1 ms sleep (a look every
    // millisecond, the general pacing), or with `wholeWaits` the whole wait
    // on the test's clock, as the program's wait ends when no input comes.
    void WaitForFrameMs(DWORD milliseconds) override
    {
        waits.push_back(int(milliseconds));
        if (wholeWaits)
            now += milliseconds;
        else
            SleepMs(1);
    }
    bool DrawDirtyStuff() override
    {
        drawsAt.push_back(mUpdateCount);
        return KilnAppBase::DrawDirtyStuff();
    }
    // Steps the loop until the given number of sleeps has happened (or a
    // step limit, so that a fault cannot loop for ever).
    void StepUntilSleeps(size_t count, int limit = 10000)
    {
        for (int i = 0; i < limit && sleeps.size() < count; ++i)
            UpdateAppStep(nullptr);
    }
    // The loop's time starts at a first accumulation; a stall follows.
    void Stall(DWORD milliseconds)
    {
        UpdateAccumulator();
        now += milliseconds;
    }

    DWORD now = 100000;
    bool wholeWaits = false;
    std::vector<int> waits;
    std::vector<int> sleeps;
    std::vector<int> drawsAt;
};

class FakeSound : public Kiln::SoundManager
{
public:
    void SetVolume(double v) override { volumes.push_back(v); }
    Kiln::SoundInstance* GetSoundInstance(int) override { return nullptr; }
    double GetMasterVolume() override { return master; }
    void SetMasterVolume(double v) override { master = v; }
    void Update() override { ++updates; }
    void SetWindow(HWND, bool) override {}
    void StopAllSounds() override { ++stops; }

    std::vector<double> volumes;
    double master = 0.5;
    int updates = 0;
    int stops = 0;
};

class FakeMusic : public Kiln::MusicInterface
{
public:
    void StopAllMusic() override { ++stops; }
    void SetVolume(double v) override { volumes.push_back(v); }
    void Update() override { ++updates; }

    std::vector<double> volumes;
    int updates = 0;
    int stops = 0;
};

} // namespace app_test
