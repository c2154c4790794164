#include "win/zeroed_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

namespace {

constexpr std::size_t zeroed_mib = std::size_t(1) << 20;

bool zeroed_all_zero(const unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

} // namespace

// Small blocks from the heap and large ones from pages of their own (a
// full-screen picture, sizes just over a large page, far over it) all come
// zeroed and writable to their last byte, and are given back.
TEST(ZeroedMemory, BlocksOfEverySizeComeZeroedAndWritable)
{
    const std::size_t sizes[] = {1,           100,          4096,         zeroed_mib,      2 * zeroed_mib - 1,
                                 2 * zeroed_mib, 2 * zeroed_mib + 1, 1280 * 768 * 4, 9 * zeroed_mib + 12345};
    for (int round = 0; round < 2; ++round)
        for (std::size_t size : sizes) {
            SCOPED_TRACE(size);
            auto* block = static_cast<unsigned char*>(platform::allocate_zeroed(size));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
            EXPECT_TRUE(zeroed_all_zero(block, size));
            // Dirtied, so that a block handed out again unzeroed would show.
            for (std::size_t i = 0; i < size; i += 1000)
                block[i] = 0xA5;
            block[size - 1] = 0x5A;
            platform::free_zeroed(block, size);
        }
    platform::free_zeroed(nullptr, 100);
}

// A block's last part takes a large page of its own only where that adds
// at most a third; below a large page nothing is rounded.
TEST(ZeroedMemory, LargeBlocksRoundToLargePagesOnlyWhereLittleIsWasted)
{
    struct Case
    {
        std::size_t bytes, reserve;
    };
    const Case cases[] = {{1000, 1000},
                          {2 * zeroed_mib - 1, 2 * zeroed_mib - 1},
                          {2 * zeroed_mib, 2 * zeroed_mib},
                          {2 * zeroed_mib + 1, 2 * zeroed_mib + 4096},
                          {1280 * 768 * 4, 4 * zeroed_mib},
                          {1024 * 768 * 4, 4 * zeroed_mib},
                          {4 * zeroed_mib + 1, 4 * zeroed_mib + 4096},
                          {15 * zeroed_mib + 1, 16 * zeroed_mib}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::zeroed_block_reserve(c.bytes), c.reserve) << c.bytes;
}

// The arrays and the allocator: new elements read zero, a vector grown
// through reallocation keeps its old elements and zeroes the new ones, and a
// size that cannot be held fails as an allocation.
TEST(ZeroedMemory, ArraysAndVectorsStartAtZero)
{
    platform::ZeroedArray<std::uint32_t> words = platform::make_zeroed_array<std::uint32_t>(1280 * 768);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1280 * 768 - 1], 0u);

    std::vector<std::uint32_t, platform::ZeroedAllocator<std::uint32_t>> pixels;
    pixels.resize(10);
    for (std::uint32_t& p : pixels)
        EXPECT_EQ(p, 0u);
    pixels[3] = 7;
    pixels.resize(1024 * 1024);
    EXPECT_EQ(pixels[3], 7u);
    EXPECT_EQ(pixels[9], 0u);
    EXPECT_EQ(pixels[1024 * 1024 - 1], 0u);
    std::vector<float, platform::ZeroedAllocator<float>> depth(5, 1.0f);
    EXPECT_EQ(depth[4], 1.0f);

    EXPECT_THROW(platform::make_zeroed_array<std::uint64_t>(std::size_t(-1) / 4), std::bad_alloc);
    EXPECT_THROW(platform::allocate_zeroed(std::size_t(-1) - 4096), std::bad_alloc);
}
