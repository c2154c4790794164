#pragma once
// An application host for the renderer over the software Direct3D device,
// an image registry that releases textures, and reading the back buffer.

#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "d3d/Device.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"

#include <cstdint>
#include <vector>

namespace a3dtest {

using Host = device_test::FixedHost;
using Registry = device_test::TextureRegistry;



// The back buffer's pixels as 0x00RRGGBB, rows top first.
inline std::vector<uint32_t> read_back(Kiln::D3DInterface& d3d)
{
    return device_test::read_back_rgb(d3d);
}

} // namespace a3dtest
