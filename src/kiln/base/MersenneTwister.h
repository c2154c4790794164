#pragma once
// The framework's MT19937 generator. Its sequence is part of what demo files
// replay, so the seeding and the output (the tempered word's low 31 bits) must
// not change.

#include <cstdint>

namespace Kiln {

class MersenneTwister
{
public:
    static constexpr int kStateWords = 624;

    MersenneTwister() { Seed(4357); }

    // A seed of 0 is taken as 4357, the constructor's seed.
    void Seed(uint32_t seed);

    // The next value: the tempered word's low 31 bits (0 to 0x7FFFFFFF).
    uint32_t Next();

private:
    void Regenerate();

    uint32_t m_state[kStateWords] = {};
    uint32_t m_index = kStateWords;
};

} // namespace Kiln
