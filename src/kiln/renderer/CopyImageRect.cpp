#include "kiln/renderer/CopyImageRect.h"

#include "kiln/graphics/MemoryImage.h"

#include <cstring>

namespace Kiln {

namespace {

// Runs convert over each source pixel of the rectangle into rows of Out.
template <class Out, class Convert>
void copy_rect(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height, bool pad,
               Convert convert)
{
    SourcePixels source = image.GetSourcePixels();
    if (!source.bits && !source.indices)
        source.bits = image.GetBits();
    if (source.indices && !source.palette)
        return;
    const int stride = image.GetWidth();
    for (int row = 0; row < height; ++row) {
        Out* out = reinterpret_cast<Out*>(static_cast<uint8_t*>(dest) + ptrdiff_t(row) * pitch);
        size_t at = size_t(y + row) * size_t(stride) + size_t(x);
        for (int col = 0; col < width; ++col) {
            uint32_t p = source.indices ? source.palette[source.indices[at + size_t(col)]]
                                        : source.bits[at + size_t(col)];
            out[col] = convert(p);
        }
        if (pad && width > 0)
            out[width] = out[width - 1];
    }
}

} // namespace

void CopyImageRect8888(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                       bool pad)
{
    copy_rect<uint32_t>(dest, pitch, image, x, y, width, height, pad, [](uint32_t p) { return p; });
}

void CopyImageRect4444(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                       bool pad)
{
    copy_rect<uint16_t>(dest, pitch, image, x, y, width, height, pad, ToA4R4G4B4);
}

void CopyImageRect565(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                      bool pad)
{
    copy_rect<uint16_t>(dest, pitch, image, x, y, width, height, pad, ToR5G6B5);
}

void CopyImageRectPalette8(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                           bool pad)
{
    // The indices themselves, also while the pixels are expanded beside them.
    const uint8_t* indices = image.GetPaletteIndices();
    for (int row = 0; row < height; ++row) {
        uint8_t* out = static_cast<uint8_t*>(dest) + ptrdiff_t(row) * pitch;
        if (indices)
            std::memcpy(out, indices + size_t(y + row) * size_t(image.GetWidth()) + size_t(x), size_t(width));
        else
            std::memset(out, 0, size_t(width));
        if (pad && width > 0)
            out[width] = out[width - 1];
    }
}

} // namespace Kiln
