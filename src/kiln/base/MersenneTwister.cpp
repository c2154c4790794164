/*
 * Seeding fills the state words, Regenerate renews them all in one pass, and Next hands them out
 * one at a time after tempering.
 */
#include "kiln/base/MersenneTwister.h"

namespace Kiln {

void MersenneTwister::Seed(uint32_t seed)
{
    m_state[0] = seed != 0 ? seed : 4357u;
    for (int i = 1; i < kStateWords; ++i) {
        uint32_t prev = m_state[i - 1];
        m_state[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
    }
    // An index past the last word makes the first Next regenerate before it reads anything.
    m_index = kStateWords;
}

void MersenneTwister::Regenerate()
{
    constexpr int kShift = 397;
    constexpr uint32_t kMatrix = 0x9908B0DFu;
    // The update is in place and order matters: from i = 227 on, (i + 397) % 624 reaches words
    // this pass has already renewed.
    for (int i = 0; i < kStateWords; ++i) {
        uint32_t y = (m_state[i] & 0x80000000u) | (m_state[(i + 1) % kStateWords] & 0x7FFFFFFFu);
        uint32_t next = m_state[(i + kShift) % kStateWords] ^ (y >> 1);
        if (y & 1u)
            next ^= kMatrix;
        m_state[i] = next;
    }
    m_index = 0;
}

uint32_t MersenneTwister::Next()
{
    if (m_index >= kStateWords)
        Regenerate();
    uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y & 0x7FFFFFFFu;
}

} // namespace Kiln
