#pragma once
// The application's two parts that a renderer test over the software Direct3D
// device needs: a host of fixed size, and an image registry that makes a dying
// image give up its textures (so a later image at the same address never shows
// a stale texture).

#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"

namespace device_test {

struct FixedHost : Kiln::D3DInterfaceHost
{
    explicit FixedHost(int w = 160, int h = 120) : width(w), height(h) {}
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

struct TextureRegistry : Kiln::MemoryImageRegistry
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

} // namespace device_test
