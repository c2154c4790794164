#pragma once
// How the pixels of one image are stored: a format code and, for 8-bit indices, the palette that
// gives every index its colour. A descriptor either refers to a palette it was given or owns a copy
// made by assignment.

#include "g/Palette.h"

#include <cstdint>
#include <memory>

namespace orvel::g {

class PelFmt
{
public:
    PelFmt() = default;
    explicit PelFmt(int32_t code_) : code(code_) {}
    // Refers to `palette_` without owning it; the caller keeps it alive.
    PelFmt(int32_t code_, Palette* palette_) : code(code_), palette(palette_) {}
    PelFmt(const PelFmt& other) { *this = other; }
    // Copies the code; a palette of the other descriptor is copied into one this descriptor owns.
    PelFmt& operator=(const PelFmt& other);
    virtual ~PelFmt() = default;

    bool owns_palette() const { return owned_ != nullptr; }

    // `pixel` (an index with a palette, else a value of this format) read as format `dst_code`.
    uint32_t convert_to(uint32_t pixel, int32_t dst_code) const;
    // The 32-bit colour 0xAARRGGBB as a pixel of this format (the nearest index with a palette).
    uint32_t encode(const uint32_t* color) const;

    int32_t code = 0;
    Palette* palette = nullptr;

private:
    std::unique_ptr<Palette> owned_;
};

} // namespace orvel::g
