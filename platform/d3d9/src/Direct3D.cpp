/*
 * Implements the entry object of a software Direct3D 9 library with one adapter. A program calls
 * Direct3DCreate9, questions the returned object about modes, formats and capabilities, then has
 * it create a device. The answers come from fixed rules and from the desktop mode that SDL reports
 * at the time of the call, so the object stores nothing between calls. CreateDevice checks its
 * arguments and leaves the real work to DeviceImpl::create. The plain functions at the end let the
 * host set process-wide hooks and drive or query a device it already holds.
 */
#include "Device.h"
#include "d3d9/back_buffer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

// Interface ids of this library; only their identity matters.
const IID IID_IDirect3D9 = {0x6F7276E1, 0xD3D9, 0x0001, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x01}};
const IID IID_IDirect3DDevice9 = {0x6F7276E1, 0xD3D9, 0x0002, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x02}};
const IID IID_IDirect3DResource9 = {0x6F7276E1, 0xD3D9, 0x0003, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x03}};
const IID IID_IDirect3DBaseTexture9 = {
    0x6F7276E1, 0xD3D9, 0x0004, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x04}};
const IID IID_IDirect3DTexture9 = {0x6F7276E1, 0xD3D9, 0x0005, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x05}};
const IID IID_IDirect3DSurface9 = {0x6F7276E1, 0xD3D9, 0x0006, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x06}};
const IID IID_IDirect3DVertexBuffer9 = {
    0x6F7276E1, 0xD3D9, 0x0007, {0x6F, 0x72, 0x76, 0x65, 0x6C, 0, 0, 0x07}};

namespace platform::d3d9 {

namespace {

// Falls back to 1920x1080 at 60 Hz when SDL video is not running or the query fails, so callers
// get a usable mode in every case. The answer can therefore change once SDL video has been
// started.
D3DDISPLAYMODE desktop_mode()
{
    D3DDISPLAYMODE mode = {1920, 1080, 60, D3DFMT_X8R8G8B8};
    SDL_DisplayMode sdl{};
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &sdl) == 0 && sdl.w > 0 && sdl.h > 0) {
        mode.Width = UINT(sdl.w);
        mode.Height = UINT(sdl.h);
        // SDL reports a refresh rate of 0 when it is unspecified; that becomes 60.
        mode.RefreshRate = sdl.refresh_rate > 0 ? UINT(sdl.refresh_rate) : 60;
    }
    return mode;
}

// The display modes offered in X8R8G8B8: common sizes and the desktop's.
std::vector<D3DDISPLAYMODE> display_modes()
{
    static const UINT sizes[][2] = {{640, 480},  {800, 600},   {1024, 768}, {1280, 720}, {1280, 768},
                                    {1280, 800}, {1280, 1024}, {1366, 768}, {1600, 900}, {1920, 1080}};
    D3DDISPLAYMODE desktop = desktop_mode();
    std::vector<D3DDISPLAYMODE> modes;
    bool has_desktop = false;
    for (const auto& s : sizes) {
        D3DDISPLAYMODE m = {s[0], s[1], 60, D3DFMT_X8R8G8B8};
        // A listed size equal to the desktop takes the desktop's refresh rate instead of gaining a
        // duplicate entry. A 1920x1080 desktop at 144 Hz gives 10 modes, the last at 144; a
        // 2560x1440 desktop gives 11.
        if (s[0] == desktop.Width && s[1] == desktop.Height) {
            m.RefreshRate = desktop.RefreshRate;
            has_desktop = true;
        }
        modes.push_back(m);
    }
    if (!has_desktop)
        modes.push_back(desktop);
    // An appended desktop mode has to move to its place: 1440x900 lands between 1366x768 and
    // 1600x900. No two entries share a size, so the order, and with it each mode's index, is fully
    // determined.
    std::sort(modes.begin(), modes.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
        return a.Width != b.Width ? a.Width < b.Width : a.Height < b.Height;
    });
    return modes;
}

// Has no fields of its own. Methods that take an adapter number accept only 0, in step with
// GetAdapterCount.
class Direct3D final : public RefCounted<IDirect3D9>
{
public:
    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (same_iid(riid, IID_IUnknown) || same_iid(riid, IID_IDirect3D9)) {
            *object = this;
            // A successful query hands out another reference, which the caller must release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    UINT WINAPI GetAdapterCount() override { return 1; }

    HRESULT WINAPI GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) override
    {
        if (adapter != 0 || !id)
            return D3DERR_INVALIDCALL;
        *id = {};
        // snprintf is bounded by each array's size and always terminates the string. Identifier
        // fields not set here stay zero from the clearing above.
        std::snprintf(id->Driver, sizeof id->Driver, "%s", "platform_d3d9");
        std::snprintf(id->Description, sizeof id->Description, "%s", "Software Direct3D 9 device");
        std::snprintf(id->DeviceName, sizeof id->DeviceName, "%s", "\\\\.\\DISPLAY1");
        id->DriverVersion.QuadPart = 0x0009000000000001LL;
        return D3D_OK;
    }

    UINT WINAPI GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        // The return value is a count, so a wrong adapter or format shows up as zero modes and not
        // as an error code.
        if (adapter != 0 || format != D3DFMT_X8R8G8B8)
            return 0;
        return UINT(display_modes().size());
    }

    HRESULT WINAPI EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* out) override
    {
        if (adapter != 0 || !out)
            return D3DERR_INVALIDCALL;
        if (format != D3DFMT_X8R8G8B8)
            return D3DERR_NOTAVAILABLE;
        std::vector<D3DDISPLAYMODE> modes = display_modes();
        // Valid indices run from 0 to GetAdapterModeCount minus 1. The list is rebuilt on each
        // call, so an index keeps its meaning for as long as the desktop mode stays the same.
        if (index >= modes.size())
            return D3DERR_INVALIDCALL;
        *out = modes[index];
        return D3D_OK;
    }

    HRESULT WINAPI GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (adapter != 0 || !mode)
            return D3DERR_INVALIDCALL;
        *mode = desktop_mode();
        return D3D_OK;
    }

    HRESULT WINAPI CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT back_buffer,
                                   BOOL windowed) override
    {
        if (adapter != 0)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL || display != D3DFMT_X8R8G8B8)
            return D3DERR_NOTAVAILABLE;
        // A back buffer with alpha is accepted only in a window; full screen, it must match the
        // X8R8G8B8 display format.
        if (back_buffer == D3DFMT_X8R8G8B8 || (windowed && back_buffer == D3DFMT_A8R8G8B8))
            return D3D_OK;
        return D3DERR_NOTAVAILABLE;
    }

    HRESULT WINAPI CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                                     D3DRESOURCETYPE rtype, D3DFORMAT format) override
    {
        if (adapter != 0)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL || adapter_format != D3DFMT_X8R8G8B8)
            return D3DERR_NOTAVAILABLE;
        if (rtype != D3DRTYPE_SURFACE && rtype != D3DRTYPE_TEXTURE)
            return D3DERR_NOTAVAILABLE;
        if (usage & D3DUSAGE_AUTOGENMIPMAP)
            return D3DERR_NOTAVAILABLE;
        // Depth is tested before render target, so a request with both flags is judged as depth.
        // Depth formats are offered for surfaces only, not for textures.
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            return rtype == D3DRTYPE_SURFACE && is_depth_format(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
        if (usage & D3DUSAGE_RENDERTARGET)
            return is_render_target_format(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
        return is_color_format(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT WINAPI CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL,
                                              D3DMULTISAMPLE_TYPE samples, DWORD* quality) override
    {
        if (adapter != 0)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL || samples != D3DMULTISAMPLE_NONE)
            return D3DERR_NOTAVAILABLE;
        // The quality pointer is optional. One level is reported, so 0 is the only valid quality
        // index.
        if (quality)
            *quality = 1;
        return D3D_OK;
    }

    HRESULT WINAPI CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                          D3DFORMAT target, D3DFORMAT depth) override
    {
        if (adapter != 0)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL || adapter_format != D3DFMT_X8R8G8B8)
            return D3DERR_NOTAVAILABLE;
        // Each format is judged alone: any renderable target goes with any supported depth format.
        return is_render_target_format(target) && is_depth_format(depth) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT WINAPI GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        if (adapter != 0 || !caps)
            return D3DERR_INVALIDCALL;
        *caps = {};
        // There is no reference rasteriser: only the HAL device exists.
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        fill_caps(*caps, adapter);
        return D3D_OK;
    }

    HRESULT WINAPI CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behavior,
                                D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override
    {
        // Cleared before the other checks, so every failure below leaves the caller with a null
        // device pointer.
        if (device)
            *device = nullptr;
        if (adapter != 0 || !parameters || !device)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        const DWORD processing = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                 D3DCREATE_MIXED_VERTEXPROCESSING;
        DWORD chosen = behavior & processing;
        // Exactly one vertex processing flag must be set. No flag leaves 0 and two flags leave a
        // combined value; neither equals a single flag, so both are refused.
        if (chosen != D3DCREATE_SOFTWARE_VERTEXPROCESSING && chosen != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
            chosen != D3DCREATE_MIXED_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        // The window named in the parameters wins over the focus window. If both are null, null is
        // passed on.
        HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focus;
        return DeviceImpl::create(window, behavior, *parameters, device);
    }
};

} // namespace

// Programs choose their rendering path from these values, so a bit belongs here only if the device
// honours it. Whatever is not assigned stays zero and reads as unsupported; this includes both
// shader versions, which steers programs to the fixed-function pipeline.
void fill_caps(D3DCAPS9& caps, UINT adapter)
{
    caps = {};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = adapter;
    caps.Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                             D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_SEPARATEALPHABLEND;
    caps.RasterCaps =
        D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_SCISSORTEST;
    caps.ZCmpCaps = caps.AlphaCmpCaps = 0xFF;
    caps.SrcBlendCaps = caps.DestBlendCaps = 0x7FF;
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_ALPHAPALETTE |
                       D3DPTEXTURECAPS_MIPMAP;
    caps.TextureFilterCaps = 0x03000300; // point and linear, minifying and magnifying
    caps.TextureAddressCaps = 0x05;      // wrap and clamp
    caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
    caps.MaxTextureRepeat = 8192;
    // Equal to the largest texture side, so even 4096x1 is within the limit and the ratio adds no
    // restriction.
    caps.MaxTextureAspectRatio = 4096;
    caps.TextureOpCaps = 0x3FF;
    caps.MaxTextureBlendStages = caps.MaxSimultaneousTextures = 8;
    caps.VertexProcessingCaps = 0x1; // texture transforms
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = 0;
    caps.MaxVertexBlendMatrices = 0;
    caps.MaxVertexBlendMatrixIndex = 0;
    caps.MaxPrimitiveCount = 0x00FFFFFF;
    // A value above 0xFFFF is how Direct3D 9 announces 32-bit indices.
    caps.MaxVertexIndex = 0x00FFFFFF;
    caps.MaxStreams = 16;
    caps.MaxStreamStride = 255;
}

namespace {
// One value for the whole process, null until D3D9SetWindowLookup is called.
D3D9WindowLookup g_window_lookup = nullptr;
}

// May return null, so callers must check before calling through it.
D3D9WindowLookup window_lookup()
{
    return g_window_lookup;
}

} // namespace platform::d3d9

IDirect3D9* WINAPI Direct3DCreate9(UINT sdk_version)
{
    // A program built against another SDK version gets null, and must test for it.
    if (sdk_version != D3D_SDK_VERSION)
        return nullptr;
    return new platform::d3d9::Direct3D();
}

// The last call wins, and passing null returns to the initial state without a lookup.
void D3D9SetWindowLookup(D3D9WindowLookup lookup)
{
    platform::d3d9::g_window_lookup = lookup;
}

void D3D9SetBackBufferDrawn(BOOL drawn)
{
    platform::d3d9::set_back_buffer_drawn(drawn != FALSE);
}

BOOL D3D9DrawsDropped(IDirect3DDevice9* device)
{
    // The usual run draws its back buffer: answered before any look at the
    // device, since it is asked before every draw.
    if (platform::d3d9::back_buffer_drawn())
        return FALSE;
    auto* impl = dynamic_cast<platform::d3d9::DeviceImpl*>(device);
    // The cast yields null for a null device or one of another class; the answer is then FALSE,
    // meaning no draws are dropped.
    return impl && impl->drops_draws() ? TRUE : FALSE;
}

HRESULT D3D9SetDeviceLost(IDirect3DDevice9* device, BOOL lost)
{
    auto* impl = dynamic_cast<platform::d3d9::DeviceImpl*>(device);
    // A null device, or one that is not a DeviceImpl, is reported as an invalid call and nothing
    // changes.
    if (!impl)
        return D3DERR_INVALIDCALL;
    impl->set_lost(lost != FALSE);
    return D3D_OK;
}
