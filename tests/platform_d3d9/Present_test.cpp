/*
 * Creates a device on a hidden SDL window and presents from it. The test and lookup share
 * g_window, so the window is created before the lookup is installed, and the lookup is taken out
 * before the window is destroyed.
 */
#include "TestDevice.h"

#include <SDL.h>

namespace {

SDL_Window* g_window = nullptr;

void* lookup(HWND window)
{
    // The handle is the SDL_Window pointer itself, cast, so turning it back needs only a
    // comparison; a foreign handle gives null.
    return window == reinterpret_cast<HWND>(g_window) ? g_window : nullptr;
}

} // namespace

// With the window layer's lookup installed, a device without a back-buffer
// size takes the window's client size, and presenting headless shows nothing
// and succeeds.
TEST(Present, WindowedDeviceTakesTheClientSizeAndPresentsHeadless)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    g_window = SDL_CreateWindow("d3d9", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(g_window, nullptr) << SDL_GetError();
    D3D9SetWindowLookup(&lookup);

    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    // Size and format stay zero, which leaves them to CreateDevice; the expectations read them
    // back from pp.
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_FLIP;
    pp.hDeviceWindow = reinterpret_cast<HWND>(g_window);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, pp.hDeviceWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                &device),
              D3D_OK);
    EXPECT_EQ(pp.BackBufferWidth, 320u);
    EXPECT_EQ(pp.BackBufferHeight, 200u);
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    RECT half = {0, 0, 160, 100};
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(device->Present(&half, &half, nullptr, nullptr), D3D_OK);
    device->Release();
    d3d->Release();

    D3D9SetWindowLookup(nullptr);
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
