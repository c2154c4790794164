// The teleport mode's outline of a 400 x 400 building picture (drawn into
// a fresh image, then ringed five pixels wide outside its shape), next to a
// plain separable 11-pixel max filter over the same picture's alpha, the
// simplest way to grow a shape by five pixels. The outline is made once per
// building the cursor enters, so it must stay well within a frame.

#include "bench/ash_hollow/ScrollWindowBench.h"

#include "BenchCommon.h"

#include "ash_hollow/map/TeleportInputHandler.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <vector>

namespace {

constexpr int outline_bench_size = 400;
constexpr int outline_bench_radius = 5;

// A round building on a clear ground, as pictures of the town are.
boost::shared_ptr<Kiln::MemoryImage> outline_bench_picture()
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(outline_bench_size, outline_bench_size);
    std::uint32_t* bits = image->GetBits();
    const int centre = outline_bench_size / 2;
    const int r = outline_bench_size / 2 - 20;
    for (int y = 0; y < outline_bench_size; ++y)
        for (int x = 0; x < outline_bench_size; ++x) {
            const int dx = x - centre, dy = y - centre;
            bits[y * outline_bench_size + x] = dx * dx + dy * dy <= r * r ? 0xff8a6a4au : 0u;
        }
    image->MarkBitsChanged();
    return image;
}

// The alpha grown by the radius along rows, then along columns, into a
// picture larger by the radius on every side.
std::vector<std::uint8_t> max_filter(const Kiln::MemoryImage& picture)
{
    const int w = outline_bench_size, h = outline_bench_size, r = outline_bench_radius;
    const int ow = w + 2 * r, oh = h + 2 * r;
    const std::uint32_t* bits = const_cast<Kiln::MemoryImage&>(picture).GetBits();
    std::vector<std::uint8_t> rows(std::size_t(ow) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < ow; ++x) {
            std::uint8_t best = 0;
            for (int k = std::max(0, x - 2 * r); k <= std::min(w - 1, x); ++k)
                best = std::max(best, std::uint8_t(bits[y * w + k] >> 24));
            rows[std::size_t(y) * ow + x] = best;
        }
    std::vector<std::uint8_t> out(std::size_t(ow) * oh, 0);
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            std::uint8_t best = 0;
            for (int k = std::max(0, y - 2 * r); k <= std::min(h - 1, y); ++k)
                best = std::max(best, rows[std::size_t(k) * ow + x]);
            out[std::size_t(y) * ow + x] = best;
        }
    return out;
}

} // namespace

void bench_teleport_outline()
{
    const boost::shared_ptr<Kiln::MemoryImage> image = outline_bench_picture();
    orvel::kiln_game::sun_vale::ImageSceneObjectRenderable picture(image);
    picture.set_position({300, 200});
    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            orvel::math::Point2<int> offset{0, 0};
            bench::keep(orvel::kiln_game::ash_hollow::TeleportInputHandler::outline_image(picture, offset));
        },
        [&] { bench::keep(max_filter(*image)); }, 5);
    bench::report("ash_hollow teleport outline 400x400", ours, reference);
    std::printf("teleport outline: %.3f ms (one frame 16.667)\n", ours * 1000.0);
}
