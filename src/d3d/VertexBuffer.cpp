/*
 * Puts off making the Direct3D vertex buffer until it is needed: create only records size, usage
 * and pool, and lock or set_as_stream builds the object from them through restore. release drops
 * only default-pool buffers, which Direct3D 9 wants gone before a device reset, and the next use
 * makes them again without their old contents.
 */
#include "d3d/VertexBuffer.h"

#include "d3d/Device.h"
#include "d3d/d3d.h"

namespace orvel::g::d3d {

VertexBuffer::~VertexBuffer()
{
    if (object_ && device_)
        device_->unbind(buffer());
    release();
}

void VertexBuffer::create(UINT size, DWORD usage, D3DPOOL pool)
{
    // 33 bytes become 64, while 32 and 0 stay as they are.
    capacity_ = (size + 31) / 32 * 32;
    usage_ = usage;
    pool_ = pool;
    write_position_ = 0;
}

void* VertexBuffer::lock(UINT offset, UINT size, DWORD flags)
{
    restore();
    void* data = nullptr;
    HRESULT hr = buffer()->Lock(offset, size, &data, flags);
    check_res(hr);
    if (!data) {
        // Lost and not-reset devices pass check_res; without memory the lock
        // still fails, and a successful Lock has nothing to undo.
        if (SUCCEEDED(hr))
            buffer()->Unlock();
        throw_d3d(FAILED(hr) ? hr : D3DERR_DEVICELOST);
    }
    ++lock_count_;
    // Only appending and discarding locks move the write position: offset 64 with size 96 leaves
    // it at 160.
    if (flags & (D3DLOCK_NOOVERWRITE | D3DLOCK_DISCARD))
        write_position_ = offset + size;
    return data;
}

void VertexBuffer::unlock()
{
    if (object_)
        check_res(buffer()->Unlock());
    --lock_count_;
}

void VertexBuffer::set_as_stream(UINT, UINT stride, UINT offset)
{
    restore();
    device_->set_stream_source_cached(0, buffer(), stride, offset);
}

void VertexBuffer::restore()
{
    if (!object_)
        object_ = device_->create_vertex_buffer(capacity_, usage_, 0, pool_);
}

void VertexBuffer::release()
{
    if (object_ && pool_ == D3DPOOL_DEFAULT) {
        device_->unbind(buffer());
        release_object();
    }
}

} // namespace orvel::g::d3d
