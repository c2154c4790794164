/*
 * Checks how a Font sizes its texture, lays glyphs out in rows and stores them as 16-bit texels.
 * The tests create the fixture's device first, build a font on it or ask for the device's own, and
 * then compare the glyph rectangles, given as fractions of the texture, with the texels read back
 * through a lock. The static size and texel rules are tested without a device.
 */
#include "d3d/Surface.h"
#include "d3d/Texture.h"
#include "d3d/font.h"

#include "DeviceFixture.h"

using namespace orvel::g::d3d;
using d3dtest::DeviceFixture;

namespace {

using FontTest = DeviceFixture;

// Every texel of the font's texture, as 16-bit words.
std::vector<uint16_t> texels(Font& font)
{
    auto surface = font.texture()->surface(0);
    std::vector<uint16_t> out;
    orvel::g::Image::Lock lock(*surface, orvel::g::Image::lock_read);
    for (int y = 0; y < surface->height; ++y) {
        // The pitch counts bytes, so the row is found on the byte pointer before the cast. Only
        // width words are taken, which leaves out whatever the pitch adds at the end of a row.
        auto* row = reinterpret_cast<const uint16_t*>(lock.bits + ptrdiff_t(y) * lock.pitch);
        out.insert(out.end(), row, row + surface->width);
    }
    return out;
}

// An empty rectangle passes too, because the edges may be equal.
bool inside(const Font::TexRect& r)
{
    return r.left >= 0 && r.top >= 0 && r.right <= 1 && r.bottom <= 1 && r.left <= r.right &&
           r.top <= r.bottom;
}

} // namespace

TEST(Font, SidesAndTexels)
{
    // Sizes are taken from both sides of each step: 20 still fits a side of 256 and 21 needs 512,
    // then 40 and 41 do the same for 512 and 1024.
    for (auto [size, side] : {std::pair{1u, 256u}, {20u, 256u}, {21u, 512u}, {40u, 512u}, {41u, 1024u}})
        EXPECT_EQ(Font::texture_side(size), side) << size;
    // Only the low byte counts, and its upper four bits become the alpha over white: 0xFFFF7F has
    // low byte 0x7F and gives 0x7FFF. When those four bits are zero the whole texel is zero, not
    // white with no alpha.
    for (auto [pixel, texel] :
         {std::pair{0x0Fu, 0u}, {0x10u, 0x1FFFu}, {0xFFu, 0xFFFFu}, {0xFFFF7Fu, 0x7FFFu}})
        EXPECT_EQ(Font::texel(pixel), texel) << pixel;
    Font::Glyphs glyphs;
    EXPECT_EQ(glyphs.find(300), Font::TexRect{});
}

TEST_F(FontTest, TheDeviceFont)
{
    // Made when first asked for, not with the device: its texture is the one
    // resource the first call adds, and later calls give the same font.
    create();
    const std::size_t resources = device->resources().size();
    Font* font = device->font();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(device->resources().size(), resources + 1);
    EXPECT_EQ(device->font(), font);
    EXPECT_EQ(device->resources().size(), resources + 1);
    ASSERT_NE(font->texture(), nullptr);
    EXPECT_EQ(font->texture()->width(), 256u);
    EXPECT_EQ(font->texture()->format(), D3DFMT_A4R4G4B4);
    const Font::Glyphs& g = font->glyphs();
    EXPECT_EQ(g.first, 32);
    EXPECT_EQ(g.last, 128);
    EXPECT_GT(g.space_advance, 1.0f);
    // Both ends of the range are included: 128 - 32 + 1 = 97.
    EXPECT_EQ(g.map.size(), 97u);
    const Font::TexRect& a = g.find('A');
    EXPECT_GT(a.right, a.left);
    EXPECT_GT(a.bottom, a.top);
    for (int c = 32; c <= 128; ++c)
        EXPECT_TRUE(inside(g.find(uint16_t(c)))) << c;
    // Glyphs are white with coverage as alpha, and cover some of the texture.
    auto all = texels(*font);
    size_t drawn = 0;
    for (uint16_t t : all) {
        if (t) {
            ++drawn;
            EXPECT_EQ(t & 0x0FFF, 0x0FFF);
        }
    }
    EXPECT_GT(drawn, 500u);
    EXPECT_EQ(g.find(200), Font::TexRect{});
}

TEST_F(FontTest, RowsWrapAtTheTextureEdge)
{
    create();
    Font font;
    font.create(device.get(), "DejaVu Sans", 40, false, false, 'A', 'Z');
    const Font::Glyphs& g = font.glyphs();
    EXPECT_EQ(font.texture()->width(), 512u);
    // Starting at zero makes 'A' part of the first row, so it is not counted as a wrap.
    float previous_right = 0, row_top = 0;
    int rows = 1;
    for (int c = 'A'; c <= 'Z'; ++c) {
        const Font::TexRect& r = g.find(uint16_t(c));
        // A changed top edge is the only sign of a new row. Such a glyph must start at the left
        // edge, and rows must go downwards.
        if (r.top != row_top) {
            EXPECT_EQ(r.left, 0.0f) << char(c);
            EXPECT_GT(r.top, row_top);
            row_top = r.top;
            ++rows;
        } else if (c != 'A') {
            // One empty column between neighbours.
            EXPECT_FLOAT_EQ(r.left, previous_right + 1.0f / 512) << char(c);
        }
        EXPECT_LE(r.right, 1.0f);
        previous_right = r.right;
    }
    EXPECT_GT(rows, 1);
    // The range leaves out the space.
    EXPECT_EQ(g.space_advance, 0.0f);
}

TEST_F(FontTest, EmptyRangeGivesATransparentTexture)
{
    create();
    Font font;
    // The first character lies after the last, so no glyph is made, yet a readable texture must
    // still exist.
    font.create(device.get(), "Arial", 11, false, false, 100, 50);
    EXPECT_EQ(font.glyphs().space_advance, 0.0f);
    EXPECT_TRUE(font.glyphs().map.empty());
    for (uint16_t t : texels(font))
        ASSERT_EQ(t, 0);
}

TEST_F(FontTest, ASmallerTextureIsFilledOnlyWhereItExists)
{
    create();
    // This is a reference to the device's own caps, so the lower limit has to be set before the
    // font is created. Size 30 would otherwise get a side of 512.
    D3DCAPS9& caps = device->device_caps()->caps;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 128;
    Font font;
    font.create(device.get(), "Arial", 30, true, false, 32, 127);
    ASSERT_EQ(font.texture()->width(), 128u);
    ASSERT_EQ(font.texture()->height(), 128u);
    // Only the right edges are checked. Glyphs must wrap at the smaller width, and nothing is
    // asserted about their bottom edges.
    for (int c = 32; c <= 127; ++c)
        EXPECT_LE(font.glyphs().find(uint16_t(c)).right, 1.0f) << c;
    size_t drawn = 0;
    for (uint16_t t : texels(font))
        drawn += t != 0;
    EXPECT_GT(drawn, 100u);
}
