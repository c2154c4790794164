#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriVertex.h"
#include "kiln/renderer/D3DTextureData.h"

#include "kiln_renderer/D3DFixture.h"

#include <vector>

namespace {

// Triangles drawn straight through the texture data onto the back buffer:
// the depth and reciprocal w of the callers' vertices reach the device.
struct TriVertexTest : kilntest::D3DFixture
{
    void SetUp() override
    {
        kilntest::D3DFixture::SetUp();
        device->set_render_state(D3DRS_ZENABLE, D3DZB_FALSE);
        device->set_render_state(D3DRS_LIGHTING, FALSE);
        device->clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 1.0f);
    }

    // A 256 x 4 opaque texture whose red channel is the column.
    void make_ramp()
    {
        std::vector<uint32_t> bits(256 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 256; ++x)
                bits[size_t(y * 256 + x)] = 0xFF000000u | uint32_t(x) << 16;
        image->SetBits(bits.data(), 256, 4, true);
        data.create_direct3d_textures(*image, *device);
    }

    uint32_t pixel(int x, int y)
    {
        IDirect3DDevice9* d = device->d3d_device();
        IDirect3DSurface9* target = nullptr;
        d->GetRenderTarget(0, &target);
        D3DSURFACE_DESC desc = {};
        target->GetDesc(&desc);
        IDirect3DTexture9* memory = nullptr;
        d->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &memory, nullptr);
        IDirect3DSurface9* copy = nullptr;
        memory->GetSurfaceLevel(0, &copy);
        d->GetRenderTargetData(target, copy);
        D3DLOCKED_RECT locked = {};
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                       y * locked.Pitch)[x];
        copy->UnlockRect();
        copy->Release();
        memory->Release();
        target->Release();
        return p & 0xFFFFFF;
    }

    boost::shared_ptr<Kiln::MemoryImage> image{new Kiln::MemoryImage()};
    Kiln::D3DTextureData data;
};

TEST_F(TriVertexTest, ReciprocalWMakesScreenTrianglesPerspectiveCorrect)
{
    make_ramp();
    // Top edge from u 0 (w 1) to u 1 (w 1/4): half way along it the
    // perspective-correct u is 0.8, where affine mapping would give 0.5.
    Kiln::TriVertex t[1][3];
    t[0][0] = {0, 0, 0, 0, 0};
    t[0][1] = {200, 0, 1, 0, 0};
    t[0][2] = {0, 150, 0, 1, 0};
    t[0][1].rhw = 4;
    data.blt_triangles(*device, t, 1, 0xFFFFFFFF, 0, 0, false);
    const int red = int(pixel(100, 1) >> 16);
    EXPECT_NEAR(red, 204, 6);

    // The 2D default (every rhw 1) stays affine.
    device->clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 1.0f);
    t[0][1].rhw = 1;
    data.blt_triangles(*device, t, 1, 0xFFFFFFFF, 0, 0, false);
    EXPECT_NEAR(int(pixel(100, 1) >> 16), 128, 6);
}

TEST_F(TriVertexTest, DepthReachesWorldSpaceTriangles)
{
    std::vector<uint32_t> white(16, 0xFFFFFFFFu);
    image->SetBits(white.data(), 4, 4, true);
    data.create_direct3d_textures(*image, *device);
    D3DMATRIX identity = {};
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    device->set_transform(D3DTS_VIEW, identity);
    device->set_transform(D3DTS_PROJECTION, identity);
    // The world matrix adds z to x, so the depth moves the triangle sideways.
    D3DMATRIX shear = identity;
    shear._31 = 1;
    device->set_transform(D3DTS_WORLD, shear);

    Kiln::TriVertex t[1][3];
    t[0][0] = {-1, 1, 0, 0, 0};
    t[0][1] = {0, 1, 1, 0, 0};
    t[0][2] = {-1, -1, 0, 1, 0};
    data.blt_triangles_3d(*device, t, 1, 0xFFFFFFFF, false);
    EXPECT_EQ(pixel(20, 50), 0xFFFFFFu);
    EXPECT_EQ(pixel(160, 50), 0u);

    device->clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 1.0f);
    for (Kiln::TriVertex& v : t[0])
        v.z = 0.5f;
    data.blt_triangles_3d(*device, t, 1, 0xFFFFFFFF, false);
    EXPECT_EQ(pixel(20, 50), 0u);
    EXPECT_EQ(pixel(160, 50), 0xFFFFFFu);
}

} // namespace
