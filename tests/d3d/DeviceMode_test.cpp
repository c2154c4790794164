/*
 * Checks how a device mode is chosen from a request and the table of adapter capabilities. Most
 * tests fill that global table by hand through make_tree, so they need no real card, and the last
 * one lets init fill it from the software device. A request then goes to DeviceMode::create, which
 * either fills in the mode or throws with a fixed message. The table outlives a mode, so it is
 * cleared after each test.
 */
#include "d3d/DeviceMode.h"
#include "d3d/d3d.h"

#include "FakeD3D.h"

#include <gtest/gtest.h>

using namespace orvel::g::d3d;

namespace {

// One device kind for make_tree. Its depth and multisample lists are copied into every back buffer
// format of the kind, so formats of one kind cannot differ in them here.
struct KindSpec
{
    uint32_t kind;
    std::vector<D3DFORMAT> back_buffers;
    std::vector<D3DFORMAT> depth;
    std::vector<D3DMULTISAMPLE_TYPE> multisample = {D3DMULTISAMPLE_NONE};
    DWORD dev_caps = 0;
};

// A hand-made capability tree of one adapter (ordinal 0), devices in the given order.
void make_tree(const D3DDISPLAYMODE& desktop, const std::vector<AdapterMode>& modes,
               const std::vector<KindSpec>& kinds)
{
    // The table is global. Without the clear, a second tree would be added as adapter 1 and
    // requests for adapter 0 would still see the first.
    adapter_caps.clear();
    auto a = std::make_unique<AdapterCaps>();
    a->current_mode = desktop;
    for (const AdapterMode& m : modes)
        a->modes.push_back(boost::shared_ptr<AdapterMode>(new AdapterMode(m)));
    for (const KindSpec& k : kinds) {
        boost::shared_ptr<DeviceCaps> d(new DeviceCaps());
        d->kind = k.kind;
        d->caps.DevCaps = k.dev_caps;
        for (D3DFORMAT f : k.back_buffers) {
            boost::shared_ptr<BackBufferCaps> b(new BackBufferCaps());
            b->format = f;
            b->depth_formats = k.depth;
            b->multisample_types = k.multisample;
            d->back_buffers.push_back(b);
        }
        a->devices.push_back(d);
    }
    adapter_caps.push_back(std::move(a));
}

// Empties the table even after a failed assertion, so that no test sees another's adapters.
struct ModeTest : ::testing::Test
{
    void TearDown() override { adapter_caps.clear(); }
};

const D3DDISPLAYMODE desktop32 = {1920, 1080, 60, D3DFMT_X8R8G8B8};
// The 1024 x 768 rates are out of order on purpose of the refresh case: 85 stands between 60 and
// 75, so neither the first nor the last entry is the highest. 800 x 600 exists only in 16 bits,
// the larger sizes only in 32.
const std::vector<AdapterMode> modes32 = {{1920, 1080, 60, D3DFMT_X8R8G8B8},
                                          {1024, 768, 60, D3DFMT_X8R8G8B8},
                                          {1024, 768, 85, D3DFMT_X8R8G8B8},
                                          {1024, 768, 75, D3DFMT_X8R8G8B8},
                                          {800, 600, 60, D3DFMT_R5G6B5}};
const std::vector<D3DFORMAT> bb_all = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};

// A card with hardware transform and lighting: mixed, hardware, software, then REF without formats.
std::vector<KindSpec> tnl_card(std::vector<D3DFORMAT> depth = {D3DFMT_D16, D3DFMT_D24S8},
                               std::vector<D3DMULTISAMPLE_TYPE> ms = {D3DMULTISAMPLE_NONE})
{
    // Only the mixed and hardware kinds offer a pure device. REF has a single depth format, D16,
    // which tells it apart from the others in the results.
    return {{HAL_MIXED_VP, bb_all, depth, ms, D3DDEVCAPS_PUREDEVICE},
            {HAL_HARDWARE_VP, bb_all, depth, ms, D3DDEVCAPS_PUREDEVICE},
            {HAL_SOFTWARE_VP, bb_all, depth, ms, 0},
            {REF, {D3DFMT_X8R8G8B8}, {D3DFMT_D16}, {D3DMULTISAMPLE_NONE}, 0}};
}

} // namespace

// Runs each request against a tree of its own. A row holds either the expected mode or, with an
// error text, the message of the exception; its other expected values are then not looked at.
TEST_F(ModeTest, SelectionTable)
{
    struct Case
    {
        const char* name;
        std::vector<KindSpec> kinds;
        DeviceModeRequest request;
        // Expected when it does not throw.
        uint32_t kind;
        D3DFORMAT format;
        uint32_t refresh;
        D3DMULTISAMPLE_TYPE multisample;
        D3DFORMAT depth;
        const char* error;
    };
    // Starts from the request's defaults at 1024 x 768 and lets the row change what matters to it,
    // so fields a row does not name keep their defaults.
    auto req = [](auto&& change) {
        DeviceModeRequest r;
        r.width = 1024;
        r.height = 768;
        change(r);
        return r;
    };
    const char* no_device = "d3d::DeviceMode::create. No one valid Direct3D devices can be found.";
    const std::vector<Case> cases = {
        {"windowed takes the desktop format", tnl_card(), req([](auto& r) {
             // The 16-bit format and the highest refresh rate are asked for, but a window gets the
             // desktop's format and a rate of 0.
             r.full_screen = 0;
             r.pixel_format = 2;
             r.refresh = 1;
         }),
         HAL_MIXED_VP, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_NONE, D3DFMT_D24S8, nullptr},
        {"16-bit only where the size exists only in 32 bits", tnl_card(),
         req([](auto& r) { r.pixel_format = 2; }), 0, D3DFMT_UNKNOWN, 0, D3DMULTISAMPLE_NONE, D3DFMT_UNKNOWN,
         no_device},
        {"16-bit at a 16-bit size", tnl_card(), req([](auto& r) {
             // The same pixel format fails at 1024 x 768 in the row above, because that size has
             // no 16-bit mode; 800 x 600 has one.
             r.width = 800;
             r.height = 600;
         }),
         HAL_MIXED_VP, D3DFMT_R5G6B5, 0, D3DMULTISAMPLE_NONE, D3DFMT_D24S8, nullptr},
        {"REF wanted", tnl_card(), req([](auto& r) {
             // D16 is expected because REF lists no other depth format, while the other kinds of
             // this card would give D24S8.
             r.pixel_format = 3;
             r.device_kind = 4;
         }),
         REF, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_NONE, D3DFMT_D16, nullptr},
        {"REF wanted without REF formats",
         {{HAL_SOFTWARE_VP, bb_all, {D3DFMT_D16}}, {REF, {}, {}}},
         req([](auto& r) {
             // The software kind has formats that would fit, yet it does not stand in for the REF
             // device asked for.
             r.pixel_format = 3;
             r.device_kind = 4;
         }),
         0,
         D3DFMT_UNKNOWN,
         0,
         D3DMULTISAMPLE_NONE,
         D3DFMT_UNKNOWN,
         no_device},
        {"software wanted", tnl_card(), req([](auto& r) {
             r.pixel_format = 3;
             r.device_kind = 1;
         }),
         HAL_SOFTWARE_VP, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_NONE, D3DFMT_D24S8, nullptr},
        {"highest refresh rate", tnl_card(), req([](auto& r) {
             // Picks 85 out of the listed 60, 85 and 75. Rows that leave the refresh field alone
             // expect 0.
             r.pixel_format = 1;
             r.refresh = 1;
         }),
         HAL_MIXED_VP, D3DFMT_X8R8G8B8, 85, D3DMULTISAMPLE_NONE, D3DFMT_D24S8, nullptr},
        {"highest multisample type",
         tnl_card({D3DFMT_D16}, {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES}),
         req([](auto& r) {
             r.pixel_format = 1;
             r.multisampling = 1;
         }),
         HAL_MIXED_VP, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_4_SAMPLES, D3DFMT_D16, nullptr},
        {"multisampling 2 gives none",
         tnl_card({D3DFMT_D16}, {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_4_SAMPLES}), req([](auto& r) {
             r.pixel_format = 1;
             r.multisampling = 2;
         }),
         HAL_MIXED_VP, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_NONE, D3DFMT_D16, nullptr},
        {"stencil 3 finds D24S8", tnl_card(), req([](auto& r) {
             r.pixel_format = 1;
             r.stencil = 3;
         }),
         HAL_MIXED_VP, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_NONE, D3DFMT_D24S8, nullptr},
        {"stencil 3 with D16 only fails every kind", tnl_card({D3DFMT_D16}), req([](auto& r) {
             // D16 has no stencil bits, and REF lists just D16 as well, so no kind is left to fall
             // back on.
             r.pixel_format = 1;
             r.stencil = 3;
             r.device_kind = 3;
         }),
         0, D3DFMT_UNKNOWN, 0, D3DMULTISAMPLE_NONE, D3DFMT_UNKNOWN, no_device},
        {"fewest depth bits first", tnl_card(), req([](auto& r) {
             // Takes D16, with 16 depth bits, from the same card where the default request ends at
             // D24S8.
             r.pixel_format = 1;
             r.depth = 1;
         }),
         HAL_MIXED_VP, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_NONE, D3DFMT_D16, nullptr},
        {"no depth buffer never fails", tnl_card({}), req([](auto& r) {
             // The empty braces replace the card's default depth list with an empty one. With
             // depth 0 the missing formats do not matter, and the mode's format stays unknown.
             r.pixel_format = 1;
             r.depth = 0;
         }),
         HAL_MIXED_VP, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_NONE, D3DFMT_UNKNOWN, nullptr},
        {"unlisted adapter", tnl_card(), req([](auto& r) { r.adapter = 3; }), 0, D3DFMT_UNKNOWN, 0,
         D3DMULTISAMPLE_NONE, D3DFMT_UNKNOWN, "d3d::DeviceMode::create. Invalid adapter number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each row, since the kinds differ from row to row.
        make_tree(desktop32, modes32, c.kinds);
        DeviceMode mode;
        if (c.error) {
            try {
                mode.create(c.request);
                ADD_FAILURE() << "no exception";
            } catch (const orvel::Exception& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
            continue;
        }
        mode.create(c.request);
        EXPECT_EQ(mode.device_kind, c.kind);
        EXPECT_EQ(mode.back_buffer_format, c.format);
        EXPECT_EQ(mode.width, c.request.width);
        EXPECT_EQ(mode.height, c.request.height);
        EXPECT_EQ(mode.refresh_rate, c.refresh);
        EXPECT_EQ(mode.multisample_type, c.multisample);
        EXPECT_EQ(mode.depth_stencil_format, c.depth);
    }
}

TEST_F(ModeTest, PureDeviceOnlyWhenAllowedAndOffered)
{
    make_tree(desktop32, modes32, tnl_card());
    DeviceModeRequest r;
    r.width = 1024;
    r.height = 768;
    r.pixel_format = 1;
    DeviceMode mode;
    mode.create(r);
    EXPECT_EQ(mode.pure_device, 0);
    // Allowing the pure device is enough on this card because the mixed kind offers it.
    r.pure_device = 1;
    mode.create(r);
    EXPECT_EQ(mode.pure_device, 1);
    // The software kind does not offer a pure device, so the permission has no effect. The same
    // mode object held 1 before, so this also shows that create overwrites the old value.
    r.device_kind = 1;
    mode.create(r);
    EXPECT_EQ(mode.pure_device, 0);
}

TEST_F(ModeTest, SoftwareDeviceTable)
{
    // The stand-in's own table, windowed and full screen.
    init();
    DeviceModeRequest r;
    r.full_screen = 0;
    r.width = 1280;
    r.height = 768;
    DeviceMode mode;
    mode.create(r);
    EXPECT_EQ(mode.device_kind, HAL_MIXED_VP);
    EXPECT_EQ(mode.back_buffer_format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(mode.depth_stencil_format, D3DFMT_D32);
    r.full_screen = 1;
    r.pixel_format = 0;
    mode.create(r);
    EXPECT_EQ(mode.back_buffer_format, D3DFMT_X8R8G8B8);
    // Full screen is bound to the listed modes, unlike a window, which ignores this field: the
    // request throws.
    r.pixel_format = 2;
    EXPECT_THROW(mode.create(r), orvel::Exception);
    exit();
}
