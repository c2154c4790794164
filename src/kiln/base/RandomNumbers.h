#pragma once
// The framework's random numbers. Inside the drawing scope they come from the
// framework's Mersenne twister, outside it from the runtime's rand, so that
// drawing never consumes values of the runtime's sequence, which demo
// playback reproduces from its seed. Main thread only: the generator, its
// saved copy and the scope depth are unsynchronised globals.

namespace Kiln {

// Seeds the framework's generator (the application seeds the runtime's rand
// beside it).
void SeedRandom(unsigned seed);
int RandomNumber();
// Keep and restore the generator's state while demo recording or playback is
// suspended.
void SaveRandomState();
void RestoreRandomState();
// Entering (false) deepens the scope; leaving (true) undoes one entry and
// never goes below 0.
void ChangeDrawScope(bool leaving);
// The same scope under the names of the random section: entering (false)
// deepens it, leaving (true) undoes one entry, never below 0.
void AdjustRandomSection(bool leave);
void LeaveRandomSection();

// Leaves the random section when an exception passes out of the scope it
// guards (the application's drawing and safe-delete passes enter the section
// and leave it on their normal way out), so that the depth comes back to its
// value before the pass.
class RandomSectionExitGuard
{
public:
    RandomSectionExitGuard();
    ~RandomSectionExitGuard();
    RandomSectionExitGuard(const RandomSectionExitGuard&) = delete;
    RandomSectionExitGuard& operator=(const RandomSectionExitGuard&) = delete;

private:
    int mExceptions;
};
// The scope's current depth (0 outside any section).
int RandomSectionDepth();

} // namespace Kiln
