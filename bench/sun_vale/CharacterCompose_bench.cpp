// Composing a 256 x 512 character of 20 tinted pieces (a layered character
// image with one tinted mask per part) next to pixman compositing the same
// pieces OVER the picture through a solid, component-alpha mask that
// multiplies them by their tints.

#include "BenchCommon.h"
#include "bench/sun_vale/SunValeBenchCases.h"
#include "bench/sun_vale/TintedPieces.h"

#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/characters/SubjectImage.h"

#include <boost/make_shared.hpp>
#include <pixman.h>

#include <cstdint>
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

// Builds a temporary character whose 20 parts share one soft mask, then times its composition and
// the same stacking done by pixman. The parts are described in an XML file on disk, while their
// pixels come from the piece loader in memory. Tints are collected while the character is being
// coloured, so both sides use the same places, order and colours. The folder and the pixman images
// are released once the timing is over.
constexpr int kPieces = 20;
constexpr int kPieceWidth = 128;
constexpr int kPieceHeight = 152;

// Two columns with a new row every 40 pixels. Piece 19 lands at (128, 360) and ends at 256 x 512,
// exactly the picture's corner. As pieces are 152 high, up to four of them overlap at a pixel,
// which makes the blending order matter.
orvel::math::Point2<int> piece_place(int i)
{
    return {(i % 2) * kPieceWidth, (i / 2) * 40};
}

void run_character_compose()
{
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("bench_character_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string xml = "<root><bench>";
    sun_vale_bench::PieceLoader loader;
    const std::vector<std::uint32_t> mask = sun_vale_bench::soft_mask_pixels(kPieceWidth, kPieceHeight);
    for (int i = 0; i < kPieces; ++i) {
        const std::string part = "part" + std::to_string(i);
        const orvel::math::Point2<int> at = piece_place(i);
        sun_vale_bench::add_white_piece(xml, loader, part, at.x, at.y, i, mask, kPieceWidth, kPieceHeight);
    }
    xml += "</bench></root>";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the character is created from the folder.
    std::ofstream(folder / "layer_positions.xml", std::ios::binary) << xml;

    SubjectImage character;
    if (!character.create(folder.string(), "bench", "bench", &loader)) {
        std::printf("character_compose: the subject did not load\n");
        return;
    }
    std::vector<std::string> names;
    std::vector<Kiln::Color> tints;
    for (int i = 0; i < kPieces; ++i) {
        names.push_back("part" + std::to_string(i));
        character.set_part_set(names.back(), 0);
        // Red rises from 0 to 0.95 over the pieces, so every part has a tint of its own.
        const SubjectColor color(float(i) / kPieces, 0.2f, 0.1f);
        character.set_part_colors(names.back(), {color});
        tints.push_back(color.to_color(true, true));
    }

    boost::shared_ptr<Kiln::Image> composed;
    const double ours = bench::best_seconds([&] { character.compose_image(composed, names, false); });

    std::vector<std::uint32_t> target(std::size_t(256) * 512);
    // Pixman's OVER expects colours already multiplied by their alpha. The image made from this
    // vector only borrows its memory, so the vector must outlive it and must not be resized.
    std::vector<std::uint32_t> premultiplied = sun_vale_bench::premultiplied_white(mask);
    pixman_image_t* piece = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPieceWidth, kPieceHeight,
                                                     premultiplied.data(), kPieceWidth * 4);
    pixman_image_t* canvas = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 512, target.data(), 256 * 4);
    const sun_vale_bench::TintMultipliers multipliers(tints);
    const double reference = bench::best_seconds([&] {
        // Every run starts from a transparent canvas; otherwise OVER would blend onto the picture
        // of the run before.
        std::fill(target.begin(), target.end(), 0u);
        for (int i = 0; i < kPieces; ++i) {
            const orvel::math::Point2<int> at = piece_place(i);
            // One white piece serves for all 20 parts; only the tint and the place change.
            pixman_image_composite32(PIXMAN_OP_OVER, piece, multipliers[std::size_t(i)], canvas, 0, 0, 0, 0,
                                     at.x, at.y, kPieceWidth, kPieceHeight);
        }
    });
    pixman_image_unref(piece);
    pixman_image_unref(canvas);
    bench::keep(composed);
    bench::keep(target);
    std::printf("character_compose: %dx%d picture\n", composed ? composed->GetWidth() : 0,
                composed ? composed->GetHeight() : 0);
    bench::report("character_compose_256x512_20_pieces", ours, reference);
    character.release();
    fs::remove_all(folder);
}

const sun_vale_bench::SunValeBenchCase character_compose_case("character_compose_256x512_20_pieces",
                                                              run_character_compose);

} // namespace
