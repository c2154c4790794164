#pragma once
// Choosing a device mode: the first device kind of the adapter (best first)
// for which a back-buffer format, a display mode and, when asked for, a depth
// format can all be met. Searches the capability tree only; creates nothing.

#include "d3d/Caps.h"

namespace orvel::g::d3d {

struct DeviceModeRequest
{
    HWND window = nullptr;
    uint32_t adapter = 0;
    uint32_t width = 640;
    uint32_t height = 480;
    // Row 0 to 3 of the full-screen pixel-format preferences.
    uint32_t pixel_format = 2;
    // 0: the adapter's default rate; 1: the highest rate listed for the mode.
    uint32_t refresh = 0;
    uint32_t full_screen = 1;
    // 0 any; 1 HAL_SOFTWARE_VP; 2 HAL_MIXED_VP; 3 HAL_HARDWARE_VP; 4 REF.
    uint32_t device_kind = 0;
    uint32_t back_buffer_count = 2;
    uint32_t lockable_back_buffer = 0;
    // 0 none; 1 the highest type the back-buffer format supports.
    uint32_t multisampling = 0;
    // 0 no depth buffer; 1 fewest depth bits first; 2 most depth bits first.
    uint32_t depth = 2;
    // Row 0 to 5 of the depth-format table.
    uint32_t stencil = 0;
    uint8_t pure_device = 0;
};

class DeviceMode
{
public:
    // Fills this mode for the request; throws orvel::Exception when the
    // adapter is not listed or no device kind fits (the mode is then
    // partly filled and must not be used).
    void create(const DeviceModeRequest& request);

    HWND window = nullptr;
    uint32_t adapter = 0;
    uint32_t width = 640;
    uint32_t height = 480;
    uint32_t refresh_rate = 0;
    D3DFORMAT back_buffer_format = D3DFMT_R5G6B5;
    uint32_t full_screen = 1;
    uint32_t device_kind = 1;
    uint32_t back_buffer_count = 2;
    uint32_t lockable_back_buffer = 0;
    D3DMULTISAMPLE_TYPE multisample_type = D3DMULTISAMPLE_NONE;
    D3DFORMAT depth_stencil_format = D3DFMT_UNKNOWN;
    uint32_t multithreaded = 0;
    uint8_t pure_device = 0;

private:
    bool try_device(const DeviceModeRequest& request, const AdapterCaps& adapter_, const DeviceCaps& device);
    D3DFORMAT choose_pixel_format(const DeviceModeRequest& request, const AdapterCaps& adapter_,
                                  const DeviceCaps& device);
    D3DMULTISAMPLE_TYPE choose_multisample(const DeviceModeRequest& request,
                                           const BackBufferCaps& back_buffer);
    D3DFORMAT choose_depth_format(const DeviceModeRequest& request, const BackBufferCaps& back_buffer);
    static bool mode_supported(const AdapterCaps& adapter_, const DeviceCaps& device, uint32_t width_,
                               uint32_t height_, D3DFORMAT format);
};

} // namespace orvel::g::d3d
