// One frame as the game draws its screens: a full-screen background and
// 2,000 alpha-blended 64x64 sprites, all pre-transformed textured quads,
// against copying one frame's bytes with memcpy.

#include "BenchCommon.h"
#include "d3d9.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kWidth = 1280, kHeight = 768;
constexpr int kSprites = 2000;

struct TLVertex
{
    float x, y, z, rhw;
    DWORD diffuse, specular;
    float u, v, u2, v2;
};
constexpr DWORD kFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

IDirect3DTexture9* make_texture(IDirect3DDevice9* d, UINT w, UINT h, bool sprite)
{
    IDirect3DTexture9* t = nullptr;
    d->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
    D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    for (UINT y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch);
        for (UINT x = 0; x < w; ++x) {
            uint32_t a = 255;
            if (sprite) {
                // A soft disc: opaque inside, a ramp at the rim, clear outside.
                float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
                float r = std::sqrt(dx * dx + dy * dy);
                a = r < 24 ? 255 : (r < 32 ? uint32_t((32 - r) * 31.8f) : 0);
            }
            row[x] = a << 24 | ((x * 4) & 255) << 16 | ((y * 4) & 255) << 8 | ((x ^ y) & 255);
        }
    }
    t->UnlockRect(0);
    return t;
}

// A quad over pixels [x, x + w) x [y, y + h) showing texture coordinates
// [0, t) in both directions.
void quad(IDirect3DDevice9* d, float x, float y, float w, float h, DWORD color, float t = 1)
{
    TLVertex v[4] = {{x - 0.5f, y - 0.5f, 0, 1, color, 0, 0, 0, 0, 0},
                     {x - 0.5f + w, y - 0.5f, 0, 1, color, 0, t, 0, t, 0},
                     {x - 0.5f, y - 0.5f + h, 0, 1, color, 0, 0, t, 0, t},
                     {x - 0.5f + w, y - 0.5f + h, 0, 1, color, 0, t, t, t, t}};
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
}

} // namespace

// With an argument, only the cases whose names contain it run (for profiling).
int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    auto wanted = [&](const char* name) { return std::string(name).find(only) != std::string::npos; };
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_FLIP;
    pp.Windowed = TRUE;
    IDirect3DDevice9* d = nullptr;
    if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &d) !=
                    D3D_OK) {
        std::printf("no device\n");
        return 1;
    }
    IDirect3DTexture9* background = make_texture(d, kWidth, kHeight, false);
    IDirect3DTexture9* sprite = make_texture(d, 64, 64, true);

    // The states the game's draw operations leave for sprites.
    d->SetFVF(kFVF);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    d->SetRenderState(D3DRS_ALPHAREF, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);

    // Fixed sprite positions and tints from a small generator of our own.
    struct Sprite
    {
        float x, y;
        DWORD color;
    };
    std::vector<Sprite> sprites(kSprites);
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (Sprite& s : sprites) {
        s.x = float(next() % (kWidth - 32)) - 16;
        s.y = float(next() % (kHeight - 32)) - 16;
        s.color = (next() % 4 == 0) ? 0xC0FFE0A0 : 0xFFFFFFFF;
    }

    // Sprites are drawn 1:1 as the game's blits are, or magnified from
    // three quarters of the texture, which makes every sample a real blend.
    auto frame = [&](DWORD filter, float t) {
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        d->BeginScene();
        d->SetTexture(0, background);
        quad(d, 0, 0, float(kWidth), float(kHeight), 0xFFFFFFFF);
        d->SetTexture(0, sprite);
        for (const Sprite& s : sprites)
            quad(d, s.x, s.y, 64, 64, s.color, t);
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
    };

    std::vector<uint8_t> from(size_t(kWidth) * kHeight * 4, 1), to(from.size());
    double copy = bench::best_seconds(
        [&] {
            std::memcpy(to.data(), from.data(), from.size());
            bench::keep(to);
        },
        20);
    struct Case
    {
        const char* name;
        DWORD filter;
        float t;
    };
    const Case cases[] = {{"frame_2000_sprites_point", D3DTEXF_POINT, 1.0f},
                          {"frame_2000_sprites_linear_1to1", D3DTEXF_LINEAR, 1.0f},
                          {"frame_2000_sprites_linear_magnified", D3DTEXF_LINEAR, 0.75f}};
    for (const Case& c : cases) {
        if (!wanted(c.name))
            continue;
        double ours = bench::best_seconds([&] { frame(c.filter, c.t); }, 5);
        std::printf("%-40s %.1f frames per second\n", c.name, 1.0 / ours);
        bench::report(c.name, ours, copy);
    }
    // A full-screen floor in perspective: 1/w varies, so every pixel takes
    // the general pipeline with a division. Filtered, as the floors are.
    if (wanted("full_screen_perspective_quad")) {
        double floor_time = bench::best_seconds(
            [&] {
                d->SetTexture(0, sprite);
                d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
                d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
                d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
                d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
                TLVertex v[4] = {{-0.5f, -0.5f, 0, 0.1f, 0xFFFFFFFF, 0, 0, 0, 0, 0},
                                 {kWidth - 0.5f, -0.5f, 0, 0.1f, 0xFFFFFFFF, 0, 8, 0, 8, 0},
                                 {-0.5f, kHeight - 0.5f, 0, 1.0f, 0xFFFFFFFF, 0, 0, 8, 0, 8},
                                 {kWidth - 0.5f, kHeight - 0.5f, 0, 1.0f, 0xFFFFFFFF, 0, 8, 8, 8, 8}};
                d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
                d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
                d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
            },
            3);
        bench::report("full_screen_perspective_quad", floor_time, copy);
    }

    // The screen image's copy of a smaller offscreen picture into the back
    // buffer, filtered, as windowed play does every frame.
    IDirect3DTexture9* offscreen = nullptr;
    d->CreateTexture(1024, 614, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &offscreen,
                     nullptr);
    IDirect3DSurface9* from_surface = nullptr;
    IDirect3DSurface9* back = nullptr;
    offscreen->GetSurfaceLevel(0, &from_surface);
    d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    double stretch =
        bench::best_seconds([&] { d->StretchRect(from_surface, nullptr, back, nullptr, D3DTEXF_LINEAR); }, 5);
    bench::report("stretch_rect_linear_1024x614_to_1280x768", stretch, copy);
    back->Release();
    from_surface->Release();
    offscreen->Release();
    sprite->Release();
    background->Release();
    d->Release();
    d3d->Release();
    return 0;
}
