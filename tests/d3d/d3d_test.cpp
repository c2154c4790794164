/*
 * Checks the Direct3D module's error, format and log helpers, then its start and stop. The device
 * tests build a fake IDirect3D9 with a chosen adapter table, hand it to init_with(), and compare
 * the global adapter_caps table and the log lines written since a LogMark. Plain init() is used
 * where the software device itself is under test. Because d3d_p and adapter_caps are globals,
 * tests that start the module belong to a fixture that calls d3d::exit() afterwards.
 */
#include "d3d/d3d.h"

#include "FakeD3D.h"
#include "LogReader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvel::g::d3d;
using d3dtest::FakeAdapter;
using d3dtest::FakeDirect3D;
using d3dtest::LogMark;

namespace {

// Only the transform-and-lighting bit varies between callers. The rest is fixed, and fields not
// set here are zero through the empty initialiser.
D3DCAPS9 hal_caps(bool tnl)
{
    D3DCAPS9 caps = {};
    caps.DevCaps = tnl ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
    caps.VertexProcessingCaps = 0x1;
    caps.MaxActiveLights = 8;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 2048;
    caps.MaxTextureBlendStages = 8;
    caps.MaxStreams = 16;
    return caps;
}

// The reference device is present whatever the arguments, so the table of a fake adapter is not
// empty even without a hal device. tnl has an effect only when hal is true.
FakeAdapter adapter(bool hal, bool tnl)
{
    FakeAdapter a;
    a.modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {1920, 1080, 60, D3DFMT_X8R8G8B8}};
    a.ref.present = true;
    a.ref.back_buffers = {D3DFMT_X8R8G8B8};
    if (hal) {
        a.hal.present = true;
        a.hal.caps = hal_caps(tnl);
        a.hal.back_buffers = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
        a.hal.depth_formats = {D3DFMT_D16, D3DFMT_D24S8};
        a.hal.multisample_types = {0, 2, 4};
    }
    return a;
}

// Keeps the table's order, so comparing the result also checks how the devices are sorted, not
// just which ones exist.
std::vector<uint32_t> kinds(const AdapterCaps& a)
{
    std::vector<uint32_t> out;
    for (const auto& d : a.devices)
        out.push_back(d->kind);
    return out;
}

struct D3dTest : ::testing::Test
{
    // With no argument the call resolves to d3d::exit(), not to the C library's exit(int). It also
    // runs after tests that failed halfway, so the next test does not inherit their adapters.
    void TearDown() override { exit(); }
};

} // namespace

TEST(D3dErrors, CheckResPassesSuccessAndLostCodes)
{
    // The two lost-device codes are failing HRESULTs that must still pass, because callers meet
    // them in normal running. A plain FAILED() test inside check_res would therefore break this.
    for (HRESULT hr : {HRESULT(0), HRESULT(1), D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET})
        EXPECT_NO_THROW(check_res(hr));
    try {
        check_res(D3DERR_INVALIDCALL);
        FAIL();
    } catch (const ExcD3d& e) {
        EXPECT_STREQ(e.what(), "D3DERR_INVALIDCALL");
        EXPECT_EQ(e.result(), D3DERR_INVALIDCALL);
        // The text has to survive a copy, since C++ may copy an exception object while it is
        // thrown or caught by value.
        ExcD3d copy = e;
        EXPECT_STREQ(copy.what(), "D3DERR_INVALIDCALL");
    }
}

TEST(D3dFormats, NamesBytesAndPipelineCodes)
{
    // The space at the end belongs to the expected name. Values without a name come back as signed
    // decimal text, hence "-5" below.
    EXPECT_STREQ(format_name(D3DFMT_A8), "D3DFMT_A8 ");
    EXPECT_STREQ(format_name(D3DFMT_DXT3), "D3DFMT_DXT3");
    EXPECT_STREQ(format_name(D3DFORMAT(999)), "999");
    EXPECT_STREQ(format_name(D3DFORMAT(-5)), "-5");
    // A DXT5 block packs 4 by 4 texels into 16 bytes, which makes one byte per texel.
    EXPECT_EQ(n_bytes(D3DFMT_DXT5), 1);
    EXPECT_EQ(n_bytes(D3DFMT_R8G8B8), 3);
    EXPECT_EQ(n_bytes(D3DFMT_INDEX16), 2);
    EXPECT_EQ(n_bytes(D3DFMT_D24S8), 4);
    try {
        // An unlisted format throws here, while pel_format() answers the same format with 0 in the
        // table below.
        n_bytes(D3DFMT_A8B8G8R8);
        FAIL();
    } catch (const orvel::Exception& e) {
        EXPECT_STREQ(e.what(), "d3d::n_bytes(unknown format)");
    }
    // The mapping is not one to one: DXT4 shares code 3 with A8R8G8B8, so a code cannot be turned
    // back into its format.
    const std::pair<D3DFORMAT, int32_t> codes[] = {
        {D3DFMT_R8G8B8, 1},   {D3DFMT_X8R8G8B8, 2}, {D3DFMT_A8R8G8B8, 3},
        {D3DFMT_DXT4, 3},     {D3DFMT_R5G6B5, 4},   {D3DFMT_DXT1, 6},
        {D3DFMT_A4R4G4B4, 8}, {D3DFMT_P8, 9},       {D3DFMT_A8B8G8R8, 0}};
    for (auto [format, code] : codes)
        EXPECT_EQ(pel_format(format), code) << format_name(format);
}

TEST(D3dLog, LinesAndTheirLimit)
{
    LogMark mark;
    // 1023 characters is the longest of the two lengths that goes through whole. One character
    // more and the line is replaced by a fixed text instead of being cut, and the next message is
    // logged normally.
    std::string fits(1023, 'a');
    log_message("%s", fits.c_str());
    log_message("%s", std::string(1024, 'b').c_str());
    log_message("value %d", 42);
    auto lines = mark.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], fits);
    EXPECT_EQ(lines[1], "too long message");
    EXPECT_EQ(lines[2], "value 42");
}

TEST_F(D3dTest, StartsOnTheSoftwareDeviceAndLogsItsTable)
{
    LogMark mark;
    init();
    ASSERT_NE(d3d_p, nullptr);
    ASSERT_EQ(adapter_caps.size(), 1u);
    const AdapterCaps& a = *adapter_caps[0];
    // The software device has hardware transform and lighting and no reference device.
    EXPECT_EQ(kinds(a), (std::vector<uint32_t>{HAL_MIXED_VP, HAL_HARDWARE_VP, HAL_SOFTWARE_VP, REF}));
    // The software and mixed entries describe the same hal device but hold separate caps: the
    // software one has the transform-and-lighting bit cleared, and that must not reach the mixed
    // one.
    EXPECT_FALSE(a.find_device(HAL_SOFTWARE_VP)->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_TRUE(a.find_device(HAL_MIXED_VP)->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    // The REF entry stays in the table although the adapter has no such device. The empty back
    // buffer list is what tells a caller that it cannot be used.
    EXPECT_TRUE(a.find_device(REF)->back_buffers.empty());
    const BackBufferCaps* bb = a.find_device(HAL_MIXED_VP)->find_back_buffer(D3DFMT_X8R8G8B8);
    ASSERT_NE(bb, nullptr);
    EXPECT_TRUE(bb->has_depth_format(D3DFMT_D24S8));
    EXPECT_EQ(bb->multisample_types, std::vector<D3DMULTISAMPLE_TYPE>{D3DMULTISAMPLE_NONE});
    EXPECT_FALSE(a.modes.empty());

    auto lines = mark.lines();
    // Other lines, such as the display modes looked up below, may come between these. Devices are
    // examined from REF up to HAL_MIXED_VP, the reverse of their order in the finished table.
    EXPECT_TRUE(d3dtest::in_order(
        lines,
        {"--- begin d3d::init() ---", "calling Direct3DCreate9()...", "calling d3d_p->GetAdapterCount()...",
         "found 1 adapters", "geting adapters capabilities...", "- examining adapter 0...",
         "Adapter Description = Software Direct3D 9 device", "-- examining REF device...",
         "-- examining HAL_SOFTWARE_VP device...", "found valid backbuffer format D3DFMT_X8R8G8B8",
         "found valid depth buffer format D3DFMT_D24S8", "found valid multisampling type 0",
         "-- examining HAL_HARDWARE_VP device...", "-- examining HAL_MIXED_VP device...",
         "--- end d3d::init() ---"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "mode 0: 640x480xD3DFMT_X8R8G8B8@60"), lines.end());
}

TEST_F(D3dTest, DeviceKindsFollowTheAdapterTable)
{
    // A heading in the log means that a kind was examined, not that it was accepted, so headings
    // and resulting kinds are expected separately.
    struct Case
    {
        bool hal, tnl;
        std::vector<uint32_t> kinds;
        bool hardware_heading, mixed_heading;
    };
    // The middle row shows the difference: without hardware transform and lighting,
    // HAL_HARDWARE_VP is examined and then left out, and HAL_MIXED_VP is not even examined.
    const Case cases[] = {
        {true, true, {HAL_MIXED_VP, HAL_HARDWARE_VP, HAL_SOFTWARE_VP, REF}, true, true},
        {true, false, {HAL_SOFTWARE_VP, REF}, true, false},
        {false, false, {REF}, false, false},
    };
    for (const Case& c : cases) {
        auto* fake = new FakeDirect3D();
        fake->adapters = {adapter(c.hal, c.tnl)};
        LogMark mark;
        // Later rounds start again without an exit() in between. The table must be rebuilt and not
        // appended to, which the size check of one adapter confirms.
        init_with(fake);
        ASSERT_EQ(adapter_caps.size(), 1u);
        EXPECT_EQ(kinds(*adapter_caps[0]), c.kinds);
        std::string text = mark.text();
        EXPECT_EQ(text.find("-- examining HAL_HARDWARE_VP device...") != std::string::npos,
                  c.hardware_heading);
        EXPECT_EQ(text.find("-- examining HAL_MIXED_VP device...") != std::string::npos, c.mixed_heading);
        if (c.hal) {
            EXPECT_FALSE(adapter_caps[0]->find_device(HAL_SOFTWARE_VP)->caps.DevCaps &
                         D3DDEVCAPS_HWTRANSFORMANDLIGHT);
        }
    }
}

TEST_F(D3dTest, TwoAdaptersHighestFirstAndInitTwice)
{
    auto* fake = new FakeDirect3D();
    // The position in this list is the ordinal: 0 has hardware transform and lighting, 1 has not.
    fake->adapters = {adapter(true, true), adapter(true, false)};
    init_with(fake);
    ASSERT_EQ(adapter_caps.size(), 2u);
    EXPECT_EQ(adapter_caps[0]->ordinal, 1u);
    EXPECT_EQ(adapter_caps[1]->ordinal, 0u);
    // The lookup goes by ordinal and not by table index: ordinal 1 sits in slot 0.
    EXPECT_EQ(find_adapter(1), adapter_caps[0].get());

    LogMark mark;
    // Starting over a live module first shuts it down, so the first new line is the one from
    // exit(). The two fake adapters give way to the single software one.
    init();
    auto lines = mark.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "--- begin d3d::exit() ---");
    EXPECT_EQ(adapter_caps.size(), 1u);
}

TEST_F(D3dTest, NoAdapterThrowsAndExitWithoutInitOnlyLogs)
{
    LogMark mark;
    // The whole log is compared, so the Release line is expected even though this test has started
    // nothing yet.
    exit();
    EXPECT_EQ(mark.lines(), (std::vector<std::string>{
                                "--- begin d3d::exit() ---", "deleting adapter capabilities structures...",
                                "calling d3d_p->Release()...", "--- end d3d::exit() ---"}));
    // A fake with an empty table forwards; no adapter at all needs its own answer.
    struct ZeroCount final : IDirect3D9
    {
        // Starts at one for the creator, as COM objects do. That reference goes to init_with(),
        // and the test does not delete the object itself.
        ULONG refs = 1;
        HRESULT WINAPI QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG WINAPI AddRef() override { return ++refs; }
        ULONG WINAPI Release() override
        {
            // The count is copied first because the member no longer exists after the object
            // deletes itself.
            ULONG left = --refs;
            if (!left)
                delete this;
            return left;
        }
        // This zero is what the test turns on. The remaining queries answer with failure.
        UINT WINAPI GetAdapterCount() override { return 0; }
        HRESULT WINAPI GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9*) override { return E_FAIL; }
        UINT WINAPI GetAdapterModeCount(UINT, D3DFORMAT) override { return 0; }
        HRESULT WINAPI EnumAdapterModes(UINT, D3DFORMAT, UINT, D3DDISPLAYMODE*) override { return E_FAIL; }
        HRESULT WINAPI GetAdapterDisplayMode(UINT, D3DDISPLAYMODE*) override { return E_FAIL; }
        HRESULT WINAPI CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override
        {
            return E_FAIL;
        }
        HRESULT WINAPI CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE,
                                         D3DFORMAT) override
        {
            return E_FAIL;
        }
        HRESULT WINAPI CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE,
                                                  DWORD*) override
        {
            return E_FAIL;
        }
        HRESULT WINAPI CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override
        {
            return E_FAIL;
        }
        HRESULT WINAPI GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS9*) override { return E_FAIL; }
        HRESULT WINAPI CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                                    IDirect3DDevice9**) override
        {
            return E_FAIL;
        }
    };
    try {
        init_with(new ZeroCount());
        FAIL();
    } catch (const orvel::Exception& e) {
        EXPECT_STREQ(e.what(), "d3d::init. No one adapters can be found.");
    }
    // The interface pointer stays set after the throw, so the fixture's exit() still has an object
    // to release.
    EXPECT_NE(d3d_p, nullptr);
    EXPECT_TRUE(adapter_caps.empty());
}
