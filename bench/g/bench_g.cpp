// The pixel pipeline's hot paths next to pixman doing the same work and next to memcpy of the same
// bytes (the bandwidth limit).

#include "BenchCommon.h"

#include "g/ImageContext.h"
#include "g/ImageRow.h"

#include <pixman.h>

#include <cstring>
#include <vector>

using namespace orvel::g;

namespace {

// The fill, copy, draw and blend cases share this size; the resize case sets its own. Without row
// padding an 8888 image takes 1280 * 768 * 4 = 3,932,160 bytes and a 565 image half of that.
constexpr int width = 1280, height = 768;

// Fills the pixel buffer from a fixed seed, row padding included, so each run works on the same
// picture. In 8888 images a second pass then rewrites the alpha bytes; in 565 there is no alpha
// byte, so the random bytes stay as colour.
void randomise(ImageRow& image, uint32_t seed, bool vary_alpha)
{
    // The xorshift steps below map zero to zero, so the state must start non-zero; the added 1
    // gives that for the small seeds used here, and for seed 0 too.
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    size_t n = size_t(image.pitch) * size_t(image.height);
    for (size_t i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        image.pixels()[i] = uint8_t(state >> 24);
    }
    if (image.format.code == code_rgba8888) {
        // Mostly opaque or transparent with edges in between, as sprites are.
        for (size_t i = 3; i < n; i += 4) {
            // The random byte already there picks the class: 0 to 99 becomes transparent, 100 to
            // 199 opaque, and 200 to 255 stays as it is. So 150 turns into 255 while 220 remains a
            // partly covered edge.
            uint8_t r = image.pixels()[i];
            image.pixels()[i] = !vary_alpha ? 255 : r < 100 ? 0 : r < 200 ? 255 : r;
        }
    }
}

// The pixman image borrows the pixels and does not own them: the ImageRow must outlive it and keep
// its buffer, and the unref in each case frees only pixman's own record. The row stride is passed
// in bytes here.
pixman_image_t* wrap(ImageRow& image, pixman_format_code_t format)
{
    return pixman_image_create_bits(format, image.width, image.height,
                                    reinterpret_cast<uint32_t*>(image.pixels()), image.pitch);
}

void compare(const char* name, double ours, double pixman, double memcpy_time)
{
    bench::report(std::string(name) + "_vs_pixman", ours, pixman);
    bench::report(std::string(name) + "_vs_memcpy", ours, memcpy_time);
}

double memcpy_seconds(size_t bytes)
{
    // Both buffers are written before the clock starts, so the first touch of their pages is not
    // charged to the copy.
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    return bench::best_seconds(
        [&] {
            std::memcpy(b.data(), a.data(), bytes);
            // Without a later use of b the compiler could drop the memcpy as a dead store.
            bench::keep(b);
        },
        20);
}

void fill_case(const char* name, int32_t code, pixman_format_code_t pformat, int bpp)
{
    ImageRow image;
    image.recreate(width, height, PelFmt(code));
    double ours = bench::best_seconds([&] { image.fill(0x80405060); }, 20);
    double ref = bench::best_seconds(
        [&] {
            // Unlike pixman_image_create_bits, pixman_fill counts its stride in 32-bit words,
            // hence the division by 4: an unpadded 565 row of 2560 bytes is 640 words.
            pixman_fill(reinterpret_cast<uint32_t*>(image.pixels()), image.pitch / 4, bpp, 0, 0, width,
                        height, bpp == 16 ? 0x5060 : 0x80405060);
        },
        20);
    (void)pformat;
    compare(name, ours, ref, memcpy_seconds(size_t(image.pitch) * height));
}

void copy_case(const char* name, int32_t code, pixman_format_code_t pformat)
{
    ImageRow src, dst;
    src.recreate(width, height, PelFmt(code));
    dst.recreate(width, height, PelFmt(code));
    randomise(src, 1, false);
    double ours = bench::best_seconds([&] { dst.copy(0, 0, src); }, 20);
    pixman_image_t* ps = wrap(src, pformat);
    pixman_image_t* pd = wrap(dst, pformat);
    // PIXMAN_OP_SRC with no mask replaces the destination without blending, which makes it the
    // counterpart of a plain copy.
    double ref = bench::best_seconds(
        [&] { pixman_image_composite32(PIXMAN_OP_SRC, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, width, height); },
        20);
    pixman_image_unref(ps);
    pixman_image_unref(pd);
    compare(name, ours, ref, memcpy_seconds(size_t(dst.pitch) * height));
}

// A keyed draw of a sprite sheet with alpha; pixman draws the same source OVER (it has no key).
void draw_case(const char* name, int32_t dst_code, pixman_format_code_t dst_format)
{
    ImageRow src, dst;
    src.recreate(width, height, PelFmt(code_rgba8888));
    dst.recreate(width, height, PelFmt(dst_code));
    randomise(src, 2, true);
    randomise(dst, 3, false);
    src.set_color_key(0x00FF00FF);
    auto op = dst.get_context().create_draw();
    // The destination is not reset between runs, nor before pixman's turn, so later draws land on
    // the result of earlier ones.
    double ours = bench::best_seconds([&] { dst.apply_binary(nullptr, src, nullptr, *op); }, 10);
    // pixman works on premultiplied colour: premultiply a copy so that it draws a valid image.
    ImageRow pre;
    pre.recreate(width, height, PelFmt(code_rgba8888));
    std::memcpy(pre.pixels(), src.pixels(), size_t(src.pitch) * height);
    // Only the three colour bytes are scaled and alpha stays: colour 200 under alpha 220 becomes
    // 200 * 220 / 255 = 172. Fully transparent pixels end up with zero colour, as OVER expects of
    // premultiplied input.
    for (size_t i = 0; i < size_t(src.pitch) * height; i += 4) {
        uint32_t a = pre.pixels()[i + 3];
        for (int c = 0; c < 3; ++c)
            pre.pixels()[i + c] = uint8_t(pre.pixels()[i + c] * a / 255);
    }
    pixman_image_t* ps = wrap(pre, PIXMAN_a8r8g8b8);
    pixman_image_t* pd = wrap(dst, dst_format);
    double ref = bench::best_seconds(
        [&] { pixman_image_composite32(PIXMAN_OP_OVER, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, width, height); },
        10);
    pixman_image_unref(ps);
    pixman_image_unref(pd);
    compare(name, ours, ref, memcpy_seconds(size_t(dst.pitch) * height));
}

// One constant alpha over the whole image; pixman draws the source through a solid mask.
void blend_case(const char* name, int32_t code, pixman_format_code_t pformat)
{
    ImageRow src, dst;
    src.recreate(width, height, PelFmt(code));
    dst.recreate(width, height, PelFmt(code));
    randomise(src, 4, false);
    randomise(dst, 5, false);
    auto op = dst.get_context().create_alpha_k(128);
    double ours = bench::best_seconds([&] { dst.apply_binary(nullptr, src, nullptr, *op); }, 10);
    pixman_image_t* ps = wrap(src, pformat);
    pixman_image_t* pd = wrap(dst, pformat);
    // Solid colours have 16-bit channels, so 0x8080 is the 8-bit 0x80, the same 128 that
    // create_alpha_k receives. Only the mask's alpha counts, so its colour can stay zero.
    pixman_color_t half{0, 0, 0, 0x8080};
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    double ref = bench::best_seconds(
        [&] { pixman_image_composite32(PIXMAN_OP_OVER, ps, mask, pd, 0, 0, 0, 0, 0, 0, width, height); }, 10);
    pixman_image_unref(mask);
    pixman_image_unref(ps);
    pixman_image_unref(pd);
    compare(name, ours, ref, memcpy_seconds(size_t(dst.pitch) * height));
}

// Averaging resize (mode 1) next to pixman's bilinear scaling of the same images.
void resize_case(const char* name, int dw, int dh)
{
    ImageRow src, dst;
    src.recreate(1024, 1024, PelFmt(code_rgba8888));
    randomise(src, 6, true);
    double ours = bench::best_seconds([&] { dst.resize(src, dw, dh, 1); }, 10);
    ImageRow out;
    out.recreate(dw, dh, PelFmt(code_rgba8888));
    pixman_image_t* ps = wrap(src, PIXMAN_a8r8g8b8);
    pixman_image_t* pd = wrap(out, PIXMAN_a8r8g8b8);
    pixman_transform_t transform;
    // The transform maps destination pixels back to source positions, so the factor is source over
    // destination: 1024 / 512 = 2 source pixels per step when halving, and 1024 / 1280 = 0.8 when
    // widening.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(1024.0 / dw),
                                pixman_double_to_fixed(1024.0 / dh));
    pixman_image_set_transform(ps, &transform);
    pixman_image_set_filter(ps, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Bilinear samples at the border reach past the source; PAD repeats the edge pixels there,
    // where pixman's default would blend in transparent black.
    pixman_image_set_repeat(ps, PIXMAN_REPEAT_PAD);
    double ref = bench::best_seconds(
        [&] { pixman_image_composite32(PIXMAN_OP_SRC, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, dw, dh); }, 10);
    pixman_image_unref(ps);
    pixman_image_unref(pd);
    // The bandwidth limit is taken from the source size, 4 MiB, whatever the size of the result.
    compare(name, ours, ref, memcpy_seconds(size_t(1024) * 1024 * 4));
}

} // namespace

int main()
{
    fill_case("fill_8888", code_rgba8888, PIXMAN_a8r8g8b8, 32);
    fill_case("fill_565", code_rgb565, PIXMAN_r5g6b5, 16);
    copy_case("copy_8888", code_rgba8888, PIXMAN_a8r8g8b8);
    copy_case("copy_565", code_rgb565, PIXMAN_r5g6b5);
    draw_case("keyed_draw_8888", code_rgba8888, PIXMAN_a8r8g8b8);
    draw_case("keyed_draw_8888_into_565", code_rgb565, PIXMAN_r5g6b5);
    blend_case("alpha_k_8888", code_rgba8888, PIXMAN_a8r8g8b8);
    blend_case("alpha_k_565", code_rgb565, PIXMAN_r5g6b5);
    resize_case("resize_1024_to_512x512", 512, 512);
    resize_case("resize_1024_to_1280x768", 1280, 768);
    return 0;
}
