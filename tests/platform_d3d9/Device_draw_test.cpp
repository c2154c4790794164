#include "TestDevice.h"

#include <algorithm>
#include <random>

using namespace d3d9_test;

namespace {

constexpr float kNear = 1.0f, kFar = 100.0f;

// Left-handed perspective with a 90 degree field of view: w is the eye z.
D3DMATRIX perspective()
{
    D3DMATRIX m{};
    float q = kFar / (kFar - kNear);
    m._11 = 1;
    m._22 = 1;
    m._33 = q;
    m._34 = 1;
    m._43 = -kNear * q;
    return m;
}

D3DMATRIX identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
}

// A square facing the camera at eye depth z over [x0, x1] x [y0, y1].
void square(IDirect3DDevice9* d, float x0, float y0, float x1, float y1, float z, DWORD color)
{
    Vertex v[4] = {{x0, y1, z, color}, {x1, y1, z, color}, {x0, y0, z, color}, {x1, y0, z, color}};
    d->SetFVF(kVertexFVF);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)), D3D_OK);
}

uint32_t fogged(uint32_t color, uint32_t fog, float density, float depth)
{
    uint32_t f = uint32_t(std::floor(std::exp(-double(density) * depth) * 255.0 + 0.5));
    uint32_t out = color & 0xFF000000u;
    for (int i = 0; i < 3; ++i)
        out |= div255_round(double(channel(color, i)) * f + channel(fog, i) * (255.0 - f)) << (8 * i);
    return out;
}

// An A8R8G8B8 render-target texture and its top level, released together.
struct TargetTexture
{
    TargetTexture(IDirect3DDevice9* d, UINT w, UINT h)
        : created(d->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                   nullptr))
    {
        if (texture)
            texture->GetSurfaceLevel(0, &surface);
    }
    ~TargetTexture()
    {
        if (surface)
            surface->Release();
        if (texture)
            texture->Release();
    }
    TargetTexture(const TargetTexture&) = delete;
    TargetTexture& operator=(const TargetTexture&) = delete;

    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* surface = nullptr;
    HRESULT created;
};

// A lockable default-pool texture of the given format, filled with raw words
// (their low two bytes for 16-bit formats); null where it cannot be made.
IDirect3DTexture9* dynamic_texture(IDirect3DDevice9* d, UINT w, UINT h, D3DFORMAT format,
                                   const std::vector<uint32_t>& words)
{
    IDirect3DTexture9* tex = nullptr;
    EXPECT_EQ(d->CreateTexture(w, h, 1, D3DUSAGE_DYNAMIC, format, D3DPOOL_DEFAULT, &tex, nullptr), D3D_OK);
    if (!tex)
        return nullptr;
    D3DLOCKED_RECT lr{};
    const HRESULT locked = tex->LockRect(0, &lr, nullptr, 0);
    EXPECT_EQ(locked, D3D_OK);
    if (locked != D3D_OK) {
        tex->Release();
        return nullptr;
    }
    const UINT bpp = format == D3DFMT_R5G6B5 ? 2 : 4;
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            const uint32_t v = words[size_t(y) * w + x];
            std::memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch + size_t(x) * bpp, &v, bpp);
        }
    tex->UnlockRect(0);
    return tex;
}

// A rectangle of at least one pixel at a random place inside w x h.
RECT random_rect(std::mt19937& random, int w, int h)
{
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const LONG x = pick(w), y = pick(h);
    return {x, y, x + 1 + pick(w - x), y + 1 + pick(h - y)};
}

} // namespace

// Transformed squares at eye depths 10 and 20 through a 90 degree
// perspective: the nearer wins in either drawing order, and exponential fog
// mixes each with the fog colour by exp(-density * depth).
TEST(DeviceDraw, TransformedDepthTestedFoggedMesh)
{
    const float density = 0.05f;
    const uint32_t fog_color = 0xFF8080FF;
    for (bool near_first : {true, false}) {
        SCOPED_TRACE(near_first ? "near first" : "far first");
        TestDevice t(64, 64, true);
        IDirect3DDevice9* d = t.device;
        D3DMATRIX world = identity(), view = identity(), proj = perspective();
        d->SetTransform(D3DTS_WORLD, &world);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_PROJECTION, &proj);
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        d->SetRenderState(D3DRS_FOGENABLE, TRUE);
        d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP);
        d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_EXP);
        d->SetRenderState(D3DRS_FOGCOLOR, fog_color);
        float bits = density;
        DWORD density_bits;
        std::memcpy(&density_bits, &bits, 4);
        d->SetRenderState(D3DRS_FOGDENSITY, density_bits);
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        // Near: x, y in [-5, 5] at z 10 covers pixels [16, 48). Far: x, y in
        // [-20, 0] at z 20 covers pixels [0, 32).
        if (near_first) {
            square(d, -5, -5, 5, 5, 10, 0xFFFF0000);
            square(d, -20, -20, 0, 0, 20, 0xFF00FF00);
        } else {
            square(d, -20, -20, 0, 0, 20, 0xFF00FF00);
            square(d, -5, -5, 5, 5, 10, 0xFFFF0000);
        }
        std::vector<uint32_t> px = t.pixels();
        uint32_t red = fogged(0xFFFF0000, fog_color, density, 10);
        uint32_t green = fogged(0xFF00FF00, fog_color, density, 20);
        auto at = [&](int x, int y) { return px[size_t(y) * 64 + x]; };
        EXPECT_EQ(at(16, 16), red); // near only
        EXPECT_EQ(at(20, 40), red); // overlap: the nearer square wins
        EXPECT_EQ(at(31, 47), red);
        EXPECT_EQ(at(47, 47), red);
        EXPECT_EQ(at(48, 47), 0xFF000000u);
        EXPECT_EQ(at(10, 40), green); // far only
        EXPECT_EQ(at(0, 63), green);
        EXPECT_EQ(at(32, 40), red);
        EXPECT_EQ(at(40, 10), 0xFF000000u);
        EXPECT_EQ(at(15, 15), 0xFF000000u);
    }
}

// Geometry crossing the near plane is clipped, not wrapped around.
TEST(DeviceDraw, TrianglesCrossingTheNearPlaneAreClipped)
{
    TestDevice t(32, 32, true);
    IDirect3DDevice9* d = t.device;
    D3DMATRIX world = identity(), view = identity(), proj = perspective();
    d->SetTransform(D3DTS_WORLD, &world);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &proj);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // A floor below the eye from behind the camera to far away.
    Vertex floor[4] = {{-50, -1, -10, 0xFFFFFFFF},
                       {50, -1, -10, 0xFFFFFFFF},
                       {-50, -1, 90, 0xFFFFFFFF},
                       {50, -1, 90, 0xFFFFFFFF}};
    d->SetFVF(kVertexFVF);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, floor, sizeof(Vertex)), D3D_OK);
    std::vector<uint32_t> px = t.pixels();
    EXPECT_EQ(px[31 * 32 + 16], 0xFFFFFFFFu); // the floor fills the bottom
    EXPECT_EQ(px[0 * 32 + 16], 0xFF000000u);  // nothing above the horizon
    EXPECT_EQ(px[15 * 32 + 16], 0xFF000000u);
}

// Vertex-buffer drawing with the locks the batch renderer uses.
TEST(DeviceDraw, VertexBufferRangesWithNoOverwriteAndDiscardLocks)
{
    TestDevice t(16, 16);
    IDirect3DDevice9* d = t.device;
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(d->CreateVertexBuffer(8 * sizeof(TLVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                    D3DPOOL_DEFAULT, &vb, nullptr),
              D3D_OK);
    auto fill = [](TLVertex* v, float x, DWORD c) {
        TLVertex q[4] = {{x - 0.5f, -0.5f, 0, 1, c, 0, 0},
                         {x + 3.5f, -0.5f, 0, 1, c, 0, 0},
                         {x - 0.5f, 3.5f, 0, 1, c, 0, 0},
                         {x + 3.5f, 3.5f, 0, 1, c, 0, 0}};
        std::memcpy(v, q, sizeof q);
    };
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 4 * sizeof(TLVertex), &data, D3DLOCK_DISCARD), D3D_OK);
    fill(static_cast<TLVertex*>(data), 0, 0xFFFF0000);
    vb->Unlock();
    ASSERT_EQ(vb->Lock(4 * sizeof(TLVertex), 4 * sizeof(TLVertex), &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    fill(static_cast<TLVertex*>(data), 8, 0xFF00FF00);
    vb->Unlock();
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    d->SetFVF(kTLVertexFVF);
    d->SetStreamSource(0, vb, 0, sizeof(TLVertex));
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    std::vector<uint32_t> px = t.pixels();
    EXPECT_EQ(px[1 * 16 + 1], 0xFFFF0000u);
    EXPECT_EQ(px[1 * 16 + 9], 0xFF00FF00u);
    EXPECT_EQ(px[1 * 16 + 5], 0xFF000000u);
    // A range past the end of the buffer is refused, never read.
    EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 6, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1000), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Lock(4 * sizeof(TLVertex), 5 * sizeof(TLVertex), &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(data, nullptr);
    d->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
}

// Drawing into a render-target texture, then stretching it onto the back
// buffer with point and linear filtering, and reading it as a texture.
TEST(DeviceDraw, RenderToTextureThenStretchRect)
{
    TestDevice t(32, 32);
    IDirect3DDevice9* d = t.device;
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(
        d->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
        D3D_OK);
    IDirect3DSurface9* rt_surface = nullptr;
    IDirect3DSurface9* back = nullptr;
    rt->GetSurfaceLevel(0, &rt_surface);
    d->GetRenderTarget(0, &back);

    ASSERT_EQ(d->SetRenderTarget(0, rt_surface), D3D_OK);
    D3DVIEWPORT9 vp{};
    d->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 8u);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    t.quad(0, 0, 4, 8, 0xFFFF0000); // left half red, right half transparent
    t.quad(4, 4, 4, 4, 0x800000FF); // bottom-right quarter half-transparent blue
    ASSERT_EQ(d->SetRenderTarget(0, back), D3D_OK);

    std::vector<uint32_t> rt_pixels = t.read_surface(rt_surface);
    EXPECT_EQ(rt_pixels[0], 0xFFFF0000u);
    EXPECT_EQ(rt_pixels[4], 0x00000000u);
    EXPECT_EQ(rt_pixels[7 * 8 + 7], 0x800000FFu);

    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    RECT dest = {0, 0, 16, 16};
    ASSERT_EQ(d->StretchRect(rt_surface, nullptr, back, &dest, D3DTEXF_POINT), D3D_OK);
    RECT half = {16, 16, 20, 20};
    ASSERT_EQ(d->StretchRect(rt_surface, nullptr, back, &half, D3DTEXF_LINEAR), D3D_OK);
    std::vector<uint32_t> px = t.pixels();
    auto at = [&](int x, int y) { return px[size_t(y) * 32 + x]; };
    // Point: each source pixel becomes 2x2; the X8 back buffer keeps alpha opaque.
    EXPECT_EQ(at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(7, 15), 0xFFFF0000u);
    EXPECT_EQ(at(8, 0), 0xFF000000u);
    EXPECT_EQ(at(15, 15), 0xFF0000FFu);
    EXPECT_EQ(at(16, 0), 0xFF00FF00u);
    // Linear halving averages each 2x2 block.
    EXPECT_EQ(at(16, 16), 0xFFFF0000u);
    EXPECT_EQ(at(18, 16), 0xFF000000u);
    EXPECT_EQ(at(19, 19), 0xFF0000FFu);
    EXPECT_EQ(at(20, 20), 0xFF00FF00u);

    // The render target as a texture: premultiplied-style copy 1:1.
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    d->SetTexture(0, rt);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    t.quad(0, 0, 8, 8, 0xFFFFFFFF);
    px = t.pixels();
    EXPECT_EQ(at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(7, 7), 0xFF000000u | div255_round(255.0 * 128));
    d->SetTexture(0, nullptr);

    // Render targets are not lockable; a failed lock gives no address.
    D3DLOCKED_RECT lr{1, &lr};
    EXPECT_EQ(rt->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(lr.pBits, nullptr);
    back->Release();
    rt_surface->Release();
    rt->Release();
}

// StretchRect samples the source rectangle as a clamped texture at the
// destination pixels' centres: position (2x + 1) * size / (2 * size') in
// 1/65536 texels, point or bilinear with 8-bit weights and one rounding.
// Compared with that model over random rectangles, enlarging and shrinking.
TEST(DeviceDraw, StretchRectSamplesAtPixelCentresWithEightBitWeights)
{
    TestDevice t(8, 8);
    IDirect3DDevice9* d = t.device;
    constexpr UINT kTargetW = 70, kTargetH = 30;
    TargetTexture target(d, kTargetW, kTargetH);
    ASSERT_EQ(target.created, D3D_OK);
    std::mt19937 random(37);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int round = 0; round < 40; ++round) {
        const UINT w = UINT(1 + pick(60)), h = UINT(1 + pick(20));
        std::vector<uint32_t> texels(size_t(w) * h);
        for (uint32_t& c : texels)
            c = uint32_t(random());
        IDirect3DTexture9* tex = dynamic_texture(d, w, h, D3DFMT_A8R8G8B8, texels);
        ASSERT_NE(tex, nullptr);
        const RECT from = random_rect(random, int(w), int(h));
        const RECT to = random_rect(random, int(kTargetW), int(kTargetH));
        const bool linear = pick(2) == 1;
        IDirect3DSurface9* surface = nullptr;
        tex->GetSurfaceLevel(0, &surface);
        ASSERT_EQ(d->SetRenderTarget(0, target.surface), D3D_OK);
        ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x12345678, 1.0f, 0), D3D_OK);
        ASSERT_EQ(
            d->StretchRect(surface, &from, target.surface, &to, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT),
            D3D_OK);
        surface->Release();
        std::vector<uint32_t> got = t.read_surface(target.surface);
        const int64_t sw = from.right - from.left, sh = from.bottom - from.top;
        const int64_t dw = to.right - to.left, dh = to.bottom - to.top;
        auto texel = [&](int64_t x, int64_t y) {
            x = std::clamp<int64_t>(x, 0, sw - 1);
            y = std::clamp<int64_t>(y, 0, sh - 1);
            return texels[size_t(from.top + y) * w + size_t(from.left + x)];
        };
        for (int64_t y = 0; y < int64_t(kTargetH); ++y)
            for (int64_t x = 0; x < int64_t(kTargetW); ++x) {
                uint32_t expected = 0x12345678;
                if (x >= to.left && x < to.right && y >= to.top && y < to.bottom) {
                    int64_t u = (2 * (x - to.left) + 1) * sw * 32768 / dw - (linear ? 32768 : 0);
                    int64_t v = (2 * (y - to.top) + 1) * sh * 32768 / dh - (linear ? 32768 : 0);
                    int64_t tx = u >> 16, ty = v >> 16;
                    int64_t fx = linear ? (u >> 8) & 255 : 0, fy = linear ? (v >> 8) & 255 : 0;
                    expected = 0;
                    for (int i = 0; i < 4; ++i) {
                        int64_t sum = int64_t(channel(texel(tx, ty), i)) * (256 - fx) * (256 - fy) +
                                      int64_t(channel(texel(tx + 1, ty), i)) * fx * (256 - fy) +
                                      int64_t(channel(texel(tx, ty + 1), i)) * (256 - fx) * fy +
                                      int64_t(channel(texel(tx + 1, ty + 1), i)) * fx * fy;
                        expected |= uint32_t((sum + 32768) >> 16) << (8 * i);
                    }
                }
                ASSERT_EQ(got[size_t(y) * kTargetW + size_t(x)], expected)
                    << "round " << round << " at " << x << "," << y << " linear " << linear;
            }
        tex->Release();
    }
}

// StretchRect reads 32-bit sources in place and expands others first: an X8
// source with stray alpha bytes and a 16-bit source stretch exactly as an
// A8R8G8B8 source holding their expanded texels, for random rectangles,
// both filters, enlarging and shrinking, again and again on one device.
TEST(DeviceDraw, StretchRectFiltersEverySourceFormatAsItsExpandedTexels)
{
    TestDevice t(8, 8);
    IDirect3DDevice9* d = t.device;
    constexpr UINT kTargetW = 48, kTargetH = 40;
    TargetTexture target(d, kTargetW, kTargetH);
    ASSERT_EQ(target.created, D3D_OK);
    auto stretch = [&](IDirect3DTexture9* tex, const RECT& from, const RECT& to,
                       D3DTEXTUREFILTERTYPE filter) {
        IDirect3DSurface9* surface = nullptr;
        tex->GetSurfaceLevel(0, &surface);
        EXPECT_EQ(d->SetRenderTarget(0, target.surface), D3D_OK);
        EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x12345678, 1.0f, 0), D3D_OK);
        EXPECT_EQ(d->StretchRect(surface, &from, target.surface, &to, filter), D3D_OK);
        surface->Release();
        return t.read_surface(target.surface);
    };
    auto expand = [](uint32_t v, int bits) { return bits == 5 ? (v << 3) | (v >> 2) : (v << 2) | (v >> 4); };
    std::mt19937 random(31);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int changed = 0;
    for (int round = 0; round < 60; ++round) {
        const UINT w = UINT(1 + pick(40)), h = UINT(1 + pick(30));
        const bool wide = round % 2 == 0; // the X8 source, else the 16-bit one
        std::vector<uint32_t> raw(size_t(w) * h), expanded(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            uint32_t v = uint32_t(random());
            if (wide) {
                raw[i] = v;
                expanded[i] = v | 0xFF000000u;
            } else {
                raw[i] = v & 0xFFFF;
                expanded[i] = 0xFF000000u | expand((v >> 11) & 31, 5) << 16 | expand((v >> 5) & 63, 6) << 8 |
                              expand(v & 31, 5);
            }
        }
        const RECT from = random_rect(random, int(w), int(h));
        const RECT to = random_rect(random, int(kTargetW), int(kTargetH));
        const D3DTEXTUREFILTERTYPE filter = pick(2) ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        IDirect3DTexture9* tested = dynamic_texture(d, w, h, wide ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5, raw);
        IDirect3DTexture9* reference = dynamic_texture(d, w, h, D3DFMT_A8R8G8B8, expanded);
        ASSERT_TRUE(tested && reference);
        std::vector<uint32_t> got = stretch(tested, from, to, filter);
        ASSERT_EQ(got, stretch(reference, from, to, filter))
            << "round " << round << " source " << w << "x" << h << " filter " << filter;
        changed += got != std::vector<uint32_t>(got.size(), 0x12345678u);
        tested->Release();
        reference->Release();
    }
    EXPECT_EQ(changed, 60);
}

// Without a perspective projection, pixel fog goes by the depth value: a
// pre-transformed quad at z 0.5 with density 2 keeps exp(-1) of its colour.
TEST(DeviceDraw, PixelFogWithoutPerspectiveUsesDepth)
{
    TestDevice t(4, 4);
    IDirect3DDevice9* d = t.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP);
    d->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    float density = 2.0f;
    DWORD bits;
    std::memcpy(&bits, &density, 4);
    d->SetRenderState(D3DRS_FOGDENSITY, bits);
    TLVertex v[4] = {{-0.5f, -0.5f, 0.5f, 4, 0xFFFF0000, 0, 0},
                     {3.5f, -0.5f, 0.5f, 4, 0xFFFF0000, 0, 0},
                     {-0.5f, 3.5f, 0.5f, 4, 0xFFFF0000, 0, 0},
                     {3.5f, 3.5f, 0.5f, 4, 0xFFFF0000, 0, 0}};
    d->SetFVF(kTLVertexFVF);
    ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)), D3D_OK);
    EXPECT_EQ(t.pixels()[5], fogged(0xFFFF0000, 0xFF0000FF, density, 0.5f));
}

// Texture-coordinate transforms, as the transformed triangle drawing sets
// them: (u, v, 1, 0) times the matrix, translation in the third row.
TEST(DeviceDraw, TextureTransformMovesCoordinates)
{
    struct TexVertex
    {
        float x, y, z;
        DWORD diffuse;
        float u, v;
    };
    for (bool transformed : {true, false}) {
        SCOPED_TRACE(transformed ? "transform" : "no transform");
        TestDevice t(8, 8, false, D3DFMT_A8R8G8B8);
        IDirect3DDevice9* d = t.device;
        std::vector<uint32_t> texels;
        for (uint32_t i = 0; i < 16; ++i)
            texels.push_back(0xFF000000u | i * 0x0F0F0F);
        IDirect3DTexture9* tex = t.texture(4, 4, texels);
        d->SetTexture(0, tex);
        D3DMATRIX m{};
        m._11 = 0.5f;
        m._22 = 1.0f;
        m._31 = 0.25f;
        m._33 = m._44 = 1.0f;
        d->SetTransform(D3DTS_TEXTURE0, &m);
        d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS,
                                transformed ? D3DTTFF_COUNT3 : D3DTTFF_DISABLE);
        TexVertex v[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                          {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                          {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1},
                          {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}};
        d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexVertex)), D3D_OK);
        std::vector<uint32_t> px = t.pixels();
        // Pixel centre x lies at u = x / 8; moved to 0.5 u + 0.25.
        EXPECT_EQ(px[1 * 8 + 1], texels[transformed ? 1 : 0]);
        EXPECT_EQ(px[5 * 8 + 6], texels[2 * 4 + (transformed ? 2 : 3)]);
        tex->Release();
    }
}
