/*
 * Manages a texture as up to two Direct3D objects: system_copy_, which holds the pixels, and
 * object_, which is bound for drawing. Managed and system memory textures use one object for both;
 * for the default pool, create_direct makes only the system copy and restore makes the drawing
 * object on first use. upload sends the system copy to the drawing object when dirty_ is set, and
 * download goes the other way for levels flagged in newer_on_device_. set_to_stage runs restore,
 * upload and binding in that order.
 */
#include "d3d/Texture.h"

#include "d3d/Device.h"
#include "d3d/Surface.h"
#include "d3d/d3d.h"
#include "g/Format.h"

namespace orvel::g::d3d {

Texture::~Texture()
{
    free();
}

void Texture::create(const CreateParams& params)
{
    uint32_t width = params.width, height = params.height;
    device_->fit_texture_size(width, height);
    D3DFORMAT format = device_->texture_format(params.format, params.usage);
    create_direct(width, height, format, params.levels, params.pool, params.usage, params.mip_filter,
                  params.palette);
}

void Texture::create_direct(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t levels, D3DPOOL pool,
                            DWORD usage, uint32_t mip_filter, const orvel::g::Palette* palette)
{
    free();
    usage_ = usage;
    mip_filter_ = mip_filter;
    pool_ = pool;
    width_ = width;
    height_ = height;
    format_ = format;
    dirty_ = false;
    if (pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM) {
        system_copy_ = device_->create_direct3d_texture(width, height, format, levels, usage, pool);
        // Both members point to the same texture, and free releases each of them, so a second
        // reference is needed.
        system_copy_->AddRef();
        object_ = system_copy_;
    } else if (!(usage & D3DUSAGE_DEPTHSTENCIL)) {
        // Made without the usage flags, since a system memory texture cannot be a render target. A
        // default-pool depth stencil texture gets no copy, so its level count is 1 and surface
        // throws for it.
        system_copy_ = device_->create_direct3d_texture(width, height, format, levels, 0, D3DPOOL_SYSTEMMEM);
    }
    level_count_ = system_copy_ ? system_copy_->GetLevelCount() : 1;

    if (format == D3DFMT_P8 && palette && palette->count > 0) {
        palette_ = *palette;
        uint32_t count = palette->count < 256 ? palette->count : 256;
        PALETTEENTRY table[256];
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t argb = i < count ? palette->convert_entry(i, code_rgba8888) : 0xFFFFFFFFu;
            // The entry order is red, green, blue, flags, with the top byte as alpha in the flags:
            // 0x80FF4020 becomes FF, 40, 20, 80. Entries past the palette's count are opaque
            // white.
            table[i] = {BYTE(argb >> 16), BYTE(argb >> 8), BYTE(argb), BYTE(argb >> 24)};
        }
        palette_slot_ = device_->pal_add(table);
        // The format refers to the member palette_, not to the caller's palette, which may be gone
        // by the time a surface is used.
        pel_format_ = PelFmt(d3d::pel_format(format), &palette_);
    } else {
        pel_format_ = PelFmt(d3d::pel_format(format));
    }
    newer_on_device_.assign(level_count_, false);
}

void Texture::free()
{
    // Unbound first, while the pointer is still there to compare with the device's stages.
    if (object_ && device_)
        device_->unbind(texture());
    release_object();
    if (system_copy_) {
        system_copy_->Release();
        system_copy_ = nullptr;
    }
    // A palette with entries is stored only on the path that takes a slot, so the count tells
    // whether there is one to give back. Clearing it below keeps a second call from giving it back
    // again.
    if (palette_.count > 0 && device_)
        device_->pal_remove(palette_slot_);
    palette_ = orvel::g::Palette();
}

std::unique_ptr<Surface> Texture::surface(uint32_t level)
{
    // Brings flagged levels back first, so the caller sees the newest pixels in the system copy.
    download();
    if (!system_copy_)
        throw_d3d(D3DERR_INVALIDCALL);
    IDirect3DSurface9* s = nullptr;
    HRESULT hr = system_copy_->GetSurfaceLevel(level, &s);
    check_res(hr);
    if (!s)
        throw_d3d(FAILED(hr) ? hr : D3DERR_INVALIDCALL);
    return std::make_unique<Surface>(s, &pel_format_);
}

void Texture::generate_mipmaps()
{
    // The block formats' four-character codes follow each other.
    if (level_count_ < 2 || (format_ >= D3DFMT_DXT1 && format_ <= D3DFMT_DXT5))
        return;
    download();
    std::unique_ptr<Surface> previous = surface(0);
    int32_t w = int32_t(width_), h = int32_t(height_);
    for (uint32_t level = 1; level < level_count_; ++level) {
        // Each level is scaled from the one before, and a side stops at 1: 256x2 goes to 128x1,
        // then 64x1.
        if (w > 1)
            w /= 2;
        if (h > 1)
            h /= 2;
        std::unique_ptr<Surface> next = surface(level);
        next->resize(*previous, w, h, mip_filter_);
        previous = std::move(next);
    }
    previous.reset();
    dirty_ = true;
    if (system_copy_)
        system_copy_->AddDirtyRect(nullptr);
}

void Texture::download()
{
    if (!object_ || !system_copy_ || object_ == system_copy_)
        return;
    for (uint32_t level = 0; level < level_count_; ++level) {
        if (!newer_on_device_[level])
            continue;
        newer_on_device_[level] = false;
        IDirect3DSurface9* drawn = nullptr;
        IDirect3DSurface9* kept = nullptr;
        texture()->GetSurfaceLevel(level, &drawn);
        system_copy_->GetSurfaceLevel(level, &kept);
        // GetRenderTargetData accepts only render targets as its source. GetSurfaceLevel added a
        // reference to each surface, hence the two releases below.
        if (drawn && kept && (usage_ & D3DUSAGE_RENDERTARGET))
            device_->d3d_device()->GetRenderTargetData(drawn, kept);
        if (drawn)
            drawn->Release();
        if (kept)
            kept->Release();
    }
}

void Texture::upload()
{
    if (!system_copy_ || !dirty_)
        return;
    dirty_ = false;
    // UpdateTexture copies only regions marked dirty, so the whole texture is marked before the
    // transfer.
    system_copy_->AddDirtyRect(nullptr);
    if (object_ && object_ != system_copy_)
        check_res(device_->d3d_device()->UpdateTexture(system_copy_, texture()));
}

void Texture::set_to_stage(DWORD stage)
{
    // Must come first, as object_ may be null after a release or before the first use.
    restore();
    if (format_ == D3DFMT_P8)
        device_->set_current_palette(palette_slot_);
    upload();
    if (device_->texture(stage) != texture())
        device_->set_texture(stage, texture());
}

uint64_t Texture::memory_size()
{
    if (!object_)
        return 0;
    // Sums the levels of the drawing object only: with 4 bytes per pixel, 256x256 and 128x128 give
    // 262144 + 65536 = 327680. The system copy is not counted.
    uint64_t total = 0;
    for (uint32_t level = 0; level < level_count_; ++level) {
        D3DSURFACE_DESC desc = {};
        check_res(texture()->GetLevelDesc(level, &desc));
        total += uint64_t(n_bytes(desc.Format)) * desc.Width * desc.Height;
    }
    return total;
}

void Texture::restore()
{
    if (pool_ == D3DPOOL_MANAGED || object_)
        return;
    // Uses the level count that was really created, not the one requested: a request of 0 levels
    // makes a full chain, and the two textures must match for UpdateTexture.
    object_ = device_->create_direct3d_texture(width_, height_, format_, level_count_, usage_, pool_);
    newer_on_device_.assign(level_count_, false);
    // A drawing texture made just now holds nothing yet: whatever the system
    // copy holds is sent, also on the first use after create.
    if (system_copy_)
        dirty_ = true;
    upload();
}

void Texture::release()
{
    // Only default-pool objects must go before a device reset. The system copy is kept, and
    // restore refills the new object from it.
    if (pool_ != D3DPOOL_DEFAULT)
        return;
    if (object_) {
        device_->unbind(texture());
        release_object();
    }
    if (newer_on_device_.empty() || !newer_on_device_[0])
        dirty_ = true;
}

} // namespace orvel::g::d3d
