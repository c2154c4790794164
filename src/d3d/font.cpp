/*
 * Renders a range of characters into a memory bitmap, packs them in rows, and copies the result
 * into a texture as white texels with four-bit alpha. create runs in a fixed order: the texture
 * comes first, because its granted size decides the character height and the layout, then the
 * glyphs and their rectangles, then the pixel copy. The rectangles are fractions of the texture
 * size, and find hands them out by character code.
 */
#include "d3d/font.h"

#include "d3d/Device.h"
#include "d3d/Surface.h"
#include "d3d/Texture.h"
#include "d3d/d3d.h"
#include "win/glyphs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvel::g::d3d {

namespace {

struct GlyphFontHolder
{
    HGLYPHFONT font = nullptr;
    // Frees the font on every way out of create, including an exception thrown after it was made.
    ~GlyphFontHolder() { DeleteGlyphFont(font); }
};

} // namespace

const Font::TexRect& Font::Glyphs::find(uint16_t code) const
{
    static const TexRect none;
    if (code < 256)
        return table[code];
    auto it = map.find(code);
    return it == map.end() ? none : it->second;
}

Font::Font() = default;

Font::~Font()
{
    // Gives up the pointer without deleting, so the member's own destructor does not free a
    // texture that belongs to someone else.
    if (!owns_texture_)
        (void)texture_.release();
}

uint32_t Font::texture_side(uint32_t size)
{
    return size <= 20 ? 256 : size <= 40 ? 512 : 1024;
}

uint16_t Font::texel(uint32_t bitmap_pixel)
{
    uint32_t v = (bitmap_pixel >> 4) & 0xF;
    // A blue byte of 0x80 gives 0x8FFF; anything below 0x10 loses its low bits and becomes 0.
    return v == 0 ? 0 : uint16_t(v << 12 | 0x0FFF);
}

void Font::create(Device* device, const char* face, uint32_t size, bool bold, bool italic, uint8_t first,
                  uint8_t last)
{
    glyphs_.first = first;
    glyphs_.last = last;
    device_ = device;
    const uint32_t d = texture_side(size);

    texture_.reset();
    owns_texture_ = true;
    texture_ = std::make_unique<Texture>(device);
    Texture::CreateParams params;
    params.width = d;
    params.height = d;
    params.format = D3DFMT_A4R4G4B4;
    params.levels = 1;
    params.pool = D3DPOOL_MANAGED;
    params.usage = 0;
    params.mip_filter = 1;
    texture_->create(params);

    // A device that grants less than d gets the glyphs laid out in the
    // texture it gave: the character height shrinks by the same ratio, and
    // rows, rectangles and the pixel copy all use the granted size, so no
    // glyph lands outside the texture.
    const uint32_t tw = std::min(texture_->width(), d);
    const uint32_t th = std::min(texture_->height(), d);
    const float ratio = float(texture_->width()) / float(d);
    const int n = int(float(GetGlyphLogPixelsY()) * ratio);
    // Points to pixels at 72 points an inch, with 36 added for rounding: 12 points at 96 pixels an
    // inch give 1188 / 72 = 16.
    const int h = int((int64_t(size) * n + 36) / 72);

    GlyphFontHolder holder;
    holder.font = CreateGlyphFont(face, h, bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE);
    if (!holder.font)
        raise_at("src/d3d/font", 424, "orvel::g::d3d::Font::create", "Can't create font");

    std::vector<uint32_t> bitmap(size_t(tw) * th, 0);
    int x = 0, y = 0;
    // An int counter passes 255, so the loop also ends when last is 255.
    for (int c = first; c <= int(last); ++c) {
        SIZE extent = {0, 0};
        GetGlyphExtent(holder.font, BYTE(c), &extent);
        // Keeps one empty texel after each glyph. At x = 240 in a width of 256, a glyph 15 wide
        // stays in the row and one 16 wide starts the next.
        if (x + extent.cx + 1 > int(tw)) {
            y += extent.cy + 1;
            x = 0;
        }
        DrawGlyph(holder.font, BYTE(c), x, y, bitmap.data(), int(tw), int(th));
        TexRect r{float(x) / float(tw), float(y) / float(th), float(x + extent.cx) / float(tw),
                  float(y + extent.cy) / float(th)};
        glyphs_.map.emplace(uint16_t(c), r);
        glyphs_.table[c] = r;
        x += extent.cx + 1;
    }
    const TexRect& space = glyphs_.find(32);
    // Scaled back from texture coordinates to texels.
    glyphs_.space_advance = (space.right - space.left) * float(tw);

    std::unique_ptr<Surface> surface = texture_->surface(0);
    {
        // The inner block ends the lock before the surface is released and the mipmaps are
        // generated.
        orvel::g::Image::Lock lock(*surface, orvel::g::Image::lock_read_write);
        const uint32_t rows = std::min<uint32_t>(th, uint32_t(surface->height));
        const uint32_t cols = std::min<uint32_t>(tw, uint32_t(surface->width));
        const D3DFORMAT format = surface->d3d_format();
        for (uint32_t row = 0; row < rows; ++row) {
            uint8_t* line = lock.bits + ptrdiff_t(row) * lock.pitch;
            const uint32_t* src = bitmap.data() + size_t(row) * tw;
            if (format == D3DFMT_A4R4G4B4) {
                auto* out = reinterpret_cast<uint16_t*>(line);
                for (uint32_t col = 0; col < cols; ++col)
                    out[col] = texel(src[col]);
            } else if (format == D3DFMT_A8R8G8B8) {
                // The same four-bit alpha where the device grants 32 bits.
                auto* out = reinterpret_cast<uint32_t*>(line);
                for (uint32_t col = 0; col < cols; ++col) {
                    uint32_t t = texel(src[col]);
                    // Multiplying by 17 spreads four bits over eight: 8 becomes 136 and 15 becomes
                    // 255.
                    out[col] = t ? ((t >> 12) * 17) << 24 | 0xFFFFFF : 0;
                }
            }
        }
    }
    surface.reset();
    texture_->generate_mipmaps();
}

} // namespace orvel::g::d3d
