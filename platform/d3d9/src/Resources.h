/*
 * Declares the resource classes and the lock helpers they share. Pixel memory sits in Level
 * objects held by shared_ptr, so a texture, its surface for that level and a holder of level_ptr()
 * see the same bytes and lock state. Each resource class holds the DeviceCore and a
 * DefaultPoolToken, which ties the core's default-pool count to the object's lifetime. Reference
 * counts decide that lifetime, except that a texture owns its surfaces outright.
 */
#pragma once
// The resources of the software device: surfaces, textures and vertex
// buffers. Their memory lives as long as they do, so a lock always gives
// valid memory, on a lost device too.

#include "Common.h"

namespace platform::d3d9 {

// Counts a default-pool resource for the lifetime of the owner, since Reset
// refuses to run while any exists.
class DefaultPoolToken
{
public:
    DefaultPoolToken(std::shared_ptr<DeviceCore> core, bool counted);
    ~DefaultPoolToken();
    // A copy would lower the core's counter a second time for one increment.
    DefaultPoolToken(const DefaultPoolToken&) = delete;
    DefaultPoolToken& operator=(const DefaultPoolToken&) = delete;

private:
    // Shared, so the counter still exists when the destructor lowers it, even if the other owners
    // let go of the core first.
    std::shared_ptr<DeviceCore> core_;
    bool counted_ = false;
};

// Each successful lock needs one unlock_level before the level can be locked again.
HRESULT lock_level(Level& level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags, bool lockable);
HRESULT unlock_level(Level& level);

class SurfaceImpl final : public IDirect3DSurface9
{
public:
    // A surface inside a texture shares the texture's reference count.
    SurfaceImpl(std::shared_ptr<DeviceCore> core, std::shared_ptr<Level> level, DWORD usage, D3DPOOL pool,
                bool lockable, IDirect3DTexture9* container, bool counted);
    virtual ~SurfaceImpl() = default;

    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override;
    ULONG WINAPI AddRef() override;
    ULONG WINAPI Release() override;
    HRESULT WINAPI GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE WINAPI GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT WINAPI GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT WINAPI LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT WINAPI UnlockRect() override;

    Level& level() { return *level_; }
    // Lets a holder keep the level's memory after the surface is gone.
    const std::shared_ptr<Level>& level_ptr() const { return level_; }
    DWORD usage() const { return usage_; }
    D3DPOOL pool() const { return pool_; }
    bool belongs_to(const DeviceCore* core) const { return core_.get() == core; }

private:
    std::shared_ptr<DeviceCore> core_;
    std::shared_ptr<Level> level_;
    DWORD usage_ = 0;
    D3DPOOL pool_ = D3DPOOL_DEFAULT;
    bool lockable_ = true;
    // Not counted: the texture owns this surface, so a reference back would keep both alive for
    // good. Null for a surface that counts its own references.
    IDirect3DTexture9* container_ = nullptr;
    // Starts at 1 for the creator's reference; plays no part while container_ is set.
    std::atomic<ULONG> refs_{1};
    DefaultPoolToken token_;
};

class TextureImpl final : public RefCounted<IDirect3DTexture9>
{
public:
    TextureImpl(std::shared_ptr<DeviceCore> core, UINT width, UINT height, UINT levels, DWORD usage,
                D3DFORMAT format, D3DPOOL pool);
    ~TextureImpl() override;

    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override;
    HRESULT WINAPI GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE WINAPI GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD WINAPI GetLevelCount() override { return DWORD(levels_.size()); }
    HRESULT WINAPI GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT WINAPI GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT WINAPI LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT WINAPI UnlockRect(UINT level) override;
    HRESULT WINAPI AddDirtyRect(const RECT*) override { return D3D_OK; }

    // Unchecked: i must be below level_count().
    Level& level(UINT i) { return *levels_[i]; }
    UINT level_count() const { return UINT(levels_.size()); }
    D3DFORMAT format() const { return format_; }
    DWORD usage() const { return usage_; }
    D3DPOOL pool() const { return pool_; }
    bool belongs_to(const DeviceCore* core) const { return core_.get() == core; }

private:
    std::shared_ptr<DeviceCore> core_;
    std::vector<std::shared_ptr<Level>> levels_;
    // Same length and order as levels_, so one index serves both. Filled only in the constructor,
    // so pointers from GetSurfaceLevel hold for the texture's life.
    std::vector<std::unique_ptr<SurfaceImpl>> surfaces_;
    DWORD usage_ = 0;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    D3DPOOL pool_ = D3DPOOL_MANAGED;
    DefaultPoolToken token_;
};

class VertexBufferImpl final : public RefCounted<IDirect3DVertexBuffer9>
{
public:
    VertexBufferImpl(std::shared_ptr<DeviceCore> core, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override;
    HRESULT WINAPI GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE WINAPI GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT WINAPI Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT WINAPI Unlock() override;
    HRESULT WINAPI GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    bool belongs_to(const DeviceCore* core) const { return core_.get() == core; }

private:
    std::shared_ptr<DeviceCore> core_;
    // Sized in the constructor and not resized after, so pointers from Lock stay valid as long as
    // the buffer lives.
    std::vector<uint8_t> bytes_;
    DWORD usage_ = 0;
    DWORD fvf_ = 0;
    D3DPOOL pool_ = D3DPOOL_MANAGED;
    // Locks outstanding, possibly several, unlike the single flag of a Level; Unlock fails at
    // zero.
    int locks_ = 0;
    DefaultPoolToken token_;
};

} // namespace platform::d3d9
