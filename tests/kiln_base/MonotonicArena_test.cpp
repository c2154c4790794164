// The arena behind the resource manager's records and maps: every block it
// hands out is aligned, distinct and stays valid until the arena goes, across
// block changes and requests larger than a block.

#include "kiln/base/MonotonicArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct ArenaPiece
{
    unsigned char* at;
    size_t size;
    unsigned char fill;
};

TEST(MonotonicArena, PiecesAreAlignedDisjointAndKeepTheirBytes)
{
    Kiln::MonotonicArena arena;
    std::vector<ArenaPiece> pieces;
    // Sizes cross the first blocks' ends many times; one request is larger
    // than any block the arena grows to.
    const size_t sizes[] = {1, 3, 16, 40, 344, 1000, 4096, 5000, 70000, 600000};
    const size_t alignments[] = {1, 2, 4, 8, 16};
    unsigned char fill = 1;
    for (int round = 0; round < 60; ++round)
        for (size_t a = 0; a < std::size(alignments); ++a) {
            const size_t size = sizes[(size_t(round) + a) % std::size(sizes)];
            auto* at = static_cast<unsigned char*>(arena.Allocate(size, alignments[a]));
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % alignments[a], 0u) << size;
            std::memset(at, fill, size);
            pieces.push_back({at, size, fill});
            fill = static_cast<unsigned char>(fill % 250 + 1);
        }
    for (const ArenaPiece& piece : pieces)
        for (size_t i = 0; i < piece.size; ++i)
            ASSERT_EQ(piece.at[i], piece.fill) << "a later piece overlapped an earlier one";
    EXPECT_GE(arena.ReservedBytes(), size_t(600000));
}

TEST(MonotonicArena, ServesGrowingContainersAsAMemoryResource)
{
    Kiln::MonotonicArena arena;
    std::pmr::map<std::string, int> map(&arena);
    std::map<std::string, int> expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string key = "key_with_a_long_name_" + std::to_string(i * 7919 % 5000);
        map.emplace(key, i);
        expected.emplace(key, i);
    }
    const std::map<std::string, int> copied(map.begin(), map.end());
    EXPECT_EQ(copied, expected);
    EXPECT_TRUE(arena.is_equal(arena));
    Kiln::MonotonicArena other;
    EXPECT_FALSE(arena.is_equal(other));
}

} // namespace
