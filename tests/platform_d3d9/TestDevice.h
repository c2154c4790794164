#pragma once
// A small windowless device and helpers to read its pictures back.

#include "d3d9.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace d3d9_test {

struct TLVertex
{
    float x, y, z, rhw;
    DWORD diffuse;
    float u, v;
};
constexpr DWORD kTLVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct Vertex
{
    float x, y, z;
    DWORD diffuse;
};
constexpr DWORD kVertexFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

inline uint32_t div255_round(double x)
{
    return uint32_t(std::floor(x / 255.0 + 0.5));
}

inline uint32_t channel(uint32_t c, int i)
{
    return (c >> (8 * i)) & 255;
}

// Texel times colour, per channel, rounded to nearest.
inline uint32_t modulate(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i)
        out |= div255_round(double(channel(a, i)) * channel(b, i)) << (8 * i);
    return out;
}

// Source over destination with the source's alpha; the alpha channel too.
inline uint32_t blend_over(uint32_t src, uint32_t dst)
{
    uint32_t a = src >> 24, out = 0;
    for (int i = 0; i < 4; ++i)
        out |= div255_round(double(channel(src, i)) * a + double(channel(dst, i)) * (255 - a)) << (8 * i);
    return out;
}

// A second stage that passes the first one's colour and alpha on: every
// pixel then goes through the general pipeline, the reference the
// specialised span loops are compared with.
inline void use_general_pipeline(IDirect3DDevice9* d)
{
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
}

// One filter and one addressing mode for stage 0, both ways.
inline void set_sampling(IDirect3DDevice9* d, DWORD filter, DWORD address)
{
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
}

// Blending src * src_blend + dst * dest_blend (none where src_blend is 0),
// alpha taking the larger of the two where max_alpha, and where alpha_test,
// only pixels whose alpha is greater than alpha_ref drawn.
inline void set_blending(IDirect3DDevice9* d, DWORD src_blend, DWORD dest_blend, bool max_alpha,
                         bool alpha_test, DWORD alpha_ref)
{
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, src_blend != 0);
    d->SetRenderState(D3DRS_SRCBLEND, src_blend);
    d->SetRenderState(D3DRS_DESTBLEND, dest_blend);
    d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, max_alpha);
    d->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_MAX);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, alpha_test);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    d->SetRenderState(D3DRS_ALPHAREF, alpha_ref);
}

// count random texels: about one in four wholly clear, one in four wholly opaque.
inline std::vector<uint32_t> mixed_texels(std::mt19937& random, size_t count)
{
    std::vector<uint32_t> texels(count);
    for (uint32_t& c : texels) {
        c = uint32_t(random());
        int kind = std::uniform_int_distribution<int>(0, 3)(random);
        if (kind == 0)
            c &= 0x00FFFFFF;
        else if (kind == 1)
            c |= 0xFF000000u;
    }
    return texels;
}

class TestDevice
{
public:
    explicit TestDevice(UINT width = 64, UINT height = 64, bool depth = false,
                        D3DFORMAT format = D3DFMT_X8R8G8B8)
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        pp.BackBufferFormat = format;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_FLIP;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = depth;
        pp.AutoDepthStencilFormat = depth ? D3DFMT_D24S8 : D3DFMT_UNKNOWN;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        params = pp;
        HRESULT hr =
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device);
        EXPECT_EQ(hr, D3D_OK);
    }
    ~TestDevice()
    {
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    // The current render target's pixels as 0xAARRGGBB, rows top first.
    std::vector<uint32_t> pixels(UINT* width_out = nullptr)
    {
        IDirect3DSurface9* target = nullptr;
        EXPECT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
        std::vector<uint32_t> out = read_surface(target, width_out);
        target->Release();
        return out;
    }

    std::vector<uint32_t> read_surface(IDirect3DSurface9* target, UINT* width_out = nullptr)
    {
        D3DSURFACE_DESC desc{};
        target->GetDesc(&desc);
        IDirect3DTexture9* copy = nullptr;
        EXPECT_EQ(device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                        nullptr),
                  D3D_OK);
        IDirect3DSurface9* level = nullptr;
        copy->GetSurfaceLevel(0, &level);
        EXPECT_EQ(device->GetRenderTargetData(target, level), D3D_OK);
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(level->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint32_t> out(size_t(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.pBits) +
                                                          size_t(y) * lr.Pitch);
            for (UINT x = 0; x < desc.Width; ++x)
                out[size_t(y) * desc.Width + x] = row[x];
        }
        level->UnlockRect();
        level->Release();
        copy->Release();
        if (width_out)
            *width_out = desc.Width;
        return out;
    }

    // A texture filled from 0xAARRGGBB words.
    IDirect3DTexture9* texture(UINT w, UINT h, const std::vector<uint32_t>& argb,
                               D3DPOOL pool = D3DPOOL_MANAGED)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, pool, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch, argb.data() + size_t(y) * w,
                        w * 4);
        t->UnlockRect(0);
        return t;
    }

    // A screen-space quad over pixels [x, x + w) x [y, y + h), as the game
    // places them: half a pixel up and left, drawn as a strip.
    void quad(float x, float y, float w, float h, DWORD color, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1, float rhw = 1)
    {
        TLVertex v[4] = {{x - 0.5f, y - 0.5f, 0, rhw, color, u0, v0},
                         {x - 0.5f + w, y - 0.5f, 0, rhw, color, u1, v0},
                         {x - 0.5f, y - 0.5f + h, 0, rhw, color, u0, v1},
                         {x - 0.5f + w, y - 0.5f + h, 0, rhw, color, u1, v1}};
        device->SetFVF(kTLVertexFVF);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)), D3D_OK);
    }

    // Covers the whole target with the given 0xAARRGGBB pixels, one texel a
    // pixel, leaving no texture bound.
    void fill(const std::vector<uint32_t>& argb)
    {
        IDirect3DTexture9* t = texture(params.BackBufferWidth, params.BackBufferHeight, argb);
        device->SetTexture(0, t);
        quad(0, 0, float(params.BackBufferWidth), float(params.BackBufferHeight), 0xFFFFFFFF);
        device->SetTexture(0, nullptr);
        t->Release();
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params{};
};

} // namespace d3d9_test
