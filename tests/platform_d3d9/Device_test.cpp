/*
 * Drives a Direct3D 9 device through its COM interfaces and judges it by return codes and by
 * pixels read back. The tests cover the lost state and the way back through Reset, refused locks
 * and arguments, shared reference counts, uploads from system memory, the area a clear touches,
 * and dropped draws. Each test builds its own TestDevice and works on the raw pointer inside it.
 * D3D9SetDeviceLost acts on one device, but D3D9SetBackBufferDrawn takes no device, so the test
 * that changes it puts it back to TRUE at its end.
 */
#include "TestDevice.h"

#include "d3d9/back_buffer.h"

using namespace d3d9_test;

// A lost device keeps every lock valid, drops its frames and draws nothing,
// and comes back through Reset once its default-pool resources are gone.
TEST(Device, LostDeviceLocksStayValidAndResetRestores)
{
    TestDevice t(16, 16);
    IDirect3DDevice9* d = t.device;
    IDirect3DTexture9* managed = nullptr;
    IDirect3DTexture9* dynamic = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(d->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    ASSERT_EQ(d->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    ASSERT_EQ(
        d->CreateVertexBuffer(400, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb, nullptr),
        D3D_OK);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0);

    // While the loss lasts, Reset answers D3DERR_DEVICELOST. Once it has passed, the same call
    // fails with D3DERR_INVALIDCALL instead, because of the resources still held.
    ASSERT_EQ(D3D9SetDeviceLost(d, TRUE), D3D_OK);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(d->Reset(&t.params), D3DERR_DEVICELOST);

    // Every lock either fails or gives memory that can be written whole.
    for (IDirect3DTexture9* tex : {managed, dynamic}) {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
        ASSERT_NE(lr.pBits, nullptr);
        D3DSURFACE_DESC desc{};
        tex->GetLevelDesc(0, &desc);
        // Rows are stepped by Pitch, which may be larger than the pixels of a row. Width * 2 is 16
        // bytes: a whole row of the R5G6B5 texture, but only the left four pixels of the 32-bit
        // one. That still covers byte 0, which is checked after the reset.
        for (UINT y = 0; y < desc.Height; ++y)
            std::memset(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, 0xAB, desc.Width * 2);
        tex->UnlockRect(0);
    }
    void* data = nullptr;
    // A size of 0 locks the whole buffer, so all 400 bytes must be writable.
    ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    ASSERT_NE(data, nullptr);
    std::memset(data, 0, 400);
    vb->Unlock();
    t.quad(0, 0, 16, 16, 0xFFFFFFFF);
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);

    // Ending the loss does not make the device usable at once. It reports D3DERR_DEVICENOTRESET
    // until a Reset succeeds.
    ASSERT_EQ(D3D9SetDeviceLost(d, FALSE), D3D_OK);
    EXPECT_EQ(d->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Default-pool resources still alive block the reset.
    EXPECT_EQ(d->Reset(&t.params), D3DERR_INVALIDCALL);
    // Only the two default-pool resources are released. The managed texture stays alive across the
    // Reset so that its contents can be checked.
    dynamic->Release();
    vb->Release();
    ASSERT_EQ(d->Reset(&t.params), D3D_OK);
    EXPECT_EQ(d->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // The managed texture survived with its pixels; states are back to defaults.
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(managed->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(lr.pBits)[0], 0xAB);
    managed->UnlockRect(0);
    DWORD value = 0;
    d->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_CCW));
    managed->Release();
}

TEST(Device, LockRulesAndBadArguments)
{
    TestDevice t(16, 16);
    IDirect3DDevice9* d = t.device;
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(d->CreateTexture(16, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    EXPECT_EQ(tex->GetLevelCount(), 5u); // 16x8, 8x4, 4x2, 2x1, 1x1
    D3DSURFACE_DESC desc{};
    // Each level halves both sides and stops at 1, so level 3 is 16 >> 3 = 2 wide and 8 >> 3 = 1
    // high.
    ASSERT_EQ(tex->GetLevelDesc(3, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);

    D3DLOCKED_RECT lr{};
    // The right edge of a RECT is exclusive, so 16 would still fit this level and 17 is one pixel
    // too far.
    RECT outside = {10, 0, 17, 4};
    EXPECT_EQ(tex->LockRect(0, &lr, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(lr.pBits, nullptr);
    EXPECT_EQ(tex->LockRect(9, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    // A level takes one lock at a time. The second lock is refused even though the first covers
    // only a 4x2 part, and the refused one adds nothing to undo: a single UnlockRect ends the lock
    // and the next one fails.
    RECT inner = {4, 2, 8, 4};
    ASSERT_EQ(tex->LockRect(0, &lr, &inner, 0), D3D_OK);
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL); // already locked
    EXPECT_EQ(tex->UnlockRect(0), D3D_OK);
    EXPECT_EQ(tex->UnlockRect(0), D3DERR_INVALIDCALL);

    // The same pointer goes through all three refused calls, a zero width, a 16-bit render target
    // and a compressed format, and must still be null afterwards.
    IDirect3DTexture9* bad = nullptr;
    EXPECT_EQ(d->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &bad, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(d->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &bad, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(d->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &bad, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(bad, nullptr);
    d->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | 0x6); // blended positions are not offered
    float v[64] = {};
    // The refusal comes from the vertex format and not from short data: three vertices of 40 bytes
    // need 120, and v holds 256.
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, 40), D3DERR_INVALIDCALL);
    tex->Release();
}

// Surfaces of a texture share its reference count; the device's render
// target and depth buffer come back through their getters.
TEST(Device, SurfacesShareTheirTexturesLifetime)
{
    TestDevice t(16, 16, true);
    IDirect3DDevice9* d = t.device;
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &tex, nullptr), D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(tex->GetSurfaceLevel(0, &level), D3D_OK);
    // The level surface added one to the shared count, so it goes from 2 to 1 here and to 0 when
    // the surface is released. After that, neither pointer may be used.
    EXPECT_EQ(tex->Release(), 1u); // the surface keeps the texture alive
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(level->LockRect(&lr, nullptr, 0), D3D_OK);
    // Sixteen bytes are one row of four 32-bit pixels, written after the texture's own reference
    // has been given up.
    std::memset(lr.pBits, 0, 16);
    level->UnlockRect();
    EXPECT_EQ(level->Release(), 0u);

    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(d->GetDepthStencilSurface(&depth), D3D_OK);
    D3DSURFACE_DESC desc{};
    depth->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    EXPECT_EQ(depth->LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL);
    // The reference taken by the getter keeps the depth surface alive while it is unbound, so it
    // can be bound again below.
    ASSERT_EQ(d->SetDepthStencilSurface(nullptr), D3D_OK);
    IDirect3DSurface9* none = nullptr;
    EXPECT_EQ(d->GetDepthStencilSurface(&none), D3DERR_NOTFOUND);
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(d->SetDepthStencilSurface(depth), D3D_OK);
    depth->Release();
}

TEST(Device, UpdateTextureSendsSystemMemoryPixels)
{
    // The back buffer has an alpha channel, so the texel with alpha 0x80 can be compared whole.
    TestDevice t(4, 4, false, D3DFMT_A8R8G8B8);
    IDirect3DDevice9* d = t.device;
    IDirect3DTexture9* sys =
        t.texture(2, 2, {0xFF010203, 0xFF040506, 0xFF070809, 0x80102030}, D3DPOOL_SYSTEMMEM);
    IDirect3DTexture9* gpu = nullptr;
    ASSERT_EQ(d->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &gpu, nullptr), D3D_OK);
    // The copy goes one way, from system memory to the default pool. With the arguments swapped it
    // is refused.
    ASSERT_EQ(d->UpdateTexture(sys, gpu), D3D_OK);
    EXPECT_EQ(d->UpdateTexture(gpu, sys), D3DERR_INVALIDCALL);
    d->SetTexture(0, gpu);
    // A white 2x2 quad over a 2x2 texture puts one texel on each pixel. Texel (1,1), the last in
    // the list, lands at index 1 * 4 + 1 = 5 of the 4-wide back buffer.
    t.quad(0, 0, 2, 2, 0xFFFFFFFF);
    std::vector<uint32_t> px = t.pixels();
    EXPECT_EQ(px[0], 0xFF010203u);
    EXPECT_EQ(px[1 * 4 + 1], 0x80102030u);
    d->SetTexture(0, nullptr);
    gpu->Release();
    sys->Release();
}

// Clear fills the given rectangles inside the viewport and, with the scissor
// test on, inside the scissor rectangle.
TEST(Device, ClearKeepsToRectanglesViewportAndScissor)
{
    TestDevice t(8, 8, false, D3DFMT_A8R8G8B8);
    IDirect3DDevice9* d = t.device;
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x11111111, 1.0f, 0), D3D_OK);
    // The second rectangle runs past the 8x8 target and is cut to x and y 6 to 7.
    D3DRECT rects[2] = {{0, 0, 2, 2}, {6, 6, 20, 20}};
    ASSERT_EQ(d->Clear(2, rects, D3DCLEAR_TARGET, 0x22222222, 1.0f, 0), D3D_OK);
    D3DVIEWPORT9 vp = {4, 0, 4, 4, 0, 1};
    ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    RECT scissor = {0, 0, 6, 8};
    d->SetScissorRect(&scissor);
    // The viewport covers x 4 to 7 and y 0 to 3, the scissor x 0 to 5 and y 0 to 7, so this clear
    // may reach only x 4 to 5 and y 0 to 3.
    ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x33333333, 1.0f, 0), D3D_OK);
    // The refused clears use colour 0, which no pixel is expected to have, so a stray write would
    // show up in the comparison below.
    EXPECT_EQ(d->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL); // no depth buffer
    // The left edge 4 plus the width 8 gives 12, beyond the 8-pixel target.
    D3DVIEWPORT9 too_big = {4, 0, 8, 4, 0, 1};
    EXPECT_EQ(d->SetViewport(&too_big), D3DERR_INVALIDCALL);
    std::vector<uint32_t> px = t.pixels();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint32_t want = 0x11111111;
            if ((x < 2 && y < 2) || (x >= 6 && y >= 6))
                want = 0x22222222;
            if (x >= 4 && x < 6 && y < 4)
                want = 0x33333333;
            EXPECT_EQ(px[size_t(y) * 8 + x], want) << x << "," << y;
        }
    }
}

// A caller may skip a draw exactly when the device would drop it: only
// while the back buffer is not drawn, and only with the back buffer as the
// target and no depth surface bound.
TEST(Device, DrawsDroppedAnswersAsTheDeviceTreatsADraw)
{
    TestDevice t(16, 16, true);
    IDirect3DDevice9* d = t.device;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(d->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(d->GetDepthStencilSurface(&depth), D3D_OK);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(d->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                               nullptr),
              D3D_OK);
    IDirect3DSurface9* target_surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &target_surface), D3D_OK);

    struct Case
    {
        const char* name;
        BOOL drawn;
        bool to_texture;
        bool with_depth;
        // The answer expected from D3D9DrawsDropped. It is TRUE only in the row where nothing but
        // the undrawn back buffer is bound.
        BOOL dropped;
    };
    const Case cases[] = {
        {"drawn back buffer", TRUE, false, false, FALSE},
        {"undrawn back buffer", FALSE, false, false, TRUE},
        {"undrawn, aimed at a texture", FALSE, true, false, FALSE},
        {"undrawn, with a depth surface", FALSE, false, true, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3D9SetBackBufferDrawn(c.drawn);
        ASSERT_EQ(d->SetRenderTarget(0, c.to_texture ? target_surface : back), D3D_OK);
        ASSERT_EQ(d->SetDepthStencilSurface(c.with_depth ? depth : nullptr), D3D_OK);
        EXPECT_EQ(D3D9DrawsDropped(d), c.dropped);
        // What the device does with a clear agrees with the answer.
        const uint32_t colour = 0xFF000000u | uint32_t(&c - cases + 1);
        // Each case clears with its own colour, 0xFF000001 to 0xFF000004. A dropped clear
        // therefore leaves an earlier colour behind, and the comparison cannot match by accident.
        d->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        // With the texture as target the clear never aims at the back buffer, so its pixels say
        // nothing about that case.
        if (!c.to_texture)
            EXPECT_EQ(t.read_surface(back)[0] == colour, !c.dropped);
    }
    EXPECT_EQ(D3D9DrawsDropped(nullptr), FALSE); // no device of this kind
    D3D9SetBackBufferDrawn(TRUE);
    target_surface->Release();
    target->Release();
    depth->Release();
    back->Release();
}
