/*
 * Settles what the Direct3D device is really given for a request: a supported pixel format, a size
 * within its caps, a palette slot or a shared dynamic vertex buffer. update_pel_equs asks the
 * device about formats and stores the answers with the back buffer caps, so texture_format is a
 * plain lookup that gives D3DFMT_UNKNOWN until those maps are filled. Palettes, dynamic buffers
 * and the list of registered resources are shared through resources_, which the methods use
 * without testing it for null. The two create functions at the end throw rather than return a null
 * pointer.
 */
#include "d3d/Device.h"

#include "d3d/Resource.h"
#include "d3d/VertexBuffer.h"
#include "d3d/d3d.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace orvel::g::d3d {

namespace {

using Candidates = std::map<D3DFORMAT, std::vector<D3DFORMAT>>;

// Requested format -> formats to try after itself.
const Candidates& color_candidates()
{
    // The order inside a list is the order of preference, since fill_map stops at the first format
    // the device accepts. An empty list means there is no substitute: D3DFMT_L8 is either
    // supported as it is or unusable.
    static const Candidates table = {
        {D3DFMT_R8G8B8, {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}},
        {D3DFMT_A8R8G8B8, {D3DFMT_A4R4G4B4, D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5}},
        {D3DFMT_X8R8G8B8, {D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}},
        {D3DFMT_R5G6B5, {D3DFMT_X1R5G5B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}},
        {D3DFMT_X1R5G5B5, {D3DFMT_R5G6B5, D3DFMT_X4R4G4B4, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}},
        {D3DFMT_A1R5G5B5, {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10}},
        {D3DFMT_A4R4G4B4, {D3DFMT_A8R8G8B8, D3DFMT_A8R3G3B2, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5}},
        {D3DFMT_R3G3B2, {D3DFMT_X4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}},
        {D3DFMT_A8, {}},
        {D3DFMT_A8R3G3B2, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A2B10G10R10, D3DFMT_A1R5G5B5}},
        {D3DFMT_X4R4G4B4, {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R3G3B2}},
        {D3DFMT_A2B10G10R10, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5}},
        {D3DFMT_G16R16, {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8}},
        {D3DFMT_A8P8, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5}},
        {D3DFMT_P8, {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}},
        {D3DFMT_L8, {}},
        {D3DFMT_A8L8, {D3DFMT_A4L4}},
        {D3DFMT_A4L4, {D3DFMT_A8L8}},
        {D3DFMT_V8U8, {D3DFMT_V16U16, D3DFMT_Q8W8V8U8}},
        {D3DFMT_Q8W8V8U8, {}},
        {D3DFMT_V16U16, {D3DFMT_V8U8, D3DFMT_Q8W8V8U8}},
        {D3DFMT_L6V5U5, {D3DFMT_X8L8V8U8}},
        {D3DFMT_X8L8V8U8, {D3DFMT_L6V5U5}},
        {D3DFMT_A2W10V10U10, {}},
        {D3DFMT_UYVY, {}},
        {D3DFMT_YUY2, {}},
        {D3DFMT_DXT1, {D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
        {D3DFMT_DXT2, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
        {D3DFMT_DXT3, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
        {D3DFMT_DXT4, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
        {D3DFMT_DXT5, {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8}},
    };
    return table;
}

const Candidates& buffer_candidates()
{
    // These formats have no substitutes, and fill_map adds them to both the color and the depth
    // tables.
    static const Candidates table = {{D3DFMT_VERTEXDATA, {}}, {D3DFMT_INDEX16, {}}, {D3DFMT_INDEX32, {}}};
    return table;
}

const Candidates& depth_candidates()
{
    // Formats with stencil bits (D15S1, D24S8, D24X4S4) list only others that have them too, so a
    // substitute never loses the stencil. Keep to this when adding entries. Formats without
    // stencil may fall back to either sort.
    static const Candidates table = {
        {D3DFMT_D16_LOCKABLE, {}},
        {D3DFMT_D32, {D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1}},
        {D3DFMT_D15S1, {D3DFMT_D24X4S4, D3DFMT_D24S8}},
        {D3DFMT_D24S8, {D3DFMT_D24X4S4, D3DFMT_D15S1}},
        {D3DFMT_D16, {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1}},
        {D3DFMT_D24X8, {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1}},
        {D3DFMT_D24X4S4, {D3DFMT_D24S8, D3DFMT_D15S1}},
    };
    return table;
}

void fill_map(FormatMap& map, const BackBufferCaps& bb, D3DRESOURCETYPE type, DWORD usage)
{
    // A copy, because the static table must not grow: the color or depth entries are merged into
    // it depending on the usage.
    Candidates table = buffer_candidates();
    const Candidates& extra = (usage & D3DUSAGE_DEPTHSTENCIL) ? depth_candidates() : color_candidates();
    table.insert(extra.begin(), extra.end());
    for (const auto& [requested, rest] : table) {
        // Written first so that a format with no accepted candidate stays D3DFMT_UNKNOWN, and so
        // that a repeated run replaces an older answer.
        map[requested] = D3DFMT_UNKNOWN;
        if (check_device_format(bb.adapter, bb.kind, bb.format, usage, type, requested)) {
            map[requested] = requested;
            continue;
        }
        // For example, if D3DFMT_R8G8B8 is refused and D3DFMT_X8R8G8B8 accepted, the map sends the
        // first to the second and the 16-bit candidates are not asked about.
        for (D3DFORMAT candidate : rest) {
            if (check_device_format(bb.adapter, bb.kind, bb.format, usage, type, candidate)) {
                map[requested] = candidate;
                break;
            }
        }
    }
}

} // namespace

void Device::update_pel_equs()
{
    BackBufferCaps* bb = back_buffer_caps_;
    // Without back buffer caps there is neither an adapter format to check against nor a place for
    // the maps.
    if (!bb)
        return;
    fill_map(bb->textures, *bb, D3DRTYPE_TEXTURE, 0);
    fill_map(bb->rt_textures, *bb, D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET);
    fill_map(bb->ds_textures, *bb, D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL);
    fill_map(bb->cube_textures, *bb, D3DRTYPE_CUBETEXTURE, 0);
    fill_map(bb->rt_cube_textures, *bb, D3DRTYPE_CUBETEXTURE, D3DUSAGE_RENDERTARGET);
    fill_map(bb->ds_cube_textures, *bb, D3DRTYPE_CUBETEXTURE, D3DUSAGE_DEPTHSTENCIL);
    fill_map(bb->volume_textures, *bb, D3DRTYPE_VOLUMETEXTURE, 0);
}

void Device::add_resource(Resource* resource)
{
    resources_->resources.push_back(resource);
}

void Device::remove_resource(Resource* resource)
{
    auto& list = resources_->resources;
    // Drops every occurrence of the pointer, and does nothing when it is not in the list. The
    // resource itself is not deleted.
    list.erase(std::remove(list.begin(), list.end(), resource), list.end());
}

void Device::set_free_video_mem_callback(const boost::function<void()>& callback)
{
    resources_->free_video_mem_callback = callback;
}

D3DFORMAT Device::texture_format(D3DFORMAT requested, DWORD usage)
{
    if ((usage & D3DUSAGE_DYNAMIC) || !back_buffer_caps_)
        return D3DFMT_UNKNOWN;
    // Render target usage is tested before depth stencil, so it decides when both bits are set.
    FormatMap& map = (usage & D3DUSAGE_RENDERTARGET)   ? back_buffer_caps_->rt_textures
                     : (usage & D3DUSAGE_DEPTHSTENCIL) ? back_buffer_caps_->ds_textures
                                                       : back_buffer_caps_->textures;
    // A format outside the tables is remembered as unusable.
    return map[requested];
}

// Changes both sides in place, and the order of steps matters: limits, powers of two, square, then
// aspect ratio. With a limit of 2048, the power of two flag and a maximum ratio of 8, 300x20
// becomes 512x32, and since 512/32 is 16 the width is halved to 256x32. Without device caps only
// zero sides are changed, to 4.
void Device::fit_texture_size(uint32_t& width, uint32_t& height) const
{
    if (width == 0)
        width = 4;
    if (height == 0)
        height = 4;
    if (!device_caps_)
        return;
    const D3DCAPS9& caps = device_caps_->caps;
    if (caps.MaxTextureWidth && width > caps.MaxTextureWidth)
        width = caps.MaxTextureWidth;
    if (caps.MaxTextureHeight && height > caps.MaxTextureHeight)
        height = caps.MaxTextureHeight;
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
        // Rounds up to a power of two but stops at the largest one within max: side 300 gives 512
        // under a limit of 2048, while side 1000 under a limit of 1000 gives 512. Comparing with
        // max / 2 also keeps p from overflowing.
        auto pow2 = [](uint32_t side, uint32_t max) {
            uint32_t p = 1;
            while (p < side && p <= max / 2)
                p *= 2;
            return p;
        };
        width = pow2(width, caps.MaxTextureWidth);
        height = pow2(height, caps.MaxTextureHeight);
    }
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) {
        // A wider texture grows to a square, 256x64 to 256x256, if the height limit allows it;
        // otherwise its width shrinks to the height.
        if (width > height && width <= caps.MaxTextureHeight)
            height = width;
        else
            width = height;
    }
    if (caps.MaxTextureAspectRatio > 1) {
        // Halving the longer side keeps a power of two a power of two. The loop runs only while
        // the quotient is above a ratio of at least 2, so the side cannot reach zero and become a
        // zero divisor.
        while (width / height > caps.MaxTextureAspectRatio)
            width /= 2;
        while (height / width > caps.MaxTextureAspectRatio)
            height /= 2;
    }
}

// Takes the lowest free slot, or appends one while there are fewer than max_palettes. The slot
// number indexes both palette_used and palettes and is also the palette number on the device, so
// the two vectors must grow together. `entries` must point to 256 entries, because that many are
// copied.
uint32_t Device::pal_add(const PALETTEENTRY* entries)
{
    auto& used = resources_->palette_used;
    auto& buffers = resources_->palettes;
    size_t slot = 0;
    while (slot < used.size() && used[slot])
        ++slot;
    if (slot == used.size()) {
        if (used.size() >= max_palettes)
            raise_at("src/d3d/Device", 2804, "orvel::g::d3d::Device::pal_add",
                     "d3d::TextureContext::pal_add. No more space for palette.");
        used.push_back(false);
        buffers.emplace_back();
    }
    // A slot that was used before still has its buffer, as pal_remove clears only the used flag.
    if (!buffers[slot])
        buffers[slot] = std::make_unique<PALETTEENTRY[]>(256);
    used[slot] = true;
    std::memcpy(buffers[slot].get(), entries, 256 * sizeof(PALETTEENTRY));
    set_palette_entries(uint32_t(slot), entries);
    return uint32_t(slot);
}

void Device::pal_remove(uint32_t slot)
{
    // A slot of a device freed since is gone already.
    if (slot < resources_->palette_used.size())
        resources_->palette_used[slot] = false;
}

void Device::set_current_palette(uint32_t slot)
{
    check_res(m_device_p->SetCurrentTexturePalette(slot));
}

void Device::set_palette_entries(uint32_t slot, const PALETTEENTRY* entries)
{
    check_res(m_device_p->SetPaletteEntries(slot, entries));
}

// Returns a buffer that stays owned by the list, so the caller must not delete it. It is reused as
// soon as its lock count is zero, and a later call may replace it by a larger one, so the pointer
// is not for keeping. At least 10000 vertices are asked for, which lets small requests share one
// buffer.
VertexBuffer* Device::get_dynamic_vertex_buffer(DWORD, UINT vertex_size, UINT count, DWORD usage)
{
    if (count < 10000)
        count = 10000;
    // Multiplied in 64 bits because a 32-bit product could wrap: 65536 bytes times 65536 vertices
    // would give 0 and pass the limit test.
    uint64_t needed64 = uint64_t(vertex_size) * count;
    if (needed64 > 0x7FFFFFFF)
        throw_d3d(D3DERR_OUTOFVIDEOMEMORY);
    UINT needed = UINT(needed64);
    usage |= D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    auto& list = resources_->dynamic_vertex_buffers;
    auto summary = [&list] {
        uint64_t total = 0;
        for (const auto& b : list)
            total += b->capacity();
        log_message("Summary size of dynamic vertex buffers = %d in %d buffers", int(total),
                    int(list.size()));
    };
    // Only the first unlocked buffer is considered: it is returned if large enough, else replaced
    // in its place, so the list grows only when all its buffers are locked.
    for (auto& buffer : list) {
        if (buffer->lock_count() != 0)
            continue;
        if (buffer->capacity() >= needed)
            return buffer.get();
        boost::shared_ptr<VertexBuffer> bigger(new VertexBuffer(this));
        bigger->create(needed, usage, D3DPOOL_DEFAULT);
        // `buffer` refers to the list element, so this drops the list's reference to the smaller
        // buffer. It comes after create, so a throw there leaves the old one in place.
        buffer = bigger;
        summary();
        return bigger.get();
    }
    boost::shared_ptr<VertexBuffer> added(new VertexBuffer(this));
    // A new buffer gets 500 spare bytes: 32-byte vertices at the minimum count need 320000 bytes
    // and create is asked for 320500. The size limit above keeps this sum within UINT.
    added->create(needed + 500, usage, D3DPOOL_DEFAULT);
    list.push_back(added);
    summary();
    return added.get();
}

IDirect3DTexture9* Device::create_direct3d_texture(UINT width, UINT height, D3DFORMAT format, UINT levels,
                                                   DWORD usage, D3DPOOL pool)
{
    debug_message("texture size is %dx%d", int(width), int(height));
    debug_message("texture D3DFORMAT is %s", format_name(format));
    debug_message("texture D3DPOOL is %d", int(pool));
    debug_message("texture usage is %d", int(usage));
    debug_message("calling m_device_p->CreateTexture()...");
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = m_device_p->CreateTexture(width, height, levels, usage, format, pool, &texture, nullptr);
    check_res(hr);
    // Covers the case where check_res returns but there is no texture, so callers may use the
    // result without a null test. They own its one reference.
    if (!texture)
        throw_d3d(FAILED(hr) ? hr : D3DERR_DEVICELOST);
    debug_message("--- end Device::create_direct3d_texture() ---");
    return texture;
}

IDirect3DVertexBuffer9* Device::create_vertex_buffer(UINT size, DWORD usage, DWORD fvf, D3DPOOL pool)
{
    debug_message("--- begin Device::create_vertex_buffer() ---");
    debug_message("calling m_device_p->CreateVertexBuffer()");
    debug_message("size  = %d", int(size));
    debug_message("usage = 0x0%08X", unsigned(usage));
    debug_message("fvf   = 0x0%08X", unsigned(fvf));
    debug_message("pool  = 0x0%08X", unsigned(pool));
    IDirect3DVertexBuffer9* buffer = nullptr;
    HRESULT hr = m_device_p->CreateVertexBuffer(size, usage, fvf, pool, &buffer, nullptr);
    check_res(hr);
    if (!buffer)
        throw_d3d(FAILED(hr) ? hr : D3DERR_DEVICELOST);
    debug_message("--- end Device::create_vertex_buffer() ---");
    return buffer;
}

} // namespace orvel::g::d3d
