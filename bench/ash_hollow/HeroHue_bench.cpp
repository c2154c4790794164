// The clothing view's hue slider dragged over 60 frames: each frame turns
// the hue of the hero's two shifted parts and recomposes the 512 x 768
// hero of 8 layers, as the view and the building screen do, next to
// pixman compositing the same 8 layers after a plain per-pixel HSB turn of
// the two shifted ones. The goal is under 4 ms a frame.

#include "BenchCommon.h"
#include "bench/ash_hollow/ScrollWindowBench.h"

#include "tests/sun_vale/characters/CharacterFixtures.h"

#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/characters/SubjectImage.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds eight synthetic layers and times two ways of turning the hue of the last two and
// flattening the stack. One pixel function fills plain vectors, which serve as the reference's
// source and are copied into the pictures the subject loads. Two generated XML texts describe the
// same layers to the subject, so part names, set names and image keys must agree across all of
// them. Both timed loops walk the same 60 hue values, and the measured seconds are then turned
// into milliseconds a frame.
constexpr int hue_bench_width = 512;
constexpr int hue_bench_height = 768;
constexpr int hue_bench_layers = 8;
constexpr int hue_bench_shifted = 2;
constexpr int hue_bench_frames = 60;

// The one source of part names: the XML tags, the loader's image keys and the calls on the subject
// all go through it, so a change here keeps them matched.
std::string hue_bench_part(int i)
{
    return "layer" + std::to_string(i);
}

// Layer i covers a band of the picture, half transparent at its edges.
std::uint32_t hue_bench_pixel(int i, int x, int y)
{
    // Bands start a tenth of the height apart and are a third of it tall, so neighbours overlap
    // and the blending has work to do. Layer 1 starts at 768 / 10 = 76 and ends before 332; layer
    // 7 starts at 537 and is cut off by the picture's bottom.
    const int top = i * hue_bench_height / (hue_bench_layers + 2);
    if (y < top || y >= top + hue_bench_height / 3)
        return 0;
    const std::uint32_t alpha = (x < 32 || x >= hue_bench_width - 32) ? 0x80u : 0xffu;
    // With eight layers red peaks at 40 + 25 * 7 = 215, so the mask changes nothing until more
    // than eight layers are used. Green and blue peak at 255 for this picture size.
    const std::uint32_t red = static_cast<std::uint32_t>(40 + 25 * i) & 0xffu;
    const std::uint32_t green = static_cast<std::uint32_t>(x / 2) & 0xffu;
    const std::uint32_t blue = static_cast<std::uint32_t>(y / 3) & 0xffu;
    // Premultiplied, as pixman takes them.
    const auto pre = [alpha](std::uint32_t c) { return c * alpha / 255u; };
    return alpha << 24 | pre(red) << 16 | pre(green) << 8 | pre(blue);
}

// The plain reference turn: each pixel to hue, saturation, brightness and
// back with the hue turned by `shift` of a circle.
void hue_bench_turn(const std::vector<std::uint32_t>& from, std::vector<std::uint32_t>& to, float shift)
{
    // The caller passes the same target again on later frames, so after the first one the size
    // already fits and no new memory is needed.
    to.resize(from.size());
    for (std::size_t k = 0; k < from.size(); ++k) {
        const std::uint32_t p = from[k];
        // Clear pixels stay clear, as in the picture's own shift.
        if ((p >> 24) == 0) {
            to[k] = p;
            continue;
        }
        // The channels are still premultiplied here. Alpha scales all three alike, so hue and
        // saturation survive apart from rounding, and since no result exceeds the largest input
        // channel, the pixel stays validly premultiplied.
        const float r = float(p >> 16 & 0xff), g = float(p >> 8 & 0xff), b = float(p & 0xff);
        const float top = std::max({r, g, b}), low = std::min({r, g, b}), span = top - low;
        float h = 0;
        // Hue is counted in sixths of the circle, 0 up to 6. Greys have no span and keep hue 0,
        // which avoids dividing by zero. Adding 6 before the remainder keeps reds that lean to
        // blue positive: 200, 50, 100 gives -0.33 + 6 = 5.67.
        if (span > 0)
            h = top == r   ? std::fmod((g - b) / span + 6.0f, 6.0f)
                : top == g ? (b - r) / span + 2
                           : (r - g) / span + 4;
        h = std::fmod(h + shift * 6.0f, 6.0f);
        const float f = h - std::floor(h);
        // A visible black pixel has a top of 0, so its saturation is set to 0 instead of dividing
        // by it.
        const float v = top, s = top > 0 ? span / top : 0;
        const float pp = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        float rr = v, gg = t, bb = pp;
        // The whole part of the hue picks which channel is largest and which smallest; the
        // fraction f sets the middle one. Pure red turned by 0.5 goes from h = 0 to 3 with f = 0,
        // so case 3 gives 0, 255, 255, which is cyan. Sector 0 keeps the values set above.
        switch (static_cast<int>(h) % 6) {
        case 1:
            rr = q, gg = v, bb = pp;
            break;
        case 2:
            rr = pp, gg = v, bb = t;
            break;
        case 3:
            rr = pp, gg = q, bb = v;
            break;
        case 4:
            rr = t, gg = pp, bb = v;
            break;
        case 5:
            rr = v, gg = pp, bb = q;
            break;
        default:
            break;
        }
        to[k] = (p & 0xff000000u) | std::uint32_t(rr) << 16 | std::uint32_t(gg) << 8 | std::uint32_t(bb);
    }
}

std::string hue_bench_positions()
{
    std::string xml = "<root><hero>";
    for (int i = 0; i < hue_bench_layers; ++i)
        xml += "<" + hue_bench_part(i) + "><" + hue_bench_part(i) +
               "1><fill_white position=\"0; 0\" deep_level=\"" + std::to_string(i) + "\"/></" +
               hue_bench_part(i) + "1></" + hue_bench_part(i) + ">";
    return xml + "</hero></root>";
}

std::string hue_bench_subjects()
{
    std::string xml = "<root><subjects><doll><hero>";
    for (int i = 0; i < hue_bench_layers; ++i) {
        // Layers 6 and 7 are the shifted ones. The drag and reference loops use the same bound, so
        // all three places must move together.
        const bool shifted = i >= hue_bench_layers - hue_bench_shifted;
        xml += "<" + hue_bench_part(i) + "><set_1" + (shifted ? " use_hsb=\"true\"" : "") +
               "><default_color_1 default_color_1=\"0.00; 0.00; 0.00\"/></set_1></" + hue_bench_part(i) + ">";
    }
    return xml + "</hero></doll></subjects></root>";
}

} // namespace

void bench_hero_hue()
{
    namespace sv = orvel::kiln_game::sun_vale;
    character_test::SubjectsWorld world("ah_bench_hero_hue", hue_bench_subjects());
    std::filesystem::create_directories("hero_subjects");
    {
        std::FILE* file = std::fopen("hero_subjects/layer_positions.xml", "wb");
        const std::string text = hue_bench_positions();
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    character_test::TableImageLoader loader;
    std::vector<std::vector<std::uint32_t>> layers(hue_bench_layers);
    for (int i = 0; i < hue_bench_layers; ++i) {
        layers[i].resize(std::size_t(hue_bench_width) * hue_bench_height);
        for (int y = 0; y < hue_bench_height; ++y)
            for (int x = 0; x < hue_bench_width; ++x)
                layers[i][std::size_t(y) * hue_bench_width + x] = hue_bench_pixel(i, x, y);
        // The outer vector got its full size before the loop, so this reference, which the
        // picture's lambda captures, is not invalidated by filling later layers.
        const std::vector<std::uint32_t>& bits = layers[i];
        loader.images["character/doll/hero/" + hue_bench_part(i) + "/" + hue_bench_part(i) + "1/fill_white"] =
            character_test::picture(hue_bench_width, hue_bench_height, [&bits](int x, int y) {
                return bits[std::size_t(y) * hue_bench_width + x];
            });
    }
    sv::SubjectImage hero;
    if (!hero.create("hero_subjects", "doll", "hero", &loader)) {
        std::printf("hero hue: the subject did not load\n");
        return;
    }
    for (int i = 0; i < hue_bench_layers; ++i)
        hero.set_part_set(hue_bench_part(i), 0);
    std::size_t composed_pixels = 0;
    // Stands for one full drag: hue runs from 0 to 59/60 and never reaches 1, which would repeat
    // frame 0. Colours are read, changed and written back for both parts before the single
    // create_image call, so a frame pays for one recomposition request.
    const auto drag = [&] {
        for (int f = 0; f < hue_bench_frames; ++f) {
            const float hue = float(f) / hue_bench_frames;
            for (int i = hue_bench_layers - hue_bench_shifted; i < hue_bench_layers; ++i) {
                std::vector<sv::PartColor> colors;
                hero.part_colors(hue_bench_part(i), colors);
                for (sv::PartColor& color : colors) {
                    color.hue = hue;
                    color.hsb_hue_shift = hue;
                    color.use_hsb = true;
                }
                hero.set_part_colors(hue_bench_part(i), colors);
            }
            const boost::shared_ptr<Kiln::Image>& picture = hero.create_image();
            composed_pixels += picture ? std::size_t(picture->GetWidth()) * picture->GetHeight() : 0;
        }
    };
    std::vector<std::uint32_t> canvas_bits(std::size_t(hue_bench_width) * hue_bench_height);
    std::vector<std::vector<std::uint32_t>> turned(hue_bench_shifted);
    const auto reference = [&] {
        for (int f = 0; f < hue_bench_frames; ++f) {
            const float hue = float(f) / hue_bench_frames;
            // OVER blends onto what is already there, so without this clearing the previous frame
            // would show through the half transparent edges.
            std::fill(canvas_bits.begin(), canvas_bits.end(), 0u);
            pixman_image_t* canvas = pixman_image_create_bits(
                PIXMAN_a8r8g8b8, hue_bench_width, hue_bench_height, canvas_bits.data(), hue_bench_width * 4);
            for (int i = 0; i < hue_bench_layers; ++i) {
                // Index into the turned buffers: layers 0 to 5 give a negative number and are used
                // as they are, layer 6 gives 0 and layer 7 gives 1.
                const int shifted = i - (hue_bench_layers - hue_bench_shifted);
                std::vector<std::uint32_t>* bits = &layers[i];
                if (shifted >= 0) {
                    hue_bench_turn(layers[i], turned[shifted], hue);
                    bits = &turned[shifted];
                }
                // pixman wraps the vector's memory without copying it, so the turn, which may
                // resize the vector, has to come before data() is taken. The stride is in bytes,
                // 512 * 4 = 2048.
                pixman_image_t* layer = pixman_image_create_bits(
                    PIXMAN_a8r8g8b8, hue_bench_width, hue_bench_height, bits->data(), hue_bench_width * 4);
                pixman_image_composite32(PIXMAN_OP_OVER, layer, nullptr, canvas, 0, 0, 0, 0, 0, 0,
                                         hue_bench_width, hue_bench_height);
                pixman_image_unref(layer);
            }
            pixman_image_unref(canvas);
        }
    };
    const auto [ours, theirs] = bench::best_in_turn(drag, reference, 3);
    bench::keep(composed_pixels);
    bench::keep(canvas_bits);
    bench::report("ash_hollow hero hue drag 512x768 8 layers x60", ours, theirs);
    // The timings are in seconds for a whole drag: 0.12 s would be 0.12 * 1000 / 60 = 2 ms a
    // frame. The goal is tested against the subject's time alone; the reference is printed for
    // comparison.
    const double frame_ms = ours * 1000.0 / hue_bench_frames;
    std::printf("hero hue: %.3f ms a frame (reference %.3f ms, goal 4)\nwithin_goal %s\n", frame_ms,
                theirs * 1000.0 / hue_bench_frames, frame_ms < 4.0 ? "yes" : "no");
}
