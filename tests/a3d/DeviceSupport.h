#pragma once
// An application host for the renderer over the software Direct3D device,
// an image registry that releases textures, and reading the back buffer.

#include "DeviceReadBack.h"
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
    return device_test::read_back_rgb(d3d);
}

} // namespace a3dtest
