/*
 * Wraps one Direct3D surface as an image: the constructor reads its size, format and usage,
 * do_lock turns an image lock into LockRect, and do_unlock ends it. The usage read at construction
 * later decides whether a rewrite may discard.
 */
#include "d3d/Surface.h"

#include "d3d/d3d.h"

namespace orvel::g::d3d {

Surface::Surface(IDirect3DSurface9* surface, const PelFmt* format_) : surface_(surface)
{
    if (!surface_)
        return;
    D3DSURFACE_DESC desc = {};
    HRESULT hr = surface_->GetDesc(&desc);
    // Released here because check_res may throw, and the destructor does not run for an object
    // whose constructor threw.
    if (FAILED(hr)) {
        surface_->Release();
        surface_ = nullptr;
        check_res(hr);
        return;
    }
    width = int32_t(desc.Width);
    height = int32_t(desc.Height);
    d3d_format_ = desc.Format;
    usage_ = desc.Usage;
    format = format_ ? *format_ : PelFmt(pel_format(desc.Format));
}

Surface::~Surface()
{
    if (surface_)
        surface_->Release();
}

void Surface::do_lock(Lock& lock, const Rect* rect, int32_t mode)
{
    Rect whole{0, 0, width, height};
    Rect r = rect ? *rect : whole;
    if (!surface_)
        throw_d3d(D3DERR_INVALIDCALL);
    DWORD flags = 0;
    if (mode == lock_rewrite)
        flags = (usage_ & D3DUSAGE_DYNAMIC) ? D3DLOCK_DISCARD : 0;
    else if (mode == lock_read)
        flags = D3DLOCK_READONLY;
    RECT area = {r.x0, r.y0, r.x1, r.y1};
    D3DLOCKED_RECT locked = {};
    HRESULT hr = surface_->LockRect(&locked, &area, flags);
    check_res(hr);
    // A lock that succeeded without an address is undone before throwing, since the caller gets no
    // lock record to end it with.
    if (!locked.pBits) {
        if (SUCCEEDED(hr))
            surface_->UnlockRect();
        throw_d3d(FAILED(hr) ? hr : D3DERR_DEVICELOST);
    }
    lock.rect = r;
    lock.mode = mode;
    // LockRect gives the address of the rectangle's top left pixel, not of the surface's, so bits
    // belongs to (r.x0, r.y0). The record is filled only after success.
    lock.bits = static_cast<uint8_t*>(locked.pBits);
    lock.pitch = locked.Pitch;
}

void Surface::do_unlock(Lock& lock)
{
    (void)lock;
    // Called from the lock record's destructor, where a throw would end the
    // program; an unlock that fails leaves nothing to repair.
    if (surface_)
        surface_->UnlockRect();
}

} // namespace orvel::g::d3d
