/*
 * Takes one Direct3D object from creation to its last Release, in the order a program starts up:
 * adapter and desktop mode, then format and capability queries, then device creation. The answers
 * must agree with each other: the desktop mode appears in the mode list, and the 16-bit display
 * format has no modes and no device support. Devices are created without a window, so the test
 * needs no display output.
 */
#include "TestDevice.h"

#include <cstring>

// What the device layer's start-up and mode selection look for.
TEST(Direct3D, OneAdapterWithDesktopModeAndHardwareDevice)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    // A mismatched SDK version yields null instead of an object.
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER9 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_GT(std::strlen(id.Description), 0u);
    EXPECT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3DERR_INVALIDCALL);

    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_EQ(desktop.Format, D3DFMT_X8R8G8B8);
    bool listed = false;
    UINT count = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE m{};
        ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &m), D3D_OK);
        // The refresh rate is left out of the match; size and format are enough.
        listed |= m.Width == desktop.Width && m.Height == desktop.Height && m.Format == desktop.Format;
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);

    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3D_OK);
    // For refusals like this one, any code other than D3D_OK will do, since the exact error is not
    // fixed here.
    EXPECT_NE(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3D_OK);
    EXPECT_NE(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
    struct FormatCheck
    {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        bool ok;
    };
    // Support depends on usage and resource type as well as on the format: A8R8G8B8 passes as a
    // texture and as a render target, yet fails as a cube texture.
    const FormatCheck checks[] = {
        {0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_P8, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, true},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, false},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, true},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, false},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, true},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1, false},
        {0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8, false},
    };
    for (const FormatCheck& c : checks) {
        HRESULT hr = d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format);
        EXPECT_EQ(hr == D3D_OK, c.ok) << "format " << c.format << " usage " << c.usage;
    }
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D16),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE, D3DMULTISAMPLE_NONE,
                                              nullptr),
              D3D_OK);
    EXPECT_NE(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE,
                                              D3DMULTISAMPLE_4_SAMPLES, nullptr),
              D3D_OK);

    D3DCAPS9 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_GE(caps.MaxTextureBlendStages, 2u);
    EXPECT_NE(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3D_OK);

    // Devices with each kind of vertex processing; none without a kind.
    for (DWORD flags : {D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                        D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED}) {
        // The parameters are built afresh on each pass because CreateDevice writes to them: the
        // BackBufferCount left at 0 comes back as 1.
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 32;
        pp.BackBufferHeight = 16;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_FLIP;
        pp.Windowed = TRUE;
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, flags, &pp, &device), D3D_OK) << flags;
        EXPECT_EQ(pp.BackBufferCount, 1u);
        D3DCAPS9 dc{};
        device->GetDeviceCaps(&dc);
        // The adapter reports hardware transform and lighting, but a device created for software
        // vertex processing must not. The other two flag sets, mixed with the multithreaded bit
        // included, keep the capability.
        EXPECT_EQ((dc.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0,
                  flags != D3DCREATE_SOFTWARE_VERTEXPROCESSING);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK); // headless: nothing shown
        device->Release();
    }
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    // The two refusals have different codes: missing vertex processing flags are an invalid call,
    // while the reference device with valid flags is not available.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3DERR_INVALIDCALL);
    EXPECT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
        D3DERR_NOTAVAILABLE);
    // A count of 0 shows that neither the released devices nor the failed creations still hold a
    // reference to the Direct3D object.
    EXPECT_EQ(d3d->Release(), 0u);
}
