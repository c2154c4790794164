// What a colour edit in the shops costs: each round changes the colour of
// one part of a 400 x 600 character of 10 tinted parts and takes its picture
// again (`create_image` recomposes the stale picture), next to pixman
// compositing the same 10 pieces OVER a canvas through solid component-alpha
// tints.

#include "BenchCommon.h"
#include "bench/sun_vale/SunValeBenchCases.h"
#include "bench/sun_vale/TintedPieces.h"

#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/characters/SubjectImage.h"

#include <boost/make_shared.hpp>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::sun_vale::SubjectColor;
using orvel::kiln_game::sun_vale::SubjectImage;

// Sets up a character of ten full-width parts, each lying 48 pixels below the last, and times 20
// edits that each end in a new picture. The pixman side stacks all ten pieces again for each edit,
// since a change in one part affects the blended result of those over it. Part names and tints are
// set first, and the round counter then picks which part is edited. Canvas and picture are both
// 400 x 600.
constexpr int kParts = 10;
constexpr int kWidth = 400;
constexpr int kPieceHeight = 168;
constexpr int kStep = 48; // 9 x 48 + 168 = 600
// Twice the number of parts, so each part is edited two times in a run.
constexpr int kChanges = 20;

void run_color_change_compose()
{
    const fs::path folder = fs::temp_directory_path() / ("bench_color_change_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string xml = "<root><bench>";
    sun_vale_bench::PieceLoader loader;
    const std::vector<std::uint32_t> mask = sun_vale_bench::soft_mask_pixels(kWidth, kPieceHeight);
    for (int i = 0; i < kParts; ++i) {
        const std::string part = "part" + std::to_string(i);
        // A piece is 168 high with a step of 48, so neighbours share 120 rows and up to four
        // pieces cover one pixel.
        sun_vale_bench::add_white_piece(xml, loader, part, 0, i * kStep, i, mask, kWidth, kPieceHeight);
    }
    xml += "</bench></root>";
    // Nothing holds the stream after this statement, so the layout is complete on disk when create
    // is called below.
    std::ofstream(folder / "layer_positions.xml", std::ios::binary) << xml;

    SubjectImage character;
    if (!character.create(folder.string(), "bench", "bench", &loader)) {
        std::printf("color_change_compose: the subject did not load\n");
        fs::remove_all(folder);
        return;
    }
    std::vector<Kiln::Color> tints;
    for (int i = 0; i < kParts; ++i) {
        const std::string part = "part" + std::to_string(i);
        character.set_part_set(part, 0);
        const SubjectColor color(float(i) / kParts, 0.2f, 0.1f);
        character.set_part_colors(part, {color});
        tints.push_back(color.to_color(true, true));
    }

    // Kept outside the lambda so that the colours move on from one timed run to the next instead
    // of starting over.
    int round = 0;
    const double ours = bench::best_seconds([&] {
        for (int i = 0; i < kChanges; ++i, ++round) {
            // Parts take turns by the round modulo 10 and red follows the round modulo 97. Part 0
            // gets 0/97 in round 0 and 10/97 in round 10, so two edits of the same part in a row
            // always carry different colours.
            character.set_part_colors("part" + std::to_string(round % kParts),
                                      {SubjectColor(float(round % 97) / 97.0f, 0.2f, 0.1f)});
            // The picture is taken after every single edit. Taking it only after the loop would
            // let several edits share one composition.
            bench::keep(character.create_image());
        }
    });
    // Taken outside the timing, only to print its size.
    const boost::shared_ptr<Kiln::Image> composed = character.create_image();

    std::vector<std::uint32_t> target(std::size_t(kWidth) * 600);
    std::vector<std::uint32_t> premultiplied = sun_vale_bench::premultiplied_white(mask);
    pixman_image_t* piece = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kPieceHeight, premultiplied.data(),
                                                     kWidth * 4);
    pixman_image_t* canvas = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, 600, target.data(), kWidth * 4);
    // The tints from the setup stay in use for all rounds here. The edits change colours, not the
    // number or size of the pieces, so the amount of blending is the same.
    const sun_vale_bench::TintMultipliers multipliers(tints);
    const double reference = bench::best_seconds([&] {
        for (int c = 0; c < kChanges; ++c) {
            // Clears the previous round's picture, as OVER would otherwise add to it.
            std::fill(target.begin(), target.end(), 0u);
            for (int i = 0; i < kParts; ++i)
                pixman_image_composite32(PIXMAN_OP_OVER, piece, multipliers[std::size_t(i)], canvas, 0, 0, 0, 0, 0,
                                         i * kStep, kWidth, kPieceHeight);
            bench::keep(target);
        }
    });
    // The images go first, while the pixel vectors they point into still exist.
    pixman_image_unref(piece);
    pixman_image_unref(canvas);
    std::printf("color_change_compose: %dx%d picture, %d colour changes\n", composed ? composed->GetWidth() : 0,
                composed ? composed->GetHeight() : 0, kChanges);
    bench::report("color_change_compose_400x600_10_parts", ours, reference);
    character.release();
    fs::remove_all(folder);
}

const sun_vale_bench::SunValeBenchCase color_change_compose_case("color_change_compose_400x600_10_parts",
                                                                 run_color_change_compose);

} // namespace
