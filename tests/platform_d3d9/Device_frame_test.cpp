#include "TestDevice.h"
#include "platform/d3d9/src/Device.h"
#include "d3d9/back_buffer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace d3d9_test;

constexpr UINT kWidth = 64, kHeight = 48;
constexpr int kFrames = 6;

// One frame of a case: frame is 0, 1, ... Every case draws on a device made
// for it; textures it needs are made on its first frame and kept.
struct FrameCase
{
    const char* name;
    std::function<void(TestDevice&, int frame, std::vector<IDirect3DTexture9*>& kept)> draw;
};

std::vector<uint32_t> opaque_texels(UINT count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint32_t> texels(count);
    for (uint32_t& c : texels)
        c = uint32_t(random()) | 0xFF000000u;
    return texels;
}

std::vector<uint32_t> sprite_texels(UINT count, uint32_t seed)
{
    std::mt19937 random(seed);
    return mixed_texels(random, count);
}

// The opaque picture over the whole target, drawn in two halves side by
// side as the framework draws a large picture in pieces.
void background(TestDevice& t, std::vector<IDirect3DTexture9*>& kept, int frame, int missing_texel = -1)
{
    if (frame == 0) {
        std::vector<uint32_t> texels = opaque_texels(kWidth / 2 * kHeight, 7);
        if (missing_texel >= 0)
            texels[size_t(missing_texel)] &= 0x00FFFFFF;
        kept.push_back(t.texture(kWidth / 2, kHeight, texels));
    }
    set_blending(t.device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, 0);
    t.device->SetTexture(0, kept[0]);
    t.quad(0, 0, kWidth / 2, kHeight, 0xFFFFFFFF);
    t.quad(kWidth / 2, 0, kWidth / 2, kHeight, 0xFFFFFFFF);
}

IDirect3DTexture9* sprite(TestDevice& t, std::vector<IDirect3DTexture9*>& kept, int frame, size_t index)
{
    if (frame == 0)
        kept.push_back(t.texture(8, 8, sprite_texels(64, uint32_t(index + 11))));
    return kept[index];
}

// An opaque picture over [x0, x1) x [y0, y1), one texel a pixel, drawn as
// the town's map is: a fan of two triangles from its top-right corner,
// turning counter-clockwise without culling, blended, with an alpha test
// and a linear filter.
void fan(TestDevice& t, IDirect3DTexture9* texture, float x0, float y0, float x1, float y1)
{
    t.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    set_blending(t.device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, true, 0);
    set_sampling(t.device, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    t.device->SetTexture(0, texture);
    const TLVertex v[4] = {{x1, y0, 0, 1, 0xFFFFFFFF, 1, 0},
                           {x0, y0, 0, 1, 0xFFFFFFFF, 0, 0},
                           {x0, y1, 0, 1, 0xFFFFFFFF, 0, 1},
                           {x1, y1, 0, 1, 0xFFFFFFFF, 1, 1}};
    t.device->SetFVF(kTLVertexFVF);
    EXPECT_EQ(t.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TLVertex)), D3D_OK);
    set_sampling(t.device, D3DTEXF_POINT, D3DTADDRESS_WRAP);
    set_blending(t.device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, 0);
    t.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// An opaque picture as a fan of two triangles from the first corner, its
// corners given in turn (the texture follows the position), blended, with
// an alpha test and a linear filter, as the framework draws a picture
// through a matrix.
void turned_fan(TestDevice& t, IDirect3DTexture9* texture,
                const std::array<std::pair<float, float>, 4>& corners)
{
    t.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    set_blending(t.device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, true, 0);
    set_sampling(t.device, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    t.device->SetTexture(0, texture);
    TLVertex v[4];
    for (size_t i = 0; i < 4; ++i) {
        const auto [x, y] = corners[i];
        v[i] = {x, y, 0, 1, 0xFFFFFFFF, x / float(kWidth), y / float(kHeight)};
    }
    t.device->SetFVF(kTLVertexFVF);
    EXPECT_EQ(t.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TLVertex)), D3D_OK);
    set_sampling(t.device, D3DTEXF_POINT, D3DTADDRESS_WRAP);
    set_blending(t.device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, 0);
    t.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// Triangles of one opaque picture, as a list, each given by its corners'
// positions (the texture follows the position), turning either way.
void opaque_triangles(TestDevice& t, IDirect3DTexture9* texture, std::vector<std::pair<float, float>> corners)
{
    t.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    set_blending(t.device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, 0);
    t.device->SetTexture(0, texture);
    std::vector<TLVertex> v;
    for (const auto& [x, y] : corners)
        v.push_back({x, y, 0, 1, 0xFFFFFFFF, x / float(kWidth), y / float(kHeight)});
    t.device->SetFVF(kTLVertexFVF);
    EXPECT_EQ(t.device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(v.size() / 3), v.data(), sizeof(TLVertex)),
              D3D_OK);
    t.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// The town's frame: the scissor the last frame's HUD left on, so that the
// clear at its start clears the scissor's rectangle only; the map over the
// whole target; a passer-by walking down a pixel a frame; then the HUD in
// its scissor.
constexpr int kWalkerTop = 12, kWalkerSize = 8;
void town_frame(TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept)
{
    if (frame == 0) {
        kept.push_back(t.texture(kWidth, kHeight, opaque_texels(kWidth * kHeight, 5)));
        RECT hud = {4, 40, 60, 46};
        t.device->SetScissorRect(&hud);
        t.device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    }
    t.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    t.device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    fan(t, kept[0], 0, 0, float(kWidth), float(kHeight) - 0.5f);
    t.device->SetTexture(0, sprite(t, kept, frame, 1));
    t.quad(20, float(kWalkerTop + frame), kWalkerSize, kWalkerSize, 0xFFFFFFFF);
    t.device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    t.quad(0, 38, 64, 10, 0x80FFFFFF);
}

// A half-clear veil over the whole target, stretched and filtered from a
// small picture as the town's rain is: two pictures by turns, the second
// one in frames 1 and 5 only (and in every odd frame when `every_frame`).
void veil(TestDevice& t, std::vector<IDirect3DTexture9*>& kept, size_t first, int frame, bool every_frame)
{
    if (frame == 0) {
        kept.push_back(t.texture(16, 12, sprite_texels(16 * 12, 41)));
        kept.push_back(t.texture(16, 12, sprite_texels(16 * 12, 42)));
    }
    const bool second = every_frame ? frame % 2 == 1 : frame == 1 || frame == 5;
    set_sampling(t.device, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    t.device->SetTexture(0, kept[first + (second ? 1 : 0)]);
    t.quad(0, 0, float(kWidth), float(kHeight), 0xFFFFFFFF);
    set_sampling(t.device, D3DTEXF_POINT, D3DTADDRESS_WRAP);
}

// The town in the rain: the background, a passer-by walking down a pixel a
// frame, the veil changing over both now and then, a HUD over all.
void rain_frame(TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept)
{
    background(t, kept, frame);
    t.device->SetTexture(0, sprite(t, kept, frame, 1));
    t.quad(20, float(kWalkerTop + frame), kWalkerSize, kWalkerSize, 0xFFFFFFFF);
    veil(t, kept, 2, frame, false);
    t.device->SetTexture(0, kept[1]);
    t.quad(0, 40, 64, 8, 0x80FFFFFF);
}

// The town at dusk in the rain: as rain_frame, with a half-clear tint over
// the whole target between the passer-by and the veil.
void dusk_rain_frame(TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept)
{
    background(t, kept, frame);
    t.device->SetTexture(0, sprite(t, kept, frame, 1));
    t.quad(20, float(kWalkerTop + frame), kWalkerSize, kWalkerSize, 0xFFFFFFFF);
    t.device->SetTexture(0, kept[0]);
    t.quad(0, 0, float(kWidth), float(kHeight), 0x60FFFFFF);
    veil(t, kept, 2, frame, false);
    t.device->SetTexture(0, kept[1]);
    t.quad(0, 40, 64, 8, 0x80FFFFFF);
}

// Rain streaks: a wide picture, clear but for short runs of texels.
std::vector<uint32_t> streak_texels(UINT width, UINT height, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint32_t> texels(size_t(width) * height, 0x00FFFFFFu);
    for (UINT y = 0; y < height; ++y)
        for (int streak = 0; streak < 4; ++streak) {
            const UINT x = random() % width, length = 1 + random() % 3;
            for (UINT i = x; i < std::min(width, x + length); ++i)
                texels[size_t(y) * width + i] = uint32_t(random()) | 0x01000000u;
        }
    return texels;
}

// A passer-by walking a fraction of a pixel a frame both ways, under calls
// over the whole of its rows that start elsewhere in a group of four
// pixels: rain streaks stretched and filtered, a picture in perspective,
// a sprite through the general pipeline, a line, a clear of a band and a
// half-clear tint.
void walk_under_frame(TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept)
{
    IDirect3DDevice9* d = t.device;
    background(t, kept, frame);
    if (frame == 0)
        kept.push_back(t.texture(96, 12, streak_texels(96, 12, 51)));
    d->SetTexture(0, sprite(t, kept, frame, 1));
    t.quad(17.25f + 1.7f * float(frame), 9.5f + 0.6f * float(frame), 9.5f, kWalkerSize, 0xFFFFFFFF);
    set_sampling(d, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    d->SetTexture(0, kept[2]);
    t.quad(-1.3f, 0, float(kWidth) + 2, float(kHeight), 0xFFFFFFFF);
    d->SetTexture(0, sprite(t, kept, frame, 1));
    const TLVertex slanted[4] = {{2.5f, 8, 0, 1.0f, 0xE0FFFFFF, 0, 0},
                                 {61.5f, 6, 0, 0.25f, 0xE0FFFFFF, 1, 0},
                                 {3.5f, 30, 0, 1.0f, 0xE0FFFFFF, 0, 1},
                                 {60.5f, 33, 0, 0.25f, 0xE0FFFFFF, 1, 1}};
    d->SetFVF(kTLVertexFVF);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, slanted, sizeof(TLVertex)), D3D_OK);
    use_general_pipeline(d);
    t.quad(1.5f, 14, 61, 5, 0x90FFFFFF);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    set_sampling(d, D3DTEXF_POINT, D3DTADDRESS_WRAP);
    d->SetTexture(0, nullptr);
    const TLVertex line[2] = {{1, 22, 0, 1, 0xFFFF0000, 0, 0}, {63, 12, 0, 1, 0xFF00FF00, 0, 0}};
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(TLVertex)), D3D_OK);
    const D3DRECT band = {3, 20, 61, 21};
    d->Clear(1, &band, D3DCLEAR_TARGET, 0xFF405060, 1.0f, 0);
    d->SetTexture(0, kept[0]);
    t.quad(0, 0, float(kWidth), float(kHeight), 0x30FFFFFF);
}

// Opaque sprites on a target that nothing clears, one of them moving: what
// it leaves behind stays, so no row's pixels follow from the frame's calls.
void trail_frame(TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept)
{
    if (frame == 0)
        kept.push_back(t.texture(8, 8, opaque_texels(64, 3)));
    set_blending(t.device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, 0);
    t.device->SetTexture(0, kept[0]);
    t.quad(2, 10, 8, 8, 0xFFFFFFFF);
    t.quad(float(20 + 5 * frame), 10, 8, 8, 0xFFFFFFFF);
    t.quad(40, 12, 8, 8, frame % 2 ? 0xFF808080 : 0xFFFFFFFF);
}

const FrameCase frame_cases[] = {
    {"a sprite moving over an opaque background",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         background(t, kept, frame);
         t.device->SetTexture(0, sprite(t, kept, frame, 1));
         t.quad(float(4 + 5 * frame), 10, 8, 8, 0xFFFFFFFF);
         t.quad(30, 30, 8, 8, 0xFFFFFFFF);
     }},
    {"a half-clear sprite blended again each frame over nothing that clears",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         set_blending(t.device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, 0);
         t.device->SetTexture(0, sprite(t, kept, frame, 0));
         t.quad(10, 10, 8, 8, 0x80FFFFFF);
     }},
    {"a whole clear, then sprites of which one changes colour",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         t.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
         set_blending(t.device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, 0);
         t.device->SetTexture(0, sprite(t, kept, frame, 0));
         t.quad(2, 2, 8, 8, 0xFFFFFFFF);
         t.quad(20, 30, 8, 8, frame == 3 ? 0xFF80FF80 : 0xFFFFFFFF);
     }},
    {"a small clear first, the background after it",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         D3DRECT r = {40, 3, 60, 12};
         t.device->Clear(1, &r, D3DCLEAR_TARGET, frame % 2 ? 0xFF102030 : 0xFF302010, 1.0f, 0);
         background(t, kept, frame);
         t.device->SetTexture(0, sprite(t, kept, frame, 1));
         t.quad(44, 4, 8, 8, 0xFFFFFFFF);
     }},
    {"the background's texture written between frames",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         if (frame == 3) {
             D3DLOCKED_RECT lr{};
             EXPECT_EQ(kept[0]->LockRect(0, &lr, nullptr, 0), D3D_OK);
             static_cast<uint32_t*>(lr.pBits)[5] = 0xFF00FF00u;
             kept[0]->UnlockRect(0);
         }
         background(t, kept, frame);
     }},
    {"a background with one clear texel under a blended sprite",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         background(t, kept, frame, 3 * int(kWidth / 2) + 5);
         t.device->SetTexture(0, sprite(t, kept, frame, 1));
         t.quad(float(frame), 0, 8, 8, 0xFFFFFFFF);
     }},
    {"an opaque picture over part of the target only, a sprite across its edge",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         if (frame == 0)
             kept.push_back(t.texture(16, 16, opaque_texels(256, 3)));
         set_blending(t.device, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false, 0);
         t.device->SetTexture(0, kept[0]);
         t.quad(16, 8, 16, 16, 0xFFFFFFFF);
         t.device->SetTexture(0, sprite(t, kept, frame, 1));
         t.quad(12, float(6 + frame), 8, 8, 0xFFFFFFFF);
     }},
    {"a scaled, filtered sprite at fractions of a pixel, lines and a scissor",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         background(t, kept, frame);
         set_sampling(t.device, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
         t.device->SetTexture(0, sprite(t, kept, frame, 1));
         t.quad(5.3f + 0.7f * float(frame), 7.6f, 21.5f, 13.25f, 0xC0FFFFFF);
         set_sampling(t.device, D3DTEXF_POINT, D3DTADDRESS_WRAP);
         t.device->SetTexture(0, nullptr);
         TLVertex line[2] = {{2, float(20 + frame), 0, 1, 0xFFFF0000, 0, 0},
                             {60, 40, 0, 1, 0xFF00FF00, 0, 0}};
         t.device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(TLVertex));
         RECT scissor = {10, 10, 40, 30};
         t.device->SetScissorRect(&scissor);
         t.device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
         t.quad(0, 0, 64, 48, 0x40FFFF00);
         t.device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
     }},
    {"the town: a clear inside a scissor, a map as a fan of two triangles, a passer-by", town_frame},
    {"the background, then a clear of one row whose colour changes",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         background(t, kept, frame);
         D3DRECT r = {0, 20, LONG(kWidth), 21};
         t.device->Clear(1, &r, D3DCLEAR_TARGET, 0xFF000000u | uint32_t(40 * frame), 1.0f, 0);
     }},
    {"opaque triangles leaving a sliver between them, a half-clear sprite over it",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         if (frame == 0)
             kept.push_back(t.texture(kWidth, kHeight, opaque_texels(kWidth * kHeight, 9)));
         t.device->SetTexture(0, sprite(t, kept, frame, 1));
         opaque_triangles(t, kept[0],
                          {{0, 0}, {64, 0}, {0, 48}, {64.3f, 0.2f}, {64.3f, 48.2f}, {0.3f, 48.2f}});
         t.device->SetTexture(0, sprite(t, kept, frame, 1));
         t.quad(28, 16, 8, 8, 0x80FFFFFF);
         t.quad(float(frame), 40, 8, 8, 0xFFFFFFFF);
     }},
    {"opaque triangles of several slopes over one another, sprites moving across their edges",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         if (frame == 0)
             kept.push_back(t.texture(kWidth, kHeight, opaque_texels(kWidth * kHeight, 13)));
         t.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
         opaque_triangles(t, kept[0],
                          {{40.25f, -3}, {70, 20.5f}, {10.75f, 30}, {-2, 47.5f}, {33.5f, 12.25f}, {50, 49}});
         t.device->SetTexture(0, sprite(t, kept, frame, 0));
         t.quad(float(2 + 7 * frame), float(3 + 5 * frame), 8, 8, 0xC0FFFFFF);
         t.quad(40, float(20 + frame), 8, 8, 0xFFFFFFFF);
     }},
    {"pictures uploaded between the draws of a frame, one of them written again after a draw of it",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         background(t, kept, frame);
         if (frame == 0) {
             kept.push_back(t.texture(8, 8, sprite_texels(64, 21)));
             kept.push_back(t.texture(8, 8, sprite_texels(64, 22)));
         }
         const auto write = [&](IDirect3DTexture9* texture, uint32_t texel) {
             D3DLOCKED_RECT lr{};
             EXPECT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
             static_cast<uint32_t*>(lr.pBits)[9] = texel;
             texture->UnlockRect(0);
         };
         write(kept[2], 0xFF0000FFu);
         t.device->SetTexture(0, kept[2]);
         t.quad(30, 4, 8, 8, 0xFFFFFFFF);
         write(kept[1], 0xFF000000u | uint32_t(frame % 2) * 0x808080u);
         write(kept[2], 0xFF00FF00u | uint32_t(frame % 2));
         t.device->SetTexture(0, kept[1]);
         t.quad(6, 30, 8, 8, 0xFFFFFFFF);
         t.device->SetTexture(0, kept[2]);
         t.quad(40, 30, 8, 8, 0xFFFFFFFF);
     }},
    {"the town in the rain: a passer-by under a veil that changes now and then", rain_frame},
    {"the town at dusk in the rain: a tint between the passer-by and the veil", dusk_rain_frame},
    {"opaque sprites on a target nothing clears, one moving, one changing colour", trail_frame},
    {"under a veil changing every frame, a sprite changing colour once, another one from the fifth frame on",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         background(t, kept, frame);
         t.device->SetTexture(0, sprite(t, kept, frame, 1));
         t.quad(6, 6, 8, 8, frame == 3 ? 0xFF80FF80 : 0xFFFFFFFF);
         if (frame >= 4)
             t.quad(40, 30, 8, 8, 0xFFFFFFFF);
         veil(t, kept, 2, frame, true);
     }},
    {"a passer-by walking at fractions of a pixel under streaks, perspective, the general pipeline, a line "
     "and a clear",
     walk_under_frame},
    {"opaque fans at fractions of a pixel, one turned, one with a notch, half-clear sprites over their edges",
     [](TestDevice& t, int frame, std::vector<IDirect3DTexture9*>& kept) {
         if (frame == 0)
             kept.push_back(t.texture(kWidth, kHeight, opaque_texels(kWidth * kHeight, 17)));
         // Nothing clears. The turned fan reaches the last column in its
         // upper rows only, the upright one stops short of it: the rows
         // below are never replaced whole, and the sprite over the last
         // column blends there with what it left the frame before.
         turned_fan(t, kept[0], {{{63.6f, 9.2f}, {30.5f, 6.4f}, {29.1f, 36.2f}, {62.3f, 38.7f}}});
         turned_fan(t, kept[0], {{{62.6f, -0.3f}, {-0.4f, -0.3f}, {-0.4f, 47.6f}, {62.6f, 47.6f}}});
         turned_fan(t, kept[0], {{{40.5f, 40.25f}, {63.4f, 36.3f}, {52.5f, 42.5f}, {64.2f, 47.6f}}});
         t.device->SetTexture(0, sprite(t, kept, frame, 1));
         t.quad(59.5f, 20, 8, 18, 0x90FFFFFF);
         t.quad(26 + 2 * float(frame), 12.5f, 8, 8, 0xC0FFFFFF);
         t.quad(20, float(4 + 2 * frame), 8, 8, 0xFFFFFFFF);
     }},

};

// Every frame of a case, as presented.
std::vector<std::vector<uint32_t>> presented(const FrameCase& c)
{
    TestDevice t(kWidth, kHeight);
    std::vector<IDirect3DTexture9*> kept;
    std::vector<std::vector<uint32_t>> frames;
    for (int frame = 0; frame < kFrames; ++frame) {
        t.device->BeginScene();
        c.draw(t, frame, kept);
        t.device->EndScene();
        EXPECT_EQ(t.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        frames.push_back(t.pixels());
    }
    for (IDirect3DTexture9* texture : kept)
        texture->Release();
    return frames;
}

// Frames drawn only where they changed are the frames drawn whole.
TEST(DeviceFrame, DrawnWhereChangedAsWhole)
{
    for (const FrameCase& c : frame_cases) {
        SCOPED_TRACE(c.name);
        platform::d3d9::allow_frame_damage(false);
        const std::vector<std::vector<uint32_t>> whole = presented(c);
        platform::d3d9::allow_frame_damage(true);
        const std::vector<std::vector<uint32_t>> damaged = presented(c);
        ASSERT_EQ(whole.size(), damaged.size());
        for (size_t frame = 0; frame < whole.size(); ++frame)
            EXPECT_EQ(whole[frame], damaged[frame]) << "frame " << frame;
    }
}

// The rows drawn again in a frame of the town: those where the passer-by
// was or is, give or take a row, however the frame begins and whatever is
// uploaded before the passer-by's picture is drawn.
TEST(DeviceFrame, TheTownDrawsAgainOnlyWhereThePasserByWalks)
{
    for (const bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "a picture uploaded within the frame" : "nothing uploaded");
        TestDevice t(kWidth, kHeight);
        auto* impl = static_cast<platform::d3d9::DeviceImpl*>(t.device);
        std::vector<IDirect3DTexture9*> kept;
        for (int frame = 0; frame < kFrames; ++frame) {
            t.device->BeginScene();
            town_frame(t, frame, kept);
            if (upload) {
                if (frame == 0)
                    kept.push_back(t.texture(8, 8, sprite_texels(64, 31)));
                D3DLOCKED_RECT lr{};
                EXPECT_EQ(kept.back()->LockRect(0, &lr, nullptr, 0), D3D_OK);
                static_cast<uint32_t*>(lr.pBits)[0] = 0xFF000000u | uint32_t(frame);
                kept.back()->UnlockRect(0);
            }
            t.device->EndScene();
            EXPECT_EQ(t.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            if (frame == 0)
                continue;
            const std::vector<platform::d3d9::DeviceImpl::RowBand>& rows = impl->last_drawn_rows();
            ASSERT_FALSE(rows.empty()) << "frame " << frame;
            EXPECT_GE(rows.front().first, kWalkerTop + frame - 1 - 2) << "frame " << frame;
            EXPECT_LE(rows.back().second, kWalkerTop + frame + kWalkerSize + 2) << "frame " << frame;
        }
        for (IDirect3DTexture9* texture : kept)
            texture->Release();
    }
}

using FrameDraw = std::function<void(TestDevice&, int, std::vector<IDirect3DTexture9*>&)>;

// Draws and presents each of the frames of `draw` on a new device, then
// hands `check` the device, the frame and how many rows it drew.
void play_frames(const FrameDraw& draw,
                 const std::function<void(const platform::d3d9::DeviceImpl&, int, int)>& check)
{
    TestDevice t(kWidth, kHeight);
    const auto* impl = static_cast<platform::d3d9::DeviceImpl*>(t.device);
    std::vector<IDirect3DTexture9*> kept;
    for (int frame = 0; frame < kFrames; ++frame) {
        t.device->BeginScene();
        draw(t, frame, kept);
        t.device->EndScene();
        EXPECT_EQ(t.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        int drawn = 0;
        for (const auto& [top, bottom] : impl->last_drawn_rows())
            drawn += bottom - top;
        check(*impl, frame, drawn);
    }
    for (IDirect3DTexture9* texture : kept)
        texture->Release();
}

// Rows of the town in the rain drawn again start from their copies kept
// below the first call that changes there (the veil, or the passer-by),
// all but the rows the passer-by first walks into; rows whose pixels do
// not all follow from the frame's calls are never kept.
TEST(DeviceFrame, RowsDrawnAgainStartFromTheirKeptCopies)
{
    struct Case
    {
        const char* name;
        FrameDraw draw;
        bool kept;
    };
    const Case cases[] = {{"the town in the rain", rain_frame, true},
                          {"opaque sprites on a target nothing clears", trail_frame, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play_frames(c.draw, [&](const platform::d3d9::DeviceImpl& impl, int frame, int drawn) {
            // The first two frames are drawn whole and keep the rows.
            if (!c.kept || frame < 2) {
                EXPECT_EQ(impl.last_resumed_rows(), 0) << "frame " << frame;
                return;
            }
            EXPECT_GT(impl.last_resumed_rows(), 0) << "frame " << frame;
            EXPECT_GE(impl.last_resumed_rows(), drawn - 1) << "frame " << frame;
        });
    }
}

// Rows where only the passer-by changed are drawn again in the columns it
// was or is in only, however wide the calls over it (all but a row it
// first walks into, which keeps a new copy); rows where a call over the
// whole width changed are drawn whole.
TEST(DeviceFrame, RowsDrawnAgainOnlyInTheColumnsThatChanged)
{
    struct Case
    {
        const char* name;
        FrameDraw draw;
        std::vector<int> narrowed_frames; // frames where only the passer-by moved
    };
    const Case cases[] = {
        {"the town in the rain", rain_frame, {3, 4}},
        {"a passer-by under calls over the whole of its rows", walk_under_frame, {2, 3, 4, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play_frames(c.draw, [&](const platform::d3d9::DeviceImpl& impl, int frame, int drawn) {
            const bool narrowed = std::find(c.narrowed_frames.begin(), c.narrowed_frames.end(), frame) !=
                                  c.narrowed_frames.end();
            if (narrowed) {
                EXPECT_GT(impl.last_narrowed_rows(), 0) << "frame " << frame;
                EXPECT_GE(impl.last_narrowed_rows(), drawn - 1) << "frame " << frame;
            } else {
                EXPECT_EQ(impl.last_narrowed_rows(), 0) << "frame " << frame;
            }
        });
    }
}

// Where the veil changes over the passer-by's rows, once a frame drew them
// whole and kept them before the veil as well, they are drawn up to the
// veil in the passer-by's columns only and go on from that second copy.
TEST(DeviceFrame, RowsUnderAPasserByGoOnFromTheirCopyBeforeTheVeil)
{
    const FrameDraw draws[] = {rain_frame, dusk_rain_frame};
    for (const FrameDraw& draw : draws)
        play_frames(draw, [&](const platform::d3d9::DeviceImpl& impl, int frame, int) {
            if (frame == 2 || frame == 5) {
                EXPECT_GE(impl.last_split_rows(), kWalkerSize) << "frame " << frame;
            } else {
                EXPECT_EQ(impl.last_split_rows(), 0) << "frame " << frame;
            }
        });
}

// Frames drawn one after another and never presented hold back no more than
// the device's limit (plus one call), and what they draw is what a device
// drawing every frame whole draws.
TEST(DeviceFrame, FramesNeverPresentedHoldBackABoundedAmount)
{
    constexpr int kUnpresented = 200;
    constexpr size_t kLimit = 64 << 10;
    const auto draw = [&](bool damage, size_t* most) {
        platform::d3d9::allow_frame_damage(damage);
        TestDevice t(kWidth, kHeight);
        auto* impl = static_cast<platform::d3d9::DeviceImpl*>(t.device);
        impl->set_held_limit(kLimit);
        std::vector<IDirect3DTexture9*> kept;
        for (int frame = 0; frame < kUnpresented; ++frame) {
            t.device->BeginScene();
            frame_cases[0].draw(t, frame == 0 ? 0 : 1 + frame % (kFrames - 1), kept);
            t.device->EndScene();
            if (most)
                *most = std::max(*most, impl->held_bytes());
        }
        EXPECT_EQ(t.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        platform::d3d9::allow_frame_damage(true);
        for (IDirect3DTexture9* texture : kept)
            texture->Release();
        return t.pixels();
    };
    size_t most = 0;
    const std::vector<uint32_t> held = draw(true, &most);
    EXPECT_LE(most, 2 * kLimit);
    EXPECT_GT(most, 0u);
    EXPECT_EQ(held, draw(false, nullptr));
}

// While the back buffer is not drawn, frames aimed at it leave it as the
// last drawn frame left it (a render-target texture is drawn all the same),
// and once it is drawn again each frame is the one a device drawing only
// those frames, whole, shows.
TEST(DeviceFrame, BackBufferNotDrawnKeepsItsPictureAndDrawsWholeAfter)
{
    constexpr int kFirstUnseen = 1, kSeenAgain = 3;
    for (const FrameCase& c : frame_cases) {
        SCOPED_TRACE(c.name);
        // The frames drawn and presented; the texture target drawn at each.
        const auto play = [&](bool skip_unseen, std::vector<std::vector<uint32_t>>& target_pixels) {
            TestDevice t(kWidth, kHeight);
            IDirect3DTexture9* target = nullptr;
            EXPECT_EQ(t.device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                              D3DPOOL_DEFAULT, &target, nullptr),
                      D3D_OK);
            IDirect3DSurface9* target_surface = nullptr;
            IDirect3DSurface9* back = nullptr;
            target->GetSurfaceLevel(0, &target_surface);
            t.device->GetRenderTarget(0, &back);
            std::vector<IDirect3DTexture9*> kept;
            std::vector<std::vector<uint32_t>> frames;
            for (int frame = 0; frame < kFrames; ++frame) {
                const bool unseen = frame >= kFirstUnseen && frame < kSeenAgain;
                if (unseen && skip_unseen) {
                    frames.push_back(frames.back());
                    target_pixels.push_back(target_pixels.back());
                    continue;
                }
                D3D9SetBackBufferDrawn(unseen ? FALSE : TRUE);
                t.device->BeginScene();
                t.device->SetRenderTarget(0, target_surface);
                t.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u + DWORD(frame), 1.0f, 0);
                t.device->SetRenderTarget(0, back);
                c.draw(t, frame, kept);
                t.device->EndScene();
                EXPECT_EQ(t.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
                frames.push_back(t.pixels());
                target_pixels.push_back(t.read_surface(target_surface));
            }
            D3D9SetBackBufferDrawn(TRUE);
            for (IDirect3DTexture9* texture : kept)
                texture->Release();
            back->Release();
            target_surface->Release();
            target->Release();
            return frames;
        };
        std::vector<std::vector<uint32_t>> targets, targets_of_drawn;
        const std::vector<std::vector<uint32_t>> played = play(false, targets);
        platform::d3d9::allow_frame_damage(false);
        const std::vector<std::vector<uint32_t>> drawn = play(true, targets_of_drawn);
        platform::d3d9::allow_frame_damage(true);
        ASSERT_EQ(played.size(), drawn.size());
        for (size_t frame = 0; frame < played.size(); ++frame) {
            EXPECT_EQ(played[frame], drawn[frame]) << "frame " << frame;
            EXPECT_EQ(targets[frame], std::vector<uint32_t>(64, 0xFF000000u + uint32_t(frame)))
                << "frame " << frame;
        }
    }
}

// A game smaller than its window is drawn into a picture that is copied
// onto the back buffer each frame, at its size or stretched, and the bars
// beside it are cleared after each present.
struct Screen
{
    const char* name;
    UINT width, height;
    RECT place; // of the picture on the back buffer
};
const Screen screens[] = {
    {"copied at its size", kWidth + 16, kHeight + 24, {8, 12, 8 + LONG(kWidth), 12 + LONG(kHeight)}},
    {"stretched", kWidth * 2, kHeight * 2 + 10, {0, 5, 2 * LONG(kWidth), 5 + 2 * LONG(kHeight)}},
};

using Rows = std::vector<platform::d3d9::DeviceImpl::RowBand>;
struct PictureFrames
{
    std::vector<std::vector<uint32_t>> back; // the back buffer as presented
    std::vector<Rows> drawn;                 // the picture's rows drawn again
    std::vector<Rows> presented;             // the back buffer's rows sent to the window
};

// The bars are cleared to black, or to a colour that changes every frame.
PictureFrames played_in_picture(const FrameCase& c, const Screen& screen, bool bars_change)
{
    TestDevice t(screen.width, screen.height);
    auto* impl = static_cast<platform::d3d9::DeviceImpl*>(t.device);
    IDirect3DTexture9* picture = nullptr;
    EXPECT_EQ(t.device->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                      D3DPOOL_DEFAULT, &picture, nullptr),
              D3D_OK);
    IDirect3DSurface9* back = nullptr;
    t.device->GetRenderTarget(0, &back);
    std::vector<IDirect3DTexture9*> kept;
    PictureFrames out;
    const RECT& p = screen.place;
    const D3DRECT bars[] = {{0, 0, LONG(screen.width), p.top},
                            {0, p.bottom, LONG(screen.width), LONG(screen.height)},
                            {0, 0, p.left, LONG(screen.height)},
                            {p.right, 0, LONG(screen.width), LONG(screen.height)}};
    for (int frame = 0; frame < kFrames; ++frame) {
        IDirect3DSurface9* surface = nullptr;
        picture->GetSurfaceLevel(0, &surface);
        t.device->BeginScene();
        t.device->SetRenderTarget(0, surface);
        c.draw(t, frame, kept);
        t.device->SetRenderTarget(0, back);
        t.device->EndScene();
        EXPECT_EQ(t.device->StretchRect(surface, nullptr, back, &p, D3DTEXF_LINEAR), D3D_OK);
        surface->Release();
        EXPECT_EQ(t.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        out.back.push_back(t.pixels());
        out.drawn.push_back(impl->last_drawn_rows());
        out.presented.push_back(impl->last_presented_rows());
        t.device->Clear(4, bars, D3DCLEAR_TARGET, 0xFF000000u | uint32_t(bars_change ? frame % 2 : 0), 1.0f,
                        0);
    }
    for (IDirect3DTexture9* texture : kept)
        texture->Release();
    back->Release();
    picture->Release();
    return out;
}

// Frames drawn into the picture only where they changed, copied and sent
// to the window only where they changed, are the frames drawn whole: every
// row of the back buffer not sent is as the last present left it.
TEST(DeviceFrame, APictureCopiedOntoTheBackBufferDrawsAsWhole)
{
    for (const Screen& screen : screens)
        for (const FrameCase& c : frame_cases) {
            SCOPED_TRACE(std::string(screen.name) + ": " + c.name);
            platform::d3d9::allow_frame_damage(false);
            const PictureFrames whole = played_in_picture(c, screen, true);
            platform::d3d9::allow_frame_damage(true);
            const PictureFrames damaged = played_in_picture(c, screen, true);
            ASSERT_EQ(whole.back.size(), damaged.back.size());
            for (size_t frame = 0; frame < whole.back.size(); ++frame) {
                EXPECT_EQ(whole.back[frame], damaged.back[frame]) << "frame " << frame;
                if (frame == 0)
                    continue;
                std::vector<uint8_t> sent(screen.height, 0);
                for (const auto& [top, bottom] : damaged.presented[frame])
                    for (int y = top; y < bottom; ++y)
                        sent[size_t(y)] = 1;
                for (UINT y = 0; y < screen.height; ++y) {
                    const auto row = [&](size_t f) {
                        const auto begin = damaged.back[f].begin() + ptrdiff_t(y * screen.width);
                        return std::vector<uint32_t>(begin, begin + ptrdiff_t(screen.width));
                    };
                    if (!sent[y])
                        EXPECT_EQ(row(frame), row(frame - 1)) << "frame " << frame << ", row " << y;
                }
            }
        }
}

// The town drawn into the picture: it draws again only the rows where the
// passer-by walks, and only the rows of the back buffer they reach are sent
// to the window (not the bars, cleared to the colour they have).
TEST(DeviceFrame, ThePictureOfTheTownIsSentOnlyWhereThePasserByWalks)
{
    const FrameCase town = {"town", town_frame};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        const PictureFrames frames = played_in_picture(town, screen, false);
        const int scale = int(screen.place.bottom - screen.place.top) / int(kHeight);
        for (size_t f = 2; f < frames.back.size(); ++f) {
            const int frame = int(f);
            ASSERT_FALSE(frames.drawn[f].empty()) << "frame " << frame;
            EXPECT_GE(frames.drawn[f].front().first, kWalkerTop + frame - 1 - 2) << "frame " << frame;
            EXPECT_LE(frames.drawn[f].back().second, kWalkerTop + frame + kWalkerSize + 2)
                << "frame " << frame;
            ASSERT_FALSE(frames.presented[f].empty()) << "frame " << frame;
            EXPECT_GE(frames.presented[f].front().first,
                      int(screen.place.top) + scale * (kWalkerTop + frame - 1 - 2) - 1)
                << "frame " << frame;
            EXPECT_LE(frames.presented[f].back().second,
                      int(screen.place.top) + scale * (kWalkerTop + frame + kWalkerSize + 2) + 1)
                << "frame " << frame;
        }
    }
}

} // namespace
