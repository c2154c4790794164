/*
 * Gives out the memory behind surfaces, textures and vertex buffers through the Direct3D 9
 * interfaces. A texture builds its mip chain in its constructor and pairs each Level with a
 * surface that forwards its reference count to the texture. Locks taken through a texture pass
 * through that surface to lock_level, so both routes share the Level's lock state and the core's
 * before_lock hook; unlocking ends in unlock_level. Vertex buffers count their locks instead, so
 * these may overlap.
 */
#include "Resources.h"

namespace platform::d3d9 {

namespace {

// The caller receives its own reference and must release it. When the core has no device, the out
// pointer is left null and the call fails.
HRESULT get_device(const std::shared_ptr<DeviceCore>& core, IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = core->device;
    if (!*device)
        return D3DERR_INVALIDCALL;
    (*device)->AddRef();
    return D3D_OK;
}

// Matches riid against the interfaces the class lists in ids. A match takes a reference through
// self->AddRef, which for a surface inside a texture counts on the texture; no match nulls the out
// pointer.
template <class Self>
HRESULT query(Self* self, REFIID riid, void** object, std::initializer_list<const IID*> ids)
{
    if (!object)
        return E_POINTER;
    for (const IID* id : ids) {
        if (same_iid(riid, *id)) {
            *object = self;
            self->AddRef();
            return S_OK;
        }
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

void fill_desc(D3DSURFACE_DESC* desc, const Level& level, DWORD usage, D3DPOOL pool)
{
    desc->Format = level.format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = level.width;
    desc->Height = level.height;
}

} // namespace

DefaultPoolToken::DefaultPoolToken(std::shared_ptr<DeviceCore> core, bool counted)
    : core_(std::move(core)), counted_(counted)
{
    if (counted_)
        ++core_->default_pool_resources;
}

DefaultPoolToken::~DefaultPoolToken()
{
    if (counted_)
        --core_->default_pool_resources;
}

HRESULT lock_level(Level& level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags, bool lockable)
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    locked->pBits = nullptr;
    locked->Pitch = 0;
    // A level holds one lock at a time: a second request fails until unlock_level and leaves the
    // first lock's state as it was.
    if (!lockable || level.locked || level.bytes.empty())
        return D3DERR_INVALIDCALL;
    RECT r = {0, 0, LONG(level.width), LONG(level.height)};
    if (rect) {
        // right and bottom are exclusive: on a 4x4 level {0, 0, 4, 4} passes, while right = 5 or
        // an empty {2, 0, 2, 4} is refused.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            rect->right > LONG(level.width) || rect->bottom > LONG(level.height))
            return D3DERR_INVALIDCALL;
        r = *rect;
    }
    // Points at the rectangle's first pixel: with left = 2 and bpp = 4 that is 8 bytes into row
    // top. Pitch stays that of the whole level, so a caller steps between rows the same way for a
    // partial lock.
    locked->pBits = level.row(UINT(r.top)) + size_t(r.left) * level.bpp;
    locked->Pitch = INT(level.pitch);
    level.locked = true;
    level.lock_read_only = (flags & D3DLOCK_READONLY) != 0;
    return D3D_OK;
}

HRESULT unlock_level(Level& level)
{
    if (!level.locked)
        return D3DERR_INVALIDCALL;
    level.locked = false;
    // touch() is skipped after a read-only lock, whose holder promised not to write.
    if (!level.lock_read_only)
        level.touch();
    return D3D_OK;
}

SurfaceImpl::SurfaceImpl(std::shared_ptr<DeviceCore> core, std::shared_ptr<Level> level, DWORD usage,
                         D3DPOOL pool, bool lockable, IDirect3DTexture9* container, bool counted)
    : core_(core), level_(std::move(level)), usage_(usage), pool_(pool), lockable_(lockable),
      container_(container), token_(core, counted)
{
}

HRESULT WINAPI SurfaceImpl::QueryInterface(REFIID riid, void** object)
{
    return query(this, riid, object, {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DSurface9});
}

ULONG WINAPI SurfaceImpl::AddRef()
{
    return container_ ? container_->AddRef() : ++refs_;
}

ULONG WINAPI SurfaceImpl::Release()
{
    // Nothing here may read a member after the container's Release: if that dropped the last
    // reference, the texture takes this surface with it.
    if (container_)
        return container_->Release();
    ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT WINAPI SurfaceImpl::GetDevice(IDirect3DDevice9** device)
{
    return get_device(core_, device);
}

HRESULT WINAPI SurfaceImpl::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    fill_desc(desc, *level_, usage_, pool_);
    return D3D_OK;
}

HRESULT WINAPI SurfaceImpl::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // The hook runs before lock_level checks anything, so it also runs for a request that is then
    // refused.
    if (core_->before_lock)
        core_->before_lock(*level_, (flags & D3DLOCK_READONLY) != 0);
    return lock_level(*level_, locked, rect, flags, lockable_);
}

HRESULT WINAPI SurfaceImpl::UnlockRect()
{
    return unlock_level(*level_);
}

// The texture counts once against the default pool; its surfaces are created uncounted, so the
// number of levels does not matter there.
TextureImpl::TextureImpl(std::shared_ptr<DeviceCore> core, UINT width, UINT height, UINT levels, DWORD usage,
                         D3DFORMAT format, D3DPOOL pool)
    : core_(core), usage_(usage), format_(format), pool_(pool), token_(core, pool == D3DPOOL_DEFAULT)
{
    UINT w = width, h = height;
    // Default-pool textures are lockable only when dynamic, as on real devices.
    bool lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
    // levels == 0 asks for the full chain, and a count beyond the chain's length stops at 1x1 too.
    // For 8x2 the levels are 8x2, 4x1, 2x1 and 1x1, as a side of 1 is not halved further.
    for (UINT i = 0; levels == 0 || i < levels; ++i) {
        auto level = std::make_shared<Level>(w, h, format);
        levels_.push_back(level);
        surfaces_.push_back(std::make_unique<SurfaceImpl>(core, level, usage, pool, lockable, this, false));
        if (w == 1 && h == 1)
            break;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}

TextureImpl::~TextureImpl() = default;

HRESULT WINAPI TextureImpl::QueryInterface(REFIID riid, void** object)
{
    return query(
        this, riid, object,
        {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DBaseTexture9, &IID_IDirect3DTexture9});
}

HRESULT WINAPI TextureImpl::GetDevice(IDirect3DDevice9** device)
{
    return get_device(core_, device);
}

HRESULT WINAPI TextureImpl::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= levels_.size())
        return D3DERR_INVALIDCALL;
    fill_desc(desc, *levels_[level], usage_, pool_);
    return D3D_OK;
}

HRESULT WINAPI TextureImpl::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    *surface = surfaces_[level].get();
    // The surface counts on the texture, so this is the reference the caller later drops with the
    // surface's Release.
    AddRef();
    return D3D_OK;
}

HRESULT WINAPI TextureImpl::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= levels_.size()) {
        if (locked)
            *locked = {0, nullptr};
        return D3DERR_INVALIDCALL;
    }
    return surfaces_[level]->LockRect(locked, rect, flags);
}

HRESULT WINAPI TextureImpl::UnlockRect(UINT level)
{
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    // Also ends a lock taken on the surface itself, since it shares this Level.
    return unlock_level(*levels_[level]);
}

VertexBufferImpl::VertexBufferImpl(std::shared_ptr<DeviceCore> core, UINT length, DWORD usage, DWORD fvf,
                                   D3DPOOL pool)
    : core_(core), bytes_(length, 0), usage_(usage), fvf_(fvf), pool_(pool),
      token_(core, pool == D3DPOOL_DEFAULT)
{
}

HRESULT WINAPI VertexBufferImpl::QueryInterface(REFIID riid, void** object)
{
    return query(this, riid, object, {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DVertexBuffer9});
}

HRESULT WINAPI VertexBufferImpl::GetDevice(IDirect3DDevice9** device)
{
    return get_device(core_, device);
}

HRESULT WINAPI VertexBufferImpl::Lock(UINT offset, UINT size, void** data, DWORD)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    // Zero for both means the whole buffer; with a nonzero offset a zero size stays zero.
    if (size == 0 && offset == 0)
        size = UINT(bytes_.size());
    // Summed in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and could
    // pass.
    if (uint64_t(offset) + size > bytes_.size() || bytes_.empty())
        return D3DERR_INVALIDCALL;
    // The memory stays the buffer's own whatever the flags: a discarding lock
    // cannot hurt draws already made, because every draw finishes at once.
    *data = bytes_.data() + offset;
    ++locks_;
    return D3D_OK;
}

HRESULT WINAPI VertexBufferImpl::Unlock()
{
    if (locks_ == 0)
        return D3DERR_INVALIDCALL;
    --locks_;
    return D3D_OK;
}

HRESULT WINAPI VertexBufferImpl::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = UINT(bytes_.size());
    desc->FVF = fvf_;
    return D3D_OK;
}

} // namespace platform::d3d9
