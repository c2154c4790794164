/*
 * CreateDevice ties the two classes together: it asks the real Direct3D for a device, wraps it in
 * a CountingDevice and hands out the wrapper, so the forwarded device calls pass the counters
 * before they reach the inner device. A test scripts the enumeration answers by filling
 * `adapters`, and afterwards reads `calls`, `render_states` and `streams` off the wrapper. Both
 * classes hold one reference to a real object, give it back when their own count reaches zero and
 * then delete themselves, so they have to be made with new.
 */
#pragma once
// Test doubles for the device layer: a Direct3D object that answers from an
// adapter table of the test's own (or forwards to the software device), and a
// device that forwards to the software device while counting every call.

#include "d3d9.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace d3dtest {

class CountingDevice final : public IDirect3DDevice9
{
public:
    // Takes over the caller's reference to `inner` without an AddRef; the last Release gives it
    // back.
    explicit CountingDevice(IDirect3DDevice9* inner) : inner(inner) {}

    // Calls made straight on this pointer are not counted.
    IDirect3DDevice9* inner;
    ULONG refs = 1;
    // Keyed by the bare method name, such as "SetTexture". QueryInterface, AddRef and Release are
    // not entered.
    std::map<std::string, int> calls;
    // State and value in call order, with repeats kept.
    std::vector<std::pair<DWORD, DWORD>> render_states;
    // Stream number and buffer in call order. No reference is taken, so an entry can outlive its
    // buffer: compare the pointers, do not follow them.
    std::vector<std::pair<UINT, IDirect3DVertexBuffer9*>> streams;
    // Injected answers: a lost device that gives no objects.
    bool creations_lost = false;
    // Empty until the first SetPaletteEntries; reset_counts() leaves it alone.
    std::vector<PALETTEENTRY> last_palette;

    // Uses find() rather than the subscript operator, which would add an entry for each name asked
    // about and could not be used in a const method.
    int count(const std::string& name) const
    {
        auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second;
    }
    // Clears the records only; `creations_lost`, `last_palette` and the reference count stay as
    // they are.
    void reset_counts()
    {
        calls.clear();
        render_states.clear();
        streams.clear();
    }

// The parameter and argument lists are passed in their own parentheses, so that their commas do
// not split the macro's arguments. For example, (SetFVF, (DWORD f), (f)) gives a method that adds
// one to calls["SetFVF"] and returns inner->SetFVF(f). The count goes up before the call, so calls
// that fail are counted too.
#define ORVEL_FORWARD(name, params, args)                                                                    \
    HRESULT WINAPI name params override                                                                      \
    {                                                                                                        \
        ++calls[#name];                                                                                      \
        return inner->name args;                                                                             \
    }

    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override
    {
        return inner->QueryInterface(riid, object);
    }
    ULONG WINAPI AddRef() override
    {
        return ++refs;
    }
    ULONG WINAPI Release() override
    {
        // Kept in a local because `refs` is gone once the object has deleted itself.
        ULONG left = --refs;
        if (left == 0) {
            inner->Release();
            delete this;
        }
        return left;
    }
    ORVEL_FORWARD(TestCooperativeLevel, (), ())
    ORVEL_FORWARD(GetDeviceCaps, (D3DCAPS9 * caps), (caps))
    ORVEL_FORWARD(Reset, (D3DPRESENT_PARAMETERS * p), (p))
    ORVEL_FORWARD(Present, (const RECT* s, const RECT* d, HWND w, const _RGNDATA* r), (s, d, w, r))
    ORVEL_FORWARD(GetBackBuffer, (UINT c, UINT i, D3DBACKBUFFER_TYPE t, IDirect3DSurface9** s), (c, i, t, s))
    HRESULT WINAPI CreateTexture(UINT w, UINT h, UINT l, DWORD u, D3DFORMAT f, D3DPOOL p,
                                 IDirect3DTexture9** t, HANDLE* s) override
    {
        // Counted before the injected failure, so a test also sees the attempts that were refused.
        ++calls["CreateTexture"];
        // The flag covers textures and vertex buffers only; CreateDepthStencilSurface still goes
        // to the inner device.
        if (creations_lost) {
            *t = nullptr;
            return D3DERR_DEVICELOST;
        }
        return inner->CreateTexture(w, h, l, u, f, p, t, s);
    }
    HRESULT WINAPI CreateVertexBuffer(UINT n, DWORD u, DWORD f, D3DPOOL p, IDirect3DVertexBuffer9** b,
                                      HANDLE* s) override
    {
        ++calls["CreateVertexBuffer"];
        if (creations_lost) {
            *b = nullptr;
            return D3DERR_DEVICELOST;
        }
        return inner->CreateVertexBuffer(n, u, f, p, b, s);
    }
    ORVEL_FORWARD(CreateDepthStencilSurface,
                  (UINT w, UINT h, D3DFORMAT f, D3DMULTISAMPLE_TYPE m, DWORD q, BOOL d, IDirect3DSurface9** s,
                   HANDLE* sh),
                  (w, h, f, m, q, d, s, sh))
    ORVEL_FORWARD(UpdateTexture, (IDirect3DBaseTexture9 * s, IDirect3DBaseTexture9* d), (s, d))
    ORVEL_FORWARD(GetRenderTargetData, (IDirect3DSurface9 * r, IDirect3DSurface9* d), (r, d))
    ORVEL_FORWARD(GetFrontBufferData, (UINT c, IDirect3DSurface9 * d), (c, d))
    ORVEL_FORWARD(StretchRect,
                  (IDirect3DSurface9 * s, const RECT* sr, IDirect3DSurface9* d, const RECT* dr,
                   D3DTEXTUREFILTERTYPE f),
                  (s, sr, d, dr, f))
    ORVEL_FORWARD(SetRenderTarget, (DWORD i, IDirect3DSurface9* s), (i, s))
    ORVEL_FORWARD(GetRenderTarget, (DWORD i, IDirect3DSurface9** s), (i, s))
    ORVEL_FORWARD(SetDepthStencilSurface, (IDirect3DSurface9 * s), (s))
    ORVEL_FORWARD(GetDepthStencilSurface, (IDirect3DSurface9 * *s), (s))
    ORVEL_FORWARD(BeginScene, (), ())
    ORVEL_FORWARD(EndScene, (), ())
    ORVEL_FORWARD(Clear, (DWORD n, const D3DRECT* r, DWORD f, D3DCOLOR c, float z, DWORD s),
                  (n, r, f, c, z, s))
    ORVEL_FORWARD(SetTransform, (D3DTRANSFORMSTATETYPE t, const D3DMATRIX* m), (t, m))
    ORVEL_FORWARD(GetTransform, (D3DTRANSFORMSTATETYPE t, D3DMATRIX* m), (t, m))
    ORVEL_FORWARD(SetViewport, (const D3DVIEWPORT9* v), (v))
    ORVEL_FORWARD(GetViewport, (D3DVIEWPORT9 * v), (v))
    HRESULT WINAPI SetRenderState(D3DRENDERSTATETYPE s, DWORD v) override
    {
        ++calls["SetRenderState"];
        // Recorded before forwarding, whatever the inner device answers.
        render_states.emplace_back(s, v);
        return inner->SetRenderState(s, v);
    }
    ORVEL_FORWARD(GetRenderState, (D3DRENDERSTATETYPE s, DWORD* v), (s, v))
    ORVEL_FORWARD(SetTexture, (DWORD s, IDirect3DBaseTexture9* t), (s, t))
    ORVEL_FORWARD(GetTextureStageState, (DWORD s, D3DTEXTURESTAGESTATETYPE t, DWORD* v), (s, t, v))
    ORVEL_FORWARD(SetTextureStageState, (DWORD s, D3DTEXTURESTAGESTATETYPE t, DWORD v), (s, t, v))
    ORVEL_FORWARD(GetSamplerState, (DWORD s, D3DSAMPLERSTATETYPE t, DWORD* v), (s, t, v))
    ORVEL_FORWARD(SetSamplerState, (DWORD s, D3DSAMPLERSTATETYPE t, DWORD v), (s, t, v))
    HRESULT WINAPI SetPaletteEntries(UINT p, const PALETTEENTRY* e) override
    {
        ++calls["SetPaletteEntries"];
        // A Direct3D 9 palette has 256 entries, so `e` must point to that many even when the
        // texture's own palette is shorter.
        last_palette.assign(e, e + 256);
        return inner->SetPaletteEntries(p, e);
    }
    ORVEL_FORWARD(SetCurrentTexturePalette, (UINT p), (p))
    ORVEL_FORWARD(SetScissorRect, (const RECT* r), (r))
    ORVEL_FORWARD(GetScissorRect, (RECT * r), (r))
    ORVEL_FORWARD(DrawPrimitive, (D3DPRIMITIVETYPE t, UINT s, UINT n), (t, s, n))
    ORVEL_FORWARD(DrawPrimitiveUP, (D3DPRIMITIVETYPE t, UINT n, const void* v, UINT s), (t, n, v, s))
    ORVEL_FORWARD(SetFVF, (DWORD f), (f))
    ORVEL_FORWARD(GetFVF, (DWORD * f), (f))
    HRESULT WINAPI SetStreamSource(UINT s, IDirect3DVertexBuffer9* b, UINT o, UINT st) override
    {
        ++calls["SetStreamSource"];
        // Unbinding is recorded as well, as a null buffer; offset and stride are not kept.
        streams.emplace_back(s, b);
        return inner->SetStreamSource(s, b, o, st);
    }
#undef ORVEL_FORWARD
};

// One device type of a fake adapter; absent kinds answer D3DERR_NOTAVAILABLE.
struct FakeDeviceType
{
    bool present = false;
    D3DCAPS9 caps = {};
    std::set<D3DFORMAT> back_buffers;
    // Serves both CheckDeviceFormat with the depth-stencil usage and CheckDepthStencilMatch.
    std::set<D3DFORMAT> depth_formats;
    // Holds 0, which is D3DMULTISAMPLE_NONE, from the start, so a device type that is present
    // accepts plain rendering without further setup.
    std::set<DWORD> multisample_types = {0};
    std::set<D3DFORMAT> texture_formats;
};

struct FakeAdapter
{
    // Not added to `modes`; a test that wants the desktop mode enumerated has to list it there
    // too.
    D3DDISPLAYMODE desktop = {1920, 1080, 60, D3DFMT_X8R8G8B8};
    // Modes of all formats share this list; counting and enumeration filter it by format and keep
    // its order.
    std::vector<D3DDISPLAYMODE> modes;
    FakeDeviceType hal;
    FakeDeviceType ref;
};

// Without adapters it forwards every question to the software device's
// Direct3D; CreateDevice always makes a software device (adapter 0, HAL) and
// wraps it in a CountingDevice, the last of which is kept in `device`.
class FakeDirect3D final : public IDirect3D9
{
public:
    FakeDirect3D() : real(Direct3DCreate9(D3D_SDK_VERSION)) {}

    IDirect3D9* real;
    std::vector<FakeAdapter> adapters;
    // Borrowed, with no reference taken: it is good only while somebody else still holds the
    // device.
    CountingDevice* device = nullptr;
    ULONG refs = 1;
    // How many of the next CreateDevice calls are to fail.
    int create_failures = 0;

    HRESULT WINAPI QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG WINAPI AddRef() override { return ++refs; }
    ULONG WINAPI Release() override
    {
        ULONG left = --refs;
        if (left == 0) {
            real->Release();
            delete this;
        }
        return left;
    }

    // Null stands both for an adapter index past the end and for a kind that is not present, so
    // callers need one check. Any type other than HAL is answered from `ref`. The result points
    // into `adapters` and does not survive a change to that vector.
    const FakeDeviceType* type(UINT adapter, D3DDEVTYPE t) const
    {
        if (adapter >= adapters.size())
            return nullptr;
        const FakeDeviceType& d = t == D3DDEVTYPE_HAL ? adapters[adapter].hal : adapters[adapter].ref;
        return d.present ? &d : nullptr;
    }

    UINT WINAPI GetAdapterCount() override
    {
        return adapters.empty() ? real->GetAdapterCount() : UINT(adapters.size());
    }
    HRESULT WINAPI GetAdapterIdentifier(UINT a, DWORD f, D3DADAPTER_IDENTIFIER9* id) override
    {
        if (adapters.empty())
            return real->GetAdapterIdentifier(a, f, id);
        *id = {};
        std::snprintf(id->Description, sizeof id->Description, "Fake adapter %u", a);
        std::snprintf(id->Driver, sizeof id->Driver, "fake.drv");
        // Together with the description this tells adapters apart: adapter 1 is "Fake adapter 1"
        // with device id 101.
        id->DeviceId = 100 + a;
        return D3D_OK;
    }
    UINT WINAPI GetAdapterModeCount(UINT a, D3DFORMAT f) override
    {
        if (adapters.empty())
            return real->GetAdapterModeCount(a, f);
        UINT n = 0;
        // at() throws for an adapter index out of range, unlike the checks that go through type()
        // and answer D3DERR_NOTAVAILABLE.
        for (const auto& m : adapters.at(a).modes)
            n += m.Format == f;
        return n;
    }
    HRESULT WINAPI EnumAdapterModes(UINT a, D3DFORMAT f, UINT i, D3DDISPLAYMODE* out) override
    {
        if (adapters.empty())
            return real->EnumAdapterModes(a, f, i, out);
        // `i` goes down only on modes of the wanted format, because the format is tested first.
        // With formats A, B, A and i = 1 for A, the first mode lowers i to 0, the second is passed
        // over and the third is returned.
        for (const auto& m : adapters.at(a).modes)
            if (m.Format == f && i-- == 0) {
                *out = m;
                return D3D_OK;
            }
        return D3DERR_INVALIDCALL;
    }
    HRESULT WINAPI GetAdapterDisplayMode(UINT a, D3DDISPLAYMODE* mode) override
    {
        if (adapters.empty())
            return real->GetAdapterDisplayMode(a, mode);
        *mode = adapters.at(a).desktop;
        return D3D_OK;
    }
    HRESULT WINAPI CheckDeviceType(UINT a, D3DDEVTYPE t, D3DFORMAT display, D3DFORMAT bb, BOOL w) override
    {
        if (adapters.empty())
            return real->CheckDeviceType(a, t, display, bb, w);
        const FakeDeviceType* d = type(a, t);
        // Only the back buffer format decides; display format and windowed mode are ignored.
        return d && d->back_buffers.count(bb) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT WINAPI CheckDeviceFormat(UINT a, D3DDEVTYPE t, D3DFORMAT af, DWORD usage, D3DRESOURCETYPE rt,
                                     D3DFORMAT f) override
    {
        if (adapters.empty())
            return real->CheckDeviceFormat(a, t, af, usage, rt, f);
        const FakeDeviceType* d = type(a, t);
        if (!d)
            return D3DERR_NOTAVAILABLE;
        // The usage picks the table: depth formats and texture formats are listed apart, so a
        // format in one is not found through the other.
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            return d->depth_formats.count(f) ? D3D_OK : D3DERR_NOTAVAILABLE;
        return d->texture_formats.count(f) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT WINAPI CheckDeviceMultiSampleType(UINT a, D3DDEVTYPE t, D3DFORMAT f, BOOL w,
                                              D3DMULTISAMPLE_TYPE s, DWORD* q) override
    {
        if (adapters.empty())
            return real->CheckDeviceMultiSampleType(a, t, f, w, s, q);
        const FakeDeviceType* d = type(a, t);
        return d && d->multisample_types.count(s) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT WINAPI CheckDepthStencilMatch(UINT a, D3DDEVTYPE t, D3DFORMAT af, D3DFORMAT rt,
                                          D3DFORMAT df) override
    {
        if (adapters.empty())
            return real->CheckDepthStencilMatch(a, t, af, rt, df);
        const FakeDeviceType* d = type(a, t);
        // Any listed depth format matches every render target format.
        return d && d->depth_formats.count(df) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT WINAPI GetDeviceCaps(UINT a, D3DDEVTYPE t, D3DCAPS9* caps) override
    {
        if (adapters.empty())
            return real->GetDeviceCaps(a, t, caps);
        const FakeDeviceType* d = type(a, t);
        if (!d)
            return D3DERR_NOTAVAILABLE;
        *caps = d->caps;
        return D3D_OK;
    }
    HRESULT WINAPI CreateDevice(UINT, D3DDEVTYPE, HWND w, DWORD b, D3DPRESENT_PARAMETERS* p,
                                IDirect3DDevice9** out) override
    {
        // Stored before anything can fail, so a refused call shows its parameters too. Each call
        // overwrites the last.
        last_params = *p;
        last_behaviour = b;
        // With a value of 2, two calls are refused and the third reaches the real Direct3D.
        if (create_failures > 0) {
            --create_failures;
            *out = nullptr;
            return D3DERR_NOTAVAILABLE;
        }
        // Direct3D may write into the parameters it is given; the copy keeps the caller's
        // structure as it was.
        D3DPRESENT_PARAMETERS copy = *p;
        IDirect3DDevice9* inner = nullptr;
        HRESULT hr = real->CreateDevice(0, D3DDEVTYPE_HAL, w, b, &copy, &inner);
        if (FAILED(hr)) {
            *out = nullptr;
            return hr;
        }
        // The wrapper takes over the one reference in `inner`, and its own first reference goes to
        // the caller.
        device = new CountingDevice(inner);
        *out = device;
        return hr;
    }

    D3DPRESENT_PARAMETERS last_params = {};
    DWORD last_behaviour = 0;
};

} // namespace d3dtest
