#pragma once
// A vertex buffer with a lock count and a write position, for the batched
// drawing that fills the device's shared dynamic buffers front to back and
// starts each frame with a discarding lock.

#include "d3d/Resource.h"

#include <memory>

namespace orvel::g::d3d {

class VertexBuffer : public ResourceD3D
{
public:
    explicit VertexBuffer(Device* device) : ResourceD3D(device) {}
    ~VertexBuffer() override;

    // Capacity = size rounded up to a multiple of 32; no object made yet.
    void create(UINT size, DWORD usage, D3DPOOL pool);
    // Never null: a lock the device refuses throws ExcD3d (a lost device
    // included), so no caller writes vertices through a null address.
    void* lock(UINT offset, UINT size, DWORD flags);
    void unlock();
    // Binds the buffer as stream 0; the stream argument is not used.
    void set_as_stream(UINT stream, UINT stride, UINT offset);

    int32_t lock_count() const { return lock_count_; }
    UINT capacity() const { return capacity_; }
    UINT write_position() const { return write_position_; }
    DWORD usage() const { return usage_; }
    D3DPOOL pool() const { return pool_; }
    void mark_full() { write_position_ = capacity_; }
    IDirect3DVertexBuffer9* buffer() const { return static_cast<IDirect3DVertexBuffer9*>(object_); }

    void restore() override;
    void release() override;

private:
    UINT write_position_ = 0;
    DWORD usage_ = 0;
    D3DPOOL pool_ = D3DPOOL_DEFAULT;
    UINT capacity_ = 0;
    int32_t lock_count_ = 0;
};

} // namespace orvel::g::d3d
