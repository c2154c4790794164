// Software drawing of memory images next to pixman doing the same work:
// alpha-blended sprites (OVER composite) and textured, filtered triangles
// (bilinear transformed composite over the same number of pixels).

#include "BenchCommon.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"

#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kDestW = 1280, kDestH = 768, kSprite = 128, kSprites = 1000;
constexpr int kTriangles = 10000, kTexture = 64;

// Gives the same picture in two forms: straight alpha for MemoryImage, and colours multiplied by
// alpha for pixman, whose OVER operator expects premultiplied pixels.
std::vector<uint32_t> SpritePixels(int size, bool premultiply)
{
    std::vector<uint32_t> p(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x - size / 2.0, dy = y - size / 2.0;
            // r is the distance from the centre as a fraction of half the size. For size 128,
            // pixel (64, 64) has r = 0 and alpha 255, pixel (96, 64) has r = 0.5 and alpha 255 *
            // 0.75 = 191, and the corners are fully transparent.
            const double r = std::sqrt(dx * dx + dy * dy) / (size / 2.0);
            const uint32_t a = r >= 1 ? 0 : uint32_t(255 * (1 - r * r));
            // Doubling x and y fits a byte up to size 128, where the largest value is 254. With a
            // larger size, x = 128 would give 256 and spill red into the alpha bits.
            uint32_t red = uint32_t(x * 2), green = uint32_t(y * 2), blue = 180;
            if (premultiply) {
                // Integer division rounds down: red 100 at alpha 191 becomes 74.
                red = red * a / 255;
                green = green * a / 255;
                blue = blue * a / 255;
            }
            p[size_t(y) * size + x] = a << 24 | red << 16 | green << 8 | blue;
        }
    return p;
}

// Top left corner of a sprite in the destination.
struct Placement
{
    int x, y;
};

// The fixed seed gives the same places on each run. Positions stay below w - size and h - size, so
// a sprite is never clipped: for 1280 and 128, x is at most 1151. The size must be smaller than
// both w and h, or the modulo divides by zero.
std::vector<Placement> Placements(int count, int w, int h, int size)
{
    std::mt19937 gen(3);
    std::vector<Placement> out = std::vector<Placement>(size_t(count));
    for (Placement& p : out) {
        p.x = int(gen() % uint32_t(w - size));
        p.y = int(gen() % uint32_t(h - size));
    }
    return out;
}

void BenchSprites()
{
    // One list serves both renderers, so they overlap the same sprites in the same order.
    const std::vector<Placement> where = Placements(kSprites, kDestW, kDestH, kSprite);

    Kiln::MemoryImage sprite(nullptr);
    const std::vector<uint32_t> straight = SpritePixels(kSprite, false);
    sprite.SetBits(straight.data(), kSprite, kSprite, true);
    Kiln::MemoryImage dest(nullptr);
    std::vector<uint32_t> background(size_t(kDestW) * kDestH, 0xFF204060);
    dest.SetBits(background.data(), kDestW, kDestH, true);
    // The destination is not cleared between rounds. Later rounds blend over earlier results,
    // which leaves the number of blended pixels unchanged, and the pixman loop does the same.
    const double ours = bench::best_seconds([&] {
        for (const Placement& p : where)
            dest.Blt(&sprite, p.x, p.y, Kiln::Rect(0, 0, kSprite, kSprite), Kiln::Color::White(), 0);
    });
    bench::keep(dest.GetBits()[0]);

    std::vector<uint32_t> premultiplied = SpritePixels(kSprite, true);
    std::vector<uint32_t> target(size_t(kDestW) * kDestH, 0xFF204060);
    // pixman works directly on the caller's memory, so both vectors must outlive the image
    // objects. The last argument is the row length in bytes, hence the times 4.
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, premultiplied.data(), kSprite * 4);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kDestW, kDestH, target.data(), kDestW * 4);
    const double reference = bench::best_seconds([&] {
        for (const Placement& p : where)
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, p.x, p.y, kSprite,
                                     kSprite);
    });
    bench::keep(target[0]);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    bench::report("sprites_1000_128x128_over", ours, reference);
}

void BenchTriangles()
{
    // Right triangles with legs of 32 pixels (512 pixels each), turned by
    // a different angle each, textured with filtering.
    constexpr double kLeg = 32;
    std::mt19937 gen(9);
    // The margin of 40 exceeds the leg of 32, so a triangle stays inside the canvas at any angle
    // and no time goes into clipping.
    std::uniform_real_distribution<double> angle(0, 6.283), px(40, kDestW - 40), py(40, kDestH - 40);
    struct Tri
    {
        Kiln::StripVertex v[3];
        double angle;
        int x, y;
    };
    std::vector<Tri> tris(kTriangles);
    for (Tri& t : tris) {
        // The angle is kept with the vertices because the pixman transforms are built from it
        // later.
        t.angle = angle(gen);
        const double cx = px(gen), cy = py(gen), c = std::cos(t.angle), s = std::sin(t.angle);
        // Turns a point given along the two legs about (cx, cy) and derives its texture
        // coordinates from the unturned position. At angle 0, at(32, 0) gives (cx + 32, cy) with
        // texture coordinates (1, 0).
        auto at = [&](double u, double v) {
            return Kiln::StripVertex{float(cx + c * u - s * v), float(cy + s * u + c * v), float(u / kLeg),
                                     float(v / kLeg), 0xFFFFFFFF};
        };
        t.v[0] = at(0, 0);
        t.v[1] = at(kLeg, 0);
        t.v[2] = at(0, kLeg);
        // Whole-pixel corner for the pixman rectangle, which stands upright while its sampling is
        // turned.
        t.x = int(cx);
        t.y = int(cy);
    }
    // Called once before the first triangle is drawn and left out of the timing.
    Kiln::InitTriangleRasterizers();
    Kiln::MemoryImage texture(nullptr);
    const std::vector<uint32_t> texels = SpritePixels(kTexture, false);
    texture.SetBits(texels.data(), kTexture, kTexture, true);
    std::vector<uint32_t> canvas(size_t(kDestW) * kDestH, 0xFF204060);
    const Kiln::Rect clip(0, 0, kDestW, kDestH);
    const double ours = bench::best_seconds([&] {
        // Three vertices make a strip of a single triangle, so each one is set up separately.
        for (const Tri& t : tris)
            Kiln::RasterizeTriangleStrip(t.v, 3, &texture, Kiln::Color::White(), 0, clip, canvas.data(),
                                         kDestW * 4, kDestW, kDestH, 0x8888, true, false);
    });
    bench::keep(canvas[0]);

    // The same pixel count through pixman: a 22 x 23 (506 pixel) rectangle
    // per triangle, sampled bilinearly through the triangle's rotation.
    std::vector<uint32_t> premultiplied = SpritePixels(kTexture, true);
    std::vector<uint32_t> target(size_t(kDestW) * kDestH, 0xFF204060);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kTexture, kTexture, premultiplied.data(), kTexture * 4);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kDestW, kDestH, target.data(), kDestW * 4);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    std::vector<pixman_transform_t> transforms(tris.size());
    for (size_t i = 0; i < tris.size(); ++i) {
        // A pixman transform leads from destination to source pixels. The scale of 64 / 32 = 2
        // therefore steps two texels for each pixel drawn, the same density as a 64 texel texture
        // across a 32 pixel leg.
        pixman_transform_init_rotate(&transforms[i], pixman_double_to_fixed(std::cos(tris[i].angle)),
                                     pixman_double_to_fixed(std::sin(tris[i].angle)));
        pixman_transform_scale(&transforms[i], nullptr, pixman_double_to_fixed(kTexture / kLeg),
                               pixman_double_to_fixed(kTexture / kLeg));
    }
    const double reference = bench::best_seconds([&] {
        for (size_t i = 0; i < tris.size(); ++i) {
            // The source image is shared, so its transform has to be replaced before each
            // composite. That cost is part of the reference time.
            pixman_image_set_transform(src, &transforms[i]);
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, tris[i].x, tris[i].y, 22,
                                     23);
        }
    });
    bench::keep(target[0]);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    bench::report("triangles_10000_textured_bilinear", ours, reference);
}

} // namespace

int main()
{
    BenchSprites();
    BenchTriangles();
    return 0;
}
