#pragma once
// The one Direct3D 9 device of the program. It keeps a copy of every render,
// texture-stage and sampler state, bound texture and stream source it has
// sent, so that a value reaches Direct3D only when it differs from the copy;
// after a lost device the copies are sent again. It detects a lost device
// when presenting, frees every registered resource's video memory and resets;
// resources re-create their objects on their next use.

#include "d3d/DeviceMode.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

namespace orvel::g::d3d {

class Font;
class Resource;
class ShadersDictionary;
class ShadersProcessor;
class Surface;
class VertexBuffer;

// The resource services' state, owned by the device.
struct DeviceResources
{
    // Registered resources, not owned, in registration order.
    std::vector<Resource*> resources;
    std::vector<boost::shared_ptr<VertexBuffer>> shared_vertex_buffers;
    std::vector<boost::shared_ptr<VertexBuffer>> shared_index_buffers;
    std::vector<boost::shared_ptr<VertexBuffer>> dynamic_vertex_buffers;
    std::vector<boost::shared_ptr<VertexBuffer>> dynamic_index_buffers;
    // One flag and one 256-entry buffer per palette slot, in step.
    std::vector<bool> palette_used;
    std::vector<std::unique_ptr<PALETTEENTRY[]>> palettes;
    boost::function<void()> free_video_mem_callback;
};

class Device
{
public:
    static constexpr uint32_t max_stages = 8;
    static constexpr uint32_t max_streams = 16;
    static constexpr uint32_t max_palettes = 16384;

    // What reached Direct3D since the last reset: the developer statistics
    // read it once per frame.
    struct DrawStatistics
    {
        int triangles = 0;
        int render_states = 0;
        int stage_states = 0;
        int sampler_states = 0;
        int draw_calls = 0;
    };

    struct StreamCache
    {
        IDirect3DVertexBuffer9* buffer = nullptr;
        UINT stride = 0;
        UINT offset = 0;
    };

    Device();
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Creates the Direct3D device; a windowed mode's back-buffer format and
    // refresh rate are rewritten to the desktop's format and 0.
    void create(DeviceMode& mode);
    // Shows the back buffer; a lost device drops the frame and, once it can
    // be reset, is restored.
    HRESULT present(const RECT* source = nullptr, const RECT* dest = nullptr, HWND window = nullptr);
    // Resets a device that can be reset; a still-lost device's result else.
    HRESULT restore();
    // Releases everything; safe without a device.
    void free();

    IDirect3DDevice9* d3d_device() const { return m_device_p; }
    // Whether a draw aimed at the present render target would be dropped (a
    // run whose frames no one sees, d3d9/back_buffer.h).
    bool draws_dropped() const;

    void begin_scene();
    void end_scene();
    void clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, DWORD stencil, float z);
    void set_viewport(const D3DVIEWPORT9& viewport);
    void get_viewport(D3DVIEWPORT9& viewport);
    // The cached setters send a value only when it differs from the cache.
    void set_render_state(D3DRENDERSTATETYPE state, DWORD value);
    void set_texture_stage_state(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    void set_sampler_state(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    void set_texture(DWORD stage, IDirect3DBaseTexture9* texture);
    void set_stream_source(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset);
    void set_stream_source_cached(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset);
    void set_fvf(DWORD fvf);
    void set_scissor_rect(const RECT& rect);
    void set_transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix);
    void draw_primitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT count);
    void draw_primitive_up(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride);
    // Without a depth surface the depth test and depth writes are switched off.
    void set_render_target(IDirect3DSurface9* color, IDirect3DSurface9* depth);
    void set_render_target_surfaces(Surface* color, Surface* depth);
    boost::shared_ptr<Surface> get_render_target(DWORD index);
    boost::shared_ptr<Surface> get_depth_stencil_surface();

    DWORD render_state(D3DRENDERSTATETYPE state) const { return render_states_[state & 255]; }
    DWORD texture_stage_state(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const
    {
        return stage_states_[(stage % max_stages) * 48 + (type % 48)];
    }
    DWORD sampler_state(DWORD sampler, D3DSAMPLERSTATETYPE type) const
    {
        return sampler_states_[(sampler % max_stages) * 16 + (type % 16)];
    }
    IDirect3DBaseTexture9* texture(DWORD stage) const { return textures_[stage % max_stages]; }
    const StreamCache& stream(UINT index) const { return streams_[index % max_streams]; }
    DWORD fvf() const { return fvf_; }
    const RECT& scissor_rect() const { return scissor_; }
    const D3DPRESENT_PARAMETERS& present_parameters() const { return present_params_; }
    DeviceCaps* device_caps() const { return device_caps_; }
    BackBufferCaps* back_buffer_caps() const { return back_buffer_caps_; }
    // The device's debug text font (Arial 11 bold, codes 32..128), made on
    // first use while a device exists, else null. The game draws nothing with
    // it, and making it loads the system's font machinery: starts skip it.
    Font* font();
    const boost::shared_ptr<ShadersProcessor>& shaders_processor() const { return shaders_processor_; }
    ShadersDictionary& shaders_dictionary() const { return *shaders_dictionary_; }

    // Resource services.
    void add_resource(Resource* resource);
    void remove_resource(Resource* resource);
    const std::vector<Resource*>& resources() const { return resources_->resources; }
    void set_free_video_mem_callback(const boost::function<void()>& callback);
    // The usable format for a requested one and usage; 0 when there is none.
    D3DFORMAT texture_format(D3DFORMAT requested, DWORD usage);
    void fit_texture_size(uint32_t& width, uint32_t& height) const;
    // Takes a slot for 256 entries and sends them; throws orvel::Exception
    // when all 16384 slots are in use.
    uint32_t pal_add(const PALETTEENTRY* entries);
    void pal_remove(uint32_t slot);
    size_t palette_slot_count() const { return resources_->palettes.size(); }
    void set_current_palette(uint32_t slot);
    void set_palette_entries(uint32_t slot, const PALETTEENTRY* entries);
    // A shared dynamic vertex buffer of at least vertex_size x max(count,
    // 10000) bytes that is not locked; owned by the pool.
    VertexBuffer* get_dynamic_vertex_buffer(DWORD fvf, UINT vertex_size, UINT count, DWORD usage);
    const std::vector<boost::shared_ptr<VertexBuffer>>& dynamic_vertex_buffers() const
    {
        return resources_->dynamic_vertex_buffers;
    }
    // The caller owns the reference. A device that gives no object (a lost
    // one) throws ExcD3d carrying D3DERR_DEVICELOST, so no caller holds null.
    IDirect3DTexture9* create_direct3d_texture(UINT width, UINT height, D3DFORMAT format, UINT levels,
                                               DWORD usage, D3DPOOL pool);
    IDirect3DVertexBuffer9* create_vertex_buffer(UINT size, DWORD usage, DWORD fvf, D3DPOOL pool);

    const DrawStatistics& draw_statistics() const { return statistics_; }
    void reset_draw_statistics() { statistics_ = DrawStatistics(); }

    void free_all_video_mem();
    // Unbinds a texture or vertex buffer that is about to go from every stage
    // and stream whose cache holds it, so that no cache entry outlives its
    // object (a later object at the same address would be taken as bound).
    void unbind(IDirect3DBaseTexture9* texture);
    void unbind(IDirect3DVertexBuffer9* buffer);

private:
    void set_default_states();
    void build_present_params(uint32_t kind, HWND window, DeviceMode& mode, D3DPRESENT_PARAMETERS& params,
                              DWORD& behaviour);
    void update_render_state_vals();
    void update_texture_stage_state_vals();
    void update_texture_vals();
    void update_pel_equs();
    void count_draw(D3DPRIMITIVETYPE type, UINT count);
    uint32_t stage_count() const;
    uint32_t stream_count() const;

    std::unique_ptr<DeviceResources> resources_ = std::make_unique<DeviceResources>();
    IDirect3DDevice9* m_device_p = nullptr;
    D3DPRESENT_PARAMETERS present_params_ = {};
    HWND window_ = nullptr;
    uint32_t kind_ = 0;
    AdapterCaps* adapter_caps_ = nullptr;
    DeviceCaps* device_caps_ = nullptr;
    BackBufferCaps* back_buffer_caps_ = nullptr;
    DWORD render_states_[256] = {};
    DWORD stage_states_[max_stages * 48] = {};
    DWORD sampler_states_[max_stages * 16] = {};
    IDirect3DBaseTexture9* textures_[max_stages] = {};
    StreamCache streams_[max_streams] = {};
    std::unique_ptr<Font> font_;
    DWORD fvf_ = 0;
    RECT scissor_ = {};
    DrawStatistics statistics_;
    boost::shared_ptr<ShadersProcessor> shaders_processor_;
    std::unique_ptr<ShadersDictionary> shaders_dictionary_;
};

} // namespace orvel::g::d3d
