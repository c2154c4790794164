#include "TestDevice.h"
#include "platform/d3d9/src/Raster.h"

#include <random>

using namespace d3d9_test;

namespace {

// One colour, no texture: how the stages make the colour, how it blends.
struct SolidState
{
    const char* name;
    DWORD src_blend;  // 0: no blending
    DWORD dest_blend;
    bool max_alpha;
    bool alpha_test;
    DWORD color_op;   // stage 0's colour and alpha operation
    DWORD color_arg;  // its first argument
    bool flat;
};

const SolidState solid_states[] = {
    {"opaque diffuse", 0, 0, false, false, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, false},
    {"diffuse over", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, false},
    {"premultiplied", D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, false, false, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, false},
    {"over, larger alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, false, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
     false},
    {"multiplied by the target", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, false, false, D3DTOP_SELECTARG1, D3DTA_DIFFUSE,
     false},
    {"added", D3DBLEND_ONE, D3DBLEND_ONE, false, false, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, false},
    {"source only", D3DBLEND_ONE, D3DBLEND_ZERO, false, false, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, false},
    {"alpha tested", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, true, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, false},
    {"texture factor times diffuse", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, D3DTOP_MODULATE,
     D3DTA_TFACTOR, false},
    {"complemented diffuse", 0, 0, false, false, D3DTOP_SELECTARG1, D3DTA_DIFFUSE | D3DTA_COMPLEMENT, false},
    {"unbound texture times diffuse", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, D3DTOP_MODULATE,
     D3DTA_TEXTURE, false},
    {"flat shading", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, true},
};

void solid_set_state(IDirect3DDevice9* d, const SolidState& s)
{
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetTexture(0, nullptr);
    set_blending(d, s.src_blend, s.dest_blend, s.max_alpha, s.alpha_test, 0x70);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xA0C08040);
    d->SetRenderState(D3DRS_SHADEMODE, s.flat ? D3DSHADE_FLAT : D3DSHADE_GOURAUD);
    d->SetTextureStageState(0, D3DTSS_COLOROP, s.color_op);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, s.color_arg);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, s.color_op);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, s.color_arg);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

// Draws the polygons with the solid runs on or off; the target's pixels.
// `corners` holds strips of four corners; in flat shading the first
// corner's colour is the polygon's and the others differ.
std::vector<uint32_t> solid_render(const SolidState& s, D3DFORMAT format, const std::vector<uint32_t>& background,
                                   const std::vector<TLVertex>& corners, bool solid_runs)
{
    TestDevice t(40, 24, false, format);
    IDirect3DDevice9* d = t.device;
    t.fill(background);
    solid_set_state(d, s);
    d->SetFVF(kTLVertexFVF);
    platform::d3d9::allow_solid_spans(solid_runs);
    for (size_t i = 0; i + 4 <= corners.size(); i += 4)
        d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners.data() + i, sizeof(TLVertex));
    platform::d3d9::allow_solid_spans(true);
    return t.pixels();
}

} // namespace

// Polygons of one colour without textures (rectangles on whole and half
// pixels, leaning quads, ones reaching past the target's edges) fill with
// the colour shaded once, and give every pixel the per-pixel pipeline's
// bits: every blending, alpha test, stage operations on the colour, flat
// shading, targets with and without alpha.
TEST(RasterSolid, SolidRunsMatchThePerPixelPipeline)
{
    std::mt19937 random(5858);
    std::vector<uint32_t> background(40 * 24);
    for (uint32_t& c : background)
        c = uint32_t(random());
    int changed = 0;
    for (const SolidState& s : solid_states)
        for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8})
            for (DWORD color : {0xFFFFFFFFu, 0xFF000000u, 0x80C06020u, 0x40FF10A0u, 0x00808080u})
                for (int round = 0; round < 6; ++round) {
                    SCOPED_TRACE(testing::Message() << s.name << " format " << format << " color " << std::hex
                                                    << color << std::dec << " round " << round);
                    std::vector<TLVertex> corners;
                    auto rect = [&](float x, float y, float w, float h) {
                        corners.push_back({x, y, 0, 1, color, 0, 0});
                        corners.push_back({x + w, y, 0, 1, color, 1, 0});
                        corners.push_back({x, y + h, 0, 1, color, 0, 1});
                        corners.push_back({x + w, y + h, 0, 1, color, 1, 1});
                    };
                    // Whole pixels as the game places them, half pixels, the whole target and beyond.
                    rect(-0.5f + float(round), 1.5f, 17.0f, 9.0f);
                    rect(20.25f, 3.75f + 0.5f * float(round), 11.5f, 6.3f);
                    rect(-8.5f, 18.5f - float(round), 60.0f, 40.0f);
                    // A leaning quad.
                    corners.push_back({3.3f, 12.1f, 0, 1, color, 0, 0});
                    corners.push_back({30.7f, 13.9f + float(round), 0, 1, color, 1, 0});
                    corners.push_back({1.6f, 20.2f, 0, 1, color, 0, 1});
                    corners.push_back({29.1f, 22.8f, 0, 1, color, 1, 1});
                    if (s.flat) {
                        // Only the first corner's colour counts.
                        for (size_t i = 0; i < corners.size(); ++i)
                            if (i % 4 != 0)
                                corners[i].diffuse = 0xFF00FF00u ^ DWORD(i * 0x01010101u);
                    }
                    const std::vector<uint32_t> solid = solid_render(s, format, background, corners, true);
                    ASSERT_EQ(solid, solid_render(s, format, background, corners, false));
                    changed += solid != background;
                }
    // Nearly every case draws something (clear colours that are alpha
    // tested, added or blended by their alpha may leave the target as it was).
    EXPECT_GT(changed, 500);
}

// A polygon whose corners differ in colour is shaded per pixel: a gradient.
TEST(RasterSolid, CornersOfDifferentColoursStillShadeAGradient)
{
    TestDevice t(16, 4, false, D3DFMT_A8R8G8B8);
    IDirect3DDevice9* d = t.device;
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetTexture(0, nullptr);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    TLVertex v[4] = {{-0.5f, -0.5f, 0, 1, 0xFF000000u, 0, 0},
                     {15.5f, -0.5f, 0, 1, 0xFFF00000u, 1, 0},
                     {-0.5f, 3.5f, 0, 1, 0xFF000000u, 0, 1},
                     {15.5f, 3.5f, 0, 1, 0xFFF00000u, 1, 1}};
    d->SetFVF(kTLVertexFVF);
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
    const std::vector<uint32_t> out = t.pixels();
    for (int x = 1; x < 16; ++x)
        EXPECT_GT(out[size_t(x)] >> 16 & 255, out[size_t(x) - 1] >> 16 & 255) << "x " << x;
}
