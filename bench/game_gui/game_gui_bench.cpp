// The game GUI's hot paths: a frame of 5,000 renderables in layers (update
// and draw, a tenth of them changing depth) next to a stable sort of the same
// pointers with the same calls; the image utilities on a 1024 x 768 picture
// next to plain loops doing the same per-pixel work on a vector.

#include "BenchCommon.h"

#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/common/ImageUtils.h"
#include "game/gui/renderables/RenderableLayers.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using orvel::kiln_game::BaseRenderable;
using orvel::kiln_game::RenderableLayers;

class Dot : public BaseRenderable
{
public:
    uint64_t work = 0;

protected:
    void on_update(float seconds) override { work += uint64_t(seconds * 1000); }
    void on_draw(Kiln::Graphics*) override { ++work; }
};

constexpr int renderable_count = 5000;
constexpr int frames = 50;

void bench_layers()
{
    std::vector<boost::shared_ptr<Dot>> dots;
    // A fixed seed repeats the same depths and changes in each run of the program.
    std::mt19937 random(7);
    for (int i = 0; i < renderable_count; ++i) {
        dots.emplace_back(new Dot);
        dots.back()->set_deep_level(int32_t(random() % 1000));
    }
    // The same depth changes for both sides.
    std::vector<std::pair<int, int32_t>> changes;
    // Records 50 * 500 = 25,000 changes up front, so that random numbers cost neither side any
    // time. The language leaves the order of the two random() calls open, which does no harm
    // because both sides replay the stored pairs. A dot may come up twice in a frame; its last
    // depth then holds.
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < renderable_count / 10; ++i)
            changes.emplace_back(int(random() % renderable_count), int32_t(random() % 1000));

    Kiln::Graphics graphics(nullptr);
    RenderableLayers layers;
    for (const auto& d : dots)
        layers.add(d, 0);
    // An untimed update after the adds keeps the first pass over the new renderables out of the
    // measurement.
    layers.update(0);
    const double ours = bench::best_seconds([&] {
        // Starting again from 0 makes each timed run replay the whole list; the inner loops
        // advance it to exactly 25,000.
        size_t c = 0;
        for (int f = 0; f < frames; ++f) {
            for (int i = 0; i < renderable_count / 10; ++i, ++c)
                dots[size_t(changes[c].first)]->set_deep_level(changes[c].second);
            layers.update(0.016f);
            layers.draw(&graphics);
        }
    });

    // Raw pointers are enough because dots keeps the objects alive. Only this vector is reordered:
    // the recorded changes index dots, which must stay in creation order.
    std::vector<BaseRenderable*> pointers;
    for (const auto& d : dots)
        pointers.push_back(d.get());
    const double reference = bench::best_seconds([&] {
        size_t c = 0;
        for (int f = 0; f < frames; ++f) {
            for (int i = 0; i < renderable_count / 10; ++i, ++c)
                dots[size_t(changes[c].first)]->set_deep_level(changes[c].second);
            // With 5000 dots on 1000 depths about five share each one, and the stable sort keeps
            // such ties in their order from the frame before.
            std::stable_sort(pointers.begin(), pointers.end(), [](const BaseRenderable* a, const BaseRenderable* b) {
                return a->deep_level() < b->deep_level();
            });
            // Updating and drawing are separate passes, so the whole frame is updated before its
            // first draw.
            for (BaseRenderable* p : pointers)
                p->update(0.016f);
            for (BaseRenderable* p : pointers)
                p->draw(&graphics);
        }
    });
    bench::report("layers_5000_frame", ours, reference);
    layers.clear();
}

constexpr int width = 1024;
constexpr int height = 768;

std::vector<uint32_t> picture()
{
    // A soft disc on a transparent ground, with colour noise.
    std::vector<uint32_t> bits(size_t(width) * height);
    std::mt19937 random(3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = float(x - width / 2), dy = float(y - height / 2);
            const float d = std::sqrt(dx * dx + dy * dy);
            // Alpha is full up to radius 300 and falls linearly to zero at 340: at distance 320 it
            // is 255 * 20 / 40 = 127. The disc fits the picture, whose nearest border is 384
            // pixels from the centre. The ramp gives the mask partial alphas and puts the glow's
            // threshold of 128 just inside radius 320.
            const uint32_t alpha = d < 300 ? 255 : d < 340 ? uint32_t(255 * (340 - d) / 40) : 0;
            bits[size_t(y) * width + x] = (alpha << 24) | (random() & 0xFFFFFF);
        }
    return bits;
}

// Each call builds a new image, so the mask benchmark can use two separate images with equal
// pixels.
boost::shared_ptr<Kiln::MemoryImage> as_image(const std::vector<uint32_t>& bits)
{
    auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage());
    image->SetBits(bits.data(), width, height, true);
    return image;
}

void bench_desaturate(const std::vector<uint32_t>& bits)
{
    auto image = as_image(bits);
    const double ours = bench::best_seconds([&] {
        bench::keep(orvel::kiln_game::make_desaturated_image(image.get(), 0.5f));
    });
    const double reference = bench::best_seconds([&] {
        // The result is allocated inside the timed code, since the function it is compared with
        // also hands back an image on each call.
        std::vector<uint32_t> out(bits.size());
        for (size_t i = 0; i < bits.size(); ++i) {
            const uint32_t p = bits[i];
            const int r = int((p >> 16) & 255), g = int((p >> 8) & 255), b = int(p & 255);
            // Grey is the rounded mean of the channels, and each channel then moves half way to
            // it: (200, 100, 60) has grey 120 and becomes (160, 110, 90).
            const int grey = int(float(r + g + b) / 3.0f + 0.5f);
            auto move = [&](int c) {
                const float k = float(grey - c) * 0.5f;
                // The cast truncates towards zero, so the half is added with the sign of k: -2.5
                // becomes -3, not -2.
                return uint32_t(std::clamp(c + int(k >= 0 ? k + 0.5f : k - 0.5f), 0, 255));
            };
            out[i] = (p & 0xFF000000u) | (move(r) << 16) | (move(g) << 8) | move(b);
        }
        bench::keep(out);
    });
    bench::report("desaturate_1024x768", ours, reference);
}

void bench_mask(const std::vector<uint32_t>& bits)
{
    auto target = as_image(bits);
    auto mask = as_image(bits);
    std::vector<uint32_t> plain = bits;
    const double ours = bench::best_seconds([&] {
        orvel::kiln_game::apply_alpha_mask(target.get(), mask.get(), orvel::math::Point2<int>(0, 0), 0);
    });
    const double reference = bench::best_seconds([&] {
        for (size_t i = 0; i < plain.size(); ++i) {
            const uint32_t t = plain[i] >> 24, k = bits[i] >> 24;
            // The product is written back in place, so alpha shrinks from run to run on the ramp:
            // 127 under a mask of 127 gives 63, then 31. Alpha 255 under 255 stays. The mask is
            // read from bits, which does not change.
            plain[i] = (uint32_t(float(k) / 255.0f * float(t) + 0.5f) << 24) | (plain[i] & 0xFFFFFF);
        }
        bench::keep(plain);
    });
    bench::report("alpha_mask_1024x768", ours, reference);
}

// The glow's work on a plain vector: the same edge marks and the same spot
// stamped on each, outside the shape.
std::vector<uint32_t> plain_glow(const std::vector<uint32_t>& bits, int radius, uint32_t threshold)
{
    // The layer has a margin of radius on each side, 1036 x 780 for radius 6, so a spot stamped at
    // the picture's border needs no clipping.
    const int lw = width + 2 * radius, lh = height + 2 * radius;
    std::vector<uint32_t> layer(size_t(lw) * lh, 0);
    std::vector<uint8_t> edge(bits.size(), 0);
    auto shape = [&](int x, int y) { return (bits[size_t(y) * width + x] >> 24) >= threshold; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool s = shape(x, y);
            // The position tests come first and keep shape() inside the picture. A neighbour
            // beyond the border counts as outside, so a shape touching the border has an edge
            // there.
            const bool before = x > 0 && shape(x - 1, y), after = x + 1 < width && shape(x + 1, y);
            const bool above = y > 0 && shape(x, y - 1), below = y + 1 < height && shape(x, y + 1);
            if (s && (!before || !after || !above || !below))
                edge[size_t(y) * width + x] = 1;
        }
    std::vector<uint32_t> spot(size_t(4 * radius * radius));
    for (int j = 0; j < 2 * radius; ++j)
        for (int i = 0; i < 2 * radius; ++i) {
            const float dx = float(i - radius), dy = float(j - radius);
            // Strength falls linearly from 1 at the centre to 0 at the radius: three pixels away
            // with radius 6 it is 0.5, stored as alpha 128. The corners come out negative and are
            // stored as 0, which the stamping loop skips.
            const float f = 1.0f - std::sqrt(dx * dx + dy * dy) / float(radius);
            spot[size_t(j * 2 * radius + i)] = f > 0 ? (uint32_t(f * 255 + 0.5f) << 24) | 0xFF : 0;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!edge[size_t(y) * width + x])
                continue;
            for (int j = 0; j < 2 * radius; ++j)
                for (int i = 0; i < 2 * radius; ++i) {
                    const uint32_t s = spot[size_t(j * 2 * radius + i)];
                    const int ix = x + i - radius, iy = y + j - radius;
                    if (!s || (ix >= 0 && ix < width && iy >= 0 && iy < height && shape(ix, iy)))
                        continue;
                    uint32_t& t = layer[size_t(iy + radius) * lw + size_t(ix + radius)];
                    // Overlapping spots keep the stronger alpha instead of adding up, so the order
                    // in which edge pixels are visited does not change the layer.
                    if ((s >> 24) > (t >> 24))
                        t = s;
                }
        }
    return layer;
}

void bench_glow(const std::vector<uint32_t>& bits)
{
    auto image = as_image(bits);
    const Kiln::Color blue(0, 0, 255, 255);
    const double ours = bench::best_seconds([&] {
        bench::keep(orvel::kiln_game::make_glow_image(image.get(), blue, 1, 128, 6, false, nullptr));
    });
    const double reference = bench::best_seconds([&] { bench::keep(plain_glow(bits, 6, 128)); });
    bench::report("glow_1024x768", ours, reference);
}

} // namespace

// Defined in another source file of this program, so it is declared outside the unnamed namespace;
// inside it, the name would mean a different, local function.
int bench_ways();

int main()
{
    // The route check comes first, and a mismatch ends the program with status 1 before the other
    // timings.
    if (bench_ways() != 0)
        return 1;
    bench_layers();
    const std::vector<uint32_t> bits = picture();
    bench_desaturate(bits);
    bench_mask(bits);
    bench_glow(bits);
    return 0;
}
