#pragma once
// Direct3D 9 as the game's device layer calls it, implemented by
// platform_d3d9 as a deterministic software device: one adapter, pictures
// rendered into memory, Present shows the back buffer in the window through
// SDL2 (and does nothing when headless). Written from what the callers use;
// only those interfaces and methods exist. Single-threaded: a device and its
// resources are used from one thread at a time.
//
// The fixed-function pipeline covers pre-transformed and transformed
// vertices, eight texture stages, alpha test, blending with separate alpha,
// scissor, depth and fog. Not drawn or ignored: points, lighting (vertex
// colours are used as given), stencil, specular colour, the colour write
// mask, vertex blending. Mirror and border addressing clamp; a linear mip
// filter picks the nearest level. Colour targets are A8R8G8B8 or X8R8G8B8.

#include "d3d9/structs.h"

#include "win/unknown.h"

struct _RGNDATA;
struct IDirect3DDevice9;
struct IDirect3DSurface9;
struct IDirect3DTexture9;
struct IDirect3DBaseTexture9;
struct IDirect3DVertexBuffer9;

extern const IID IID_IDirect3D9;
extern const IID IID_IDirect3DDevice9;
extern const IID IID_IDirect3DResource9;
extern const IID IID_IDirect3DBaseTexture9;
extern const IID IID_IDirect3DTexture9;
extern const IID IID_IDirect3DSurface9;
extern const IID IID_IDirect3DVertexBuffer9;

struct IDirect3D9 : IUnknown
{
    virtual UINT WINAPI GetAdapterCount() = 0;
    virtual HRESULT WINAPI GetAdapterIdentifier(UINT adapter, DWORD flags,
                                                D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual UINT WINAPI GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    virtual HRESULT WINAPI EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode,
                                            D3DDISPLAYMODE* out) = 0;
    virtual HRESULT WINAPI GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT WINAPI CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display_format,
                                           D3DFORMAT back_buffer_format, BOOL windowed) = 0;
    virtual HRESULT WINAPI CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                             DWORD usage, D3DRESOURCETYPE resource_type,
                                             D3DFORMAT check_format) = 0;
    virtual HRESULT WINAPI CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surface_format,
                                                      BOOL windowed, D3DMULTISAMPLE_TYPE samples,
                                                      DWORD* quality_levels) = 0;
    virtual HRESULT WINAPI CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                                  D3DFORMAT render_target_format, D3DFORMAT depth_format) = 0;
    virtual HRESULT WINAPI GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    virtual HRESULT WINAPI CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window,
                                        DWORD behavior_flags, D3DPRESENT_PARAMETERS* parameters,
                                        IDirect3DDevice9** device) = 0;
};

struct IDirect3DResource9 : IUnknown
{
    virtual HRESULT WINAPI GetDevice(IDirect3DDevice9** device) = 0;
    virtual D3DRESOURCETYPE WINAPI GetType() = 0;
};

struct IDirect3DBaseTexture9 : IDirect3DResource9
{
    virtual DWORD WINAPI GetLevelCount() = 0;
};

struct IDirect3DTexture9 : IDirect3DBaseTexture9
{
    virtual HRESULT WINAPI GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT WINAPI GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT WINAPI LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT WINAPI UnlockRect(UINT level) = 0;
    virtual HRESULT WINAPI AddDirtyRect(const RECT* rect) = 0;
};

struct IDirect3DSurface9 : IDirect3DResource9
{
    virtual HRESULT WINAPI GetDesc(D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT WINAPI LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT WINAPI UnlockRect() = 0;
};

struct IDirect3DVertexBuffer9 : IDirect3DResource9
{
    virtual HRESULT WINAPI Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT WINAPI Unlock() = 0;
    virtual HRESULT WINAPI GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

struct IDirect3DDevice9 : IUnknown
{
    virtual HRESULT WINAPI TestCooperativeLevel() = 0;
    virtual HRESULT WINAPI GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual HRESULT WINAPI Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
    virtual HRESULT WINAPI Present(const RECT* source, const RECT* dest, HWND dest_window,
                                   const _RGNDATA* dirty_region) = 0;
    virtual HRESULT WINAPI GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type,
                                         IDirect3DSurface9** surface) = 0;
    virtual HRESULT WINAPI CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                         D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) = 0;
    virtual HRESULT WINAPI CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                              IDirect3DVertexBuffer9** buffer, HANDLE* shared) = 0;
    virtual HRESULT WINAPI CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                     D3DMULTISAMPLE_TYPE samples, DWORD quality, BOOL discard,
                                                     IDirect3DSurface9** surface, HANDLE* shared) = 0;
    virtual HRESULT WINAPI UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) = 0;
    virtual HRESULT WINAPI GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) = 0;
    // What the last present showed, into a lockable system-memory surface
    // of the back buffer's size in A8R8G8B8 or X8R8G8B8.
    virtual HRESULT WINAPI GetFrontBufferData(UINT swap_chain, IDirect3DSurface9* dest) = 0;
    virtual HRESULT WINAPI StretchRect(IDirect3DSurface9* source, const RECT* source_rect,
                                       IDirect3DSurface9* dest, const RECT* dest_rect,
                                       D3DTEXTUREFILTERTYPE filter) = 0;
    virtual HRESULT WINAPI SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
    virtual HRESULT WINAPI GetRenderTarget(DWORD index, IDirect3DSurface9** surface) = 0;
    virtual HRESULT WINAPI SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    virtual HRESULT WINAPI GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
    virtual HRESULT WINAPI BeginScene() = 0;
    virtual HRESULT WINAPI EndScene() = 0;
    virtual HRESULT WINAPI Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                 DWORD stencil) = 0;
    virtual HRESULT WINAPI SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT WINAPI GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    virtual HRESULT WINAPI SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT WINAPI GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT WINAPI SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT WINAPI GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT WINAPI SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT WINAPI GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
    virtual HRESULT WINAPI SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT WINAPI GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
    virtual HRESULT WINAPI SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT WINAPI SetPaletteEntries(UINT palette, const PALETTEENTRY* entries) = 0;
    virtual HRESULT WINAPI SetCurrentTexturePalette(UINT palette) = 0;
    virtual HRESULT WINAPI SetScissorRect(const RECT* rect) = 0;
    virtual HRESULT WINAPI GetScissorRect(RECT* rect) = 0;
    virtual HRESULT WINAPI DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) = 0;
    virtual HRESULT WINAPI DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices,
                                           UINT stride) = 0;
    virtual HRESULT WINAPI SetFVF(DWORD fvf) = 0;
    virtual HRESULT WINAPI GetFVF(DWORD* fvf) = 0;
    virtual HRESULT WINAPI SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                           UINT stride) = 0;
};

// Creates the Direct3D object (one reference), or null for another SDK version.
IDirect3D9* WINAPI Direct3DCreate9(UINT sdk_version);

// How Present finds the SDL window of a window handle: the window layer
// installs this (returning an SDL_Window* as void*). Without it, or when the
// lookup gives null or SDL_VIDEODRIVER is "dummy", Present shows nothing.
typedef void* (*D3D9WindowLookup)(HWND window);
void D3D9SetWindowLookup(D3D9WindowLookup lookup);

// Test hook: with lost TRUE the device behaves as after losing the display
// (Present and TestCooperativeLevel answer D3DERR_DEVICELOST, drawing is
// skipped); with lost FALSE a lost device becomes resettable
// (D3DERR_DEVICENOTRESET) until Reset succeeds.
HRESULT D3D9SetDeviceLost(IDirect3DDevice9* device, BOOL lost);
