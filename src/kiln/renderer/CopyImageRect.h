#pragma once
// Copying a rectangle of a memory image's pixels into locked texture rows in
// a texture pixel format. The source is the palette indices looked up in the
// palette when the image is palettised, else its 32-bit pixels. With pad,
// each row gets one more pixel equal to its last, so that bilinear filtering
// at the piece's edge reads a copy of the edge instead of stale texels.
// The caller keeps (x, y, width, height) inside the image.

#include <cstdint>

namespace Kiln {

class MemoryImage;

void CopyImageRect8888(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                       bool pad);
void CopyImageRect4444(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                       bool pad);
void CopyImageRect565(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                      bool pad);
// Index bytes; a non-palettised image gives zeros.
void CopyImageRectPalette8(void* dest, int pitch, MemoryImage& image, int x, int y, int width, int height,
                           bool pad);

namespace detail {
// Whether the 16-bit conversions run their AVX2 rows (set at start from the
// processor); tests switch it off to check the SSE2 rows as well.
bool& UseAvx2Rows();
} // namespace detail

inline uint16_t ToA4R4G4B4(uint32_t p)
{
    return uint16_t((p >> 16 & 0xF000) | (p >> 12 & 0x0F00) | (p >> 8 & 0x00F0) | (p >> 4 & 0x000F));
}

inline uint16_t ToR5G6B5(uint32_t p)
{
    return uint16_t((p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x001F));
}

} // namespace Kiln
