#pragma once
// What a memory image needs of its device copy: its memory use, reading
// its pixels back and letting go of it when the image goes. The Direct3D
// interface owns the texture data and implements it; the image only holds a
// pointer.

#include <cstdint>

namespace Kiln {

class MemoryImage;

class TextureData
{
public:
    virtual ~TextureData() = default;
    // Called by an image that goes while it still holds this record: the
    // registry it told did not reach the renderer that made the record (an
    // application's registry over a device that another owner drew with).
    // The renderer forgets the image and deletes the record, so that the
    // image is never reached once it is gone.
    virtual void ReleaseFor(MemoryImage* image) { (void)image; }
    virtual int GetMemorySize() const = 0;
    // Writes width x height 0xAARRGGBB words, rows top first, stride width.
    // False when the device cannot give them back (a lost device).
    virtual bool ReadPixels(uint32_t* pixels, int width, int height) = 0;
    // The pixel at (x, y) as 0xAARRGGBB; false when it cannot be read.
    virtual bool ReadPixel(int x, int y, uint32_t& argb) = 0;
};

} // namespace Kiln
