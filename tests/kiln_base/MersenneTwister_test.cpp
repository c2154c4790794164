#include "kiln/base/MersenneTwister.h"

#include <gtest/gtest.h>

namespace {

TEST(MersenneTwister, MatchesReferenceSequenceForSeed5489)
{
    // The published MT19937 outputs for seed 5489; Next keeps their low 31 bits.
    const uint32_t reference[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    Kiln::MersenneTwister mt;
    mt.Seed(5489);
    for (uint32_t word : reference)
        EXPECT_EQ(mt.Next(), word & 0x7FFFFFFFu);
}

TEST(MersenneTwister, TenThousandthOutputMatchesReference)
{
    // The C++ standard fixes the 10000th output of the default-seeded MT19937.
    Kiln::MersenneTwister mt;
    mt.Seed(5489);
    uint32_t value = 0;
    for (int i = 0; i < 10000; ++i)
        value = mt.Next();
    EXPECT_EQ(value, 4123659995u & 0x7FFFFFFFu);
}

TEST(MersenneTwister, SeedZeroAndConstructorUse4357)
{
    Kiln::MersenneTwister fresh;
    Kiln::MersenneTwister zero;
    zero.Seed(0);
    Kiln::MersenneTwister explicitSeed;
    explicitSeed.Seed(4357);
    for (int i = 0; i < 700; ++i) {
        uint32_t expected = explicitSeed.Next();
        EXPECT_EQ(fresh.Next(), expected);
        EXPECT_EQ(zero.Next(), expected);
    }
}

} // namespace
