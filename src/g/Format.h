#pragma once
// The pixel pipeline (orvel::g) owns the processor-side pixel work of the engine: pixel formats and
// their conversions, format descriptors with palettes, images reached through lock records, the
// operations that fill, draw lines, copy, draw and blend between any two formats, and the resize.
// It is not a renderer: nothing here knows about devices or screens. Everything runs on the calling
// thread; the only shared mutable state is a palette's cache of converted entries, which is not
// guarded.
//
// This header fixes the format codes, the memory layout of every format, the pixel-size table and
// the channel width changes. The structs are compile-time names of the formats: the operation and
// resampling templates are instantiated over them, so that no pixel loop tests a format per pixel.

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace orvel::g {

enum : int32_t
{
    code_none = 0,
    code_rgb888 = 1,
    code_rgbx8888 = 2,
    code_rgba8888 = 3,
    code_rgb565 = 4,
    code_rgbx5551 = 5,
    code_rgba5551 = 6,
    code_rgbx4444 = 7,
    code_rgba4444 = 8,
    code_index8 = 9,
    code_raw16 = 10,
    code_raw32 = 11,
    code_raw16b = 12,
};

// Bytes per pixel by format code 0 to 12; every pixel loop takes its pixel size and row skip from it.
extern const int32_t pixel_size[13];

inline int32_t pixel_size_of(int32_t code)
{
    return code >= 0 && code <= 12 ? pixel_size[code] : 0;
}

// One pixel in the format's own layout (little-endian words; Rgb888 is three bytes blue, green, red).
struct Rgb888
{
    uint8_t bytes[3];
};
struct Rgbx8888
{
    uint32_t value;
};
struct Rgba8888
{
    uint32_t value;
};
struct Rgb565
{
    uint16_t value;
};
struct Rgbx5551
{
    uint16_t value;
};
struct Rgba5551
{
    uint16_t value;
};
struct Rgbx4444
{
    uint16_t value;
};
struct Rgba4444
{
    uint16_t value;
};
// Tags only: these formats have a pixel size but no channel layout.
struct Index8
{
};
struct Raw16
{
};
struct Raw32
{
};
struct Raw16B
{
};

// Calls fn with a null pointer of the colour format struct of `code` (1 to 8); returns false for
// any other code without calling it.
template <class Fn> bool with_color_format(int32_t code, Fn&& fn)
{
    switch (code) {
    case code_rgb888:
        fn(static_cast<Rgb888*>(nullptr));
        return true;
    case code_rgbx8888:
        fn(static_cast<Rgbx8888*>(nullptr));
        return true;
    case code_rgba8888:
        fn(static_cast<Rgba8888*>(nullptr));
        return true;
    case code_rgb565:
        fn(static_cast<Rgb565*>(nullptr));
        return true;
    case code_rgbx5551:
        fn(static_cast<Rgbx5551*>(nullptr));
        return true;
    case code_rgba5551:
        fn(static_cast<Rgba5551*>(nullptr));
        return true;
    case code_rgbx4444:
        fn(static_cast<Rgbx4444*>(nullptr));
        return true;
    case code_rgba4444:
        fn(static_cast<Rgba4444*>(nullptr));
        return true;
    default:
        return false;
    }
}

// Reads the pixel of format `src_code` (1 to 8) at `pixel` and returns it converted to `dst_code`,
// as a value in the destination's layout whose filler bits are 0. The same code gives the raw
// pixel (an Rgbx8888 pixel with its top byte cleared); codes outside 1 to 8 give 0.
uint32_t read_pixel_as(int32_t src_code, const void* pixel, int32_t dst_code);

} // namespace orvel::g
