/*
 * Copies pixel descriptors and converts single pixels, through the palette when there is one and
 * through read_pixel_as otherwise.
 */
#include "g/PelFmt.h"

#include "g/Format.h"

namespace orvel::g {

PelFmt& PelFmt::operator=(const PelFmt& other)
{
    if (&other == this)
        return *this;
    code = other.code;
    if (other.palette) {
        // The new copy is complete before the previously owned palette is destroyed, so `other`
        // may refer to that very palette.
        owned_ = std::make_unique<Palette>(*other.palette);
        palette = owned_.get();
    } else {
        owned_.reset();
        palette = nullptr;
    }
    return *this;
}

uint32_t PelFmt::convert_to(uint32_t pixel, int32_t dst_code) const
{
    if (palette)
        return palette->convert_entry(pixel, dst_code);
    uint8_t bytes[4] = {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16), uint8_t(pixel >> 24)};
    return read_pixel_as(code, bytes, dst_code);
}

uint32_t PelFmt::encode(const uint32_t* color) const
{
    // 0xFF102030 becomes 30 20 10 FF, the blue, green, red order that nearest() reads; it ignores
    // the alpha.
    uint8_t bytes[4] = {uint8_t(*color), uint8_t(*color >> 8), uint8_t(*color >> 16), uint8_t(*color >> 24)};
    if (palette)
        return palette->nearest(bytes);
    return read_pixel_as(code_rgba8888, bytes, code);
}

} // namespace orvel::g
