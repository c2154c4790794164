// A thousand spell recognitions as the use-spell page runs them: a stroke of
// 2,000 points stretched into its 64 x 64 mask and compared with 20 spell
// masks, next to the same comparison on bit-packed masks (72 bits a row in
// two 64-bit words) counted with std::popcount. The reference shows what a
// packed form would save; both must pick the same spell.

#include "BenchCommon.h"
#include "bench/ash_hollow/ScrollWindowBench.h"

#include "ash_hollow/screens/spells/SpellFigureMasks.h"
#include "kiln/graphics/MemoryImage.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// Must stay above 7 for the stroke's own figure to be among the candidates.
constexpr int recognition_bench_masks = 20;
constexpr int recognition_bench_runs = 1000;
constexpr int recognition_bench_stroke = 2000;

// A closed star-like figure of `corners` corners, turned by `turn`.
ah::FigurePath recognition_bench_figure(int corners, float turn, int points)
{
    // The loop includes i == points, so the path has points + 1 entries, and the last falls on the
    // first one's angle after a full turn, which closes the figure.
    ah::FigurePath path;
    for (int i = 0; i <= points; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
        // The radius swings between 60 and 140, so around the centre at 150 the coordinates stay
        // within 10 to 290 and are never negative.
        const float radius = 100.0f + 40.0f * std::cos(static_cast<float>(corners) * t);
        path.push_back({static_cast<int>(std::lround(150 + radius * std::cos(t + turn))),
                        static_cast<int>(std::lround(150 + radius * std::sin(t + turn)))});
    }
    return path;
}

// Pixel x of a row is bit x % 64 of word x / 64, so x = 70 is bit 6 of the second word. `set` is
// the number of bits on in all rows, counted once so that the comparison need not repeat it.
struct PackedMask
{
    int width = 0, height = 0;
    std::vector<std::array<std::uint64_t, 2>> rows;
    std::uint64_t set = 0;
};

// Any non-zero alpha counts as set, and colour is ignored. Two words hold 128 columns, so the loop
// stops there however wide the image is.
PackedMask recognition_bench_pack(Kiln::MemoryImage& image)
{
    PackedMask packed;
    packed.width = image.GetWidth();
    packed.height = image.GetHeight();
    packed.rows.assign(std::size_t(packed.height), {0, 0});
    const std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < packed.height; ++y)
        for (int x = 0; x < packed.width && x < 128; ++x)
            if (bits[y * packed.width + x] >> 24)
                packed.rows[std::size_t(y)][std::size_t(x / 64)] |= std::uint64_t{1} << (x % 64);
    for (const auto& row : packed.rows)
        packed.set += std::uint64_t(std::popcount(row[0]) + std::popcount(row[1]));
    return packed;
}

// The same judging as the shared recognition: thresholds inclusive, ties
// to the earlier, a mask without clear pixels strays 0, a blank one never.
int recognition_bench_packed_best(const PackedMask& drawn, const std::vector<PackedMask>& masks)
{
    // Starts at about -1.4. A mask that passes both thresholds scores at least about 0, so the
    // first one to pass always replaces it.
    float best = (0 - 0.7f) + 0.3f - 1;
    int found = -1;
    for (std::size_t i = 0; i < masks.size(); ++i) {
        const PackedMask& mask = masks[i];
        // A blank mask would make the division by mask.set below a division by zero.
        if (mask.set == 0)
            continue;
        std::uint64_t covered = 0, stray = 0;
        // Stops at the shorter of the two masks, so rows that only one of them has are neither
        // read nor counted.
        for (int y = 0; y < mask.height && y < drawn.height; ++y)
            for (int w = 0; w < 2; ++w) {
                const std::uint64_t d = drawn.rows[std::size_t(y)][std::size_t(w)];
                const std::uint64_t m = mask.rows[std::size_t(y)][std::size_t(w)];
                covered += std::uint64_t(std::popcount(d & m));
                // Counts the drawn pixels that fall where the mask is clear; together with
                // `covered` this accounts for each drawn bit in the compared rows.
                stray += std::uint64_t(std::popcount(d & ~m));
            }
        const std::uint64_t clear = std::uint64_t(mask.width) * std::uint64_t(mask.height) - mask.set;
        const float equal = float(covered) / float(mask.set);
        const float not_equal = clear ? float(stray) / float(clear) : 0.0f;
        // With 1,184 set and 4,000 clear pixels, covering 888 gives equal 0.75 and straying over
        // 400 gives not_equal 0.1, so the score is 0.05 + 0.3 - 0.1 = 0.25.
        const float score = (equal - 0.7f) + 0.3f - not_equal;
        // The strict comparison of scores is what leaves a tie with the earlier mask.
        if (equal >= 0.7f && not_equal <= 0.3f && score > best) {
            best = score;
            found = int(i);
        }
    }
    return found;
}

} // namespace

void bench_spell_recognition()
{
    const auto brush = sv::make_solid_image(8, 8, 0xff000000u);
    std::vector<sv::SpellCandidate> candidates;
    std::vector<PackedMask> packed;
    for (int i = 0; i < recognition_bench_masks; ++i) {
        // i % 5 picks 3 to 7 corners and i / 5 one of four turns, so the 20 candidates all differ.
        // Candidate 7, for example, has 5 corners and a turn of 0.3.
        const auto mask = ah::make_normalised_mask(
            recognition_bench_figure(3 + i % 5, 0.3f * static_cast<float>(i / 5), 60), brush);
        candidates.push_back({"spell_" + std::to_string(i), true, mask});
        // The candidates are packed once, outside the timing, as a packed form would be kept
        // ready; only the drawn mask is packed in each run.
        packed.push_back(recognition_bench_pack(*mask));
    }
    // The same corners and turn as candidate 7, but with far more points. One is taken off because
    // the figure adds a closing point, which makes exactly 2,000.
    const ah::FigurePath stroke = recognition_bench_figure(5, 0.3f, recognition_bench_stroke - 1);
    // The packed search returns -1 or an index, so -2 can only mean that its loop has not run.
    int ours_found = -2, reference_found = -2;
    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            for (int run = 0; run < recognition_bench_runs; ++run) {
                const auto drawn = ah::make_normalised_mask(stroke, brush);
                ours_found = sv::best_matching_spell(candidates, *drawn, 0.7f, 0.3f);
            }
        },
        [&] {
            for (int run = 0; run < recognition_bench_runs; ++run) {
                // The stroke goes through the same mask making as on the other side, so the two
                // times differ only by packing and comparing.
                const auto drawn = ah::make_normalised_mask(stroke, brush);
                reference_found = recognition_bench_packed_best(recognition_bench_pack(*drawn), packed);
            }
        });
    bench::report("ash_hollow spell recognition x1000 (20 masks, 2000-point stroke)", ours, reference);
    std::printf("spell recognition: picked %d, packed picked %d%s\n", ours_found, reference_found,
                ours_found == reference_found ? "" : " (MISMATCH)");
}
