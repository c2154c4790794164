#pragma once
// What a memory image needs of its device copy: its memory use and reading
// its pixels back. The Direct3D interface owns the texture data and
// implements it; the image only holds a pointer.

#include <cstdint>

namespace Kiln {

class TextureData
{
public:
    virtual ~TextureData() = default;
    virtual int GetMemorySize() const = 0;
    // Writes width x height 0xAARRGGBB words, rows top first, stride width.
    // False when the device cannot give them back (a lost device).
    virtual bool ReadPixels(uint32_t* pixels, int width, int height) = 0;
    // The pixel at (x, y) as 0xAARRGGBB; false when it cannot be read.
    virtual bool ReadPixel(int x, int y, uint32_t& argb) = 0;
};

} // namespace Kiln
