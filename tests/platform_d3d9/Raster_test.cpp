/*
 * Draws small scenes through the device and checks the pixels read back. Some tests work out the
 * expected colours themselves, for edges, lines, formats, alpha tests, perspective and mip levels.
 * Others draw one scene twice through a render lambda, once as the device chooses and once after
 * use_general_pipeline(), and demand equal pixels; the scene's random values are picked before
 * render is called, so that both passes see the same input. Many of these also compare with the
 * background, to show that the scene drew something. One test leaves the device out and asks
 * PolygonRows directly which pixels a polygon fills.
 */
#include "TestDevice.h"
#include "platform/d3d9/src/PolygonRows.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace d3d9_test;

namespace {

// The three colour channels differ, so a blend that swapped two of them would not give the
// expected pixel.
constexpr uint32_t kBackground = 0xFF204060;

// A 4x4 texture whose texels differ in every channel, alpha included.
std::vector<uint32_t> test_texels()
{
    std::vector<uint32_t> t(16);
    for (uint32_t i = 0; i < 16; ++i) {
        // Texel 5 is fully clear and texel 6 fully opaque, the two ends of blending by alpha. The
        // rest climb from 15 in steps of 16, so texel 4 has 79 and texel 15 reaches 255.
        uint32_t a = i == 5 ? 0 : (i == 6 ? 255 : 16 * i + 15);
        // Red rises from 0 to 240 while green falls from 255 to 15. Blue steps by 37 and keeps its
        // low byte, so texel 7 holds 259 - 256 = 3.
        t[i] = a << 24 | (i * 16) << 16 | (255 - i * 16) << 8 | (i * 37 & 255);
    }
    return t;
}

// Sets blending by the source's alpha, a texture multiplied by the vertex colour in colour and
// alpha, clamped addressing and a scissor. The filters are left to the caller, which changes them
// from case to case.
void set_textured_blend_states(IDirect3DDevice9* d)
{
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // The rectangle set below counts only while this state is on.
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    // Right and bottom are exclusive. A quad over columns 8 to 23 keeps 8 to 19, and the 64 rows
    // leave its height uncut.
    RECT scissor = {0, 0, 20, 64};
    d->SetScissorRect(&scissor);
}

// Expected bilinear sample of the 4x4 texture at texel coordinates (tx, ty)
// measured from texel centres, clamped at the edges.
uint32_t bilinear(const std::vector<uint32_t>& t, double tx, double ty)
{
    // Rounds down rather than towards zero, since coordinates left of the first texel's centre are
    // negative. At tx = -0.375 this gives x0 = -1 and fx = 0.625, and the clamp below turns both
    // neighbours into texel 0.
    int x0 = int(std::floor(tx)), y0 = int(std::floor(ty));
    double fx = tx - x0, fy = ty - y0;
    // Clamping each index, not the coordinate, leaves the weights as they are and repeats the edge
    // texel for whatever lies outside.
    auto at = [&](int x, int y) { return t[size_t(std::clamp(y, 0, 3)) * 4 + std::clamp(x, 0, 3)]; };
    uint32_t out = 0;
    // Works on one byte at a time, the lowest first, so that i both selects the channel and gives
    // its shift in the result.
    for (int i = 0; i < 4; ++i) {
        double v = channel(at(x0, y0), i) * (1 - fx) * (1 - fy) + channel(at(x0 + 1, y0), i) * fx * (1 - fy) +
                   channel(at(x0, y0 + 1), i) * (1 - fx) * fy + channel(at(x0 + 1, y0 + 1), i) * fx * fy;
        // The four weights add up to 1, so v stays within 0 to 255 and the rounded value fits its
        // byte without touching the next channel.
        out |= uint32_t(std::floor(v + 0.5)) << (8 * i);
    }
    return out;
}

// One way of drawing the same strip. The expected pixels depend on linear alone; general and rhw
// choose how the device gets there and must not change the result.
struct StripCase
{
    const char* name;
    bool linear;
    bool general; // a pass-through second stage forces the general pixel loop
    // 1/w given to the whole quad. Where it is constant the perspective division cancels it, so
    // 0.5 must give the same pixels as 1.
    float rhw;
};

} // namespace

// A textured, modulated, alpha-blended strip clipped by a scissor: 4x4
// texels magnified to 16x16 pixels at (8, 8), scissor [0, 20).
TEST(Raster, TexturedModulatedBlendedScissoredStrip)
{
    const StripCase cases[] = {{"point", false, false, 1.0f},
                               {"point general loop", false, true, 1.0f},
                               {"point, constant 1/w of 0.5", false, false, 0.5f},
                               {"linear", true, false, 1.0f},
                               {"linear general loop", true, true, 1.0f}};
    const uint32_t color = 0xC8FF8040; // a 200, r 255, g 128, b 64
    std::vector<uint32_t> texels = test_texels();
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case, so the second stage that one case adds is gone in the next.
        TestDevice t;
        IDirect3DDevice9* d = t.device;
        IDirect3DTexture9* tex = t.texture(4, 4, texels);
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), D3D_OK);
        set_textured_blend_states(d);
        DWORD filter = c.linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        if (c.general)
            use_general_pipeline(d);
        d->SetTexture(0, tex);
        t.quad(8, 8, 16, 16, color, 0, 0, 1, 1, c.rhw);
        std::vector<uint32_t> got = t.pixels();
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                uint32_t want = kBackground;
                // The quad covers columns and rows 8 to 23; the scissor cuts the columns at 20 and
                // leaves the rows. The loops still visit the whole 64 x 64 target, so a pixel
                // drawn outside fails too.
                if (x >= 8 && x < 20 && y >= 8 && y < 24) {
                    // Pixel centre x maps to texel coordinate (x - 7.5) / 4.
                    double tx = (x - 7.5) / 4.0, ty = (y - 7.5) / 4.0;
                    // Taking off 0.5 measures from texel centres, as bilinear() expects, while the
                    // point case cuts to a whole texel. Pixel 11 has tx = 3.5 / 4 = 0.875 and
                    // reads texel 0; pixel 12 has 1.125 and reads texel 1.
                    uint32_t texel = c.linear ? bilinear(texels, tx - 0.5, ty - 0.5)
                                              : texels[size_t(int(ty)) * 4 + int(tx)];
                    // The alpha byte is expected to read back as 255 whatever alpha the blending
                    // gives.
                    want = blend_over(modulate(texel, color), kBackground) | 0xFF000000u;
                }
                ASSERT_EQ(got[size_t(y) * 64 + x], want) << "pixel " << x << "," << y;
            }
        }
        tex->Release();
    }
}

// Two triangles meeting on a diagonal cover every pixel once (top-left rule),
// and culling drops the counter-clockwise one.
TEST(Raster, SharedEdgesCoverEachPixelOnceAndCullingDropsCounterClockwise)
{
    TestDevice t(16, 16);
    IDirect3DDevice9* d = t.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Source and target are added at full weight, so a pixel covered twice would read 0x20 in each
    // colour channel instead of 0x10.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Two fans of triangles around odd shapes, with additive colour 0x10.
    TLVertex fan[] = {{7.3f, 7.7f, 0, 1, 0xFF101010, 0, 0},  {1.2f, 0.6f, 0, 1, 0xFF101010, 0, 0},
                      {14.1f, 2.5f, 0, 1, 0xFF101010, 0, 0}, {15.0f, 15.0f, 0, 1, 0xFF101010, 0, 0},
                      {3.5f, 13.5f, 0, 1, 0xFF101010, 0, 0}, {0.0f, 4.0f, 0, 1, 0xFF101010, 0, 0},
                      {1.2f, 0.6f, 0, 1, 0xFF101010, 0, 0}};
    d->SetFVF(kTLVertexFVF);
    // Seven vertices make five triangles round the first one. The last vertex repeats the second,
    // which closes the ring, so each inner edge is shared by two triangles.
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 5, fan, sizeof(TLVertex)), D3D_OK);
    // Black is accepted because it is also the colour of pixels outside the shape; what this loop
    // rules out is a pixel hit more than once.
    for (uint32_t p : t.pixels())
        ASSERT_TRUE(p == 0xFF000000u || p == 0xFF101010u) << std::hex << p;

    // Clockwise on screen is front-facing with the default culling.
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // Wipes the fan away, so that the two triangles below are added to black.
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    TLVertex cw[] = {
        {0, 0, 0, 1, 0xFFFFFFFF, 0, 0}, {8, 0, 0, 1, 0xFFFFFFFF, 0, 0}, {0, 8, 0, 1, 0xFFFFFFFF, 0, 0}};
    // Goes down first and then up to the right, which is counter-clockwise with y pointing down;
    // the triangle above goes right first and is clockwise.
    TLVertex ccw[] = {
        {8, 8, 0, 1, 0xFFFFFFFF, 0, 0}, {8, 16, 0, 1, 0xFFFFFFFF, 0, 0}, {16, 8, 0, 1, 0xFFFFFFFF, 0, 0}};
    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(TLVertex));
    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(TLVertex));
    std::vector<uint32_t> px = t.pixels();
    // Pixel (1, 1) lies inside the clockwise triangle and pixel (9, 9) inside the other, which
    // leaves the clear colour there.
    EXPECT_EQ(px[1 * 16 + 1], 0xFFFFFFFFu);
    EXPECT_EQ(px[9 * 16 + 9], 0xFF000000u);
}

// Level edges through pixel centres follow the top-left rule: a top edge's
// row is drawn, a bottom edge's is not, whichever way the shape winds and
// whether it is a rectangle (one polygon) or a lone triangle.
TEST(Raster, LevelEdgesThroughPixelCentresFollowTheTopLeftRule)
{
    struct Shape
    {
        const char* name;
        D3DPRIMITIVETYPE type;
        std::vector<TLVertex> corners;
        // Both ends are inclusive. The rectangle from y = 3 to y = 9 draws rows 3 to 8: row 3 lies
        // on its top edge and counts, row 9 lies on its bottom edge and does not.
        int first_row, last_row; // the rows drawn in column 4
    };
    // Whole coordinates fall on pixel centres, which puts the level edges exactly where the rule
    // has to decide.
    auto at = [](float x, float y) { return TLVertex{x, y, 0, 1, 0xFFFFFFFF, 0, 0}; };
    const Shape shapes[] = {
        {"rectangle", D3DPT_TRIANGLESTRIP, {at(2, 3), at(7, 3), at(2, 9), at(7, 9)}, 3, 8},
        {"rectangle flipped", D3DPT_TRIANGLESTRIP, {at(2, 9), at(7, 9), at(2, 3), at(7, 3)}, 3, 8},
        {"flat top", D3DPT_TRIANGLELIST, {at(0, 4), at(12, 4), at(4, 11.5f)}, 4, 11},
        {"flat top backwards", D3DPT_TRIANGLELIST, {at(12, 4), at(0, 4), at(4, 11.5f)}, 4, 11},
        {"flat bottom", D3DPT_TRIANGLELIST, {at(4, 1.5f), at(12, 10), at(0, 10)}, 2, 9},
        {"flat bottom backwards", D3DPT_TRIANGLELIST, {at(4, 1.5f), at(0, 10), at(12, 10)}, 2, 9},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        TestDevice t(16, 16);
        IDirect3DDevice9* d = t.device;
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // The shapes wind both ways, so culling has to be off for the backwards ones to appear at
        // all.
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetFVF(kTLVertexFVF);
        // A strip of four corners holds 4 - 2 = 2 triangles; the other shapes are a single
        // triangle.
        UINT count = shape.type == D3DPT_TRIANGLESTRIP ? UINT(shape.corners.size()) - 2 : 1;
        ASSERT_EQ(d->DrawPrimitiveUP(shape.type, count, shape.corners.data(), sizeof(TLVertex)), D3D_OK);
        std::vector<uint32_t> px = t.pixels();
        // Column 4 runs through the apex of the lone triangles and through the inside of the
        // rectangles, so it meets each row a shape has. An apex at y = 1.5 makes row 2 the first
        // one drawn.
        for (int y = 0; y < 16; ++y)
            EXPECT_EQ(px[size_t(y) * 16 + 4] == 0xFFFFFFFFu, y >= shape.first_row && y <= shape.last_row)
                << "row " << y;
    }
}

// A line leaves its end pixel to whatever follows. The first segment draws x = 2 to 5 of row 3,
// the second starts at the corner (6, 3) and draws y = 3 to 8, which makes 4 + 6 = 10 pixels with
// the corner drawn once. The strip's own end, (6, 9), keeps the clear colour.
TEST(Raster, LinesLeaveOutTheirLastPixel)
{
    TestDevice t(16, 16);
    IDirect3DDevice9* d = t.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    TLVertex strip[] = {
        {2, 3, 0, 1, 0xFFFF0000, 0, 0}, {6, 3, 0, 1, 0xFFFF0000, 0, 0}, {6, 9, 0, 1, 0xFFFF0000, 0, 0}};
    d->SetFVF(kTLVertexFVF);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_LINESTRIP, 2, strip, sizeof(TLVertex)), D3D_OK);
    std::vector<uint32_t> px = t.pixels();
    int lit = 0;
    for (uint32_t p : px)
        lit += p == 0xFFFF0000u;
    // The total catches stray pixels anywhere on the target, which the two loops below would not
    // see.
    EXPECT_EQ(lit, 10);
    for (int x = 2; x < 6; ++x)
        EXPECT_EQ(px[3 * 16 + x], 0xFFFF0000u) << x;
    for (int y = 3; y < 9; ++y)
        EXPECT_EQ(px[y * 16 + 6], 0xFFFF0000u) << y;
    EXPECT_EQ(px[9 * 16 + 6], 0xFF000000u);
}

// Each stored format reads back as the expansion of its bits.
TEST(Raster, TextureFormatsExpandToEightBitChannels)
{
    struct FormatCase
    {
        D3DFORMAT format;
        // The stored 16-bit word, or the palette index for P8. The X8R8G8B8 case does not use it
        // and writes a value of its own.
        uint16_t bits;
        uint32_t argb;
    };
    // Narrow channels are stretched to the full range. In R5G6B5, 0xF81F has red and blue at 31
    // and green at 0, which gives 0xFFFF00FF, opaque for want of an alpha. In A4R4G4B4 each digit
    // is doubled, so 0x8F21 becomes 0x88FF2211. A1R5G5B5 has only alpha 0 or 255.
    const FormatCase cases[] = {
        {D3DFMT_R5G6B5, 0xF81F, 0xFFFF00FF},
        {D3DFMT_R5G6B5, 0x07E0, 0xFF00FF00},
        {D3DFMT_A1R5G5B5, 0x7C00, 0x00FF0000},
        {D3DFMT_A1R5G5B5, 0x801F, 0xFF0000FF},
        {D3DFMT_A4R4G4B4, 0x8F21, 0x88FF2211},
        {D3DFMT_X8R8G8B8, 0, 0},
        {D3DFMT_P8, 2, 0x80102030},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " bits " << c.bits);
        // The target stores alpha, so the alpha each format expands to can be read back too.
        TestDevice t(4, 4, false, D3DFMT_A8R8G8B8);
        IDirect3DDevice9* d = t.device;
        IDirect3DTexture9* tex = nullptr;
        ASSERT_EQ(d->CreateTexture(2, 2, 1, 0, c.format, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
        auto* bytes = static_cast<uint8_t*>(lr.pBits);
        // The X8R8G8B8 case replaces this while it fills the texture, since its texel is not given
        // by the table.
        uint32_t want = c.argb;
        for (int y = 0; y < 2; ++y) {
            // Rows are stepped by the pitch the lock returns, which may be more than the width in
            // bytes.
            uint8_t* row = bytes + y * lr.Pitch;
            for (int x = 0; x < 2; ++x) {
                if (c.format == D3DFMT_P8) {
                    row[x] = uint8_t(c.bits);
                } else if (c.format == D3DFMT_X8R8G8B8) {
                    uint32_t v = 0x00123456;
                    std::memcpy(row + 4 * x, &v, 4);
                    want = 0xFF123456; // the unused byte reads as opaque
                } else {
                    // The low byte goes first, the order in which the 16-bit formats lie in
                    // memory.
                    row[2 * x] = uint8_t(c.bits);
                    row[2 * x + 1] = uint8_t(c.bits >> 8);
                }
            }
        }
        tex->UnlockRect(0);
        if (c.format == D3DFMT_P8) {
            PALETTEENTRY pal[256] = {};
            // The fourth member of a PALETTEENTRY is its flags byte, which serves as alpha here:
            // red 0x10, green 0x20, blue 0x30 and 0x80 read back as 0x80102030.
            pal[2] = {0x10, 0x20, 0x30, 0x80};
            ASSERT_EQ(d->SetPaletteEntries(3, pal), D3D_OK);
            // Filling palette 3 does not select it; both calls are needed before the indices mean
            // these colours.
            ASSERT_EQ(d->SetCurrentTexturePalette(3), D3D_OK);
        }
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        d->SetTexture(0, tex);
        // Takes the texture's alpha alone. Blending stays off, so the texel reaches the target as
        // it was expanded.
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        t.quad(0, 0, 2, 2, 0xFFFFFFFF);
        std::vector<uint32_t> px = t.pixels();
        // Two opposite corners of the 2 x 2 quad are checked, so the second row of the texture is
        // read as well, through its pitch.
        EXPECT_EQ(px[0], want);
        EXPECT_EQ(px[1 * 4 + 1], want);
        tex->Release();
    }
}

// Reads four red texels of rising alpha twice over. The test is GREATER against 0x40, so the texel
// whose alpha equals 0x40 is dropped along with the clear one. Addressing is left at the device's
// default, wrap, which makes the second half repeat the first.
TEST(Raster, AlphaTestAndWrapAddressing)
{
    TestDevice t(8, 1, false, D3DFMT_A8R8G8B8);
    IDirect3DDevice9* d = t.device;
    std::vector<uint32_t> texels = {0x00FF0000, 0x40FF0000, 0x80FF0000, 0xFFFF0000};
    IDirect3DTexture9* tex = t.texture(4, 1, texels);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    d->SetTexture(0, tex);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    d->SetRenderState(D3DRS_ALPHAREF, 0x40);
    // u from 0 to 2 over 8 pixels repeats the 4 texels twice.
    t.quad(0, 0, 8, 1, 0xFFFFFFFF, 0, 0, 2, 1);
    std::vector<uint32_t> px = t.pixels();
    // Each pixel advances u by 2 / 8, one texel of four, so pixels 0 to 3 and 4 to 7 read texels 0
    // to 3. The first two of each group fail the test and show the blue clear colour; the others
    // are written with their alpha unblended.
    const uint32_t want[8] = {0xFF0000FF, 0xFF0000FF, 0x80FF0000, 0xFFFF0000,
                              0xFF0000FF, 0xFF0000FF, 0x80FF0000, 0xFFFF0000};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(px[x], want[x]) << x;
    tex->Release();
}

// Separate alpha with MAX keeps the largest alpha in a render target while
// the colour is blended normally.
TEST(Raster, SeparateAlphaBlendKeepsTheLargestAlpha)
{
    TestDevice t(4, 1, false, D3DFMT_A8R8G8B8);
    IDirect3DDevice9* d = t.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xC0000000, 1.0f, 0);
    IDirect3DTexture9* tex = t.texture(1, 1, {0x80FFFFFF});
    d->SetTexture(0, tex);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The operation below applies to alpha on its own only while this is on; otherwise alpha would
    // be blended like the colour.
    d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    // MAX compares the two alphas without any factors: the larger of 0x80 and 0xC0 is 0xC0, which
    // the target already holds.
    d->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_MAX);
    t.quad(0, 0, 4, 1, 0xFFFFFFFF);
    // The target's colour is black and adds nothing, so what is left is 255 scaled by 128 / 255,
    // or 128 in each channel.
    uint32_t rgb = div255_round(255.0 * 128);
    EXPECT_EQ(t.pixels()[0], 0xC0000000u | rgb << 16 | rgb << 8 | rgb);
    tex->Release();
}

// Texture coordinates follow 1/w across the screen, not the screen itself.
TEST(Raster, PerspectiveCorrectTexturing)
{
    TestDevice t(16, 1, false, D3DFMT_A8R8G8B8);
    IDirect3DDevice9* d = t.device;
    std::vector<uint32_t> texels;
    // Red grows by 30 from texel to texel, so a pixel's colour tells which of the eight it read.
    for (uint32_t i = 0; i < 8; ++i)
        texels.push_back(0xFF000000u | (i * 30) << 16);
    IDirect3DTexture9* tex = t.texture(8, 1, texels);
    d->SetTexture(0, tex);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The right edge is four times as far away as the left one, so the texture bunches up towards
    // the right.
    const float far_rhw = 0.25f;
    TLVertex v[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                     {15.5f, -0.5f, 0, far_rhw, 0xFFFFFFFF, 1, 0},
                     {-0.5f, 0.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                     {15.5f, 0.5f, 0, far_rhw, 0xFFFFFFFF, 1, 1}};
    d->SetFVF(kTLVertexFVF);
    // The corners reach half a pixel beyond the first and last pixel centres, so the quad spans 16
    // pixels exactly and s runs from 0 to 1 over them.
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)), D3D_OK);
    std::vector<uint32_t> px = t.pixels();
    int checked = 0;
    for (int x = 0; x < 16; ++x) {
        double s = (x + 0.5) / 16.0;
        // u/w and 1/w are both linear in s; their quotient is u. For x = 8, s = 0.53125 gives
        // 0.1328 / 0.6016 = 0.221, times 8 texels is 1.77, so texel 1.
        double u = s * far_rhw / ((1 - s) + s * far_rhw) * 8.0;
        // A pixel this close to the border of two texels may fall to either side through float
        // rounding, so it is left out.
        if (u - std::floor(u) < 1e-3 || std::ceil(u) - u < 1e-3)
            continue;
        EXPECT_EQ(px[x], texels[size_t(u)]) << x;
        ++checked;
    }
    // Keeps the skip above honest: at least 13 of the 16 pixels have to be compared.
    EXPECT_GT(checked, 12);
    // Affine interpolation would have reached texel 4 at the middle.
    EXPECT_EQ(px[8], texels[1]);
    tex->Release();
}

// The specialised span loops give exactly what the general pixel pipeline
// gives, for every blending, filtering, addressing and alpha-test choice
// they take on, straight, rotated and in perspective.
TEST(Raster, SpecialisedLoopsMatchTheGeneralPipeline)
{
    // Source and destination factors for set_blending(), and whether the larger alpha is kept. The
    // entry with 0 draws without blending.
    struct Blend
    {
        DWORD src, dest;
        bool max_alpha;
    };
    const Blend blends[] = {{0, 0, false},
                            {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false},
                            {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, false},
                            {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true},
                            {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, true}};
    uint32_t seed = 7;
    // The state is captured by reference and wraps around as unsigned arithmetic does, so each run
    // of the test gets the same texels and background.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    // A 5 x 3 texture and a 24 x 12 target. Neither side of the texture is a power of two, so
    // wrapping cannot be done by masking bits.
    std::vector<uint32_t> texels(15), background(24 * 12);
    for (uint32_t& c : texels) {
        c = next();
        // The low two bits step by 3 modulo 4. Starting from 7 they go 2, 1, 0, 3 and round again,
        // so texels 2, 6, 10 and 14 lose their alpha.
        if ((c & 3) == 0)
            c &= 0x00FFFFFF; // some fully clear texels
    }
    for (uint32_t& c : background)
        c = next();

    // Geometry 0: an axis-aligned quad; 1: rotated; 2: in perspective.
    auto render = [&](const Blend& b, DWORD color, DWORD filter, DWORD address, bool alpha_test, int geometry,
                      bool general) {
        TestDevice t(24, 12, false, D3DFMT_A8R8G8B8);
        IDirect3DDevice9* d = t.device;
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        t.fill(background);
        IDirect3DTexture9* tex = t.texture(5, 3, texels);
        d->SetTexture(0, tex);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
        set_blending(d, b.src, b.dest, b.max_alpha, alpha_test, 0x30);
        // This call is the only difference between the two passes, so any pixel that differs comes
        // from the choice of loop.
        if (general)
            use_general_pipeline(d);
        if (geometry > 0) {
            // Geometry 2 gives the right-hand corners a smaller 1/w, so it changes along each row;
            // geometry 1 keeps it at 1 and only tilts the shape.
            float far_rhw = geometry == 2 ? 0.3f : 1.0f;
            // u runs from -0.3 to 1.7, past both sides of the texture, so that clamping and
            // wrapping give different pictures.
            TLVertex v[4] = {{3.3f, 1.1f, 0, 1, color, -0.3f, 0.1f},
                             {20.7f, 3.9f, 0, far_rhw, color, 1.7f, 0.1f},
                             {1.6f, 9.2f, 0, 1, color, -0.3f, 0.9f},
                             {19.1f, 11.8f, 0, far_rhw, color, 1.7f, 0.9f}};
            d->SetFVF(kTLVertexFVF);
            d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
        } else {
            t.quad(1, 1, 21, 10, color, -0.3f, 0.1f, 1.7f, 0.9f);
        }
        std::vector<uint32_t> out = t.pixels();
        tex->Release();
        return out;
    };
    int differing_from_background = 0;
    for (const Blend& b : blends)
        for (DWORD color : {0xFFFFFFFFu, 0x80C06020u})
            for (DWORD filter : {DWORD(D3DTEXF_POINT), DWORD(D3DTEXF_LINEAR)})
                for (DWORD address : {DWORD(D3DTADDRESS_CLAMP), DWORD(D3DTADDRESS_WRAP)})
                    for (bool alpha_test : {false, true})
                        for (int geometry : {0, 1, 2}) {
                            SCOPED_TRACE(testing::Message()
                                         << "blend " << b.src << "/" << b.dest << " max " << b.max_alpha
                                         << " color " << std::hex << color << " filter " << filter
                                         << " address " << address << " alpha test " << alpha_test
                                         << " geometry " << geometry);
                            std::vector<uint32_t> fast =
                                render(b, color, filter, address, alpha_test, geometry, false);
                            std::vector<uint32_t> general =
                                render(b, color, filter, address, alpha_test, geometry, true);
                            // An assertion stops at the first mismatch, and the trace above names
                            // the combination that caused it.
                            ASSERT_EQ(fast, general);
                            differing_from_background += fast != background;
                        }
    // 5 blendings x 2 colours x 2 filters x 2 addressings x alpha test off and on x 3 geometries
    // make 240, so each combination must have changed the target. A new entry in any of the lists
    // changes this number.
    EXPECT_EQ(differing_from_background, 240);
}

// Over random states, textures and placements (1:1 blits from part of a
// texture, magnified and minified quads, sub-pixel offsets, flipped
// coordinates), the specialised loops give the general pipeline's bits.
TEST(Raster, SpecialisedLoopsMatchTheGeneralPipelineOverRandomStates)
{
    // A fixed seed repeats the same rounds. The engine's sequence is set by the standard but the
    // distributions are not, so a round number means the same case only with the same standard
    // library.
    std::mt19937 random(23);
    // Gives 0 to n - 1; n must be at least 1, which the calls below take care of in their
    // arguments.
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const DWORD sources[] = {0, D3DBLEND_SRCALPHA, D3DBLEND_ONE};
    int differing = 0;
    for (int round = 0; round < 400; ++round) {
        const UINT tw = UINT(3 + pick(70)), th = UINT(2 + pick(30));
        const std::vector<uint32_t> texels = mixed_texels(random, size_t(tw) * th);
        std::vector<uint32_t> background(96 * 48);
        for (uint32_t& c : background)
            c = uint32_t(random());
        const DWORD src = sources[pick(3)];
        const bool max_alpha = pick(2) == 1;
        // Half the rounds use plain white, which leaves the texel unchanged. The other colours get
        // alpha 16 or more, so the quad does not vanish altogether.
        const DWORD color = pick(2) ? 0xFFFFFFFFu : uint32_t(random()) | 0x10000000u;
        const DWORD filter = pick(2) ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        const DWORD address = pick(2) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        const bool alpha_test = pick(2) == 1;
        const DWORD alpha_ref = DWORD(pick(256));
        // The texel rectangle shown and the pixels it covers.
        const float scales[] = {1.0f, 1.0f, 0.75f, 1.6f, 0.5f + float(pick(200)) / 100.0f};
        // Texels per pixel: below 1 magnifies, above 1 minifies. 1.0 is listed twice, so two
        // rounds in five on average are drawn 1:1.
        const float scale = scales[pick(5)];
        const bool whole = pick(4) == 0;
        const int tx = whole ? 0 : pick(int(tw)), ty = whole ? 0 : pick(int(th));
        // The start is at most tw - 1, so pick() gets at least 1, and tx + sw is at most tw: the
        // rectangle has at least one texel and stays inside the texture.
        const int sw = whole ? int(tw) : 1 + pick(int(tw) - tx),
                  sh = whole ? int(th) : 1 + pick(int(th) - ty);
        float u0 = float(tx) / float(tw), v0 = float(ty) / float(th);
        float u1 = float(tx + sw) / float(tw), v1 = float(ty + sh) / float(th);
        // About one quad in six is mirrored, which makes u fall along the row.
        if (pick(6) == 0)
            std::swap(u0, u1);
        // Starts from 10 pixels left of the target to near its right edge, so some runs are cut at
        // either side. A third of the rounds add eighths of a pixel, which moves the sampling
        // points within the texels.
        const float x = float(pick(80) - 10) + (pick(3) == 0 ? float(pick(8)) / 8.0f : 0.0f);
        const float y = float(pick(40) - 5);
        // Eight texels at a scale of 1.6 cover five pixels; the width is rarely whole, so edges
        // fall between pixel centres.
        const float w = float(sw) / scale, h = float(sh) / scale;
        // Some quads lean back: the far corners' 1/w differs, so every pixel divides.
        const float far_rhw = pick(3) == 0 ? 0.2f + float(pick(70)) / 100.0f : 1.0f;

        auto render = [&](bool general) {
            TestDevice t(96, 48, false, D3DFMT_A8R8G8B8);
            IDirect3DDevice9* d = t.device;
            d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            t.fill(background);
            IDirect3DTexture9* tex = t.texture(tw, th, texels);
            d->SetTexture(0, tex);
            d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            set_sampling(d, filter, address);
            set_blending(d, src, D3DBLEND_INVSRCALPHA, max_alpha, alpha_test, alpha_ref);
            if (general)
                use_general_pipeline(d);
            // The perspective corners are built by hand with 0.5 taken off, since vertices are
            // placed by pixel centres while quad() is given pixel edges. Tripling u1 on the far
            // side carries the texture past its edge.
            if (far_rhw != 1.0f) {
                TLVertex v[4] = {{x - 0.5f, y - 0.5f, 0, 1, color, u0, v0},
                                 {x - 0.5f + w, y - 0.5f, 0, far_rhw, color, u1 * 3, v0},
                                 {x - 0.5f, y - 0.5f + h, 0, 1, color, u0, v1},
                                 {x - 0.5f + w, y - 0.5f + h, 0, far_rhw, color, u1 * 3, v1 * 2}};
                d->SetFVF(kTLVertexFVF);
                d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
            } else {
                t.quad(x, y, w, h, color, u0, v0, u1, v1);
            }
            std::vector<uint32_t> out = t.pixels();
            tex->Release();
            return out;
        };
        std::vector<uint32_t> fast = render(false);
        ASSERT_EQ(fast, render(true))
            << "round " << round << " texture " << tw << "x" << th << " scale " << scale << " filter "
            << filter << " address " << address << " blend " << src << " far 1/w " << far_rhw;
        // Counts the rounds that changed the target. A quad may lie outside it, be clear or fail
        // its alpha test, so not each one has to.
        differing += fast != background;
    }
    // Nearly every quad lands on the target and changes something.
    EXPECT_GT(differing, 250);
}

// Additive blending (the source by its alpha added to the target, alpha
// included) in the specialised loops gives the general pipeline's bits over
// random textures, colours, filters, addressing, alpha tests and placements,
// with targets bright enough that sums pass 255; runs in perspective take
// the general pipeline either way.
TEST(Raster, AdditiveLoopsMatchTheGeneralPipelineOverRandomStates)
{
    std::mt19937 random(41);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int differing = 0;
    for (int round = 0; round < 300; ++round) {
        const UINT tw = UINT(3 + pick(60)), th = UINT(2 + pick(30));
        const std::vector<uint32_t> texels = mixed_texels(random, size_t(tw) * th);
        std::vector<uint32_t> background(96 * 48);
        // A third of the target's pixels have 224 or more in each channel, so that adding a bright
        // source reaches the limit of 255.
        for (uint32_t& c : background)
            c = pick(3) == 0 ? uint32_t(random()) | 0xE0E0E0E0u : uint32_t(random());
        const DWORD color = pick(2) ? 0xFFFFFFFFu : uint32_t(random()) | 0x10000000u;
        const DWORD filter = pick(2) ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        const DWORD address = pick(2) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        const bool alpha_test = pick(3) == 0;
        const DWORD alpha_ref = DWORD(pick(256));
        // Alpha by the same factors given separately is the same blending.
        const bool separate = pick(4) == 0;
        const float scales[] = {1.0f, 1.0f, 0.75f, 1.6f, 0.5f + float(pick(200)) / 100.0f};
        const float scale = scales[pick(5)];
        const float x = float(pick(80) - 10) + (pick(3) == 0 ? float(pick(8)) / 8.0f : 0.0f);
        const float y = float(pick(40) - 5);
        const float w = float(tw) / scale, h = float(th) / scale;
        const float far_rhw = pick(4) == 0 ? 0.2f + float(pick(70)) / 100.0f : 1.0f;

        auto render = [&](bool general) {
            TestDevice t(96, 48, false, D3DFMT_A8R8G8B8);
            IDirect3DDevice9* d = t.device;
            d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            t.fill(background);
            IDirect3DTexture9* tex = t.texture(tw, th, texels);
            d->SetTexture(0, tex);
            d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            set_sampling(d, filter, address);
            // The source is weighted by its alpha and the target kept whole; the larger-alpha mode
            // is off, so alpha is added up like the colour.
            set_blending(d, D3DBLEND_SRCALPHA, D3DBLEND_ONE, false, alpha_test, alpha_ref);
            if (separate) {
                // Operation and both factors for alpha are written out, so nothing depends on
                // their defaults.
                d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
                d->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
                d->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_SRCALPHA);
                d->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
            }
            if (general)
                use_general_pipeline(d);
            if (far_rhw != 1.0f) {
                TLVertex v[4] = {{x - 0.5f, y - 0.5f, 0, 1, color, 0, 0},
                                 {x - 0.5f + w, y - 0.5f, 0, far_rhw, color, 3, 0},
                                 {x - 0.5f, y - 0.5f + h, 0, 1, color, 0, 1},
                                 {x - 0.5f + w, y - 0.5f + h, 0, far_rhw, color, 3, 2}};
                d->SetFVF(kTLVertexFVF);
                d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
            } else {
                t.quad(x, y, w, h, color);
            }
            std::vector<uint32_t> out = t.pixels();
            tex->Release();
            return out;
        };
        std::vector<uint32_t> fast = render(false);
        ASSERT_EQ(fast, render(true))
            << "round " << round << " texture " << tw << "x" << th << " scale " << scale << " filter "
            << filter << " address " << address << " separate " << separate << " far 1/w " << far_rhw;
        // Counted against the background rather than between the passes: two passes that both drew
        // nothing would also be equal.
        differing += fast != background;
    }
    EXPECT_GT(differing, 200);
}

// The additive sum of the specialised loops is the general pipeline's for
// every pair of source alpha and target channel (each with a source channel
// of its own), sums past 255 included.
TEST(Raster, AdditiveSumMatchesTheGeneralPipelineForEverySourceAlphaAndTargetChannel)
{
    std::vector<uint32_t> background(256 * 16);
    // The target is 256 pixels wide, so i % 256 is the column, and the product copies it into all
    // four bytes: column 200 holds 0xC8C8C8C8.
    for (size_t i = 0; i < background.size(); ++i)
        background[i] = 0x01010101u * uint32_t(i % 256);
    // A 256 x 16 texture: every channel value under sixteen alphas a row.
    for (uint32_t alpha_row = 0; alpha_row < 16; ++alpha_row) {
        SCOPED_TRACE(alpha_row);
        std::vector<uint32_t> texels(256 * 16);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 256; ++x) {
                // Sixteen passes of sixteen rows take alpha through 0 to 255, one value per row.
                // The source channel moves by 7 per column; 7 is odd, so a row meets each of the
                // 256 values once.
                const uint32_t a = alpha_row * 16 + y, c = (x * 7 + y * 31) & 255;
                // Green and blue are derived from the same c, so each pixel tries three source
                // values against one alpha and one target value.
                texels[y * 256 + x] = a << 24 | c << 16 | (255 - c) << 8 | ((c * 3) & 255);
            }
        auto render = [&](bool general) {
            TestDevice t(256, 16, false, D3DFMT_A8R8G8B8);
            IDirect3DDevice9* d = t.device;
            d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            t.fill(background);
            IDirect3DTexture9* tex = t.texture(256, 16, texels);
            d->SetTexture(0, tex);
            d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            // Point sampling at one texel per pixel and a white vertex colour bring each texel to
            // the blending unchanged.
            set_sampling(d, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
            set_blending(d, D3DBLEND_SRCALPHA, D3DBLEND_ONE, false, false, 0);
            if (general)
                use_general_pipeline(d);
            t.quad(0, 0, 256, 16, 0xFFFFFFFFu);
            std::vector<uint32_t> out = t.pixels();
            tex->Release();
            return out;
        };
        // Over the sixteen passes, 256 alphas meet 256 target values: all 65536 pairs.
        ASSERT_EQ(render(false), render(true));
    }
}

// Filtered runs of one length and step share where their pixels sample:
// quads of one size at different sub-pixel positions and texel offsets,
// drawn one after another, each give the general pipeline's bits; so do
// filtered runs longer than the shared table holds.
TEST(Raster, FilteredRunsMatchTheGeneralPipelineWhenTheyShareOrOutgrowTheirPattern)
{
    std::mt19937 random(41);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // A target, a texture and the number of quads drawn one after another in a single pass.
    struct Case
    {
        UINT target_w, target_h, tex_w, tex_h;
        int quads;
    };
    // Many quads of one size on a small target; one run wider than 2048 pixels.
    const Case cases[] = {{80, 40, 37, 11, 12}, {2200, 3, 600, 4, 1}};
    for (const Case& c : cases) {
        for (int round = 0; round < 8; ++round) {
            std::vector<uint32_t> texels(size_t(c.tex_w) * c.tex_h),
                background(size_t(c.target_w) * c.target_h);
            // Half the texels are made opaque; the rest keep a random alpha.
            for (uint32_t& t : texels)
                t = uint32_t(random()) | (pick(2) ? 0xFF000000u : 0u);
            for (uint32_t& t : background)
                t = uint32_t(random());
            const DWORD address = pick(2) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
            const DWORD color = pick(2) ? 0xFFFFFFFFu : uint32_t(random()) | 0x10000000u;
            // One width and one texel span for every quad: the same run length and step.
            const float w = c.quads > 1 ? float(20 + pick(40)) : float(c.target_w) - 10.0f;
            // From 0.3 to 1.29 texture widths, so some runs go past the texture's edge. In the
            // wide case w is 2200 - 10 = 2190 pixels, more than the 2048 named above.
            const float span = 0.3f + float(pick(100)) / 100.0f; // of the texture's width
            struct Quad
            {
                float x, y, u0, v0;
            };
            std::vector<Quad> quads;
            // x moves in eighths of a pixel, and u0 and v0 in hundredths of the texture, so the
            // start differs while length and step do not. y is whole and at most target_h - 3, so
            // both rows of a quad fit; a target needs at least three rows for pick() to have a
            // valid argument.
            for (int q = 0; q < c.quads; ++q)
                quads.push_back({float(pick(20)) + float(pick(8)) / 8.0f, float(pick(int(c.target_h) - 2)),
                                 float(pick(100)) / 100.0f, float(pick(100)) / 100.0f});
            auto render = [&](bool general) {
                TestDevice t(c.target_w, c.target_h, false, D3DFMT_A8R8G8B8);
                IDirect3DDevice9* d = t.device;
                d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
                t.fill(background);
                IDirect3DTexture9* tex = t.texture(c.tex_w, c.tex_h, texels);
                d->SetTexture(0, tex);
                d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                set_sampling(d, D3DTEXF_LINEAR, address);
                d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                if (general)
                    use_general_pipeline(d);
                // The quads go to one device without a break, so what a run leaves behind is there
                // for the next. They may overlap, and both passes draw them in the same order.
                for (const Quad& q : quads)
                    t.quad(q.x, q.y, w, 2, color, q.u0, q.v0, q.u0 + span, q.v0 + 0.3f);
                std::vector<uint32_t> out = t.pixels();
                tex->Release();
                return out;
            };
            std::vector<uint32_t> fast = render(false);
            ASSERT_EQ(fast, render(true)) << "target " << c.target_w << " round " << round << " width " << w;
            // Guards against two passes that agree because neither drew anything.
            EXPECT_NE(fast, background);
        }
    }
}

// A picture of one colour blended by its alpha over the target (the town's
// tint): every alpha between clear and opaque, with and without an alpha
// test it passes or fails, on targets with and without alpha, in runs of
// every length, gives the general pipeline's bits.
TEST(Raster, OneColourPicturesBlendedByTheirAlphaMatchTheGeneralPipeline)
{
    std::mt19937 random(59);
    constexpr UINT kW = 50, kH = 20;
    std::vector<uint32_t> background(size_t(kW) * kH);
    for (uint32_t& c : background)
        c = uint32_t(random());
    for (uint32_t alpha : {1u, 56u, 128u, 200u, 254u})
        for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8})
            for (int test : {-1, int(alpha) - 1, int(alpha)}) {
                // Each texel is this same word, so filtering between neighbours cannot change it.
                const uint32_t word = alpha << 24 | (uint32_t(random()) & 0x00FFFFFFu);
                SCOPED_TRACE(testing::Message() << "word " << std::hex << word << std::dec << " format "
                                                << format << " alpha test " << test);
                const std::vector<uint32_t> texels(64 * 64, word);
                auto render = [&](bool general) {
                    TestDevice t(kW, kH, false, format);
                    IDirect3DDevice9* d = t.device;
                    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
                    t.fill(background);
                    IDirect3DTexture9* tex = t.texture(64, 64, texels);
                    d->SetTexture(0, tex);
                    set_sampling(d, D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
                    // A test of -1 means no alpha test; max() then passes 0 instead of a negative
                    // number turned into a huge unsigned one. The other two values are one below
                    // the picture's alpha and equal to it, the two sides of the comparison.
                    set_blending(d, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, test >= 0,
                                 DWORD(std::max(test, 0)));
                    if (general)
                        use_general_pipeline(d);
                    // Starts a quarter pixel in, and its 37 columns are not a multiple of four or
                    // eight, so a loop working on groups of pixels has some left over.
                    t.quad(0.25f, 1, 37, 6, 0xFFFFFFFF);
                    // The slope gives each row its own length. The left edge at row y is -0.5 + 50
                    // * (19.5 - y) / 12, so row 8 starts at pixel 48 and has 2 pixels, and row 19
                    // starts at pixel 2 and has 48.
                    const TLVertex v[3] = {{-0.5f, 19.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                           {49.5f, 7.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                           {49.5f, 19.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
                    d->SetFVF(kTLVertexFVF);
                    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(TLVertex));
                    std::vector<uint32_t> out = t.pixels();
                    tex->Release();
                    return out;
                };
                const std::vector<uint32_t> fast = render(false);
                ASSERT_EQ(fast, render(true));
            }
}

// Filtered runs over a wide picture that is mostly clear (rain: streaks
// over nothing) leave out the groups of pixels that read clear texels only:
// at every scale, offset, addressing, blending and colour, and on targets
// with and without alpha, they give the general pipeline's bits.
TEST(Raster, FilteredRunsOverClearStretchesMatchTheGeneralPipeline)
{
    std::mt19937 random(53);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    constexpr UINT kTexW = 160, kTexH = 12, kW = 300, kH = 24;
    // The clear texels still hold a colour. With ONE as the source factor it is added even at
    // alpha 0, so a loop that skipped those pixels there would fail the comparison.
    std::vector<uint32_t> texels(size_t(kTexW) * kTexH, 0x00A0B0C0u);
    for (UINT y = 0; y < kTexH; ++y) {
        // Rows 3 and 8 stay clear from end to end, so whole runs read nothing that shows.
        if (y % 5 == 3)
            continue; // a wholly clear row
        for (int streak = 0; streak < 5; ++streak) {
            const int x = pick(int(kTexW)), length = 1 + pick(6);
            // A streak that starts near the right end is cut there; without the limit it would run
            // on into the next row. The alpha bit set below keeps each of its texels from being
            // wholly clear.
            for (int i = x; i < std::min(int(kTexW), x + length); ++i)
                texels[size_t(y) * kTexW + size_t(i)] = uint32_t(random()) | 0x01000000u;
        }
    }
    // Shown texels at the edges of blocks of eight, and at the picture's ends.
    for (UINT x : {0u, 7u, 8u, 63u, 64u, 65u, kTexW - 1})
        texels[size_t(4) * kTexW + x] = 0x80FF8040u;
    std::vector<uint32_t> background(size_t(kW) * kH);
    for (uint32_t& c : background)
        c = uint32_t(random());
    struct Blending
    {
        DWORD src, dest;
        bool max_alpha, alpha_test;
    };
    // Covers the blendings in which a clear source leaves the target alone, and ONE, in which it
    // may not. The last entry tests alpha with a reference of 0, which drops clear pixels before
    // they are blended.
    const Blending blendings[] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false},
                                  {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, false},
                                  {D3DBLEND_SRCALPHA, D3DBLEND_ONE, false, false},
                                  {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, false, false},
                                  {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, false, true}};
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8})
        for (DWORD address : {DWORD(D3DTADDRESS_CLAMP), DWORD(D3DTADDRESS_WRAP)})
            for (const Blending& blending : blendings)
                for (float span : {0.4f, 0.95f, 1.8f}) {
                    // Alpha stays at 32 or more, so the vertex colour does not hide the streaks by
                    // itself.
                    const DWORD color = pick(2) ? 0xFFFFFFFFu : uint32_t(random()) | 0x20000000u;
                    // Clamped rounds start up to a tenth of the texture before its left edge,
                    // where the edge texel repeats; wrapped rounds start up to 0.04 inside it.
                    const float u0 =
                        address == D3DTADDRESS_CLAMP ? -0.05f * float(pick(3)) : 0.01f * float(pick(5));
                    const float x = float(pick(8)) / 8.0f;
                    SCOPED_TRACE(testing::Message()
                                 << "format " << format << " address " << address << " blend " << blending.src
                                 << "/" << blending.dest << " span " << span << " u0 " << u0 << " x " << x);
                    auto render = [&](bool general) {
                        TestDevice t(kW, kH, false, format);
                        IDirect3DDevice9* d = t.device;
                        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
                        t.fill(background);
                        IDirect3DTexture9* tex = t.texture(kTexW, kTexH, texels);
                        d->SetTexture(0, tex);
                        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                        set_sampling(d, D3DTEXF_LINEAR, address);
                        set_blending(d, blending.src, blending.dest, blending.max_alpha, blending.alpha_test,
                                     0);
                        // For the additive entry alpha follows the colour's own factors and is
                        // added as well.
                        if (blending.src == D3DBLEND_SRCALPHA && blending.dest == D3DBLEND_ONE)
                            d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
                        if (general)
                            use_general_pipeline(d);
                        // A rectangle, and a pair of triangles whose rows start along a slope.
                        t.quad(x, 1, float(kW) - 2, 10, color, u0, 0, u0 + span, 1);
                        // The triangles reach half a pixel beyond the outer pixel centres. The
                        // rectangle above covers rows 1 to 10 and the triangles start at row 12,
                        // so the two do not blend over each other.
                        const float right = float(kW) - 0.5f, top = 11.5f, bottom = float(kH) - 0.5f;
                        // The shared edge goes from the bottom left to the top right: in the first
                        // triangle each row starts further left than the one above, in the second
                        // the rows end on that slope.
                        const TLVertex v[6] = {{-0.5f, bottom, 0, 1, color, u0, 1},
                                               {right, top, 0, 1, color, u0 + span, 0},
                                               {right, bottom, 0, 1, color, u0 + span, 1},
                                               {-0.5f, bottom, 0, 1, color, u0, 1},
                                               {-0.5f, top, 0, 1, color, u0, 0},
                                               {right, top, 0, 1, color, u0 + span, 0}};
                        d->SetFVF(kTLVertexFVF);
                        d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(TLVertex));
                        std::vector<uint32_t> out = t.pixels();
                        tex->Release();
                        return out;
                    };
                    const std::vector<uint32_t> fast = render(false);
                    ASSERT_EQ(fast, render(true));
                    // The span, offset and colour are such that some streak must show in each
                    // case.
                    EXPECT_NE(fast, background);
                }
}

// A mostly clear picture drawn again at the same place is blended from the
// filtered texels kept the last time: drawn in turn with another colour,
// blending or alpha test, after its texels were rewritten, and moved by a
// fraction of a pixel, every frame gives the general pipeline's bits.
TEST(Raster, MostlyClearPicturesDrawnAgainMatchTheGeneralPipeline)
{
    std::mt19937 random(61);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    constexpr UINT kTexW = 160, kTexH = 12, kW = 300, kH = 24;
    // Makes a new picture on each call, since it goes on with the same generator: five streaks of
    // one to four texels in each row over a clear ground.
    auto streaks = [&] {
        std::vector<uint32_t> texels(size_t(kTexW) * kTexH, 0x00A0B0C0u);
        for (UINT y = 0; y < kTexH; ++y)
            for (int streak = 0; streak < 5; ++streak) {
                const int x = pick(int(kTexW)), length = 1 + pick(4);
                for (int i = x; i < std::min(int(kTexW), x + length); ++i)
                    texels[size_t(y) * kTexW + size_t(i)] = uint32_t(random()) | 0x01000000u;
            }
        return texels;
    };
    const std::vector<uint32_t> first = streaks(), second = streaks();
    std::vector<uint32_t> background(size_t(kW) * kH);
    for (uint32_t& c : background)
        c = uint32_t(random());
    // One drawing in a sequence on the same device. The order of the frames is part of the test,
    // as each follows on what the ones before left behind.
    struct Frame
    {
        const char* name;
        float x;
        DWORD color;
        bool max_alpha, alpha_test;
        const std::vector<uint32_t>* rewrite; // the picture's texels from this frame on
    };
    // The first three are alike, so that kept texels can be built and used again. The next three
    // change only what happens after filtering. The rewritten picture and the new x position make
    // kept texels stale, and each is drawn once more to use the new ones.
    const Frame frames[] = {
        {"first", 0.25f, 0xFFFFFFFFu, false, false, nullptr},
        {"again", 0.25f, 0xFFFFFFFFu, false, false, nullptr},
        {"a third time", 0.25f, 0xFFFFFFFFu, false, false, nullptr},
        {"another colour", 0.25f, 0x90FF8040u, false, false, nullptr},
        {"alpha kept at its larger", 0.25f, 0xFFFFFFFFu, true, false, nullptr},
        {"alpha tested", 0.25f, 0xC0FFFFFFu, false, true, nullptr},
        {"texels rewritten", 0.25f, 0xFFFFFFFFu, false, false, &second},
        {"rewritten, again", 0.25f, 0xFFFFFFFFu, false, false, nullptr},
        {"moved a quarter pixel", 0.5f, 0xFFFFFFFFu, false, false, nullptr},
        {"moved, again", 0.5f, 0xFFFFFFFFu, false, false, nullptr},
    };
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8})
        for (float span : {0.5f, 0.95f, 1.2f}) {
            auto render = [&](bool general) {
                TestDevice t(kW, kH, false, format);
                IDirect3DDevice9* d = t.device;
                d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
                // Device and texture outlive the frames; made anew inside the loop, they would
                // leave nothing to be kept from one frame to the next.
                IDirect3DTexture9* tex = t.texture(kTexW, kTexH, first);
                std::vector<std::vector<uint32_t>> out;
                for (const Frame& frame : frames) {
                    // Null leaves the texels as the last rewrite left them, so "rewritten, again"
                    // and the frames after it still show the second picture.
                    if (frame.rewrite) {
                        D3DLOCKED_RECT lr{};
                        EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
                        // Copied row by row, since the locked rows may lie further apart than the
                        // 640 bytes of their texels.
                        for (UINT y = 0; y < kTexH; ++y)
                            std::memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch,
                                        frame.rewrite->data() + size_t(y) * kTexW, kTexW * 4);
                        tex->UnlockRect(0);
                    }
                    // The target is refilled for each frame, so a frame's pixels depend on its own
                    // drawing and not on the blending of those before it.
                    t.fill(background);
                    d->SetTexture(0, tex);
                    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                    set_sampling(d, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
                    set_blending(d, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, frame.max_alpha,
                                 frame.alpha_test, 40);
                    if (general)
                        use_general_pipeline(d);
                    t.quad(frame.x, 1, float(kW) - 2, float(kH) - 2, frame.color, 0, 0, span, 1);
                    // Takes off the texture and the second stage after each drawing, so that the
                    // next frame's fill starts from the same states in both passes. That is why
                    // the states are set and use_general_pipeline() is called inside the loop.
                    d->SetTexture(0, nullptr);
                    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
                    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
                    // Read before presenting, since what a back buffer holds afterwards depends on
                    // the swap effect.
                    out.push_back(t.pixels());
                    // Ends the frame, so that the repeated drawings fall into frames of their own.
                    EXPECT_EQ(t.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
                }
                tex->Release();
                return out;
            };
            const std::vector<std::vector<uint32_t>> fast = render(false), reference = render(true);
            // Frames are compared one by one, so that a mismatch names the step in the sequence
            // that went wrong.
            for (size_t i = 0; i < std::size(frames); ++i) {
                SCOPED_TRACE(testing::Message()
                             << "format " << format << " span " << span << " frame " << frames[i].name);
                ASSERT_EQ(fast[i], reference[i]);
                EXPECT_NE(fast[i], background);
            }
        }
}

// Triangles whose u changes across but not down (u = a * x + b) and whose
// rows start at different x: each row's start is its own, in the
// specialised loops as in the general pipeline.
TEST(Raster, SlantedRowsOfTrianglesWithUAcrossOnlyMatchTheGeneralPipeline)
{
    std::mt19937 random(43);
    auto real = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    std::vector<uint32_t> texels(13 * 7), background(48 * 32);
    // Alpha of 128 or more makes each texel show when blended.
    for (uint32_t& t : texels)
        t = uint32_t(random()) | 0x80000000u;
    for (uint32_t& t : background)
        t = uint32_t(random());
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int differing = 0;
    for (int round = 0; round < 40; ++round) {
        // Positions in half pixels and dyadic slopes keep every product
        // exact, so the plane of u has no slope down at all.
        const float slopes[] = {1.0f / 16, -1.0f / 16, 1.0f / 32, -1.0f / 32};
        // a is the change of u per pixel: 1/16 of a 13-texel texture is a little over four fifths
        // of a texel. b lies between -0.5 and 1.4375 in sixteenths.
        const float a = slopes[pick(4)], b = float(pick(32) - 8) / 16.0f;
        TLVertex v[3];
        for (TLVertex& c : v) {
            // x runs from -4 to 51.5 and y from -4 to 35.5 in halves, so corners may lie outside
            // the 48 x 32 target on any side. v is random for each corner and does change down the
            // triangle.
            c = {float(pick(112) - 8) / 2.0f,
                 float(pick(80) - 8) / 2.0f,
                 0,
                 1,
                 0xFFFFFFFF,
                 0,
                 real(-0.5f, 1.5f)};
            // Worked out from the stored x, so the three corners lie on one plane. With a = 1/16
            // and b = -0.5, a corner at x = 10 gets u = 0.125 whatever its y.
            c.u = a * c.x + b;
        }
        const DWORD filter = round % 2 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        auto render = [&](bool general) {
            TestDevice t(48, 32, false, D3DFMT_A8R8G8B8);
            IDirect3DDevice9* d = t.device;
            d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            t.fill(background);
            IDirect3DTexture9* tex = t.texture(13, 7, texels);
            d->SetTexture(0, tex);
            d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
            d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            if (general)
                use_general_pipeline(d);
            d->SetFVF(kTLVertexFVF);
            d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(TLVertex));
            std::vector<uint32_t> out = t.pixels();
            tex->Release();
            return out;
        };
        std::vector<uint32_t> fast = render(false);
        ASSERT_EQ(fast, render(true)) << "round " << round;
        differing += fast != background;
    }
    // Three random corners can lie nearly in line or off the target, so up to nine of the forty
    // triangles may draw nothing.
    EXPECT_GT(differing, 30);
}

// Floors and walls in perspective over power-of-two textures, wrapped many
// times over or clamped, with coordinates far outside the texture and below
// zero: the four-pixel perspective loops give the general pipeline's bits.
TEST(Raster, PerspectiveLoopsMatchTheGeneralPipelineOnRepeatedTextures)
{
    std::mt19937 random(5);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto real = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    int differing = 0;
    for (int round = 0; round < 200; ++round) {
        // Each side is a power of two from 1 to 64, one texel included, where wrapping sends each
        // coordinate to the same texel.
        const UINT tw = 1u << pick(7), th = 1u << pick(7);
        std::vector<uint32_t> texels(size_t(tw) * th), background(64 * 40);
        for (uint32_t& c : texels) {
            c = uint32_t(random());
            if (pick(3) == 0)
                c |= 0xFF000000u;
        }
        for (uint32_t& c : background)
            c = uint32_t(random());
        const DWORD filter = pick(3) ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        const DWORD address = pick(2) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        const DWORD src = pick(2) ? D3DBLEND_SRCALPHA : D3DBLEND_ONE;
        const DWORD color = pick(2) ? 0xFFFFFFFFu : uint32_t(random()) | 0x10000000u;
        // Near and far edges with their own 1/w, some rows of constant
        // depth, texture coordinates from a few texels to hundreds of repeats.
        const float near_rhw = real(0.3f, 1.0f), far_rhw = pick(2) ? real(0.02f, 0.3f) : near_rhw;
        // 1/w at the right end of the near edge. In about half the rounds it equals the left one,
        // which gives rows of constant depth.
        const float side_rhw = pick(2) ? near_rhw : real(0.05f, 1.0f);
        // A third of the rounds reach 100 to 400 texture widths from zero, where less of a float's
        // precision is left for the position within a texel.
        const float reach = pick(3) == 0 ? real(100.0f, 400.0f) : real(0.5f, 12.0f);
        const float u0 = real(-reach, reach), v0 = real(-reach, reach);
        // The second corner is set relative to the first and may lie on either side, so u and v
        // rise in some rounds and fall in others.
        const float u1 = u0 + real(-reach, reach), v1 = v0 + real(-reach, reach);
        auto render = [&](bool general) {
            TestDevice t(64, 40, false, D3DFMT_A8R8G8B8);
            IDirect3DDevice9* d = t.device;
            d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            t.fill(background);
            IDirect3DTexture9* tex = t.texture(tw, th, texels);
            d->SetTexture(0, tex);
            d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            set_sampling(d, filter, address);
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            d->SetRenderState(D3DRS_SRCBLEND, src);
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            if (general)
                use_general_pipeline(d);
            // The far right corner gets the same ratio to the far left as the near edge has: near
            // 0.5, side 0.25 and far 0.1 give 0.05 there. Depth then changes alike along both
            // edges.
            TLVertex v[4] = {{-0.5f, -0.5f, 0, far_rhw, color, u0, v0},
                             {63.5f, -0.5f, 0, far_rhw * side_rhw / near_rhw, color, u1, v0},
                             {-0.5f, 39.5f, 0, near_rhw, color, u0, v1},
                             {63.5f, 39.5f, 0, side_rhw, color, u1, v1}};
            d->SetFVF(kTLVertexFVF);
            d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
            std::vector<uint32_t> out = t.pixels();
            tex->Release();
            return out;
        };
        std::vector<uint32_t> fast = render(false);
        ASSERT_EQ(fast, render(true)) << "round " << round << " texture " << tw << "x" << th << " filter "
                                      << filter << " address " << address << " reach " << reach;
        differing += fast != background;
    }
    // The quad covers the whole target in each round, so nearly all of them have to change it; the
    // few allowed misses leave room for drawings whose source is clear.
    EXPECT_GT(differing, 190);
}

// A long strip alternates its winding: every triangle is drawn once, none is
// culled, and no pixel is covered twice.
TEST(Raster, LongStripsKeepTheirWindingAndCoverEachPixelOnce)
{
    const int columns = 500;
    TestDevice t(columns, 4);
    IDirect3DDevice9* d = t.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // With both factors ONE a pixel covered twice would read 0x40 in each channel, and one whose
    // triangle was culled would stay black. Culling is left at its default for that reason.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    std::vector<TLVertex> strip;
    // 501 pairs of vertices give 1002 in all and so 1000 triangles, two for each column.
    for (int i = 0; i <= columns; ++i) {
        // The lower vertex comes before the upper one, which makes the first triangle clockwise.
        // Edges at y = 0.5 and 2.5 lie between pixel centres, so exactly rows 1 and 2 are covered.
        strip.push_back({float(i) - 0.5f, 2.5f, 0, 1, 0xFF202020, 0, 0});
        strip.push_back({float(i) - 0.5f, 0.5f, 0, 1, 0xFF202020, 0, 0});
    }
    d->SetFVF(kTLVertexFVF);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, UINT(strip.size() - 2), strip.data(), sizeof(TLVertex)),
              D3D_OK);
    std::vector<uint32_t> px = t.pixels();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < columns; ++x)
            ASSERT_EQ(px[size_t(y) * columns + x], (y == 1 || y == 2) ? 0xFF202020u : 0xFF000000u)
                << x << "," << y;
}

// With a mip filter each triangle samples the level nearest to its
// texel-to-pixel ratio; minified triangles use the minifying filter.
TEST(Raster, MipLevelsAndMinifyingFilterFollowTheScale)
{
    TestDevice t(24, 8, false, D3DFMT_A8R8G8B8);
    IDirect3DDevice9* d = t.device;
    IDirect3DTexture9* tex = nullptr;
    // Zero levels asks for the full chain: 8, 4, 2 and 1 texels a side, four in all.
    ASSERT_EQ(d->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    ASSERT_EQ(tex->GetLevelCount(), 4u);
    // One plain colour for each level, so a pixel tells which level was read and not where in it.
    const uint32_t level_colors[4] = {0xFF100000, 0xFF002000, 0xFF000030, 0xFF404040};
    for (UINT level = 0; level < 4; ++level) {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(tex->LockRect(level, &lr, nullptr, 0), D3D_OK);
        UINT side = 8u >> level;
        for (UINT y = 0; y < side; ++y)
            for (UINT x = 0; x < side; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] =
                    level_colors[level];
        tex->UnlockRect(level);
    }
    d->SetTexture(0, tex);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Squares 8, 4, 2 and 1 pixels wide show the whole texture.
    t.quad(0, 0, 8, 8, 0xFFFFFFFF);
    // Eight texels over four pixels is a ratio of 2, which is level 1. The next two quads have
    // ratios of 4 and 8, for levels 2 and 3, and the first, drawn 1:1, stays at level 0.
    t.quad(8, 0, 4, 4, 0xFFFFFFFF);
    t.quad(12, 0, 2, 2, 0xFFFFFFFF);
    t.quad(14, 0, 1, 1, 0xFFFFFFFF);
    // Without a mip filter the full-size level is read even at four texels to a pixel, as the
    // check of pixel 16 shows.
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    t.quad(16, 0, 2, 2, 0xFFFFFFFF);
    std::vector<uint32_t> px = t.pixels();
    EXPECT_EQ(px[0], level_colors[0]);
    EXPECT_EQ(px[8], level_colors[1]);
    EXPECT_EQ(px[12], level_colors[2]);
    EXPECT_EQ(px[14], level_colors[3]);
    EXPECT_EQ(px[16], level_colors[0]);
    tex->Release();

    // Black and white stripes halved: point picks one, the linear
    // minifying filter averages both.
    IDirect3DTexture9* stripes = t.texture(
        8, 1,
        {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF});
    d->SetTexture(0, stripes);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // The two filters are set apart on purpose: the colours below tell which of them a quad used.
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    // Two texels fall on each pixel. The centre of column 17, the second pixel, lies at texel
    // position 1.5 * 2 = 3, the border between a black and a white texel, so their mean 127.5 is
    // rounded to 0x80.
    t.quad(16, 6, 4, 1, 0xFFFFFFFF);
    t.quad(8, 7, 16, 1, 0xFFFFFFFF); // magnified: point
    px = t.pixels();
    EXPECT_EQ(px[6 * 24 + 17], 0xFF808080u);
    // Two pixels share each texel in the magnified quad: columns 8 and 9 show the black texel 0,
    // columns 10 and 11 the white texel 1.
    EXPECT_EQ(px[7 * 24 + 8], 0xFF000000u);
    EXPECT_EQ(px[7 * 24 + 10], 0xFFFFFFFFu);
    stripes->Release();
}

// A rectangle drawn as a two-triangle strip (one polygon inside the device)
// covers exactly the pixels its two triangles cover when drawn as a list.
TEST(Raster, RectangleStripsCoverWhatTheirTrianglesCover)
{
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits over 2 to the 24th give a value from 0 up to but not including 1,
        // which a float holds exactly.
        return float(seed >> 8) / float(1 << 24);
    };
    auto draw = [&](bool as_list, uint32_t s) {
        // Starts the sequence over, so the strip pass and the list pass get the same forty
        // rectangles.
        seed = s;
        TestDevice t(32, 32);
        IDirect3DDevice9* d = t.device;
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        // Each layer adds 0x10, so the brightness counts how often a pixel was covered; sixteen
        // layers reach the limit of 255.
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        d->SetFVF(kTLVertexFVF);
        for (int i = 0; i < 40; ++i) {
            // Corners start between -2 and 28 and sides are up to 12 long, so rectangles are cut
            // by the target's edges, and some are thinner than a pixel.
            float x0 = next() * 30 - 2, y0 = next() * 30 - 2;
            float x1 = x0 + next() * 12, y1 = y0 + next() * 12;
            TLVertex tl = {x0, y0, 0, 1, 0xFF101010, 0, 0}, tr = {x1, y0, 0, 1, 0xFF101010, 0, 0};
            TLVertex bl = {x0, y1, 0, 1, 0xFF101010, 0, 0}, br = {x1, y1, 0, 1, 0xFF101010, 0, 0};
            if (as_list) {
                // Both triangles are listed clockwise and meet on the edge from tr to bl, the one
                // the strip splits along, so default culling keeps both.
                TLVertex list[6] = {tl, tr, bl, bl, tr, br};
                d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, list, sizeof(TLVertex));
            } else {
                TLVertex strip[4] = {tl, tr, bl, br};
                d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TLVertex));
            }
        }
        return t.pixels();
    };
    for (uint32_t s : {1u, 2u, 3u}) {
        std::vector<uint32_t> strip = draw(false, s);
        EXPECT_EQ(strip, draw(true, s)) << "seed " << s;
        // Checks that at least one pixel is lit, as two black pictures would be equal too.
        EXPECT_NE(std::count(strip.begin(), strip.end(), 0xFF000000u), long(strip.size()));
    }
}

// A convex quad's rows, as the device notes what a fan of two triangles
// over it replaces, are the rows its two triangles fill: each pixel once,
// whatever the turn, position and fraction of a pixel, and whichever way
// the corners go round.
TEST(Raster, ConvexQuadsCoverWhatTheirFansCover)
{
    std::mt19937 random(71);
    auto real = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    platform::d3d9::RasterState st;
    // The clip keeps rows and columns within 0 to 39. fill below indexes its counts as y * 40 + x
    // without a check, so the clip, that factor and the size of the count vectors have to change
    // together.
    st.clip_left = 0;
    st.clip_top = 0;
    st.clip_right = 40;
    st.clip_bottom = 40;
    // A quarter of the quads go round the other way, and culling would drop them.
    st.cull = D3DCULL_NONE;
    // The pixels of a row [xl, xr] a polygon fills, as a mask.
    auto fill = [&](const platform::d3d9::RasterVertex* const* corners, int n, std::vector<int>& count) {
        platform::d3d9::PolygonRows rows;
        // Both steps have to succeed before rows are asked for. If either fails, the polygon adds
        // nothing to the counts.
        if (!rows.place(st, corners, n) || !rows.bound(st))
            return;
        for (int y = rows.y_first; y <= rows.y_last; ++y) {
            // Starts as an empty span, and the result of row() decides whether it is used at all.
            int xl = 0, xr = -1;
            if (rows.row(y, xl, xr))
                for (int x = xl; x <= xr; ++x)
                    ++count[size_t(y) * 40 + size_t(x)];
        }
    };
    int filled = 0;
    for (int i = 0; i < 300; ++i) {
        // A rectangle or a kite turned about its centre, corners in turn.
        const float cx = real(4, 36), cy = real(4, 36), w = real(0.3f, 30), h = real(0.3f, 30);
        // A third of the shapes are not turned, which keeps their horizontal edges level. Odd ones
        // are skewed, which makes a kite of the rectangle.
        const float angle = i % 3 == 0 ? 0.0f : real(-3.2f, 3.2f), skew = i % 2 ? real(-0.4f, 0.4f) : 0.0f;
        const float c = std::cos(angle), s = std::sin(angle);
        // w and h are half sizes, measured from the centre. The skew shifts two corners by at most
        // 0.4 of them, which leaves the shape convex, as splitting it along either diagonal needs.
        const float local[4][2] = {{w, -h}, {-w * (1 + skew), -h}, {-w, h}, {w, h * (1 - skew)}};
        platform::d3d9::RasterVertex v[4];
        for (int k = 0; k < 4; ++k) {
            const int from = i % 4 == 3 ? 3 - k : k; // the other way round
            // An ordinary rotation by the angle, then the shift to the centre. Near the target's
            // edge the shape may stick out, so clipping is tried too.
            v[k].x = cx + c * local[from][0] - s * local[from][1];
            v[k].y = cy + s * local[from][0] + c * local[from][1];
        }
        // The fan's two triangles share the diagonal from corner 0 to corner 2.
        const platform::d3d9::RasterVertex* quad[4] = {&v[0], &v[1], &v[2], &v[3]};
        const platform::d3d9::RasterVertex* first[3] = {&v[0], &v[1], &v[2]};
        const platform::d3d9::RasterVertex* second[3] = {&v[0], &v[2], &v[3]};
        std::vector<int> by_quad(40 * 40, 0), by_fan(40 * 40, 0);
        fill(quad, 4, by_quad);
        fill(first, 3, by_fan);
        fill(second, 3, by_fan);
        // by_fan adds up both triangles, so a pixel on the diagonal taken twice shows as 2 and one
        // missed as 0; the quad has 1 for each pixel it fills.
        ASSERT_EQ(by_quad, by_fan) << "quad " << i;
        filled += int(std::count(by_quad.begin(), by_quad.end(), 1));
    }
    EXPECT_GT(filled, 10000);
}

// Weather over the town: a texture stretched over more than the whole
// target as two triangles of a list, so that the rows beside their shared
// edge each start elsewhere, filtered and blended; a one-colour texture (a
// tint) and a drawn one. The specialised loops give the general pipeline's
// bits for both.
TEST(Raster, StretchedTrianglePairsMatchTheGeneralPipeline)
{
    uint32_t seed = 11;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    // The tint is 16 copies of one translucent word, so filtering and addressing cannot change its
    // colour; the drawn texture has texels that differ.
    std::vector<uint32_t> background(40 * 30), drawn(8 * 6), tint(4 * 4, 0x38283246u);
    for (uint32_t& c : background)
        c = next() | 0xFF000000u;
    for (uint32_t& c : drawn) {
        c = next();
        // The low two bits of the sequence repeat every four calls, so 12 of the 48 texels become
        // fully clear.
        if ((c & 3) == 0)
            c &= 0x00FFFFFF;
    }
    auto render = [&](const std::vector<uint32_t>& texels, int w, int h, DWORD address, DWORD color,
                      bool general) {
        TestDevice t(40, 30, false, D3DFMT_A8R8G8B8);
        IDirect3DDevice9* d = t.device;
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        t.fill(background);
        IDirect3DTexture9* tex = t.texture(UINT(w), UINT(h), texels);
        d->SetTexture(0, tex);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        // Only the magnifying filter is set, which is enough: at most eight texels are spread over
        // 50 columns and six over 34 rows.
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
        set_blending(d, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, 0);
        if (general)
            use_general_pipeline(d);
        // The pair spans columns 0 to 49 and rows 0 to 33 and is cut by the 40 x 30 target. Both
        // triangles use the edge from the bottom left to the top right, with the same u and v at
        // its ends, so the picture runs on across it.
        const TLVertex v[6] = {{-0.5f, 33.5f, 0, 1, color, 0, 1}, {49.5f, -0.5f, 0, 1, color, 1, 0},
                               {49.5f, 33.5f, 0, 1, color, 1, 1}, {-0.5f, 33.5f, 0, 1, color, 0, 1},
                               {-0.5f, -0.5f, 0, 1, color, 0, 0}, {49.5f, -0.5f, 0, 1, color, 1, 0}};
        d->SetFVF(kTLVertexFVF);
        d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(TLVertex));
        std::vector<uint32_t> out = t.pixels();
        tex->Release();
        return out;
    };
    for (DWORD address : {DWORD(D3DTADDRESS_CLAMP), DWORD(D3DTADDRESS_WRAP)})
        for (DWORD color : {0xFFFFFFFFu, 0xC0E0A060u})
            for (bool one_colour : {true, false}) {
                SCOPED_TRACE(testing::Message() << "address " << address << " color " << std::hex << color
                                                << (one_colour ? " one colour" : " drawn"));
                const std::vector<uint32_t>& texels = one_colour ? tint : drawn;
                // The sizes have to go with the texture chosen above: 4 x 4 for the tint and 8 x 6
                // for the drawn one.
                const int w = one_colour ? 4 : 8, h = one_colour ? 4 : 6;
                const std::vector<uint32_t> fast = render(texels, w, h, address, color, false);
                ASSERT_EQ(fast, render(texels, w, h, address, color, true));
                EXPECT_NE(fast, background);
            }
}
