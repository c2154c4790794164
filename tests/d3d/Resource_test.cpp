/*
 * Checks vertex buffers, textures and surfaces: their sizes, their locks, what survives a lost
 * device and what is sent to the device. Tests that need a device call create() first, then build
 * resources on it and read the calls off counter(), with reset_counts() just before the step to be
 * measured. Surface locks are tested on FakeSurface instead, whose answers the test sets by hand.
 */
#include "d3d/Surface.h"
#include "d3d/Texture.h"
#include "d3d/VertexBuffer.h"

#include "DeviceFixture.h"
#include "orvel/LogCapture.h"
#include "orvel/LogFilter.h"
#include "orvel/LogLevels.h"

#include <cstring>
#include <sstream>

using namespace orvel::g::d3d;
using d3dtest::DeviceFixture;

namespace {

using ResourceTest = DeviceFixture;

// A surface whose lock answers as the test says, recording the flags asked for.
struct FakeSurface final : IDirect3DSurface9
{
    // Release only counts and never deletes, so the fake can live on the stack and the count can
    // be read after its user is gone.
    ULONG refs = 1;
    HRESULT lock_result = D3D_OK;
    // Independent of `lock_result`, so a test can combine success with no memory, or failure with
    // memory.
    bool give_memory = true;
    // Starts at a value no test expects, so a lock that never arrives cannot pass for one with
    // flags 0.
    DWORD flags = 0xFFFFFFFF;
    // Keeps its old value when a lock comes without a rectangle; `had_rect` tells the two cases
    // apart.
    RECT rect = {};
    bool had_rect = false;
    int unlocks = 0;
    // Must agree with GetDesc and the pitch: 16 pixels of 4 bytes make rows of 64 bytes.
    uint32_t pixels[16 * 8] = {};

    HRESULT WINAPI QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG WINAPI AddRef() override { return ++refs; }
    ULONG WINAPI Release() override { return --refs; }
    HRESULT WINAPI GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    D3DRESOURCETYPE WINAPI GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT WINAPI GetDesc(D3DSURFACE_DESC* d) override
    {
        *d = {};
        d->Format = D3DFMT_A8R8G8B8;
        d->Width = 16;
        d->Height = 8;
        return D3D_OK;
    }
    HRESULT WINAPI LockRect(D3DLOCKED_RECT* locked, const RECT* r, DWORD f) override
    {
        flags = f;
        had_rect = r != nullptr;
        if (r)
            rect = *r;
        locked->Pitch = 64;
        // Filled in even when the lock reports a failure, which
        // LocksOnALostDeviceFailInsteadOfGivingNull depends on.
        locked->pBits = give_memory ? pixels : nullptr;
        return lock_result;
    }
    HRESULT WINAPI UnlockRect() override
    {
        ++unlocks;
        return D3D_OK;
    }
};

} // namespace

TEST_F(ResourceTest, VertexBufferSizesAndWritePositions)
{
    create();
    // Sizes are rounded up: 1 gives the smallest capacity here, 32, an exact 32 stays, and 33 goes
    // to 64.
    for (auto [size, capacity] : {std::pair{1u, 32u}, {32u, 32u}, {33u, 64u}}) {
        VertexBuffer b(device.get());
        b.create(size, 0, D3DPOOL_MANAGED);
        EXPECT_EQ(b.capacity(), capacity);
    }
    VertexBuffer b(device.get());
    b.create(256, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT);
    // A lock with flags 0 does not move the write position.
    b.lock(0, 16, 0);
    b.unlock();
    EXPECT_EQ(b.write_position(), 0u);
    // The write position becomes the end of the locked range: 64 + 40 = 104.
    b.lock(64, 40, D3DLOCK_NOOVERWRITE);
    EXPECT_EQ(b.lock_count(), 1);
    b.unlock();
    EXPECT_EQ(b.write_position(), 104u);
    EXPECT_EQ(b.lock_count(), 0);
    b.set_as_stream(0, 24, 0);
    EXPECT_EQ(device->stream(0).buffer, b.buffer());
}

// Thousands of textures are made in a session: their lines stay out of
// "d3d.log" unless the level file opens the debug channel.
TEST_F(ResourceTest, MadeResourcesAreLoggedOnlyAtTheDebugLevelWhichIsOffByDefault)
{
    create();
    auto make = [this] {
        Texture texture(device.get());
        texture.create_direct(16, 8, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, 1, nullptr);
        VertexBuffer buffer(device.get());
        buffer.create(64, 0, D3DPOOL_MANAGED);
        buffer.lock(0, 16, 0);
        buffer.unlock();
    };
    // Both captures are opened before the first make(), so that they would see any line it writes.
    orvel::LogCapture plain("");
    orvel::LogCapture debug(debug_log_channel_name);
    make();
    EXPECT_EQ(plain.count("texture"), 0u) << plain.text();
    EXPECT_EQ(plain.count("CreateVertexBuffer"), 0u) << plain.text();
    EXPECT_EQ(debug.text(), "");

    std::istringstream levels("[d3d_debug]\ninfo = +*\n");
    orvel::apply_log_levels(levels);
    make();
    // The filter is looked up by name and not owned by this test, so it is shut again here;
    // otherwise the debug channel would stay open for later tests in the same process.
    orvel::log_filter(debug_log_channel_name)->disable_from(orvel::log_infos, debug_log_level);
    EXPECT_EQ(debug.count("[d3d_debug] texture size is 16x8\n"), 1u) << debug.text();
    EXPECT_EQ(debug.count("[d3d_debug] calling m_device_p->CreateVertexBuffer()\n"), 1u) << debug.text();
    EXPECT_EQ(plain.text(), "") << "the debug lines go only to their own channel";
}

TEST_F(ResourceTest, DefaultPoolBuffersComeBackAfterAReset)
{
    create();
    auto& c = counter();
    VertexBuffer dynamic(device.get()), managed(device.get());
    dynamic.create(100, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT);
    managed.create(100, 0, D3DPOOL_MANAGED);
    // The device's buffer is made by the first lock, not by create(), so both buffers are locked
    // once to have something to lose or keep.
    dynamic.lock(0, 0, 0);
    dynamic.unlock();
    managed.lock(0, 0, 0);
    managed.unlock();
    dynamic.set_as_stream(0, 16, 0);
    IDirect3DVertexBuffer9* kept = managed.buffer();

    // Loss is switched on the inner device, not on the wrapper. The first present() meets the lost
    // device, the second finds it back. Direct3D refuses a Reset while default pool resources are
    // alive, so the dynamic buffer has to be let go, while the managed one stays the same object.
    D3D9SetDeviceLost(c.inner, TRUE);
    device->present();
    D3D9SetDeviceLost(c.inner, FALSE);
    device->present();
    EXPECT_EQ(dynamic.buffer(), nullptr);
    EXPECT_EQ(managed.buffer(), kept);
    EXPECT_EQ(device->stream(0).buffer, nullptr);

    // From here on, the one creation counted is the buffer being made again.
    c.reset_counts();
    dynamic.lock(0, 0, D3DLOCK_DISCARD);
    dynamic.unlock();
    ASSERT_NE(dynamic.buffer(), nullptr);
    EXPECT_EQ(c.count("CreateVertexBuffer"), 1);
    D3DVERTEXBUFFER_DESC desc = {};
    dynamic.buffer()->GetDesc(&desc);
    // The 100 bytes asked for were rounded up to 128; size, pool and usage are remembered across
    // the reset.
    EXPECT_EQ(desc.Size, 128u);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY));
}

TEST_F(ResourceTest, LocksOnALostDeviceFailInsteadOfGivingNull)
{
    create();
    auto& c = counter();
    VertexBuffer b(device.get());
    b.create(64, D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT);
    // Set after create(), so the exception below comes from lock(), which is where the buffer is
    // requested.
    c.creations_lost = true;
    try {
        b.lock(0, 0, D3DLOCK_DISCARD);
        FAIL();
    } catch (const ExcD3d& e) {
        EXPECT_EQ(e.result(), D3DERR_DEVICELOST);
    }
    // A failed lock must not count as open, as no unlock will follow it.
    EXPECT_EQ(b.lock_count(), 0);
    Texture t(device.get());
    EXPECT_THROW(t.create_direct(8, 8, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, 1, nullptr), ExcD3d);
    c.creations_lost = false;

    FakeSurface fake;
    {
        Surface s(&fake, nullptr);
        // Without memory each lock throws, even when the result is D3D_OK.
        for (HRESULT hr : {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET, D3D_OK}) {
            fake.lock_result = hr;
            fake.give_memory = false;
            EXPECT_THROW(orvel::g::Image::Lock lock(s, orvel::g::Image::lock_read), ExcD3d);
        }
        // With memory the lock is accepted although the result says the device is lost: the
        // pointer decides, not the result.
        fake.lock_result = D3DERR_DEVICELOST;
        fake.give_memory = true;
        orvel::g::Image::Lock lock(s, orvel::g::Image::lock_read);
        EXPECT_EQ(lock.bits, reinterpret_cast<uint8_t*>(fake.pixels));
    }
    // The Surface took over the fake's first reference and released it at the end of the block.
    EXPECT_EQ(fake.refs, 0u);
}

TEST_F(ResourceTest, SurfaceLocks)
{
    FakeSurface fake;
    // The Surface releases one reference when it goes; this one keeps the count at 1 after that.
    fake.AddRef();
    Surface s(&fake, nullptr);
    EXPECT_EQ(s.width, 16);
    EXPECT_EQ(s.height, 8);
    EXPECT_EQ(s.format.code, 3);
    {
        orvel::g::Image::Lock lock(s, orvel::g::Image::lock_read);
        EXPECT_EQ(fake.flags, DWORD(D3DLOCK_READONLY));
        // A lock of the whole surface still passes an explicit rectangle, 0 to 16 by 0 to 8.
        EXPECT_TRUE(fake.had_rect);
        EXPECT_EQ(fake.rect.right, 16);
        EXPECT_EQ(fake.rect.bottom, 8);
        EXPECT_EQ(lock.pitch, 64);
    }
    // The unlock comes from the Lock's destructor, hence the inner block.
    EXPECT_EQ(fake.unlocks, 1);
    // The numbers are edges, not sizes: left 2, top 1, right 6, bottom 3.
    orvel::g::Rect part{2, 1, 6, 3};
    {
        orvel::g::Image::Lock lock(s, orvel::g::Image::lock_rewrite, &part);
        EXPECT_EQ(fake.flags, 0u);
        EXPECT_EQ(fake.rect.left, 2);
        EXPECT_EQ(fake.rect.bottom, 3);
    }
    EXPECT_EQ(fake.unlocks, 2);
}

TEST_F(ResourceTest, TexturesOfEachPool)
{
    create();
    auto& c = counter();
    Texture managed(device.get());
    managed.create_direct(16, 16, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, 1, nullptr);
    // In the managed pool both are one object, and release() leaves it in place.
    EXPECT_EQ(managed.texture(), managed.system_copy());
    EXPECT_EQ(managed.memory_size(), 16u * 16 * 4);
    managed.release();
    EXPECT_NE(managed.texture(), nullptr);
    EXPECT_FALSE(managed.dirty());

    Texture fresh(device.get());
    // In the default pool only the system copy exists at first; binding makes the device texture
    // and fills it with one UpdateTexture.
    fresh.create_direct(4, 4, D3DFMT_A8R8G8B8, 1, D3DPOOL_DEFAULT, 0, 1, nullptr);
    EXPECT_EQ(fresh.texture(), nullptr);
    ASSERT_NE(fresh.system_copy(), nullptr);
    {
        auto surface = fresh.surface(0);
        surface->fill(0xFF112233);
    }
    c.reset_counts();
    fresh.set_to_stage(1);
    ASSERT_NE(fresh.texture(), nullptr);
    EXPECT_EQ(c.count("UpdateTexture"), 1);
    EXPECT_EQ(device->texture(1), fresh.texture());
    // Binding an unchanged texture again sends nothing.
    c.reset_counts();
    fresh.set_to_stage(1);
    EXPECT_EQ(c.count("SetTexture"), 0);
    EXPECT_EQ(c.count("UpdateTexture"), 0);
    // A texture that goes is unbound first.
    fresh.free();
    EXPECT_EQ(device->texture(1), nullptr);
}

TEST_F(ResourceTest, MipLevelsAreResampled)
{
    create();
    Texture one(device.get());
    one.create_direct(8, 8, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, 1, nullptr);
    // With a single level there is nothing to generate, so the texture does not become dirty.
    one.generate_mipmaps();
    EXPECT_FALSE(one.dirty());

    Texture t(device.get());
    // A level count of 0 asks for the full chain: 8, 4, 2 and 1 make four levels.
    t.create_direct(8, 8, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED, 0, 1, nullptr);
    EXPECT_EQ(t.level_count(), 4u);
    t.surface(0)->fill(0xFF808080);
    t.generate_mipmaps();
    EXPECT_TRUE(t.dirty());
    auto last = t.surface(3);
    EXPECT_EQ(last->width, 1);
    // Averaging one uniform colour gives that colour again, so the smallest level can be compared
    // exactly.
    EXPECT_EQ(last->get_pixel(0, 0), 0xFF808080u);
}

TEST_F(ResourceTest, PalettedTexturesTakeAndGiveBackASlot)
{
    create();
    auto& c = counter();
    // A grey ramp with full alpha: entry 15 is 0xFF0F0F0F, which is why red is 0xF and peFlags,
    // holding the alpha, is 0xFF below.
    uint32_t colours[16];
    for (uint32_t i = 0; i < 16; ++i)
        colours[i] = 0xFF000000u | i * 0x10101;
    orvel::g::Palette palette(3, 16, colours);
    Texture t(device.get());
    t.create_direct(8, 8, D3DFMT_P8, 1, D3DPOOL_MANAGED, 0, 1, &palette);
    ASSERT_EQ(device->palette_slot_count(), 1u);
    EXPECT_EQ(t.palette_slot(), 0u);
    EXPECT_EQ(t.pel_format().code, 9);
    ASSERT_NE(t.pel_format().palette, nullptr);
    // Rows past the palette's entries are opaque white.
    ASSERT_EQ(c.last_palette.size(), 256u);
    EXPECT_EQ(c.last_palette[15].peRed, 0xF);
    EXPECT_EQ(c.last_palette[15].peFlags, 0xFF);
    for (int i = 16; i < 256; ++i) {
        const PALETTEENTRY& e = c.last_palette[i];
        // The AND of the four bytes is 0xFF only when each of them is.
        EXPECT_EQ(e.peRed & e.peGreen & e.peBlue & e.peFlags, 0xFF) << i;
    }
    c.reset_counts();
    t.set_to_stage(0);
    EXPECT_EQ(c.count("SetCurrentTexturePalette"), 1);
    // Freeing gives slot 0 back; the next texture takes it again and the device does not grow its
    // slot list.
    t.free();
    Texture u(device.get());
    u.create_direct(8, 8, D3DFMT_P8, 1, D3DPOOL_MANAGED, 0, 1, &palette);
    EXPECT_EQ(u.palette_slot(), 0u);
    EXPECT_EQ(device->palette_slot_count(), 1u);
}

TEST_F(ResourceTest, ResourcesLeaveTheListWhenDestroyed)
{
    create();
    // Counted relative to what the list already holds; new resources are appended in the order
    // they are constructed.
    size_t before = device->resources().size();
    {
        VertexBuffer a(device.get());
        Texture b(device.get());
        EXPECT_EQ(device->resources().size(), before + 2);
        EXPECT_EQ(device->resources()[before], &a);
    }
    EXPECT_EQ(device->resources().size(), before);
}
