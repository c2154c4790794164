#include "kiln/video/YuvToArgb.h"

#include "kiln/graphics/VideoImage.h"

namespace Kiln {

namespace {

inline void set_rgb(uint8_t* pixel, const YCbCrTables& t, int y, int u, int v)
{
    pixel[0] = t.Clamp(y + t.blueFromCb[u]);
    pixel[1] = t.Clamp(y + ((t.greenFromCb[u] + t.greenFromCr[v]) >> 16));
    pixel[2] = t.Clamp(y + t.redFromCr[v]);
}

} // namespace

void yuv_to_rgb(const YuvPlanes& p, uint32_t* pixels, int pitch)
{
    const YCbCrTables& t = GetYCbCrTables();
    auto* row = reinterpret_cast<uint8_t*>(pixels);
    for (int y = 0; y < p.height; ++y, row += pitch) {
        const uint8_t* luma = p.y + y * p.yStride;
        const uint8_t* cb = p.u + (y / 2) * p.uStride;
        const uint8_t* cr = p.v + (y / 2) * p.vStride;
        uint8_t* out = row;
        int x = 0;
        for (; x + 1 < p.width; x += 2, out += 8) {
            const int u = cb[x / 2];
            const int v = cr[x / 2];
            set_rgb(out, t, luma[x], u, v);
            set_rgb(out + 4, t, luma[x + 1], u, v);
        }
        if (x < p.width)
            set_rgb(out, t, luma[x], cb[x / 2], cr[x / 2]);
    }
}

void yuv_to_alpha(const YuvPlanes& p, uint32_t* pixels, int pitch)
{
    const YCbCrTables& t = GetYCbCrTables();
    auto* row = reinterpret_cast<uint8_t*>(pixels);
    for (int y = 0; y < p.height; ++y, row += pitch) {
        const uint8_t* luma = p.y + y * p.yStride;
        const uint8_t* cb = p.u + (y / 2) * p.uStride;
        for (int x = 0; x < p.width; ++x)
            row[x * 4 + 3] = t.Clamp(luma[x] + t.blueFromCb[cb[x / 2]]);
    }
}

} // namespace Kiln
