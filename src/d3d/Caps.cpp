/*
 * Asks Direct3D 9 what the machine can do and keeps the answers as a tree of adapters, device
 * kinds and back buffers. init and init_with both lead to examine_adapters, which stores the
 * interface in d3d_p and fills one AdapterCaps per adapter; each examine method fills its own
 * record and then creates and examines those below it. The find functions scan the finished tree
 * and return null when nothing matches. exit drops the tree and the interface, so pointers
 * obtained from the tree must not be used after it.
 */
#include "d3d/d3d.h"

namespace orvel::g::d3d {

// Non-null means initialised. It holds one reference, which exit releases.
IDirect3D9* d3d_p = nullptr;
// Owns the whole tree. Adapters stand in reverse order of their ordinals, so use find_adapter
// rather than an index.
std::vector<std::unique_ptr<AdapterCaps>> adapter_caps;

namespace {

// Direct3D counts and lists display modes per format, so AdapterCaps::examine goes through the
// modes once for each entry.
const D3DFORMAT mode_formats[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A2R10G10B10,
                                  D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5};

const D3DFORMAT back_buffer_formats[] = {
    D3DFMT_R8G8B8,   D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,    D3DFMT_X4R4G4B4, D3DFMT_R3G3B2,
    D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5};

// The order here becomes the order of BackBufferCaps::depth_formats.
const D3DFORMAT depth_format_table[] = {D3DFMT_D32,     D3DFMT_D24X8, D3DFMT_D24S8,
                                        D3DFMT_D24X4S4, D3DFMT_D16,   D3DFMT_D15S1};

} // namespace

const char* device_kind_name(uint32_t kind)
{
    switch (kind) {
    case REF:
        return "REF";
    case HAL_SOFTWARE_VP:
        return "HAL_SOFTWARE_VP";
    case HAL_MIXED_VP:
        return "HAL_MIXED_VP";
    case HAL_HARDWARE_VP:
        return "HAL_HARDWARE_VP";
    default:
        return "UNKNOWN";
    }
}

// The HAL kinds differ in how vertices are processed, not in device type: 2 gives HAL, 0 or 7
// gives REF.
D3DDEVTYPE device_type(uint32_t kind)
{
    return kind >= 1 && kind <= 3 ? D3DDEVTYPE_HAL : D3DDEVTYPE_REF;
}

// Also false while d3d_p is null, that is before init and after exit.
bool check_device_format(uint32_t adapter, uint32_t kind, D3DFORMAT adapter_format, DWORD usage,
                         D3DRESOURCETYPE type, D3DFORMAT format)
{
    return d3d_p && d3d_p->CheckDeviceFormat(adapter, device_type(kind), adapter_format, usage, type,
                                             format) == D3D_OK;
}

// Appends to the lists without clearing them, so it is meant for a fresh record.
void BackBufferCaps::examine(IDirect3D9* d3d, uint32_t adapter_, uint32_t kind_, D3DFORMAT format_)
{
    format = format_;
    adapter = adapter_;
    kind = kind_;
    D3DDEVTYPE type = device_type(kind);
    log_message("enumerating depth buffers...\n");
    for (D3DFORMAT depth : depth_format_table) {
        // Two questions are needed: whether the depth format exists on this device, and whether it
        // can be used together with a colour target of this format.
        if (d3d->CheckDeviceFormat(adapter, type, format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth) ==
                D3D_OK &&
            d3d->CheckDepthStencilMatch(adapter, type, format, format, depth) == D3D_OK) {
            log_message("found valid depth buffer format %s\n", format_name(depth));
            depth_formats.push_back(depth);
        }
    }
    log_message("enumerating multisampling types...\n");
    for (uint32_t t = 0; t < 16; ++t) {
        // Type 1 is the non-maskable kind, which works through quality levels rather than a fixed
        // sample count. Type 0, no multisampling, is kept.
        if (t == 1)
            continue;
        if (d3d->CheckDeviceMultiSampleType(adapter, type, format, FALSE, D3DMULTISAMPLE_TYPE(t), nullptr) ==
            D3D_OK) {
            log_message("found valid multisampling type %d\n", int(t));
            multisample_types.push_back(D3DMULTISAMPLE_TYPE(t));
        }
    }
}

bool BackBufferCaps::has_depth_format(D3DFORMAT depth) const
{
    for (D3DFORMAT d : depth_formats)
        if (d == depth)
            return true;
    return false;
}

void DeviceCaps::examine(IDirect3D9* d3d, uint32_t adapter, uint32_t kind_)
{
    kind = kind_;
    log_message("calling d3d_p->GetDeviceCaps()...\n");
    // A kind the machine lacks answers with a failure; its caps then read as
    // nothing supported rather than as whatever the runtime left behind.
    if (FAILED(d3d->GetDeviceCaps(adapter, device_type(kind), &caps)))
        caps = {};
    // The software and hardware kinds query the same HAL device and get the same caps. Taking
    // hardware transform and its limits out of the software record makes it describe what that
    // kind offers.
    if (kind == HAL_SOFTWARE_VP && (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)) {
        caps.DevCaps &= ~DWORD(D3DDEVCAPS_HWTRANSFORMANDLIGHT);
        caps.VertexProcessingCaps = 0;
        caps.MaxActiveLights = 0;
        caps.MaxUserClipPlanes = 0;
        caps.MaxVertexBlendMatrices = 0;
        caps.MaxVertexBlendMatrixIndex = 0;
    }
    log_message("Texture caps:\n");
    log_message((caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) ? " +cube_map\n" : " -cube_map\n");
    log_message((caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP) ? " +volume_map\n" : " -volume_map\n");
    log_message("enumerating back buffers...\n");
    for (D3DFORMAT f : back_buffer_formats) {
        // Asks about full-screen use, with one format for both display and back buffer.
        if (d3d->CheckDeviceType(adapter, device_type(kind), f, f, FALSE) != D3D_OK)
            continue;
        log_message("\nfound valid backbuffer format %s\n", format_name(f));
        log_message("--- examining backbuffer capabilities...\n");
        auto record = boost::shared_ptr<BackBufferCaps>(new BackBufferCaps());
        record->examine(d3d, adapter, kind, f);
        back_buffers.push_back(record);
    }
}

// The record stays owned by the tree; callers get a plain pointer.
BackBufferCaps* DeviceCaps::find_back_buffer(D3DFORMAT format) const
{
    for (const auto& b : back_buffers)
        if (b->format == format)
            return b.get();
    return nullptr;
}

// Devices are examined as REF, software, hardware, mixed, and each goes to the front, so a full
// list reads mixed, hardware, software, REF. The early returns leave a shorter list.
void AdapterCaps::examine(IDirect3D9* d3d, uint32_t ordinal_)
{
    ordinal = ordinal_;
    log_message("calling d3d_p->GetAdapterIdentifier()...\n");
    if (FAILED(d3d->GetAdapterIdentifier(ordinal, 0, &identifier)))
        identifier = {};
    // Forces an end on both texts, which are logged with %s just below.
    identifier.Description[sizeof identifier.Description - 1] = 0;
    identifier.Driver[sizeof identifier.Driver - 1] = 0;
    log_message("Adapter Description = %s\n", identifier.Description);
    log_message("Adapter DeviceId = %d\n", int(identifier.DeviceId));
    log_message("Driver = %s\n", identifier.Driver);
    // Logs only the low 32 bits of the 64-bit driver version.
    log_message("Driver Version = 0x0%08X\n", unsigned(identifier.DriverVersion.QuadPart & 0xFFFFFFFFu));
    if (FAILED(d3d->GetAdapterDisplayMode(ordinal, &current_mode)))
        current_mode = {};

    log_message("calling d3d_p->GetAdapterModeCount()...\n");
    for (D3DFORMAT f : mode_formats) {
        UINT count = d3d->GetAdapterModeCount(ordinal, f);
        log_message("found %d adapter modes...\n", int(count));
        for (UINT j = 0; j < count; ++j) {
            D3DDISPLAYMODE m = {};
            d3d->EnumAdapterModes(ordinal, f, j, &m);
            auto mode =
                boost::shared_ptr<AdapterMode>(new AdapterMode{m.Width, m.Height, m.RefreshRate, m.Format});
            modes.push_back(mode);
            log_message("mode %d: %dx%dx%s@%d\n", int(j), int(m.Width), int(m.Height), format_name(m.Format),
                        int(m.RefreshRate));
        }
    }

    auto push_front = [this](const boost::shared_ptr<DeviceCaps>& d) { devices.insert(devices.begin(), d); };

    log_message("\n-- examining REF device...\n");
    boost::shared_ptr<DeviceCaps> ref(new DeviceCaps());
    ref->examine(d3d, ordinal, REF);
    push_front(ref);

    log_message("\n-- examining HAL_SOFTWARE_VP device...\n");
    boost::shared_ptr<DeviceCaps> software(new DeviceCaps());
    software->examine(d3d, ordinal, HAL_SOFTWARE_VP);
    // Without a single back-buffer format the HAL device is of no use, so the list keeps REF alone
    // and the other HAL kinds are not tried.
    if (software->back_buffers.empty())
        return;
    push_front(software);

    log_message("\n-- examining HAL_HARDWARE_VP device...\n");
    boost::shared_ptr<DeviceCaps> hardware(new DeviceCaps());
    hardware->examine(d3d, ordinal, HAL_HARDWARE_VP);
    // Mixed processing needs hardware transform as well, so this return skips both kinds.
    if (!(hardware->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
        return;
    push_front(hardware);

    log_message("\n-- examining HAL_MIXED_VP device...\n");
    boost::shared_ptr<DeviceCaps> mixed(new DeviceCaps());
    mixed->examine(d3d, ordinal, HAL_MIXED_VP);
    push_front(mixed);
}

DeviceCaps* AdapterCaps::find_device(uint32_t kind) const
{
    for (const auto& d : devices)
        if (d->kind == kind)
            return d.get();
    return nullptr;
}

// Null for an unknown ordinal, and for any ordinal before init has filled the list.
AdapterCaps* find_adapter(uint32_t ordinal)
{
    for (const auto& a : adapter_caps)
        if (a->ordinal == ordinal)
            return a.get();
    return nullptr;
}

namespace {

void examine_adapters(IDirect3D9* d3d)
{
    // Stored before the checks, so that exit can still release an interface that reports no
    // adapters.
    d3d_p = d3d;
    if (!d3d_p)
        raise_at("src/d3d/d3d", 40, "orvel::g::d3d::init", "d3d::init. Direct3D cannot be created.");
    log_message("calling d3d_p->GetAdapterCount()...\n");
    UINT n = d3d_p->GetAdapterCount();
    log_message("found %d adapters\n", int(n));
    if (n == 0)
        raise_at("src/d3d/d3d", 45, "orvel::g::d3d::init", "d3d::init. No one adapters can be found.");
    log_message("geting adapters capabilities...\n");
    for (UINT i = 0; i < n; ++i) {
        log_message("\n- examining adapter %d...\n", int(i));
        auto record = std::make_unique<AdapterCaps>();
        record->examine(d3d_p, i);
        adapter_caps.insert(adapter_caps.begin(), std::move(record));
    }
    log_message("\n--- end d3d::init() ---\n\n");
}

void begin_init()
{
    // A second init starts over: without this the old reference would be lost and the new adapters
    // would join the old ones. This is the exit of this namespace, not the C library's.
    if (d3d_p)
        exit();
    debug_log_channel();
    texture_log_channel();
    texture_error_log_channel();
    log_message("--- begin d3d::init() ---\n");
}

} // namespace

void init()
{
    begin_init();
    log_message("calling Direct3DCreate9()...\n");
    examine_adapters(Direct3DCreate9(D3D_SDK_VERSION));
}

// Uses an interface made by the caller. exit releases it, so the caller must hand over a
// reference.
void init_with(IDirect3D9* d3d)
{
    begin_init();
    examine_adapters(d3d);
}

// Works without a prior init too, since the list may be empty and the interface is tested for
// null.
void exit()
{
    log_message("--- begin d3d::exit() ---\n");
    log_message("deleting adapter capabilities structures...\n");
    adapter_caps.clear();
    log_message("calling d3d_p->Release()...\n");
    if (d3d_p) {
        d3d_p->Release();
        // Null tells begin_init that there is nothing to tear down.
        d3d_p = nullptr;
    }
    log_message("--- end d3d::exit() ---\n");
}

} // namespace orvel::g::d3d
