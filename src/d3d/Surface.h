#pragma once
// A Direct3D surface seen as an image of the pixel pipeline, so that its
// pixels are read and written through the ordinary image lock.

#include "g/Image.h"
#include "d3d9.h"

namespace orvel::g::d3d {

class Surface : public orvel::g::Image
{
public:
    // Takes over one reference of `surface` (none: an empty image). The pixel
    // format is a copy of `format` when given, else the surface format's.
    Surface(IDirect3DSurface9* surface, const PelFmt* format);
    ~Surface() override;

    // Surfaces are not copied.
    std::unique_ptr<Image> clone() const override { return nullptr; }
    void allocate_pixels() override {}
    void free_pixels() override {}
    // Locks the rectangle (the whole surface without one); read locks are
    // read-only, whole rewrites of dynamic surfaces discard. A lock the
    // device refuses, on a lost device too, throws ExcD3d rather than give
    // the pixel loops a null address.
    void do_lock(Lock& lock, const Rect* rect, int32_t mode) override;
    void do_unlock(Lock& lock) override;

    IDirect3DSurface9* surface() const { return surface_; }
    D3DFORMAT d3d_format() const { return d3d_format_; }
    DWORD usage() const { return usage_; }

private:
    IDirect3DSurface9* surface_ = nullptr;
    D3DFORMAT d3d_format_ = D3DFMT_UNKNOWN;
    DWORD usage_ = 0;
};

} // namespace orvel::g::d3d
