/*
 * Wraps one Direct3D 9 device and keeps a copy of the states, textures, streams, vertex format and
 * scissor set on it. create makes the device and sends it the copies; after that most setters
 * compare with the copy and call Direct3D only on a change. When the device is lost, present leads
 * to restore, which frees video memory, resets the device and sends the copies again. This works
 * only while copies and device agree, so state changes must go through these methods. free
 * releases the buffers first and the device last.
 */
#include "d3d/Device.h"

#include "d3d/Resource.h"
#include "d3d/Shaders.h"
#include "d3d/Surface.h"
#include "d3d/VertexBuffer.h"
#include "d3d/d3d.h"
#include "d3d/font.h"

#include "d3d9/back_buffer.h"

#include <cstring>

namespace orvel::g::d3d {

namespace {

// Every render state Direct3D 9 defines, ascending.
const uint8_t all_render_states[] = {
    7,   8,   9,   14,  15,  16,  19,  20,  22,  23,  24,  25,  26,  27,  28,  29,  34,  35,  36,  37,  38,
    48,  52,  53,  54,  55,  56,  57,  58,  59,  60,  128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 139,
    140, 141, 142, 143, 145, 146, 147, 148, 151, 152, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 165,
    166, 167, 168, 170, 171, 172, 173, 174, 175, 176, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188,
    189, 190, 191, 192, 193, 194, 195, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209};

// The largest number is 32, so the 48 slots kept per stage have room for each of them.
const uint8_t all_stage_states[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22, 23, 24, 26, 27, 28, 32};

DWORD float_bits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

} // namespace

// No device exists yet; the defaults only fill the copies, which create sends later.
Device::Device()
    : shaders_processor_(new ShadersProcessor(this)),
      shaders_dictionary_(std::make_unique<ShadersDictionary>())
{
    set_default_states();
}

Device::~Device()
{
    free();
}

// Writes the copies alone and calls nothing in Direct3D. Run on a live device it would make the
// copies disagree with it, unless the update methods follow.
void Device::set_default_states()
{
    // States not named below start at 0.
    std::fill(std::begin(render_states_), std::end(render_states_), 0);
    auto rs = [this](D3DRENDERSTATETYPE s, DWORD v) { render_states_[s] = v; };
    rs(D3DRS_ZENABLE, 1);
    rs(D3DRS_FILLMODE, 3);
    rs(D3DRS_SHADEMODE, 2);
    rs(D3DRS_ZWRITEENABLE, 1);
    rs(D3DRS_LASTPIXEL, 1);
    rs(D3DRS_SRCBLEND, 2);
    rs(D3DRS_DESTBLEND, 1);
    rs(D3DRS_CULLMODE, 3);
    rs(D3DRS_ZFUNC, 4);
    rs(D3DRS_ALPHAFUNC, 8);
    rs(D3DRS_FOGEND, float_bits(1.0f));
    rs(D3DRS_FOGDENSITY, float_bits(1.0f));
    rs(D3DRS_STENCILFAIL, 1);
    rs(D3DRS_STENCILZFAIL, 1);
    rs(D3DRS_STENCILPASS, 1);
    rs(D3DRS_STENCILFUNC, 8);
    rs(D3DRS_STENCILMASK, 0xFFFFFFFF);
    rs(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    rs(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    rs(D3DRS_CLIPPING, 1);
    rs(D3DRS_LIGHTING, 1);
    rs(D3DRS_COLORVERTEX, 1);
    rs(D3DRS_LOCALVIEWER, 1);
    rs(D3DRS_DIFFUSEMATERIALSOURCE, 1);
    rs(D3DRS_SPECULARMATERIALSOURCE, 2);
    rs(D3DRS_POINTSIZE, float_bits(1.0f));
    rs(D3DRS_POINTSIZE_MIN, float_bits(1.0f));
    rs(D3DRS_POINTSCALE_A, float_bits(1.0f));
    rs(D3DRS_MULTISAMPLEANTIALIAS, 1);
    rs(D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF);
    rs(D3DRS_POINTSIZE_MAX, float_bits(64.0f));
    rs(D3DRS_COLORWRITEENABLE, 0xF);
    rs(D3DRS_BLENDOP, 1);
    rs(D3DRS_POSITIONDEGREE, 3);
    rs(D3DRS_NORMALDEGREE, 1);
    rs(D3DRS_MINTESSELLATIONLEVEL, float_bits(1.0f));
    rs(D3DRS_MAXTESSELLATIONLEVEL, float_bits(1.0f));
    rs(D3DRS_ADAPTIVETESS_Z, float_bits(1.0f));
    rs(D3DRS_CCW_STENCILFAIL, 1);
    rs(D3DRS_CCW_STENCILZFAIL, 1);
    rs(D3DRS_CCW_STENCILPASS, 1);
    rs(D3DRS_CCW_STENCILFUNC, 8);
    rs(D3DRS_COLORWRITEENABLE1, 0xF);
    rs(D3DRS_COLORWRITEENABLE2, 0xF);
    rs(D3DRS_COLORWRITEENABLE3, 0xF);
    rs(D3DRS_BLENDFACTOR, 0xFFFFFFFF);
    rs(D3DRS_SRCBLENDALPHA, 2);
    rs(D3DRS_DESTBLENDALPHA, 1);
    rs(D3DRS_BLENDOPALPHA, 1);

    std::fill(std::begin(stage_states_), std::end(stage_states_), 0);
    std::fill(std::begin(sampler_states_), std::end(sampler_states_), 0);
    for (uint32_t s = 0; s < max_stages; ++s) {
        // Each stage owns 48 slots, indexed by state number: D3DTSS_COLOROP, which is 1, of stage
        // 2 sits at 2 * 48 + 1 = 97. Samplers use 16 slots in the same way.
        DWORD* ts = stage_states_ + s * 48;
        // Only stage 0 works by default. It multiplies the texture by the current colour, which in
        // the first stage is the diffuse colour; the disabled stage 1 ends the chain.
        ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        DWORD* ss = sampler_states_ + s * 16;
        ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_BORDERCOLOR] = 0x0000000F;
        ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
    }
    std::fill(std::begin(textures_), std::end(textures_), nullptr);
    std::fill(std::begin(streams_), std::end(streams_), StreamCache{});
    fvf_ = 0;
    scissor_ = {};
}

// 0 until create has found the device's caps, so loops over stages then do nothing. Otherwise it
// is the device's own limit, cut to the size of the arrays here.
uint32_t Device::stage_count() const
{
    DWORD n = device_caps_ ? device_caps_->caps.MaxTextureBlendStages : 0;
    return n < max_stages ? n : max_stages;
}

uint32_t Device::stream_count() const
{
    DWORD n = device_caps_ ? device_caps_->caps.MaxStreams : 0;
    return n < max_streams ? n : max_streams;
}

// Also changes mode: in a window the back-buffer format and refresh rate are replaced, and create
// later looks up the back-buffer record by the new format.
void Device::build_present_params(uint32_t kind, HWND window, DeviceMode& mode, D3DPRESENT_PARAMETERS& params,
                                  DWORD& behaviour)
{
    if (mode.full_screen) {
        log_message("starting in full screen mode");
    } else {
        log_message("starting in window");
        // A windowed back buffer takes the desktop format that AdapterCaps::examine recorded. If
        // the adapter is not in the list, the requested format stays.
        if (AdapterCaps* adapter = find_adapter(mode.adapter))
            mode.back_buffer_format = adapter->current_mode.Format;
        mode.refresh_rate = 0;
    }
    if (mode.lockable_back_buffer)
        log_message("need lockable backbuffer");

    // Direct3D wants exactly one of the three vertex processing flags, so the later cases replace
    // this one instead of adding to it. REF keeps the software flag.
    behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (kind == HAL_MIXED_VP)
        behaviour = D3DCREATE_MIXED_VERTEXPROCESSING;
    else if (kind == HAL_HARDWARE_VP)
        behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    if (mode.multithreaded)
        behaviour |= D3DCREATE_MULTITHREADED;
    if (mode.pure_device)
        behaviour |= D3DCREATE_PUREDEVICE;

    // Clears the fields that are not set below.
    params = {};
    params.BackBufferWidth = mode.width;
    params.BackBufferHeight = mode.height;
    params.BackBufferFormat = mode.back_buffer_format;
    params.BackBufferCount = mode.full_screen ? mode.back_buffer_count : 1;
    params.MultiSampleType = mode.multisample_type;
    params.MultiSampleQuality = 0;
    params.SwapEffect = D3DSWAPEFFECT_FLIP;
    params.hDeviceWindow = window;
    params.Windowed = mode.full_screen ? FALSE : TRUE;
    // An unknown depth format means that no depth buffer is created with the device.
    params.EnableAutoDepthStencil = mode.depth_stencil_format != D3DFMT_UNKNOWN;
    params.AutoDepthStencilFormat = mode.depth_stencil_format;
    params.Flags = mode.lockable_back_buffer ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
    // Direct3D requires a rate of 0 for a windowed device.
    params.FullScreen_RefreshRateInHz = mode.full_screen ? mode.refresh_rate : 0;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
}

// The steps build on each other: the device, then the caps pointers, then the copies, whose loops
// take their limits from those caps. mode is changed on the way.
void Device::create(DeviceMode& mode)
{
    log_message("--- begin Device::create() ---");
    window_ = mode.window;
    kind_ = mode.device_kind;
    DWORD behaviour = 0;
    build_present_params(kind_, window_, mode, present_params_, behaviour);

    log_message("calling d3d_p->CreateDevice()...");
    if (!d3d_p)
        throw_d3d(D3DERR_INVALIDCALL);
    HRESULT hr = d3d_p->CreateDevice(mode.adapter, device_type(kind_), window_, behaviour, &present_params_,
                                     &m_device_p);
    if (FAILED(hr)) {
        // A failed CreateDevice may correct the parameters, such as the back-buffer count, so a
        // second try with the same structure can succeed.
        hr = d3d_p->CreateDevice(mode.adapter, device_type(kind_), window_, behaviour, &present_params_,
                                 &m_device_p);
        // Cleared before check_res reports the failure, so that no later method takes the pointer
        // for a device.
        if (FAILED(hr))
            m_device_p = nullptr;
        check_res(hr);
    }
    // A creation that "succeeded" without a device is of no use either.
    if (!m_device_p)
        throw_d3d(FAILED(hr) ? hr : D3DERR_NOTAVAILABLE);

    log_message("initializing pointer to adapter capabilities...");
    // These three pointers lead into the tree of Caps.cpp and do not own anything, so the device
    // must not use them after d3d::exit. Each is null when the one before it is.
    adapter_caps_ = find_adapter(mode.adapter);
    log_message("initializing pointer to device capabilities...");
    device_caps_ = adapter_caps_ ? adapter_caps_->find_device(kind_) : nullptr;
    log_message("initializing pointer to back buffer capabilities...");
    back_buffer_caps_ = device_caps_ ? device_caps_->find_back_buffer(mode.back_buffer_format) : nullptr;
    // Replaces the caps in the shared record with those of the device just made. It comes before
    // the update calls because stage_count and stream_count read them.
    if (device_caps_)
        check_res(m_device_p->GetDeviceCaps(&device_caps_->caps));

    log_message("calling Device::update_pel_equs()...");
    update_pel_equs();
    log_message("calling Device::update_render_state_vals()...");
    update_render_state_vals();
    log_message("calling Device::update_texture_stage_state_vals()...");
    update_texture_stage_state_vals();
    log_message("calling Device::update_texture_vals()...");
    update_texture_vals();
    for (uint32_t s = 0, n = stream_count(); s < n; ++s)
        set_stream_source_cached(s, nullptr, 0, 0);

    // The x87 unit reset that followed device creation has no counterpart
    // here: the device leaves the SSE state untouched.
    log_message("--- end Device::create() ---");
}

// Made on first use. Null without a device; font_ is set only after Font::create returns, so an
// exception there leaves it empty and the next call tries again.
Font* Device::font()
{
    if (!font_ && m_device_p) {
        auto font = std::make_unique<Font>();
        font->create(this, "Arial", 11, true, false, 32, 128);
        font_ = std::move(font);
    }
    return font_.get();
}

// Sends each state without comparing, because a new or reset device holds its own defaults and not
// the values in the copy.
void Device::update_render_state_vals()
{
    for (uint8_t s : all_render_states)
        check_res(m_device_p->SetRenderState(D3DRENDERSTATETYPE(s), render_states_[s]));
}

void Device::update_texture_stage_state_vals()
{
    for (uint32_t stage = 0, n = stage_count(); stage < n; ++stage) {
        for (uint8_t t : all_stage_states)
            check_res(m_device_p->SetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(t),
                                                       stage_states_[stage * 48 + t]));
        // Sampler state types run from 1 to 13, so slot 0 of the 16 stays unused.
        for (DWORD t = 1; t <= 13; ++t)
            check_res(
                m_device_p->SetSamplerState(stage, D3DSAMPLERSTATETYPE(t), sampler_states_[stage * 16 + t]));
    }
}

void Device::update_texture_vals()
{
    for (uint32_t stage = 0, n = stage_count(); stage < n; ++stage)
        check_res(m_device_p->SetTexture(stage, textures_[stage]));
}

// D3DERR_DEVICELOST as a result means that nothing can be done yet and the caller should try again
// later; other failures go to check_res.
HRESULT Device::present(const RECT* source, const RECT* dest, HWND window)
{
    if (!m_device_p)
        return D3DERR_INVALIDCALL;
    HRESULT hr = m_device_p->Present(source, dest, window, nullptr);
    if (hr == D3DERR_DEVICELOST) {
        log_message("WARNING: Device lost!");
        // Tells a device that is still lost from one that is ready for a reset. Only the second
        // can be restored now.
        hr = m_device_p->TestCooperativeLevel();
        if (hr == D3DERR_DEVICELOST)
            return hr;
        if (hr == D3DERR_DEVICENOTRESET) {
            log_message("WARNING: Device cannot reset!");
            return restore();
        }
    }
    check_res(hr);
    // Once per presented frame each dynamic buffer is marked full. BatchRenderer::lock_next takes
    // a discarding lock when its range no longer fits.
    for (const auto& buffer : resources_->dynamic_vertex_buffers)
        buffer->mark_full();
    return hr;
}

// Returns early, with nothing freed, while the device is still lost. In other states it goes on to
// a full reset, even if the device was working.
HRESULT Device::restore()
{
    log_message("--- begin Device::restore() ---");
    if (!m_device_p)
        return D3DERR_INVALIDCALL;
    HRESULT hr = m_device_p->TestCooperativeLevel();
    if (hr == D3DERR_DEVICELOST)
        return hr;
    log_message("caling Device::free_all_video_mem()...");
    // Must come before Reset, which fails as long as resources in the default memory pool exist or
    // are bound.
    free_all_video_mem();
    log_message("caling m_device_p->Reset()...");
    hr = m_device_p->Reset(&present_params_);
    check_res(hr);
    log_message("caling Device::update_texture_stage_state_vals()...");
    // Reset puts the device back to Direct3D's defaults while the copies keep the program's
    // values, so they are sent again in full.
    update_texture_stage_state_vals();
    log_message("caling Device::update_texture_vals()...");
    update_texture_vals();
    log_message("update render states...");
    update_render_state_vals();
    log_message("restoring palettes...");
    // The index is the palette number; empty slots are skipped.
    for (size_t slot = 0; slot < resources_->palettes.size(); ++slot)
        if (resources_->palettes[slot])
            set_palette_entries(uint32_t(slot), resources_->palettes[slot].get());
    // Reset also resets the scissor rectangle. Forgetting the old one makes the next
    // set_scissor_rect with that rectangle reach the device.
    scissor_ = {};
    log_message("--- end Device::restore() ---");
    return hr;
}

// Shared by restore and free. Bindings go before the resources, since the device keeps a reference
// to what is bound.
void Device::free_all_video_mem()
{
    // Forgets the format, so that the next set_fvf is sent even if it asks for the same one.
    if (m_device_p)
        fvf_ = 0;
    if (device_caps_) {
        for (uint32_t s = 0, n = stream_count(); s < n; ++s)
            set_stream_source_cached(s, nullptr, 0, 0);
        for (uint32_t s = 0, n = stage_count(); s < n; ++s)
            if (textures_[s])
                set_texture(s, nullptr);
    }
    if (resources_->free_video_mem_callback)
        resources_->free_video_mem_callback();
    // A resource's release never unregisters it, so the list is stable here.
    for (Resource* r : resources_->resources)
        r->release();
}

// Objects made by the device go before the device itself. Without a device it still empties the
// lists.
void Device::free()
{
    log_message("--- begin Device::free() ---");
    font_.reset();
    free_all_video_mem();
    log_message("deleting shared index buffers...");
    resources_->shared_index_buffers.clear();
    log_message("deleting shared vertex buffers...");
    resources_->shared_vertex_buffers.clear();
    log_message("deleting shared dynamic index buffers...");
    resources_->dynamic_index_buffers.clear();
    log_message("deleting shared dynamic vertex buffers...");
    resources_->dynamic_vertex_buffers.clear();
    log_message("deleting palettes...");
    // The slots go with their buffers, so that neither a later restore nor a
    // later pal_add can reach a buffer that is gone.
    resources_->palettes.clear();
    resources_->palette_used.clear();
    log_message("deleting state blocks...");
    if (m_device_p) {
        log_message("caling m_device_p->Release()...");
        m_device_p->Release();
        m_device_p = nullptr;
    }
    log_message("--- end Device::free() ---");
    resources_->resources.clear();
}

// To be called before a texture is released. Direct3D may give a new texture the old address, and
// set_texture would then think it already bound and skip it. The loop goes on after a match
// because one texture can sit in several stages.
void Device::unbind(IDirect3DBaseTexture9* texture)
{
    for (uint32_t s = 0; s < max_stages; ++s) {
        if (texture && textures_[s] == texture) {
            if (m_device_p)
                check_res(m_device_p->SetTexture(s, nullptr));
            textures_[s] = nullptr;
        }
    }
}

// The same for vertex buffers, where a stale address would mislead set_stream_source_cached.
void Device::unbind(IDirect3DVertexBuffer9* buffer)
{
    for (uint32_t s = 0; s < max_streams; ++s) {
        if (buffer && streams_[s].buffer == buffer) {
            if (m_device_p)
                check_res(m_device_p->SetStreamSource(s, nullptr, 0, 0));
            streams_[s] = {};
        }
    }
}

// False without a device.
bool Device::draws_dropped() const
{
    return m_device_p && D3D9DrawsDropped(m_device_p);
}

void Device::begin_scene()
{
    check_res(m_device_p->BeginScene());
}

void Device::end_scene()
{
    check_res(m_device_p->EndScene());
}

// A count without rectangles turns into a clear of the whole target, since the count passed on is
// that of the copy. Stencil stands before z here but after it in Direct3D's call.
void Device::clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, DWORD stencil, float z)
{
    std::vector<D3DRECT> copy;
    if (count && rects)
        copy.assign(rects, rects + count);
    check_res(m_device_p->Clear(DWORD(copy.size()), copy.empty() ? nullptr : copy.data(), flags, color, z,
                                stencil));
}

void Device::set_viewport(const D3DVIEWPORT9& viewport)
{
    check_res(m_device_p->SetViewport(&viewport));
}

void Device::get_viewport(D3DVIEWPORT9& viewport)
{
    check_res(m_device_p->GetViewport(&viewport));
}

// The copy changes only after check_res has passed, so a failed call is sent again next time. The
// statistics count the changes sent, not the calls made.
void Device::set_render_state(D3DRENDERSTATETYPE state, DWORD value)
{
    DWORD& cached = render_states_[state & 255];
    if (cached == value)
        return;
    check_res(m_device_p->SetRenderState(state, value));
    cached = value;
    ++statistics_.render_states;
}

void Device::set_texture_stage_state(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    DWORD& cached = stage_states_[(stage % max_stages) * 48 + (type % 48)];
    if (cached == value)
        return;
    check_res(m_device_p->SetTextureStageState(stage, type, value));
    cached = value;
    ++statistics_.stage_states;
}

void Device::set_sampler_state(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    DWORD& cached = sampler_states_[(sampler % max_stages) * 16 + (type % 16)];
    if (cached == value)
        return;
    check_res(m_device_p->SetSamplerState(sampler, type, value));
    cached = value;
    ++statistics_.sampler_states;
}

// Only the pointer is kept, with no reference added here; unbind has to remove it before the
// texture goes away.
void Device::set_texture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    IDirect3DBaseTexture9*& cached = textures_[stage % max_stages];
    if (cached == texture)
        return;
    check_res(m_device_p->SetTexture(stage, texture));
    cached = texture;
}

// Always calls the device, then records the binding for the cached variant. Note the argument
// order: stride before offset here, offset before stride in Direct3D.
void Device::set_stream_source(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset)
{
    check_res(m_device_p->SetStreamSource(stream, buffer, offset, stride));
    streams_[stream % max_streams] = {buffer, stride, offset};
}

// Buffer, stride and offset must all match for the call to be skipped; the same buffer at another
// offset is a new binding.
void Device::set_stream_source_cached(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset)
{
    const StreamCache& cached = streams_[stream % max_streams];
    if (cached.buffer == buffer && cached.stride == stride && cached.offset == offset)
        return;
    set_stream_source(stream, buffer, stride, offset);
}

void Device::set_fvf(DWORD fvf)
{
    if (fvf_ == fvf)
        return;
    check_res(m_device_p->SetFVF(fvf));
    fvf_ = fvf;
}

void Device::set_scissor_rect(const RECT& rect)
{
    if (rect.left == scissor_.left && rect.top == scissor_.top && rect.right == scissor_.right &&
        rect.bottom == scissor_.bottom)
        return;
    check_res(m_device_p->SetScissorRect(&rect));
    scissor_ = rect;
}

// No copy is kept, so each call reaches the device, and restore does not bring transforms back:
// they have to be set again after a reset.
void Device::set_transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix)
{
    check_res(m_device_p->SetTransform(type, &matrix));
}

// count is in primitives, not vertices. Points and lines raise only the number of draw calls.
void Device::count_draw(D3DPRIMITIVETYPE type, UINT count)
{
    ++statistics_.draw_calls;
    if (type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN)
        statistics_.triangles += static_cast<int>(count);
}

// Counted after check_res, so a failed draw does not enter the statistics.
void Device::draw_primitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT count)
{
    check_res(m_device_p->DrawPrimitive(type, start_vertex, count));
    count_draw(type, count);
}

void Device::draw_primitive_up(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride)
{
    check_res(m_device_p->DrawPrimitiveUP(type, count, vertices, stride));
    count_draw(type, count);
    // Direct3D unbinds stream 0 after a draw from user memory.
    for (uint32_t s = 0, n = stream_count(); s < n; ++s)
        set_stream_source_cached(s, nullptr, 0, 0);
}

void Device::set_render_target(IDirect3DSurface9* color, IDirect3DSurface9* depth)
{
    check_res(m_device_p->SetRenderTarget(0, color));
    check_res(m_device_p->SetDepthStencilSurface(depth));
    // Without a depth surface, depth test and depth writes are switched off. Nothing here switches
    // them on again when a later call brings a depth surface, so the caller must do that.
    if (!depth) {
        set_render_state(D3DRS_ZENABLE, 0);
        set_render_state(D3DRS_ZWRITEENABLE, 0);
    }
}

void Device::set_render_target_surfaces(Surface* color, Surface* depth)
{
    set_render_target(color ? color->surface() : nullptr, depth ? depth->surface() : nullptr);
}

// Direct3D adds a reference to the surface it hands out, and that pointer goes to the new Surface.
// If the call fails, the returned object wraps null.
boost::shared_ptr<Surface> Device::get_render_target(DWORD index)
{
    IDirect3DSurface9* surface = nullptr;
    m_device_p->GetRenderTarget(index, &surface);
    return boost::shared_ptr<Surface>(new Surface(surface, nullptr));
}

// Having no depth surface bound is a normal case: the result is then a Surface around null, not a
// null pointer, so test what it wraps.
boost::shared_ptr<Surface> Device::get_depth_stencil_surface()
{
    IDirect3DSurface9* surface = nullptr;
    m_device_p->GetDepthStencilSurface(&surface);
    return boost::shared_ptr<Surface>(new Surface(surface, nullptr));
}

} // namespace orvel::g::d3d
