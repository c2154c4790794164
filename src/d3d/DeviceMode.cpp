/*
 * Turns a request into a concrete device mode by searching an adapter's listed capabilities,
 * without creating a device. The adapter's devices are tried in list order, and the first that
 * passes every check wins. Each trial settles the back-buffer format first, because the refresh
 * rate, multisample type and depth format are then looked up for that format. Two preference
 * tables rank the candidate formats, and the earliest supported entry is taken. Results go
 * straight into the mode's fields, so they are meaningful only once the whole search has
 * succeeded.
 */
#include "d3d/DeviceMode.h"

#include "d3d/d3d.h"

#include <vector>

namespace orvel::g::d3d {

namespace {

// Indexed by the request's pixel_format, best first. Rows 0 and 1 accept both 16-bit and deeper
// formats and differ in which they try first; row 2 accepts only 16-bit formats and row 3 only
// deeper ones.
const std::vector<D3DFORMAT> pixel_format_rows[] = {
    {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8},
    {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},
    {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5},
    {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8},
};

// [stencil preference][depth preference - 1]
const std::vector<D3DFORMAT> depth_rows[6][2] = {
    {{D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8},
     {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1}},
    {{D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8}, {D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D15S1}},
    {{D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X4S4}, {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1}},
    {{D3DFMT_D24S8}, {D3DFMT_D24S8}},
    {{D3DFMT_D24X4S4, D3DFMT_D24S8}, {D3DFMT_D24X4S4, D3DFMT_D24S8}},
    {{D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_D24S8}, {D3DFMT_D24X4S4, D3DFMT_D24S8, D3DFMT_D15S1}},
};

} // namespace

// A rejected device may leave fields written, which the next trial overwrites. If no device fits,
// the exception leaves those partial values in place.
void DeviceMode::create(const DeviceModeRequest& request)
{
    log_message("--- begin DeviceMode::create() ---");
    log_message("askable adapter is %d", int(request.adapter));
    log_message("searching for ascable adapter...");
    AdapterCaps* found = find_adapter(request.adapter);
    if (!found)
        raise_at("src/d3d/DeviceMode", 75, "orvel::g::d3d::DeviceMode::create",
                 "d3d::DeviceMode::create. Invalid adapter number.");
    log_message("ascable adapter was found");
    log_message("- searching for best valid device...");
    for (const auto& device : found->devices) {
        log_message("checking next device...");
        if (try_device(request, *found, *device)) {
            device_kind = device->kind;
            // Asking for a pure device is only a wish: a device without the capability bit is
            // still accepted, with the flag at 0.
            pure_device = request.pure_device && (device->caps.DevCaps & D3DDEVCAPS_PUREDEVICE) ? 1 : 0;
            log_message("valid device was founded");
            log_message("--- end DeviceMode::create() ---");
            return;
        }
        log_message("invalid device. skipping...");
    }
    raise_at("src/d3d/DeviceMode", 107, "orvel::g::d3d::DeviceMode::create",
             "d3d::DeviceMode::create. No one valid Direct3D devices can be found.");
}

// Returns false at the first requirement the device can't meet. Multisampling never rejects a
// device, since its fallback is no multisampling.
bool DeviceMode::try_device(const DeviceModeRequest& request, const AdapterCaps& adapter_,
                            const DeviceCaps& device)
{
    log_message("checking device type...");
    uint32_t wanted = request.device_kind;
    // Kinds 1 to 3 must match exactly and 4 must be REF; 0 or a value above 4 accepts whichever
    // device comes first.
    if (wanted >= 1 && wanted <= 3 && device.kind != wanted)
        return false;
    if (wanted == 4 && device.kind != REF)
        return false;
    log_message("device type (%d) valid", int(device.kind));
    window = request.window;

    log_message("searching for valid adapter pixel format...");
    back_buffer_format = choose_pixel_format(request, adapter_, device);
    if (back_buffer_format == D3DFMT_UNKNOWN)
        return false;
    log_message("selected pixel format is %s", format_name(back_buffer_format));

    log_message("searching for valid adapter mode...");
    width = request.width;
    height = request.height;
    // Cleared on each trial because the loop below only ever raises it. With matching modes at 60,
    // 75 and 85 it ends at 85; 0 leaves the rate to the adapter's default.
    refresh_rate = 0;
    if (request.full_screen && request.refresh == 1) {
        for (const auto& m : adapter_.modes)
            if (m->width == width && m->height == height && m->format == back_buffer_format &&
                m->refresh_rate > refresh_rate)
                refresh_rate = m->refresh_rate;
    }
    log_message("selected adapter mode is %dx%dx%s@%d", int(width), int(height),
                format_name(back_buffer_format), int(refresh_rate));

    full_screen = request.full_screen;
    back_buffer_count = request.back_buffer_count;
    log_message("getting capabilities for selected pixel format");
    const BackBufferCaps* back_buffer = device.find_back_buffer(back_buffer_format);
    if (!back_buffer)
        return false;

    log_message("searching for valid multisampling type...");
    multisample_type = choose_multisample(request, *back_buffer);
    log_message("selected multisampling type is %d", int(multisample_type));

    log_message("searching for valid depth buffer format...");
    depth_stencil_format = choose_depth_format(request, *back_buffer);
    // An unknown format is a failure only if a depth buffer was requested; with depth 0 it is the
    // expected result.
    if (depth_stencil_format == D3DFMT_UNKNOWN && request.depth != 0)
        return false;
    log_message("selected depth buffer type is %s", format_name(depth_stencil_format));
    lockable_back_buffer = request.lockable_back_buffer;
    return true;
}

D3DFORMAT DeviceMode::choose_pixel_format(const DeviceModeRequest& request, const AdapterCaps& adapter_,
                                          const DeviceCaps& device)
{
    // A window shares the desktop's format, so the request's pixel_format and size play no part
    // here: an 800x600 window on a 1920x1080 desktop is checked against the 1920x1080 mode.
    if (!request.full_screen) {
        log_message("running in windowed mode...");
        log_message("checking adapter mode...");
        const D3DDISPLAYMODE& desktop = adapter_.current_mode;
        return mode_supported(adapter_, device, desktop.Width, desktop.Height, desktop.Format)
                   ? desktop.Format
                   : D3DFMT_UNKNOWN;
    }
    log_message("running in fullscreen mode...");
    log_message("enumerating pixel formats...");
    if (request.pixel_format >= std::size(pixel_format_rows))
        return D3DFMT_UNKNOWN;
    for (D3DFORMAT f : pixel_format_rows[request.pixel_format])
        if (mode_supported(adapter_, device, request.width, request.height, f))
            return f;
    return D3DFMT_UNKNOWN;
}

// Needs both a back-buffer entry on the device and a listed adapter mode of exactly this size and
// format. The refresh rate is not compared.
bool DeviceMode::mode_supported(const AdapterCaps& adapter_, const DeviceCaps& device, uint32_t width_,
                                uint32_t height_, D3DFORMAT format)
{
    if (!device.find_back_buffer(format))
        return false;
    for (const auto& m : adapter_.modes)
        if (m->width == width_ && m->height == height_ && m->format == format)
            return true;
    return false;
}

D3DMULTISAMPLE_TYPE DeviceMode::choose_multisample(const DeviceModeRequest& request,
                                                   const BackBufferCaps& back_buffer)
{
    log_message("enumerating multisampling types...");
    D3DMULTISAMPLE_TYPE best = D3DMULTISAMPLE_NONE;
    // The enumeration grows with the sample count, so the largest value wins: a list of 2 and 4
    // samples gives 4. An empty list gives none.
    if (request.multisampling == 1)
        for (D3DMULTISAMPLE_TYPE t : back_buffer.multisample_types)
            if (t > best)
                best = t;
    return best;
}

D3DFORMAT DeviceMode::choose_depth_format(const DeviceModeRequest& request, const BackBufferCaps& back_buffer)
{
    log_message("enumerating depth buffer formats...");
    // Preferences outside the tables ask for nothing the tables could give.
    if (request.depth == 0 || request.depth > 2 || request.stencil > 5)
        return D3DFMT_UNKNOWN;
    // Depth 0 has already returned, so depth 1 and 2 map to columns 0 and 1. For stencil 0 and
    // depth 2 with only D16 and D24S8 supported, D32 and D24X8 are passed over and D24S8 is
    // returned.
    for (D3DFORMAT f : depth_rows[request.stencil][request.depth - 1])
        if (back_buffer.has_depth_format(f))
            return f;
    return D3DFMT_UNKNOWN;
}

} // namespace orvel::g::d3d
