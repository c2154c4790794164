// The alpha kinds found sixteen pixels a step against a pixel at a time:
// runs of every length up to a few steps, the first transparent and first
// partly transparent pixel at every place, and random pictures.

#include "kiln/graphics/AlphaScan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Kiln::AlphaKinds;

void expect_same(const std::vector<uint32_t>& pixels, const char* what)
{
    const AlphaKinds fast = Kiln::scan_alpha(pixels.data(), pixels.size());
    const AlphaKinds plain = Kiln::scan_alpha_by_pixel(pixels.data(), pixels.size());
    EXPECT_EQ(fast.transparent, plain.transparent) << what << " " << pixels.size();
    EXPECT_EQ(fast.partial, plain.partial) << what << " " << pixels.size();
}

TEST(AlphaScan, EveryPlaceOfEachKindInRunsOfEveryLength)
{
    const uint32_t opaque = 0xFF123456u, transparent = 0x00FFFFFFu,
                   partial[] = {0x01000000u, 0x80ABCDEFu, 0xFE000000u};
    for (size_t length = 0; length <= 70; ++length) {
        std::vector<uint32_t> pixels(length, opaque);
        expect_same(pixels, "opaque");
        for (size_t at = 0; at < length; ++at) {
            for (uint32_t p : partial) {
                pixels.assign(length, opaque);
                pixels[at] = p;
                expect_same(pixels, "one partial");
                pixels[length - 1 - at] = transparent;
                expect_same(pixels, "both");
            }
            pixels.assign(length, opaque);
            pixels[at] = transparent;
            expect_same(pixels, "one transparent");
        }
    }
}

TEST(AlphaScan, RandomPictures)
{
    std::mt19937 random(5);
    for (int round = 0; round < 500; ++round) {
        std::vector<uint32_t> pixels(random() % 300);
        const int kinds = int(random() % 4);
        for (uint32_t& p : pixels) {
            const uint32_t alpha = random() % 50 == 0 ? random() % 256 : kinds == 0 ? 0 : 255;
            p = (alpha << 24) | (random() & 0xFFFFFF);
        }
        expect_same(pixels, "random");
    }
}

} // namespace
