// Composing a 256 x 512 character of 20 tinted pieces (a layered character
// image with one tinted mask per part) next to pixman compositing the same
// pieces OVER the picture through a solid, component-alpha mask that
// multiplies them by their tints.

#include "BenchCommon.h"
#include "bench/sun_vale/SunValeBenchCases.h"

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

constexpr int kPieces = 20;
constexpr int kPieceWidth = 128;
constexpr int kPieceHeight = 152;

struct ComposeLoader : orvel::kiln::ImageLoader
{
    boost::shared_ptr<Kiln::Image> load(const std::string& name) override
    {
        auto it = images.find(name);
        return it == images.end() ? boost::shared_ptr<Kiln::Image>() : it->second;
    }
    std::map<std::string, boost::shared_ptr<Kiln::Image>> images;
};

orvel::math::Point2<int> piece_place(int i)
{
    return {(i % 2) * kPieceWidth, (i / 2) * 40};
}

// A white mask with soft edges: alpha falls off toward the borders.
std::vector<std::uint32_t> mask_pixels()
{
    std::vector<std::uint32_t> pixels(std::size_t(kPieceWidth) * kPieceHeight);
    for (int y = 0; y < kPieceHeight; ++y)
        for (int x = 0; x < kPieceWidth; ++x) {
            const int edge = std::min(std::min(x, kPieceWidth - 1 - x), std::min(y, kPieceHeight - 1 - y));
            const std::uint32_t alpha = edge >= 16 ? 255u : std::uint32_t(edge * 16);
            pixels[std::size_t(y) * kPieceWidth + std::size_t(x)] = alpha << 24 | 0x00FFFFFFu;
        }
    return pixels;
}

void run_character_compose()
{
    const fs::path folder = fs::temp_directory_path() / ("bench_character_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string xml = "<root><bench>";
    ComposeLoader loader;
    const std::vector<std::uint32_t> mask = mask_pixels();
    for (int i = 0; i < kPieces; ++i) {
        const std::string part = "part" + std::to_string(i);
        const orvel::math::Point2<int> at = piece_place(i);
        xml += "<" + part + "><" + part + "_1><fill_white position=\"" + std::to_string(at.x) + "; " +
               std::to_string(at.y) + "\" deep_level=\"" + std::to_string(i) + "\"/></" + part + "_1></" +
               part + ">";
        auto image = boost::make_shared<Kiln::MemoryImage>();
        image->Create(kPieceWidth, kPieceHeight);
        image->SetBits(mask.data(), kPieceWidth, kPieceHeight, true);
        loader.images["character/bench/bench/" + part + "/" + part + "_1/fill_white"] = image;
    }
    xml += "</bench></root>";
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
        const SubjectColor color(float(i) / kPieces, 0.2f, 0.1f);
        character.set_part_colors(names.back(), {color});
        tints.push_back(color.to_color(true, true));
    }

    boost::shared_ptr<Kiln::Image> composed;
    const double ours = bench::best_seconds([&] { character.compose_image(composed, names, false); });

    std::vector<std::uint32_t> target(std::size_t(256) * 512);
    // pixman takes premultiplied pixels: the masks' white scaled by alpha.
    std::vector<std::uint32_t> premultiplied(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const std::uint32_t a = mask[i] >> 24;
        premultiplied[i] = a << 24 | a << 16 | a << 8 | a;
    }
    pixman_image_t* piece = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPieceWidth, kPieceHeight,
                                                     premultiplied.data(), kPieceWidth * 4);
    pixman_image_t* canvas = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 512, target.data(), 256 * 4);
    std::vector<pixman_image_t*> multipliers;
    for (const Kiln::Color& tint : tints) {
        const pixman_color_t color{std::uint16_t(tint.mRed * 257), std::uint16_t(tint.mGreen * 257),
                                   std::uint16_t(tint.mBlue * 257), 0xFFFF};
        pixman_image_t* solid = pixman_image_create_solid_fill(&color);
        pixman_image_set_component_alpha(solid, 1);
        multipliers.push_back(solid);
    }
    const double reference = bench::best_seconds([&] {
        std::fill(target.begin(), target.end(), 0u);
        for (int i = 0; i < kPieces; ++i) {
            const orvel::math::Point2<int> at = piece_place(i);
            pixman_image_composite32(PIXMAN_OP_OVER, piece, multipliers[std::size_t(i)], canvas, 0, 0, 0, 0,
                                     at.x, at.y, kPieceWidth, kPieceHeight);
        }
    });
    for (pixman_image_t* solid : multipliers)
        pixman_image_unref(solid);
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
