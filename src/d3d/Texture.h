#pragma once
// A 2D texture with a copy of its pixels in system memory, mip levels and,
// for 8-bit indices, a palette slot of the device. A default-pool texture
// loses its drawing object with the device and sends the system copy again
// when it is next bound.

#include "d3d/Resource.h"
#include "g/Palette.h"
#include "g/PelFmt.h"

#include <memory>
#include <vector>

namespace orvel::g::d3d {

class Surface;

class Texture : public BaseTexture
{
public:
    struct CreateParams
    {
        uint32_t width = 0;
        uint32_t height = 0;
        D3DFORMAT format = D3DFMT_UNKNOWN;
        uint32_t levels = 1;
        D3DPOOL pool = D3DPOOL_MANAGED;
        DWORD usage = 0;
        uint32_t mip_filter = 1;
        const orvel::g::Palette* palette = nullptr;
    };

    explicit Texture(Device* device) : BaseTexture(device) {}
    ~Texture() override;

    // Fits the size and the format to the device, then create_direct.
    void create(const CreateParams& params);
    void create_direct(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t levels, D3DPOOL pool,
                       DWORD usage, uint32_t mip_filter, const orvel::g::Palette* palette);
    void free();
    // A new surface of that level of the system copy, owned by the caller.
    std::unique_ptr<Surface> surface(uint32_t level);
    void generate_mipmaps();
    void download();
    void upload();

    void set_to_stage(DWORD stage) override;
    uint64_t memory_size() override;
    void restore() override;
    void release() override;

    IDirect3DTexture9* texture() const { return static_cast<IDirect3DTexture9*>(object_); }
    IDirect3DTexture9* system_copy() const { return system_copy_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    D3DPOOL pool() const { return pool_; }
    DWORD usage() const { return usage_; }
    uint32_t level_count() const { return level_count_; }
    uint32_t palette_slot() const { return palette_slot_; }
    bool dirty() const { return dirty_; }
    const orvel::g::PelFmt& pel_format() const { return pel_format_; }

private:
    IDirect3DTexture9* system_copy_ = nullptr;
    uint32_t palette_slot_ = 0;
    uint32_t level_count_ = 0;
    std::vector<bool> newer_on_device_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    orvel::g::PelFmt pel_format_;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    orvel::g::Palette palette_;
    D3DPOOL pool_ = D3DPOOL_SYSTEMMEM;
    DWORD usage_ = 0;
    uint32_t mip_filter_ = 0;
    bool dirty_ = false;
};

} // namespace orvel::g::d3d
