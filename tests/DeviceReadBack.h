#pragma once
// Reads the render target of the renderer's Direct3D device back into memory,
// for tests that check what a frame drew, and the frame the last present
// showed, for tests that check what a player sees.

#include "kiln/renderer/D3DInterface.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace device_test {

// The render target's pixels as 0x00RRGGBB, rows top first; 16-bit targets are
// widened the way the device widens them. Width and height are reported when asked.
inline std::vector<uint32_t> read_back_rgb(Kiln::D3DInterface& d3d, int* width = nullptr, int* height = nullptr)
{
    IDirect3DDevice9* device = d3d.GetDevice().d3d_device();
    IDirect3DSurface9* target = nullptr;
    device->GetRenderTarget(0, &target);
    D3DSURFACE_DESC desc = {};
    target->GetDesc(&desc);
    IDirect3DTexture9* memory = nullptr;
    std::vector<uint32_t> out;
    if (device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &memory, nullptr) ==
        D3D_OK) {
        IDirect3DSurface9* copy = nullptr;
        memory->GetSurfaceLevel(0, &copy);
        if (device->GetRenderTargetData(target, copy) == D3D_OK) {
            D3DLOCKED_RECT locked = {};
            copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
            out.resize(size_t(desc.Width) * desc.Height);
            for (UINT y = 0; y < desc.Height; ++y) {
                const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
                for (UINT x = 0; x < desc.Width; ++x) {
                    uint32_t p;
                    if (desc.Format == D3DFMT_R5G6B5) {
                        const uint16_t q = reinterpret_cast<const uint16_t*>(row)[x];
                        const uint32_t r = (q >> 11) & 31, g = (q >> 5) & 63, b = q & 31;
                        p = (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
                    } else {
                        p = reinterpret_cast<const uint32_t*>(row)[x];
                    }
                    out[size_t(y) * desc.Width + x] = p & 0xFFFFFF;
                }
            }
            copy->UnlockRect();
        } else {
            ADD_FAILURE() << "the render target could not be copied";
        }
        copy->Release();
        memory->Release();
    } else {
        ADD_FAILURE() << "no memory texture for the render target's copy";
    }
    target->Release();
    if (width)
        *width = int(desc.Width);
    if (height)
        *height = int(desc.Height);
    return out;
}

// What the last present showed (the window's picture; headless, what a
// window would show), as 0x00RRGGBB, rows top first: the frame a player
// sees, which the back buffer after the present need not be.
inline std::vector<uint32_t> read_shown_rgb(Kiln::D3DInterface& d3d, int* width = nullptr, int* height = nullptr)
{
    IDirect3DDevice9* device = d3d.GetDevice().d3d_device();
    IDirect3DSurface9* back = nullptr;
    std::vector<uint32_t> out;
    if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK) {
        ADD_FAILURE() << "no back buffer";
        return out;
    }
    D3DSURFACE_DESC desc = {};
    back->GetDesc(&desc);
    back->Release();
    IDirect3DTexture9* memory = nullptr;
    if (device->CreateTexture(desc.Width, desc.Height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory,
                              nullptr) != D3D_OK) {
        ADD_FAILURE() << "no memory texture for the shown frame";
        return out;
    }
    IDirect3DSurface9* copy = nullptr;
    memory->GetSurfaceLevel(0, &copy);
    if (device->GetFrontBufferData(0, copy) == D3D_OK) {
        D3DLOCKED_RECT locked = {};
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        out.resize(size_t(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                y * locked.Pitch);
            for (UINT x = 0; x < desc.Width; ++x)
                out[size_t(y) * desc.Width + x] = row[x] & 0xFFFFFF;
        }
        copy->UnlockRect();
    } else {
        ADD_FAILURE() << "the shown frame could not be read";
    }
    copy->Release();
    memory->Release();
    if (width)
        *width = int(desc.Width);
    if (height)
        *height = int(desc.Height);
    return out;
}

} // namespace device_test
