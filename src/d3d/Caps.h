#pragma once
// What start-up learns about every display adapter: its modes, the device
// kinds it supports and, per kind, the back-buffer formats with their depth
// formats and multisample types. The tree is built once by d3d::init and
// read by mode selection and the device; records are shared, never copied,
// so pointers into the tree stay valid until d3d::exit.

#include "d3d9.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <vector>

namespace orvel::g::d3d {

// How a device processes vertices; also the order of preference reversed.
enum DeviceKind : uint32_t
{
    REF = 0,
    HAL_SOFTWARE_VP = 1,
    HAL_MIXED_VP = 2,
    HAL_HARDWARE_VP = 3,
};

const char* device_kind_name(uint32_t kind);
// D3DDEVTYPE_HAL for the three HAL kinds, D3DDEVTYPE_REF for anything else.
D3DDEVTYPE device_type(uint32_t kind);

struct AdapterMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refresh_rate = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

using FormatMap = std::map<D3DFORMAT, D3DFORMAT>;

struct BackBufferCaps
{
    D3DFORMAT format = D3DFMT_UNKNOWN;
    std::vector<D3DMULTISAMPLE_TYPE> multisample_types;
    std::vector<D3DFORMAT> depth_formats;
    // Requested format to usable format; filled by Device::update_pel_equs
    // for the back buffer in use.
    FormatMap textures, rt_textures, ds_textures, cube_textures, rt_cube_textures, ds_cube_textures,
        volume_textures;
    uint32_t adapter = 0;
    uint32_t kind = 0;

    void examine(IDirect3D9* d3d, uint32_t adapter_, uint32_t kind_, D3DFORMAT format_);
    bool has_depth_format(D3DFORMAT depth) const;
};

struct DeviceCaps
{
    uint32_t kind = 0;
    D3DCAPS9 caps = {};
    std::vector<boost::shared_ptr<BackBufferCaps>> back_buffers;

    void examine(IDirect3D9* d3d, uint32_t adapter, uint32_t kind_);
    // The first record of that format, or null.
    BackBufferCaps* find_back_buffer(D3DFORMAT format) const;
};

struct AdapterCaps
{
    uint32_t ordinal = 0;
    D3DADAPTER_IDENTIFIER9 identifier = {};
    std::vector<boost::shared_ptr<AdapterMode>> modes;
    // Best kind first.
    std::vector<boost::shared_ptr<DeviceCaps>> devices;
    D3DDISPLAYMODE current_mode = {};

    void examine(IDirect3D9* d3d, uint32_t ordinal_);
    DeviceCaps* find_device(uint32_t kind) const;
};

} // namespace orvel::g::d3d
