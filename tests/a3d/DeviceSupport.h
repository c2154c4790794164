#pragma once
// An application host for the renderer over the software Direct3D device,
// an image registry that releases textures, and reading the back buffer.

#include "d3d/Device.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"

#include <cstdint>
#include <vector>

namespace a3dtest {

struct Host : Kiln::D3DInterfaceHost
{
    explicit Host(int w = 160, int h = 120) : width(w), height(h) {}
    void GetClientSize(HWND, int& w, int& h) override
    {
        w = width;
        h = height;
    }
    int GetDrawWidth() override { return width; }
    int GetDrawHeight() override { return height; }
    bool IsMinimized() override { return false; }
    int TakeDrawCount() override { return 0; }
    bool IsWireframe() override { return false; }
    Kiln::D3DInterface* GetCurrentInterface() override { return current; }
    Kiln::D3DInterface* current = nullptr;
    int width, height;
};

struct Registry : Kiln::MemoryImageRegistry
{
    Kiln::D3DInterface* d3d = nullptr;
    void AddMemoryImage(Kiln::MemoryImage*) override {}
    void RemoveMemoryImage(Kiln::MemoryImage* image) override { RemoveImageTextures(image); }
    void RemoveImageTextures(Kiln::MemoryImage* image) override
    {
        if (d3d)
            d3d->ReleaseImageTexture(image);
    }
};

// The back buffer's pixels as 0x00RRGGBB, rows top first.
inline std::vector<uint32_t> read_back(Kiln::D3DInterface& d3d)
{
    IDirect3DDevice9* device = d3d.GetDevice().d3d_device();
    IDirect3DSurface9* target = nullptr;
    device->GetRenderTarget(0, &target);
    D3DSURFACE_DESC desc = {};
    target->GetDesc(&desc);
    IDirect3DTexture9* memory = nullptr;
    device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &memory, nullptr);
    IDirect3DSurface9* copy = nullptr;
    memory->GetSurfaceLevel(0, &copy);
    device->GetRenderTargetData(target, copy);
    D3DLOCKED_RECT locked = {};
    copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    std::vector<uint32_t> out(desc.Width * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x)
            out[y * desc.Width + x] = reinterpret_cast<const uint32_t*>(
                                          static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x] &
                                      0xFFFFFF;
    copy->UnlockRect();
    copy->Release();
    memory->Release();
    target->Release();
    return out;
}

} // namespace a3dtest
