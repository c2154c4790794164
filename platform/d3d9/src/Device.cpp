/*
 * Implements the state, swap chain, resource creation, clearing and presenting of a Direct3D 9
 * device that draws in software. The setters store what they are given in plain arrays and
 * members, and clears and frames use those values later. A frame is drawn into Level objects.
 * Clears can be keyed and held back in a pending list, and Present ends the frame, collects the
 * rows that changed and sends those to the window. A picture copied onto the back buffer may be
 * the followed target instead, and then back buffer rows are tracked separately. Whatever changes
 * the inputs of held-back calls, such as a palette, must first have those calls drawn. Loss of the
 * device passes through two flags in the shared core, which Reset clears.
 */
#include "Device.h"

#include <algorithm>
#include <cmath>

namespace platform::d3d9 {

namespace {

// Render states are stored as DWORDs, so a float state travels as its bit pattern, not as a
// converted number: 1.0f becomes 0x3F800000, where a cast would give 1.
DWORD float_bits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

D3DMATRIX identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Gives up the reference a slot owns and nulls the slot, so calling it twice, or on a slot never
// filled, does nothing.
template <class T> void release(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// Puts a value in a slot that owns one reference. The new value is referenced before the old one
// is released: if both are the same object and the slot held its last reference, the other order
// would destroy it before it was stored. A null value just empties the slot.
template <class T> void assign(T*& slot, T* value)
{
    if (value)
        value->AddRef();
    if (slot)
        slot->Release();
    slot = value;
}

} // namespace

// Builds the device in steps that depend on each other: the swap chain fills params_, which the
// default states read. When the swap chain is refused, the new device is released and neither the
// caller's parameters nor the out pointer is written.
HRESULT DeviceImpl::create(HWND window, DWORD behavior, D3DPRESENT_PARAMETERS& parameters,
                           IDirect3DDevice9** out)
{
    auto* device = new DeviceImpl();
    device->window_ = window;
    device->behavior_ = behavior;
    device->core_->device = device;
    // The callback keeps a plain pointer to the device and no reference, so the destructor has to
    // take it out of the core again.
    device->core_->before_lock = [device](const Level& level, bool read_only) {
        device->before_level_lock(level, read_only);
    };
    HRESULT hr = device->build_swap_chain(parameters);
    if (FAILED(hr)) {
        device->Release();
        return hr;
    }
    device->set_default_states();
    // The caller gets back the values really used, such as the size taken from the window when it
    // asked for zero.
    parameters = device->params_;
    *out = device;
    return D3D_OK;
}

// Takes the device apart in order. The core is a shared pointer handed to the resources made here
// and can outlive the device, so the lock callback goes first and the back pointer last. Held-back
// calls run while the textures and the target they draw with are still referenced.
DeviceImpl::~DeviceImpl()
{
    core_->before_lock = nullptr;
    run_pending_whole();
    release_bindings();
    release(render_target_);
    release(depth_);
    release(back_buffer_);
    release(auto_depth_);
    core_->device = nullptr;
}

// Checks and completes the parameters on a copy, and replaces the surfaces after the last check
// has passed. A refused call therefore leaves the old back buffer, depth surface and params_ in
// place, which Reset depends on.
HRESULT DeviceImpl::build_swap_chain(const D3DPRESENT_PARAMETERS& in)
{
    D3DPRESENT_PARAMETERS p = in;
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    // The default format is filled in for windowed devices; in full screen an unknown format goes
    // on unchanged to the render target check below.
    if (p.BackBufferFormat == D3DFMT_UNKNOWN && p.Windowed)
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (!is_render_target_format(p.BackBufferFormat))
        return D3DERR_INVALIDCALL;
    if (p.EnableAutoDepthStencil && !is_depth_format(p.AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        // A windowed device takes the window's client size; without a window
        // to ask, the size of the smallest display mode.
        UINT w = 640, h = 480;
        window_client_size(p.hDeviceWindow ? p.hDeviceWindow : window_, w, h);
        // Each side is replaced on its own: a request of 0 x 600 with a client area of 800 x 500
        // gives 800 x 600.
        p.BackBufferWidth = p.BackBufferWidth ? p.BackBufferWidth : w;
        p.BackBufferHeight = p.BackBufferHeight ? p.BackBufferHeight : h;
    }
    if (p.BackBufferWidth > 16384 || p.BackBufferHeight > 16384)
        return D3DERR_INVALIDCALL;
    // A count of zero means one. The stored count, 1 to 3, later bounds the index GetBackBuffer
    // accepts, though a single surface is made.
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    if (p.BackBufferCount > 3)
        return D3DERR_INVALIDCALL;

    release(render_target_);
    release(depth_);
    release(back_buffer_);
    release(auto_depth_);
    bool lockable = (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    back_buffer_ = new SurfaceImpl(
        core_, std::make_shared<Level>(p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat),
        D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, lockable, nullptr, false);
    // The back buffer now has two owners, back_buffer_ and render_target_. Binding another target
    // later drops the second reference and leaves the buffer alive.
    assign(render_target_, back_buffer_);
    if (p.EnableAutoDepthStencil) {
        auto_depth_ = new SurfaceImpl(
            core_, std::make_shared<Level>(p.BackBufferWidth, p.BackBufferHeight, p.AutoDepthStencilFormat),
            D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false, nullptr, false);
        assign(depth_, auto_depth_);
    }
    params_ = p;
    // The viewport and scissor follow the new size, since ones left from a larger back buffer
    // would reach outside this one.
    viewport_ = {0, 0, p.BackBufferWidth, p.BackBufferHeight, 0.0f, 1.0f};
    scissor_ = {0, 0, LONG(p.BackBufferWidth), LONG(p.BackBufferHeight)};
    return D3D_OK;
}

// Puts the states, the transforms and the vertex format back to their starting values. It reads
// params_, so it must run after build_swap_chain has succeeded. Textures and streams are not
// touched; release_bindings clears those.
void DeviceImpl::set_default_states()
{
    std::fill(std::begin(render_states_), std::end(render_states_), 0);
    auto rs = [this](D3DRENDERSTATETYPE s, DWORD v) { render_states_[s] = v; };
    // Depth testing starts switched on just when the device made its own depth surface.
    rs(D3DRS_ZENABLE, params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE);
    rs(D3DRS_FILLMODE, D3DFILL_SOLID);
    rs(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    rs(D3DRS_ZWRITEENABLE, TRUE);
    rs(D3DRS_LASTPIXEL, TRUE);
    rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    rs(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    rs(D3DRS_CULLMODE, D3DCULL_CCW);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    rs(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_FOGEND, float_bits(1.0f));
    rs(D3DRS_FOGDENSITY, float_bits(1.0f));
    rs(D3DRS_STENCILFAIL, 1);
    rs(D3DRS_STENCILZFAIL, 1);
    rs(D3DRS_STENCILPASS, 1);
    rs(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_STENCILMASK, 0xFFFFFFFF);
    rs(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    rs(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    rs(D3DRS_CLIPPING, TRUE);
    rs(D3DRS_LIGHTING, TRUE);
    rs(D3DRS_COLORVERTEX, TRUE);
    rs(D3DRS_LOCALVIEWER, TRUE);
    rs(D3DRS_DIFFUSEMATERIALSOURCE, 1);
    rs(D3DRS_SPECULARMATERIALSOURCE, 2);
    rs(D3DRS_POINTSIZE, float_bits(1.0f));
    rs(D3DRS_POINTSIZE_MIN, float_bits(1.0f));
    rs(D3DRS_POINTSCALE_A, float_bits(1.0f));
    rs(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    rs(D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF);
    rs(D3DRS_POINTSIZE_MAX, float_bits(64.0f));
    rs(D3DRS_COLORWRITEENABLE, 0xF);
    rs(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    rs(D3DRS_POSITIONDEGREE, 3);
    rs(D3DRS_NORMALDEGREE, 1);
    rs(D3DRS_MINTESSELLATIONLEVEL, float_bits(1.0f));
    rs(D3DRS_MAXTESSELLATIONLEVEL, float_bits(1.0f));
    rs(D3DRS_ADAPTIVETESS_Z, float_bits(1.0f));
    rs(D3DRS_CCW_STENCILFAIL, 1);
    rs(D3DRS_CCW_STENCILZFAIL, 1);
    rs(D3DRS_CCW_STENCILPASS, 1);
    rs(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_COLORWRITEENABLE1, 0xF);
    rs(D3DRS_COLORWRITEENABLE2, 0xF);
    rs(D3DRS_COLORWRITEENABLE3, 0xF);
    rs(D3DRS_BLENDFACTOR, 0xFFFFFFFF);
    rs(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    rs(D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO);
    rs(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);

    for (int s = 0; s < kMaxStages; ++s) {
        DWORD* t = stage_states_[s];
        std::fill(t, t + kStageStates, 0);
        // Stage 0 starts by multiplying the texture with the current colour and the later stages
        // start disabled, so one bound texture works without any stage being set up.
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Stage n starts with texture coordinate set n, so stage 2 reads set 2.
        t[D3DTSS_TEXCOORDINDEX] = DWORD(s);
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        DWORD* m = sampler_states_[s];
        std::fill(m, m + kSamplerStates, 0);
        m[D3DSAMP_ADDRESSU] = m[D3DSAMP_ADDRESSV] = m[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        m[D3DSAMP_MAGFILTER] = m[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        m[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        m[D3DSAMP_MAXANISOTROPY] = 1;
        texture_transforms_[s] = identity();
    }
    world_ = view_ = projection_ = identity();
    fvf_ = 0;
}

// Drops the references held by the texture stages and vertex streams. The render target and depth
// surface are left to the callers, since Reset binds them back to the swap chain's own surfaces
// while the destructor releases them.
void DeviceImpl::release_bindings()
{
    for (auto& t : textures_)
        release(t);
    for (auto& s : streams_) {
        release(s.buffer);
        s.offset = s.stride = 0;
    }
}

// Moves the device between three conditions: working, lost, and lost but resettable. Passing false
// does not bring a lost device back; it allows Reset, which clears both flags. On a device that is
// not lost, passing false leaves the flags alone.
void DeviceImpl::set_lost(bool lost)
{
    draw_at_once(true);
    // From here the whole back buffer counts as changed: the next present sends all rows, the next
    // copied picture is written in full, and no remembered fill lets a clear be skipped.
    back_whole_ = true;
    back_picture_stale_ = true;
    back_fills_.clear();
    if (lost) {
        core_->lost = true;
        core_->resettable = false;
    } else if (core_->lost) {
        core_->resettable = true;
    }
}

HRESULT WINAPI DeviceImpl::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (same_iid(riid, IID_IUnknown) || same_iid(riid, IID_IDirect3DDevice9)) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT WINAPI DeviceImpl::TestCooperativeLevel()
{
    if (!core_->lost)
        return D3D_OK;
    // A caller polls this: D3DERR_DEVICELOST means wait, D3DERR_DEVICENOTRESET means Reset will
    // now be let through.
    return core_->resettable ? D3DERR_DEVICENOTRESET : D3DERR_DEVICELOST;
}

HRESULT WINAPI DeviceImpl::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    fill_caps(*caps, 0);
    // A device created for software vertex processing must not report hardware transform and
    // lighting, so that bit is taken out of the general capabilities.
    if (behavior_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
        caps->DevCaps &= ~DWORD(D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    return D3D_OK;
}

// Rebuilds the swap chain and returns all states to their defaults. Held-back calls are drawn
// first, because they keep references to the textures they sample, which could otherwise count as
// resources still alive. If the call fails after that point, the bindings are already gone and the
// back buffer is the render target again, while the lost flags stay as they were.
HRESULT WINAPI DeviceImpl::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    if (core_->lost && !core_->resettable)
        return D3DERR_DEVICELOST;
    // The device's own bindings go first; whatever default-pool resource is
    // still alive after that belongs to the caller and blocks the reset.
    draw_at_once(true);
    {
        // The pictures go with the reset: the back buffer's frames are compared again.
        std::lock_guard<std::recursive_mutex> guard(frame_lock_);
        // Without a followed picture, the back buffer is again the target whose frames are
        // compared. The keys, row coverage and kept copies below described the old pictures and
        // must go with them.
        frame_level_.reset();
        previous_keys_.clear();
        previous_calls_.clear();
        covered_.clear();
        islands_.clear();
        dirty_.clear();
        covered_at_.clear();
        rows_replaced_ = 0;
        drop_kept_rows();
        back_whole_ = true;
        back_picture_stale_ = true;
        back_fills_.clear();
    }
    release_bindings();
    assign(render_target_, back_buffer_);
    assign(depth_, auto_depth_);
    // The swap chain's own surfaces are still alive at this check, so they must stay out of this
    // count, or no reset could succeed.
    if (core_->default_pool_resources > 0)
        return D3DERR_INVALIDCALL;
    HRESULT hr = build_swap_chain(*parameters);
    if (FAILED(hr))
        return hr;
    set_default_states();
    *parameters = params_;
    in_scene_ = false;
    core_->lost = false;
    core_->resettable = false;
    return D3D_OK;
}

// Ends the frame and works out which back buffer rows the window needs. When the back buffer's own
// frames are compared, finish_frame tells the rows. When a copied picture is followed, its frame
// is ended separately and the rows come from back_rows_, which notes each write to the back buffer
// since the last present.
HRESULT WINAPI DeviceImpl::Present(const RECT* source, const RECT* dest, HWND dest_window, const _RGNDATA*)
{
    std::vector<RowBand> rows;
    bool some_rows = false;
    if (!frame_level_) {
        some_rows = finish_frame(rows);
        if (some_rows)
            last_drawn_rows_ = rows;
        else
            last_drawn_rows_.assign(1, RowBand(0, int(back_buffer_->level().height)));
    } else {
        std::lock_guard<std::recursive_mutex> guard(frame_lock_);
        // A picture not copied this frame ends its frame here all the same.
        if (!pending_.empty() || !calls_.empty()) {
            if (!finish_frame(rows))
                rows.assign(1, RowBand(0, int(frame_level().height)));
            last_drawn_rows_ = rows;
        }
        const int height = int(back_buffer_->level().height);
        rows.clear();
        // Rows are picked out only if there is a mark for every row and nothing declared the whole
        // buffer changed; otherwise all of it is sent.
        some_rows = !back_whole_ && int(back_rows_.size()) == height;
        // Joins neighbouring marked rows into half-open bands: marks 0 1 1 0 1 give [1, 3) and [4,
        // 5).
        for (int y = 0; some_rows && y < height;) {
            if (!back_rows_[size_t(y)]) {
                ++y;
                continue;
            }
            int end = y;
            while (end < height && back_rows_[size_t(end)])
                ++end;
            rows.emplace_back(y, end);
            y = end;
        }
        // The marks start afresh for the next present. They are cleared even if the device turns
        // out to be lost below, because set_lost marks the whole buffer as changed anyway.
        back_rows_.assign(size_t(height), 0);
        back_whole_ = false;
    }
    if (some_rows)
        last_presented_rows_ = rows;
    else
        last_presented_rows_.assign(1, RowBand(0, int(back_buffer_->level().height)));
    // Loss is reported after the frame has been ended, so held-back calls do not pile up while a
    // lost device goes on being presented.
    if (core_->lost)
        return D3DERR_DEVICELOST;
    const HWND window = dest_window ? dest_window : window_;
    // Null stands for all rows, while an empty list means that no row changed.
    const std::vector<RowBand>* sent = some_rows ? &rows : nullptr;
    if (present_to_window(source, dest, window, sent)) {
        shown_window_ = window;
    } else {
        shown_window_ = nullptr;
        // With no window showing the frame, the device keeps the picture a window would have
        // shown, updated by the same rows.
        keep_shown_rows(sent);
    }
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE,
                                         IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The swap chain keeps one buffer whatever the count asked for: the
    // picture after a flip is the one just drawn, which Direct3D allows.
    if (swap_chain != 0 || index >= params_.BackBufferCount)
        return D3DERR_INVALIDCALL;
    *surface = back_buffer_;
    back_buffer_->AddRef();
    return D3D_OK;
}

// Refuses what the device does not support before anything is made, with the out pointer already
// null. Shared handles, sides above 4096, the scratch pool, depth textures and generated mip
// levels are all turned away.
HRESULT WINAPI DeviceImpl::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                         D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (shared || width == 0 || height == 0 || width > 4096 || height > 4096)
        return D3DERR_INVALIDCALL;
    if (pool == D3DPOOL_SCRATCH || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    if (usage & (D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_AUTOGENMIPMAP))
        return D3DERR_INVALIDCALL;
    if (usage & D3DUSAGE_RENDERTARGET) {
        // A render target texture has to be in the default pool and in a format that can be drawn
        // to; other textures need a colour format.
        if (pool != D3DPOOL_DEFAULT || !is_render_target_format(format))
            return D3DERR_INVALIDCALL;
    } else if (!is_color_format(format)) {
        return D3DERR_INVALIDCALL;
    }
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    *texture = new TextureImpl(core_, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                              IDirect3DVertexBuffer9** buffer, HANDLE* shared)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // The largest buffer is 256 MiB, and system memory is the last pool in the enumeration that is
    // accepted.
    if (shared || length == 0 || length > (256u << 20) || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    *buffer = new VertexBufferImpl(core_, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                     D3DMULTISAMPLE_TYPE samples, DWORD, BOOL,
                                                     IDirect3DSurface9** surface, HANDLE* shared)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The size limit is the same as for the back buffer, so a depth surface can be made to match
    // any back buffer.
    if (shared || width == 0 || height == 0 || width > 16384 || height > 16384 || !is_depth_format(format) ||
        samples != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    *surface = new SurfaceImpl(core_, std::make_shared<Level>(width, height, format), D3DUSAGE_DEPTHSTENCIL,
                               D3DPOOL_DEFAULT, false, nullptr, true);
    return D3D_OK;
}

// There is one target slot and it cannot be emptied: Clear and SetViewport use render_target_
// without a null check. The static cast is sound for surfaces of this implementation, and the core
// check then refuses those of another device.
HRESULT WINAPI DeviceImpl::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    if (index != 0 || !surface)
        return D3DERR_INVALIDCALL;
    auto* s = static_cast<SurfaceImpl*>(surface);
    if (!s->belongs_to(core_.get()) || !(s->usage() & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    assign(render_target_, s);
    const Level& level = s->level();
    // As in Direct3D, a new render target resets the viewport to all of it.
    viewport_ = {0, 0, level.width, level.height, 0.0f, 1.0f};
    scissor_ = {0, 0, LONG(level.width), LONG(level.height)};
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (index != 0 || !render_target_)
        return index != 0 ? D3DERR_INVALIDCALL : D3DERR_NOTFOUND;
    *surface = render_target_;
    render_target_->AddRef();
    return D3D_OK;
}

// Null is allowed and unbinds the depth surface. Clear then refuses the depth flag, and colour
// clears can take the held-back path.
HRESULT WINAPI DeviceImpl::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    auto* s = static_cast<SurfaceImpl*>(surface);
    if (s && (!s->belongs_to(core_.get()) || !is_depth_format(s->level().format)))
        return D3DERR_INVALIDCALL;
    assign(depth_, s);
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = depth_;
    if (!depth_)
        return D3DERR_NOTFOUND;
    depth_->AddRef();
    return D3D_OK;
}

// BeginScene and EndScene must alternate, and a second call of either kind fails. Clear and
// Present do not ask whether a scene is open.
HRESULT WINAPI DeviceImpl::BeginScene()
{
    if (in_scene_)
        return D3DERR_INVALIDCALL;
    in_scene_ = true;
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::EndScene()
{
    if (!in_scene_)
        return D3DERR_INVALIDCALL;
    in_scene_ = false;
    return D3D_OK;
}

// Tells whether the current call should leave the back buffer alone. That holds when back buffer
// drawing is switched off, the target is the back buffer and no depth surface is bound.
bool DeviceImpl::drops_draws()
{
    if (back_buffer_drawn() || render_target_ != back_buffer_ || depth_)
        return false;
    // The back buffer no longer holds what the frame's keys say.
    std::lock_guard<std::recursive_mutex> guard(frame_lock_);
    // With a followed picture the keys describe that picture and not the back buffer, so a dropped
    // call does not spoil them.
    if (!frame_level_)
        frame_broken_ = true;
    return true;
}

// Fills the cut rectangles in one of three ways: directly with row tracking, on a back buffer
// beside a followed picture; keyed and normally held back, on the target whose frames are
// compared; or at once for everything else, depth included. A lost device reports success and
// draws nothing.
HRESULT WINAPI DeviceImpl::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                 DWORD)
{
    if (count > 0 && !rects)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_ZBUFFER) && !depth_)
        return D3DERR_INVALIDCALL;
    if (core_->lost)
        return D3D_OK;
    if (drops_draws())
        return D3D_OK;
    Level& target = render_target_->level();
    // The bounds start as the viewport cut to the target and shrink to the scissor when that test
    // is on. With columns 0 to 640 and a scissor of 100 to 300, a rectangle from 50 to 200 is
    // cleared from 100 to 200.
    LONG left = LONG(viewport_.X), top = LONG(viewport_.Y);
    LONG right = std::min<LONG>(LONG(viewport_.X + viewport_.Width), LONG(target.width));
    LONG bottom = std::min<LONG>(LONG(viewport_.Y + viewport_.Height), LONG(target.height));
    if (render_states_[D3DRS_SCISSORTESTENABLE]) {
        left = std::max(left, scissor_.left);
        top = std::max(top, scissor_.top);
        right = std::min(right, scissor_.right);
        bottom = std::min(bottom, scissor_.bottom);
    }
    // The rectangles asked for (the whole viewport when none), each cut to
    // the viewport and the scissor; empty ones are left out.
    std::vector<RECT> cut;
    // A count of zero still makes one pass, with the bounds themselves as the rectangle.
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
        const D3DRECT r = count ? rects[i] : D3DRECT{left, top, right, bottom};
        const RECT c = {std::max(r.x1, left), std::max(r.y1, top), std::min(r.x2, right), std::min(r.y2, bottom)};
        if (c.left < c.right && c.top < c.bottom)
            cut.push_back(c);
    }
    // The unused byte of X8R8G8B8 is stored as 0xFF, so 0x00102030 is written as 0xFF102030 and
    // compares equal to pixels cleared that way before.
    uint32_t value = target.format == D3DFMT_X8R8G8B8 ? (color | 0xFF000000u) : color;
    std::lock_guard<std::recursive_mutex> guard(frame_lock_);
    if (flags == D3DCLEAR_TARGET && frame_level_ && render_target_ == back_buffer_ && target.bpp == 4) {
        // The back buffer beside a picture copied onto it: only the rows
        // whose pixels change are sent to the window (the bars around the
        // picture are cleared to the same colour every frame).
        const std::vector<uint32_t> filled(target.width, value);
        for (const RECT& c : cut) {
            const LONG x0 = c.left, y0 = c.top, x1 = c.right, y1 = c.bottom;
            // The same rectangle cleared to the same colour, nothing written there since.
            const auto same = [&](const Fill& f) {
                return f.value == value && f.rect.left == x0 && f.rect.top == y0 && f.rect.right == x1 &&
                       f.rect.bottom == y1;
            };
            if (std::any_of(back_fills_.begin(), back_fills_.end(), same))
                continue;
            // Fills that this rectangle overlaps no longer describe their pixels and are
            // forgotten. The edges are half-open, so a fill ending at column 10 survives a clear
            // that starts at column 10.
            back_fills_.erase(std::remove_if(back_fills_.begin(), back_fills_.end(),
                                             [&](const Fill& f) {
                                                 return f.rect.left < x1 && x0 < f.rect.right &&
                                                        f.rect.top < y1 && y0 < f.rect.bottom;
                                             }),
                              back_fills_.end());
            back_fills_.push_back({RECT{x0, y0, x1, y1}, value});
            for (LONG y = y0; y < y1; ++y) {
                uint32_t* row = target.row32(UINT(y));
                // A row already holding the colour is neither written nor marked, which keeps it
                // out of the next present.
                if (std::memcmp(row + x0, filled.data(), size_t(x1 - x0) * 4) == 0)
                    continue;
                std::fill(row + x0, row + x1, value);
                back_rows_written(int(y), int(y) + 1);
                // A changed row that crosses the place of the copied picture has destroyed part of
                // it, so the next copy must write the whole picture again.
                if (y >= back_picture_rect_.top && y < back_picture_rect_.bottom &&
                    x0 < back_picture_rect_.right && back_picture_rect_.left < x1)
                    back_picture_stale_ = true;
            }
        }
        target.touch();
        return D3D_OK;
    }
    if ((flags & D3DCLEAR_TARGET) && !depth_ && on_frame_target() && target.bpp == 4 && frame_damage_on()) {
        // The key is made from the rectangles before they are moved into the recorded call below.
        key_clear(cut, value);
        target.touch();
        // Once the frame draws at once, nothing is waiting that this clear would have to follow,
        // so it fills the rows now.
        if (at_once_) {
            clear_rows(cut, value, 0, int(target.height));
        } else {
            RecordedCall& call = pending_.emplace_back();
            call.clear = true;
            call.clear_value = value;
            call.clear_rects = std::move(cut);
        }
        return D3D_OK;
    }
    // Pixels are about to change outside the held-back calls, so those calls get their turn first
    // and the order of drawing is kept.
    before_write(target);
    for (const RECT& c : cut) {
        const LONG x0 = c.left, y0 = c.top, x1 = c.right, y1 = c.bottom;
        if (flags & D3DCLEAR_TARGET) {
            for (LONG y = y0; y < y1; ++y)
                std::fill(target.row32(UINT(y)) + x0, target.row32(UINT(y)) + x1, value);
            target.touch();
        }
        if (flags & D3DCLEAR_ZBUFFER) {
            Level& depth = depth_->level();
            // The depth surface may be smaller than the target, so the rectangle is cut again to
            // its size.
            LONG dx1 = std::min<LONG>(x1, LONG(depth.width)), dy1 = std::min<LONG>(y1, LONG(depth.height));
            for (LONG y = y0; y < dy1; ++y) {
                float* row = depth.depth.data() + size_t(y) * depth.width;
                if (x0 < dx1)
                    std::fill(row + x0, row + dx1, z);
            }
        }
    }
    return D3D_OK;
}

// Stores a matrix by its state number: D3DTS_TEXTURE2 goes to texture_transforms_[2]. Other
// numbers below 512 are accepted without being stored, and GetTransform answers identity for them.
HRESULT WINAPI DeviceImpl::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD)
        world_ = *matrix;
    else if (state == D3DTS_VIEW)
        view_ = *matrix;
    else if (state == D3DTS_PROJECTION)
        projection_ = *matrix;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        texture_transforms_[state - D3DTS_TEXTURE0] = *matrix;
    else if (state < 512)
        return D3D_OK; // further world matrices: no vertex blending here
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD)
        *matrix = world_;
    else if (state == D3DTS_VIEW)
        *matrix = view_;
    else if (state == D3DTS_PROJECTION)
        *matrix = projection_;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        *matrix = texture_transforms_[state - D3DTS_TEXTURE0];
    else
        *matrix = identity();
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    const Level& target = render_target_->level();
    // The sums are made in 64 bits because X = 0xFFFFFFFF with a width of 2 would wrap to 1 in 32
    // bits and pass. The negated depth comparison also refuses NaN.
    if (uint64_t(viewport->X) + viewport->Width > target.width ||
        uint64_t(viewport->Y) + viewport->Height > target.height || !(viewport->MinZ <= viewport->MaxZ))
        return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // The state number is used directly as an array index, so the bound is what keeps the write
    // inside; the value itself is stored unchecked.
    if (DWORD(state) >= DWORD(kStates))
        return D3DERR_INVALIDCALL;
    render_states_[state] = value;
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value || DWORD(state) >= DWORD(kStates))
        return D3DERR_INVALIDCALL;
    *value = render_states_[state];
    return D3D_OK;
}

// The stage owns a reference until another texture, null or release_bindings replaces it. Null
// unbinds, and a texture made by another device is refused.
HRESULT WINAPI DeviceImpl::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= DWORD(kMaxStages))
        return D3DERR_INVALIDCALL;
    auto* t = static_cast<TextureImpl*>(texture);
    if (t && !t->belongs_to(core_.get()))
        return D3DERR_INVALIDCALL;
    assign(textures_[stage], t);
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (!value || stage >= DWORD(kMaxStages) || DWORD(type) >= DWORD(kStageStates))
        return D3DERR_INVALIDCALL;
    *value = stage_states_[stage][type];
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= DWORD(kMaxStages) || DWORD(type) >= DWORD(kStageStates))
        return D3DERR_INVALIDCALL;
    stage_states_[stage][type] = value;
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (!value || sampler >= DWORD(kMaxStages) || DWORD(type) >= DWORD(kSamplerStates))
        return D3DERR_INVALIDCALL;
    *value = sampler_states_[sampler][type];
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= DWORD(kMaxStages) || DWORD(type) >= DWORD(kSamplerStates))
        return D3DERR_INVALIDCALL;
    sampler_states_[sampler][type] = value;
    return D3D_OK;
}

// Reads 256 entries, so the caller must supply that many. Each is packed as ARGB with the flags
// byte as alpha: flags 0xFF, red 0x10, green 0x20 and blue 0x30 give 0xFF102030.
HRESULT WINAPI DeviceImpl::SetPaletteEntries(UINT palette, const PALETTEENTRY* entries)
{
    if (!entries || palette > 0xFFFF)
        return D3DERR_INVALIDCALL;
    // Held-back calls read the converted texels of the palette they were made with.
    draw_at_once(false);
    DeviceCore::Palette& p = core_->palettes[palette];
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = entries[i];
        p.argb[i] = uint32_t(e.peFlags) << 24 | uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
    }
    // Each call gives the palette a new stamp, even when the colours are the same as before.
    p.stamp = core_->next_stamp++;
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::SetCurrentTexturePalette(UINT palette)
{
    // A palette has to be in the core's table before it can be chosen; SetPaletteEntries puts it
    // there.
    if (core_->palettes.find(palette) == core_->palettes.end())
        return D3DERR_INVALIDCALL;
    // Held-back calls must be drawn with the palette current when they were made. False is passed
    // because the target's pixels still match the keys.
    draw_at_once(false);
    core_->current_palette = palette;
    return D3D_OK;
}

// The rectangle is stored as given, even if it reaches outside the target; Clear cuts it to the
// viewport and uses it just while the scissor test is on.
HRESULT WINAPI DeviceImpl::SetScissorRect(const RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    scissor_ = *rect;
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::GetScissorRect(RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = scissor_;
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::SetFVF(DWORD fvf)
{
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT WINAPI DeviceImpl::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return D3D_OK;
}

// Null unbinds the stream's buffer, but the offset and stride are stored all the same. The stream
// owns a reference to its buffer until it is replaced or the bindings are released.
HRESULT WINAPI DeviceImpl::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                           UINT stride)
{
    if (stream >= UINT(kStreams))
        return D3DERR_INVALIDCALL;
    auto* b = static_cast<VertexBufferImpl*>(buffer);
    if (b && !b->belongs_to(core_.get()))
        return D3DERR_INVALIDCALL;
    assign(streams_[stream].buffer, b);
    streams_[stream].offset = offset;
    streams_[stream].stride = stride;
    return D3D_OK;
}

} // namespace platform::d3d9
