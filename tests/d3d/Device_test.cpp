/*
 * Tests the device layer on the software device, with a counting wrapper between the two. The
 * device keeps a copy of states, textures, streams and palettes, and sends a value on only when it
 * differs from that copy. Many tests therefore reset the counters, act, and count the calls that
 * got through, or ask the inner device directly. Others lose the device and let present restore
 * it, or check the log, texture sizes and formats, and the shared vertex buffers.
 */
#include "d3d/Device.h"
#include "d3d/Surface.h"
#include "d3d/Texture.h"
#include "d3d/VertexBuffer.h"
#include "d3d/font.h"

#include "DeviceFixture.h"
#include "LogReader.h"

using namespace orvel::g::d3d;
using d3dtest::DeviceFixture;
using d3dtest::LogMark;

namespace {

using DeviceTest = DeviceFixture;

PALETTEENTRY grey(int v)
{
    return {BYTE(v), BYTE(v), BYTE(v), 255};
}

} // namespace

// Compares the parameters that reached Direct3D with the mode passed in. A window is held to one
// back buffer, the desktop's format and no refresh rate; full screen keeps the mode's own values.
TEST_F(DeviceTest, CreateBuildsPresentParametersFromTheMode)
{
    struct Case
    {
        uint32_t kind, full_screen, count;
        DWORD behaviour;
        UINT expected_count;
    };
    // REF is left out: the software device has no reference kind to create.
    const Case cases[] = {{HAL_SOFTWARE_VP, 0, 2, D3DCREATE_SOFTWARE_VERTEXPROCESSING, 1},
                          {HAL_MIXED_VP, 1, 2, D3DCREATE_MIXED_VERTEXPROCESSING, 2},
                          {HAL_HARDWARE_VP, 1, 1, D3DCREATE_HARDWARE_VERTEXPROCESSING, 1}};
    for (const Case& c : cases) {
        DeviceMode m = mode;
        m.device_kind = c.kind;
        m.full_screen = c.full_screen;
        m.back_buffer_count = c.count;
        // A 16-bit format is set first so that the windowed case can show it being replaced;
        // full-screen cases get a 32-bit one again below.
        m.back_buffer_format = D3DFMT_R5G6B5;
        m.refresh_rate = 75;
        if (c.full_screen)
            m.back_buffer_format = D3DFMT_X8R8G8B8;
        device->create(m);
        const D3DPRESENT_PARAMETERS& p = fake->last_params;
        EXPECT_EQ(fake->last_behaviour, c.behaviour);
        EXPECT_EQ(p.BackBufferCount, c.expected_count);
        EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
        EXPECT_EQ(p.FullScreen_RefreshRateInHz, c.full_screen ? 75u : 0u);
        EXPECT_EQ(p.Windowed, c.full_screen ? FALSE : TRUE);
        EXPECT_EQ(p.PresentationInterval, UINT(D3DPRESENT_INTERVAL_IMMEDIATE));
        EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_FLIP);
        EXPECT_TRUE(p.EnableAutoDepthStencil);
        // In a window, create writes its corrections back into the caller's mode: R5G6B5 becomes
        // X8R8G8B8 and 75 becomes 0.
        if (!c.full_screen) {
            EXPECT_EQ(m.back_buffer_format, D3DFMT_X8R8G8B8);
            EXPECT_EQ(m.refresh_rate, 0u);
        }
        ASSERT_NE(device->font(), nullptr);
        // The same device object serves the next case, so it gives up its Direct3D device first.
        device->free();
    }
}

TEST_F(DeviceTest, CreationIsTriedTwice)
{
    // One failure is absorbed by the second attempt. Two failures use up both attempts, so create
    // throws and leaves no device behind.
    fake->create_failures = 1;
    create();
    EXPECT_NE(device->d3d_device(), nullptr);
    device->free();
    fake->create_failures = 2;
    EXPECT_THROW(create(), ExcD3d);
    EXPECT_EQ(device->d3d_device(), nullptr);
}

TEST_F(DeviceTest, CreateSendsEveryCachedStateOnce)
{
    LogMark mark;
    create();
    EXPECT_TRUE(d3dtest::in_order(
        mark.lines(),
        {"--- begin Device::create() ---", "starting in window", "calling d3d_p->CreateDevice()...",
         "initializing pointer to adapter capabilities...", "initializing pointer to device capabilities...",
         "initializing pointer to back buffer capabilities...", "calling Device::update_pel_equs()...",
         "calling Device::update_render_state_vals()...",
         "calling Device::update_texture_stage_state_vals()...", "calling Device::update_texture_vals()...",
         "--- end Device::create() ---"}));
    // The textures made meanwhile log only at the debug level.
    EXPECT_EQ(mark.text().find("texture D3DFORMAT"), std::string::npos);
    ASSERT_NE(device->back_buffer_caps(), nullptr);
    EXPECT_EQ(device->back_buffer_caps()->format, D3DFMT_X8R8G8B8);
    auto& c = counter();
    // The counters were not reset, so these totals cover the whole creation: 8 stages times 18
    // states make 144 calls, and 8 times 13 sampler states make 104.
    EXPECT_EQ(c.count("SetRenderState"), 103);
    EXPECT_EQ(c.count("SetTextureStageState"), 8 * 18);
    EXPECT_EQ(c.count("SetSamplerState"), 8 * 13);
    EXPECT_EQ(c.count("SetTexture"), 8);
    // The stream caches already hold null: nothing to send.
    EXPECT_EQ(c.count("SetStreamSource"), 0);
    DWORD value = 0;
    // Asks the inner device and not the cache, which shows that the value really arrived.
    c.inner->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_CCW));
}

// For each kind of state, setting the value already held sends nothing, a new value sends one
// call, and repeating it adds none.
TEST_F(DeviceTest, CachesSendOnlyChangedValues)
{
    create();
    auto& c = counter();
    c.reset_counts();
    struct Step
    {
        const char* call;
        std::function<void()> same, changed;
    };
    // These two are made on the inner device, past the layer, so the test owns them and releases
    // them itself at the end.
    IDirect3DVertexBuffer9* vb = nullptr;
    c.inner->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr);
    IDirect3DTexture9* tex = nullptr;
    c.inner->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
    // The first function of a step repeats the value the device holds right after create, such as
    // counter-clockwise culling or a null texture. Another default there would make it a real
    // change.
    const std::vector<Step> steps = {
        {"SetRenderState", [&] { device->set_render_state(D3DRS_CULLMODE, D3DCULL_CCW); },
         [&] { device->set_render_state(D3DRS_CULLMODE, D3DCULL_NONE); }},
        {"SetTextureStageState", [&] { device->set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_MODULATE); },
         [&] { device->set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1); }},
        {"SetSamplerState", [&] { device->set_sampler_state(1, D3DSAMP_MAGFILTER, D3DTEXF_POINT); },
         [&] { device->set_sampler_state(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR); }},
        {"SetTexture", [&] { device->set_texture(2, nullptr); }, [&] { device->set_texture(2, tex); }},
        {"SetFVF", [&] { device->set_fvf(0); }, [&] { device->set_fvf(D3DFVF_XYZRHW | D3DFVF_TEX1); }},
        {"SetStreamSource", [&] { device->set_stream_source_cached(0, nullptr, 0, 0); },
         [&] { device->set_stream_source_cached(0, vb, 16, 0); }},
        {"SetScissorRect",
         [&] {
             device->set_scissor_rect(RECT{0, 0, 0, 0});
         },
         [&] {
             device->set_scissor_rect(RECT{1, 2, 3, 4});
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.call);
        s.same();
        EXPECT_EQ(c.count(s.call), 0);
        s.changed();
        EXPECT_EQ(c.count(s.call), 1);
        s.changed();
        EXPECT_EQ(c.count(s.call), 1);
    }
    EXPECT_EQ(device->render_state(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
    EXPECT_EQ(device->texture(2), tex);
    EXPECT_EQ(device->stream(0).stride, 16u);

    // Drawing from user memory unbinds the streams.
    float triangle[3 * 6] = {};
    device->set_fvf(D3DFVF_XYZRHW | D3DFVF_TEX1);
    device->begin_scene();
    device->draw_primitive_up(D3DPT_TRIANGLELIST, 1, triangle, 24);
    device->end_scene();
    // Stream 0 still held the vertex buffer from the steps above, so null here shows that the
    // cache follows Direct3D, which clears the stream on such a draw.
    for (UINT s = 0; s < Device::max_streams; ++s)
        EXPECT_EQ(device->stream(s).buffer, nullptr);

    // Without a depth surface the depth states are switched off once.
    c.reset_counts();
    // The second call changes nothing, so each depth state appears once in the record.
    device->set_render_target(device->get_render_target(0)->surface(), nullptr);
    device->set_render_target(device->get_render_target(0)->surface(), nullptr);
    EXPECT_EQ(c.render_states,
              (std::vector<std::pair<DWORD, DWORD>>{{D3DRS_ZENABLE, 0}, {D3DRS_ZWRITEENABLE, 0}}));
    // Unbinds the texture before the test drops its own reference, so that the device is not left
    // pointing at it.
    device->set_texture(2, nullptr);
    tex->Release();
    vb->Release();
}

// Follows a device through loss and recovery. While it is lost, present just reports it and leaves
// the cached state alone; once it can be reset, the next present restores it. Render and sampler
// states are sent again, while texture bindings, the vertex format and the scissor rectangle start
// over.
TEST_F(DeviceTest, LostDeviceIsRestoredOnPresent)
{
    create();
    auto& c = counter();
    // Values other than the defaults, so that a restore which merely sent the defaults would be
    // noticed below.
    device->set_render_state(D3DRS_ALPHABLENDENABLE, TRUE);
    device->set_sampler_state(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->set_fvf(D3DFVF_XYZRHW);
    device->set_scissor_rect(RECT{0, 0, 10, 10});
    PALETTEENTRY pal[256];
    for (int i = 0; i < 256; ++i)
        pal[i] = grey(i);
    device->pal_add(pal);
    Texture texture(device.get());
    // Direct3D requires default-pool resources to be released before a Reset, so this texture has
    // to be given up and made again.
    texture.create_direct(8, 8, D3DFMT_A8R8G8B8, 1, D3DPOOL_DEFAULT, 0, 1, nullptr);
    texture.set_to_stage(0);
    ASSERT_NE(device->texture(0), nullptr);
    int callbacks = 0;
    device->set_free_video_mem_callback([&] { ++callbacks; });

    D3D9SetDeviceLost(c.inner, TRUE);
    c.reset_counts();
    LogMark lost_mark;
    // Still lost: one warning, no Reset, no callback, and the bindings stay as they were.
    EXPECT_EQ(device->present(), D3DERR_DEVICELOST);
    EXPECT_EQ(lost_mark.lines(), std::vector<std::string>{"WARNING: Device lost!"});
    EXPECT_EQ(c.count("Reset"), 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_NE(device->texture(0), nullptr);
    EXPECT_EQ(device->fvf(), DWORD(D3DFVF_XYZRHW));

    // The device can now be reset, though it is not yet usable. This present does the whole
    // restore and reports success.
    D3D9SetDeviceLost(c.inner, FALSE);
    LogMark mark;
    EXPECT_EQ(device->present(), D3D_OK);
    EXPECT_TRUE(d3dtest::in_order(
        mark.lines(),
        {"WARNING: Device lost!", "WARNING: Device cannot reset!", "--- begin Device::restore() ---",
         "caling Device::free_all_video_mem()...", "caling m_device_p->Reset()...",
         "caling Device::update_texture_stage_state_vals()...", "caling Device::update_texture_vals()...",
         "update render states...", "restoring palettes...", "--- end Device::restore() ---"}));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(c.count("SetRenderState"), 103);
    // One palette was added, so one is sent again.
    EXPECT_EQ(c.count("SetPaletteEntries"), 1);
    EXPECT_EQ(device->render_state(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(device->sampler_state(0, D3DSAMP_MINFILTER), DWORD(D3DTEXF_LINEAR));
    DWORD value = 0;
    // The cache alone could hold the right value without sending it, so the inner device is asked
    // as well.
    c.inner->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    c.inner->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_LINEAR));
    for (DWORD s = 0; s < Device::max_stages; ++s)
        EXPECT_EQ(device->texture(s), nullptr);
    EXPECT_EQ(device->fvf(), 0u);
    const RECT& r = device->scissor_rect();
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
    // A rectangle of all zeros is taken as set already.
    c.reset_counts();
    device->set_scissor_rect(RECT{0, 0, 0, 0});
    EXPECT_EQ(c.count("SetScissorRect"), 0);

    // The default-pool texture comes back on its next use, with its pixels sent again.
    EXPECT_EQ(texture.texture(), nullptr);
    texture.set_to_stage(0);
    EXPECT_NE(texture.texture(), nullptr);
    EXPECT_EQ(c.count("CreateTexture"), 1);
    EXPECT_EQ(c.count("UpdateTexture"), 1);
    EXPECT_EQ(device->texture(0), texture.texture());
}

TEST_F(DeviceTest, FreeTwiceAndPalettesGoWithTheDevice)
{
    create();
    int callbacks = 0;
    device->set_free_video_mem_callback([&] { ++callbacks; });
    PALETTEENTRY pal[256] = {};
    // The lowest free slot is handed out: 0, then 1, and 0 again once it is removed. The count
    // stays at 2 because the freed slot is reused.
    EXPECT_EQ(device->pal_add(pal), 0u);
    EXPECT_EQ(device->pal_add(pal), 1u);
    device->pal_remove(0);
    EXPECT_EQ(device->pal_add(pal), 0u);
    EXPECT_EQ(device->palette_slot_count(), 2u);

    device->free();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(device->palette_slot_count(), 0u);
    LogMark mark;
    // There is no Direct3D device left, so the release line is missing from the log, but the
    // callback still runs a second time.
    device->free();
    EXPECT_EQ(callbacks, 2);
    auto lines = mark.lines();
    EXPECT_EQ(lines.front(), "--- begin Device::free() ---");
    EXPECT_EQ(lines.back(), "--- end Device::free() ---");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "caling m_device_p->Release()..."), 0);
    EXPECT_EQ(lines.size(), 8u);

    // After a new create the slots start again, each with a buffer of its own,
    // and a restore sends only those.
    create();
    pal[3] = grey(3);
    EXPECT_EQ(device->pal_add(pal), 0u);
    // Slot 7 was never handed out; removing it must do no harm and must not add a palette to the
    // restore.
    device->pal_remove(7);
    auto& c = counter();
    // Lost and made resettable with no present in between, so the single present below does the
    // restore.
    D3D9SetDeviceLost(c.inner, TRUE);
    D3D9SetDeviceLost(c.inner, FALSE);
    c.reset_counts();
    device->present();
    EXPECT_EQ(c.count("SetPaletteEntries"), 1);
}

TEST_F(DeviceTest, PaletteSlotsRunOut)
{
    create();
    PALETTEENTRY pal[256] = {};
    for (uint32_t i = 0; i < Device::max_palettes; ++i)
        device->pal_add(pal);
    // With the slots full, the next palette is refused with an exception, and the count stays at
    // the maximum.
    try {
        device->pal_add(pal);
        FAIL();
    } catch (const orvel::Exception& e) {
        EXPECT_STREQ(e.what(), "d3d::TextureContext::pal_add. No more space for palette.");
    }
    EXPECT_EQ(device->palette_slot_count(), size_t(Device::max_palettes));
}

TEST_F(DeviceTest, FitTextureSizeTable)
{
    create();
    // A reference into the device's own capabilities: what the loop writes here is what
    // fit_texture_size reads.
    D3DCAPS9& caps = device->device_caps()->caps;
    struct Case
    {
        DWORD texture_caps, max, aspect;
        uint32_t w, h, want_w, want_h;
    };
    // 300 x 200 rounds up to 512 x 256, or to 512 x 512 where textures must be square. With an
    // aspect limit of 2, 1024 x 128 shrinks its long side to 2 * 128 = 256. With a maximum of
    // 1000, 999 would round up to 1024 and so becomes 512, while 5 becomes 8. An aspect of 0 sets
    // no limit, and an empty size becomes 4 x 4.
    const Case cases[] = {
        {0, 2048, 0, 0, 0, 4, 4},
        {D3DPTEXTURECAPS_POW2, 2048, 0, 300, 200, 512, 256},
        {D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY, 2048, 0, 300, 200, 512, 512},
        {0, 2048, 2, 1024, 128, 256, 128},
        {0, 2048, 2, 128, 1024, 128, 256},
        {D3DPTEXTURECAPS_POW2, 2048, 0, 1, 3000, 1, 2048},
        {D3DPTEXTURECAPS_POW2, 1000, 0, 999, 5, 512, 8},
        {0, 256, 0, 300, 100, 256, 100},
    };
    for (const Case& c : cases) {
        caps.TextureCaps = c.texture_caps;
        caps.MaxTextureWidth = caps.MaxTextureHeight = c.max;
        caps.MaxTextureAspectRatio = c.aspect;
        uint32_t w = c.w, h = c.h;
        device->fit_texture_size(w, h);
        EXPECT_EQ(w, c.want_w) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.want_h) << c.w << "x" << c.h;
    }
}

// The result is the format itself, a substitute the device supports, or unknown when none is
// found. The usage matters: the same A8R8G8B8 is found for a plain texture but not for a dynamic
// one.
TEST_F(DeviceTest, TextureFormatsOfTheSoftwareDevice)
{
    create();
    EXPECT_EQ(device->texture_format(D3DFMT_A8R8G8B8, 0), D3DFMT_A8R8G8B8);
    EXPECT_EQ(device->texture_format(D3DFMT_R8G8B8, 0), D3DFMT_X8R8G8B8);
    EXPECT_EQ(device->texture_format(D3DFMT_A8R8G8B8, D3DUSAGE_DYNAMIC), D3DFMT_UNKNOWN);
    EXPECT_EQ(device->texture_format(D3DFMT_A8B8G8R8, 0), D3DFMT_UNKNOWN);
    EXPECT_EQ(device->texture_format(D3DFMT_A4R4G4B4, D3DUSAGE_RENDERTARGET), D3DFMT_A8R8G8B8);
    EXPECT_EQ(device->texture_format(D3DFMT_A8R8G8B8, D3DUSAGE_DEPTHSTENCIL), D3DFMT_UNKNOWN);
}

namespace {

// A card without 32-bit textures; the device itself is still the software one.
struct SmallCardTest : DeviceFixture
{
    // The base's SetUp calls this before the layer is initialised with the fake, so the table is
    // in place by then.
    void prepare(d3dtest::FakeDirect3D& f) override
    {
        d3dtest::FakeAdapter a;
        a.modes = {{1920, 1080, 60, D3DFMT_X8R8G8B8}};
        a.hal.present = true;
        a.hal.caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
        a.hal.back_buffers = {D3DFMT_X8R8G8B8};
        a.hal.depth_formats = {D3DFMT_D16, D3DFMT_D24S8};
        a.hal.texture_formats = {D3DFMT_A4R4G4B4, D3DFMT_X8R8G8B8};
        f.adapters = {a};
    }
};

} // namespace

TEST_F(SmallCardTest, TextureFormatsFallBackInOrder)
{
    create();
    // The substitute with alpha wins although X8R8G8B8 has more colour bits; the format without
    // alpha below goes to X8R8G8B8.
    EXPECT_EQ(device->texture_format(D3DFMT_A8R8G8B8, 0), D3DFMT_A4R4G4B4);
    EXPECT_EQ(device->texture_format(D3DFMT_R5G6B5, 0), D3DFMT_X8R8G8B8);
    EXPECT_EQ(device->texture_format(D3DFMT_D24S8, D3DUSAGE_DEPTHSTENCIL), D3DFMT_D24S8);
    // D32 is not offered, and D24S8 is taken ahead of D16, although D16 comes first in the card's
    // list.
    EXPECT_EQ(device->texture_format(D3DFMT_D32, D3DUSAGE_DEPTHSTENCIL), D3DFMT_D24S8);
    EXPECT_EQ(device->texture_format(D3DFMT_A8R8G8B8, D3DUSAGE_DEPTHSTENCIL), D3DFMT_UNKNOWN);
}

TEST_F(DeviceTest, SharedDynamicVertexBuffers)
{
    create();
    VertexBuffer* first = device->get_dynamic_vertex_buffer(0, 40, 100, 0);
    // 100 vertices of 40 bytes need just 4000, but a shared buffer has a minimum size: 400500
    // rounded up to a multiple of 32 is 400512.
    EXPECT_EQ(first->capacity(), (400500u + 31) / 32 * 32);
    EXPECT_EQ(first->usage(), DWORD(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY));
    EXPECT_EQ(first->pool(), D3DPOOL_DEFAULT);
    EXPECT_EQ(device->get_dynamic_vertex_buffer(0, 40, 100, 0), first);

    VertexBuffer* bigger = device->get_dynamic_vertex_buffer(0, 48, 20000, 0);
    // 48 * 20000 = 960000 bytes do not fit in 400512, so the larger buffer takes the smaller one's
    // place and the list still holds one.
    EXPECT_EQ(bigger->capacity(), 48u * 20000);
    EXPECT_EQ(device->dynamic_vertex_buffers().size(), 1u);

    // A locked buffer cannot be shared, so even this small request gets a second one.
    bigger->lock(0, 64, D3DLOCK_DISCARD);
    VertexBuffer* second = device->get_dynamic_vertex_buffer(0, 40, 10, 0);
    EXPECT_NE(second, bigger);
    EXPECT_EQ(device->dynamic_vertex_buffers().size(), 2u);
    bigger->unlock();

    // Present marks both buffers as full, which makes the next range in them start over at vertex
    // 0.
    device->present();
    EXPECT_EQ(bigger->write_position(), bigger->capacity());
    EXPECT_EQ(second->write_position(), second->capacity());
}

// Draws a textured quad over the whole target, loses and restores the device, and draws it again.
// The second pass works without creating the texture by hand, since setting it to a stage brings
// it back with its pixels.
TEST_F(DeviceTest, TexturesDrawTheSameAfterALostDevice)
{
    // Reading a pixel back from the back buffer needs it lockable.
    mode.lockable_back_buffer = 1;
    mode.depth_stencil_format = D3DFMT_UNKNOWN;
    create();
    Texture texture(device.get());
    texture.create_direct(4, 4, D3DFMT_A8R8G8B8, 1, D3DPOOL_DEFAULT, 0, 1, nullptr);
    texture.surface(0)->fill(0xFF336699);

    struct Vertex
    {
        float x, y, z, rhw, u, v;
    };
    // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift makes the quad
    // cover the 320 x 200 target exactly.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0, 0},
                            {319.5f, -0.5f, 0, 1, 1, 0},
                            {-0.5f, 199.5f, 0, 1, 0, 1},
                            {319.5f, 199.5f, 0, 1, 1, 1}};
    auto draw_and_read = [&] {
        device->clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 1.0f);
        device->begin_scene();
        device->set_render_state(D3DRS_LIGHTING, FALSE);
        device->set_render_state(D3DRS_CULLMODE, D3DCULL_NONE);
        device->set_fvf(D3DFVF_XYZRHW | D3DFVF_TEX1);
        texture.set_to_stage(0);
        device->draw_primitive_up(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        device->end_scene();
        auto target = device->get_render_target(0);
        // The mask drops the top byte, which an X8R8G8B8 target leaves undefined. The target was
        // cleared to black, so a draw that failed would read 0.
        return target->get_pixel(160, 100) & 0xFFFFFF;
    };
    EXPECT_EQ(draw_and_read(), 0x336699u);

    auto& c = counter();
    D3D9SetDeviceLost(c.inner, TRUE);
    // This present meets the lost device; the one after the next line restores it.
    device->present();
    D3D9SetDeviceLost(c.inner, FALSE);
    device->present();
    ASSERT_EQ(texture.texture(), nullptr);
    EXPECT_EQ(device->render_state(D3DRS_LIGHTING), DWORD(FALSE));
    EXPECT_EQ(draw_and_read(), 0x336699u);
}
