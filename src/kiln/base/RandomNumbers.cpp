/*
 * Draws from one of two generators, chosen by a depth counter that entering raises and leaving
 * lowers. Saving and restoring copy the whole state of the framework's generator but leave the
 * depth alone.
 */
#include "kiln/base/RandomNumbers.h"

#include "kiln/base/MersenneTwister.h"
#include "windows.h"

#include <exception>

namespace Kiln {

namespace {

MersenneTwister g_generator;
MersenneTwister g_savedGenerator;
int g_drawScopeDepth = 0;

} // namespace

void SeedRandom(unsigned seed)
{
    g_generator.Seed(seed);
}

int RandomNumber()
{
    if (g_drawScopeDepth != 0)
        return static_cast<int>(g_generator.Next());
    return platform::rand();
}

void SaveRandomState()
{
    g_savedGenerator = g_generator;
}

void RestoreRandomState()
{
    g_generator = g_savedGenerator;
}

void ChangeDrawScope(bool leaving)
{
    if (!leaving)
        ++g_drawScopeDepth;
    else if (g_drawScopeDepth > 0)
        --g_drawScopeDepth;
}

void AdjustRandomSection(bool leave)
{
    ChangeDrawScope(leave);
}

void LeaveRandomSection()
{
    AdjustRandomSection(true);
}

RandomSectionExitGuard::RandomSectionExitGuard() : mExceptions(std::uncaught_exceptions()) {}

RandomSectionExitGuard::~RandomSectionExitGuard()
{
    // More exceptions in flight than at construction means this very scope is being unwound; an
    // exception already in flight back then does not count.
    if (std::uncaught_exceptions() > mExceptions)
        LeaveRandomSection();
}

int RandomSectionDepth()
{
    return g_drawScopeDepth;
}

} // namespace Kiln
