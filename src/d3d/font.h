#pragma once
// A range of 8-bit character codes of a system font rendered once into a
// texture as white glyphs whose alpha is the coverage, with the rectangle of
// every glyph in texture coordinates; a text drawer needs nothing else.

#include <cstdint>
#include <map>
#include <memory>

namespace orvel::g::d3d {

class Device;
class Texture;

class Font
{
public:
    // left, top, right, bottom in texture coordinates.
    struct TexRect
    {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const TexRect&) const = default;
    };

    struct Glyphs
    {
        float space_advance = 1.0f;
        uint16_t first = 0;
        uint16_t last = 0;
        std::map<uint16_t, TexRect> map;
        TexRect table[256] = {};

        // The table row below 256, else the map's rectangle or an empty one.
        const TexRect& find(uint16_t code) const;
    };

    Font();
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Renders the codes first..last of the face at `size` points into a new
    // texture (256, 512 or 1024 texels a side by size); may be called again.
    // Throws orvel::Exception "Can't create font" when the face cannot be had.
    void create(Device* device, const char* face, uint32_t size, bool bold, bool italic, uint8_t first,
                uint8_t last);

    Texture* texture() const { return texture_.get(); }
    const Glyphs& glyphs() const { return glyphs_; }

    // The requested side for a point size.
    static uint32_t texture_side(uint32_t size);
    // The A4R4G4B4 texel of a rendered bitmap pixel: white with the top four
    // bits of its blue byte as alpha, 0 where that is 0.
    static uint16_t texel(uint32_t bitmap_pixel);

private:
    Device* device_ = nullptr;
    std::unique_ptr<Texture> texture_;
    bool owns_texture_ = true;
    Glyphs glyphs_;
};

} // namespace orvel::g::d3d
