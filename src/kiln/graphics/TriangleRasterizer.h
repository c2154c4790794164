#pragma once
// The software triangle path: textured, colour-modulated and vertex-coloured
// triangles drawn straight into a memory image's pixels without Direct3D.
// RasterizeTriangleStrip clips each triangle of a strip to the clip
// rectangle, converts the polygon to 16.16 fixed point and draws it as a fan
// through one of 71 rasterisers chosen from gTriangleRasterizers by option
// bits and the destination format. The clip stage keeps its vertices in a
// process-wide pool, so the path runs on one thread (the main thread) and is
// not re-entrant. InitTriangleRasterizers fills the table once at start-up;
// until then nothing is drawn.

#include "kiln/base/Rect.h"
#include "kiln/graphics/Color.h"

#include <cstdint>

namespace Kiln {

class MemoryImage;

struct StripVertex
{
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint32_t color = 0;
};

// 16.16 fixed point; colour channels are 0-255 shifted left by 16.
struct FixedVertex
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t alpha = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t u = 0;
    int32_t v = 0;
};

struct RasterTexture
{
    const uint32_t* texels = nullptr;
    int32_t width = 0;
    int32_t count = 0;
};

struct RasterColor
{
    int32_t alpha = 255;
    int32_t red = 255;
    int32_t green = 255;
    int32_t blue = 255;
};

// Pixel bounds every span is cut to: x0 <= x < x1, y0 <= y < y1, inside the
// destination. They keep a triangle whose edge slopes overflow the 16.16
// arithmetic from writing outside the clip rectangle.
struct RasterBounds
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
};

enum : int
{
    TRI_FILTER = 1,
    TRI_MODULATE = 2,
    TRI_VERTEX_COLORS = 4,
    TRI_BLEND = 8,
    TRI_TEXTURED = 16,
    TRI_FORMAT_8888 = 0x00,
    TRI_FORMAT_888 = 0x20,
    TRI_FORMAT_565 = 0x40,
    TRI_FORMAT_555 = 0x60,
};

using TriangleRasterizer = void (*)(const FixedVertex* vertices, void* dest, int pitch,
                                    const RasterTexture* texture, const RasterColor* color,
                                    const RasterBounds* bounds);

extern TriangleRasterizer gTriangleRasterizers[128];

void InitTriangleRasterizers();
void RasterizeNothing(const FixedVertex*, void*, int, const RasterTexture*, const RasterColor*,
                      const RasterBounds*);

// Draws count - 2 triangles of a strip into dest (pixel (0, 0); pitch in
// bytes; destWidth x destHeight pixels). The clip rectangle is cut to the
// destination first. formatCode 0x888, 0x565 or 0x555 selects that
// destination layout, anything else 32-bit ARGB. Draw modes other than 0
// draw nothing.
void RasterizeTriangleStrip(const StripVertex* vertices, int count, MemoryImage* texture, const Color& color,
                            int drawMode, const Rect& clip, void* dest, int pitch, int destWidth,
                            int destHeight, int formatCode, bool filter, bool vertexColors);

// Cuts the triangle against x >= left, x <= right, y >= top, y <= bottom
// (a vertex on a bound is inside). Fills out (null-terminated, room for 64)
// and returns the vertex count, 0 when nothing remains. New vertices live in
// a process-wide pool until the next call.
int ClipTriangleToRect(const StripVertex* const triangle[3], const StripVertex** out, float left, float right,
                       float top, float bottom);

// Float to int32 toward zero, saturated at the int32 range (NaN gives 0).
int32_t SaturateToInt32(double value);

} // namespace Kiln
