#pragma once
// orvel::g::d3d::BatchRenderer: collects vertices of one primitive type in a
// range of one of the device's shared dynamic vertex buffers and draws the
// range with one DrawPrimitive. It does not watch render states: its user
// draws what is pending (flush) before it changes a texture or another
// state. Main thread only; lock, unlock and draw failures are ExcD3d.
//
// Ranges follow each other in the buffer (no-overwrite locks) until it is
// full, then the buffer is restarted with a discarding lock. A group of
// vertices never runs past the buffer: a list larger than the buffer is
// drawn in parts of whole primitives, a strip or fan that large is refused.

#include "d3d/Device.h"
#include "d3d/Vertex.h"
#include "d3d/VertexBuffer.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace orvel::g::d3d {

template <class V> class BatchRenderer
{
public:
    static constexpr UINT stride = sizeof(V);
    static constexpr int no_primitive = INT_MAX;

    BatchRenderer() = default;
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;
    // Ends the batch; a device failure here is dropped, since a destructor
    // cannot report it and the frame is lost anyway.
    ~BatchRenderer()
    {
        try {
            end();
        } catch (...) {
        }
    }

    // Takes a shared buffer for 3 x budget vertices (60000 past 65534),
    // binds the vertex format and the buffer as stream 0. Nothing when begun.
    void begin(Device* device, int triangle_budget)
    {
        if (begun_)
            return;
        device_ = device;
        int wanted = 3 * triangle_budget;
        capacity_ = uint16_t(wanted > 65534 ? 60000 : (wanted < 0 ? 0 : wanted));
        buffer_ = device_->get_dynamic_vertex_buffer(VertexFormat<V>::fvf, stride, capacity_, 0);
        if (device_->fvf() != VertexFormat<V>::fvf)
            device_->set_fvf(VertexFormat<V>::fvf);
        buffer_->set_as_stream(0, stride, 0);
        first_vertex_ = 0;
        begun_ = true;
    }

    // Locks a fresh range of capacity vertices; count becomes 0.
    void lock_next()
    {
        UINT size = UINT(capacity_) * stride;
        UINT start = buffer_->write_position() / stride + 1;
        UINT offset = start * stride;
        void* data;
        if (uint64_t(offset) + size < buffer_->capacity()) {
            data = buffer_->lock(offset, size, D3DLOCK_NOOVERWRITE);
            first_vertex_ = int(start);
            lock_offset_ = int(offset);
        } else {
            data = buffer_->lock(0, size, D3DLOCK_DISCARD);
            first_vertex_ = 0;
            lock_offset_ = 0;
        }
        data_ = static_cast<V*>(data);
        count_ = 0;
        locked_ = true;
    }

    // Draws the count vertices of the current range.
    void draw()
    {
        device_->draw_primitive(D3DPRIMITIVETYPE(primitive_type_), UINT(first_vertex_),
                                primitive_count(count_));
    }

    // Unlocks and draws what is pending; the renderer stays begun.
    void flush()
    {
        if (!locked_)
            return;
        buffer_->unlock();
        locked_ = false;
        if (count_ != 0)
            draw();
        count_ = 0;
    }

    void end()
    {
        if (!begun_)
            return;
        begun_ = false;
        flush();
    }

    // Adds a group of n vertices that share the current states. False (and
    // nothing drawn) for a strip or fan larger than the buffer.
    bool add(const V* vertices, int n)
    {
        if (n <= 0)
            return true;
        const int room = max_range();
        if (n > room) {
            int unit = primitive_type_ == D3DPT_TRIANGLELIST ? 3 : primitive_type_ == D3DPT_LINELIST ? 2 : 0;
            if (unit == 0 && primitive_type_ != D3DPT_POINTLIST)
                return false;
            if (unit == 0)
                unit = 1;
            int part = room / unit * unit;
            if (part == 0)
                return false;
            for (int done = 0; done < n; done += part) {
                int now = n - done < part ? n - done : part;
                add_fitting(vertices + done, now);
            }
            return true;
        }
        add_fitting(vertices, n);
        return true;
    }

    void set_primitive_type(D3DPRIMITIVETYPE type) { primitive_type_ = type; }
    int primitive_type() const { return primitive_type_; }
    bool begun() const { return begun_; }
    bool locked() const { return locked_; }
    uint16_t capacity() const { return capacity_; }
    uint16_t count() const { return count_; }
    int first_vertex() const { return first_vertex_; }
    int lock_offset() const { return lock_offset_; }
    V* data() const { return data_; }
    VertexBuffer* vertex_buffer() const { return buffer_; }

    UINT primitive_count(UINT count) const
    {
        switch (primitive_type_) {
        case D3DPT_POINTLIST:
            return count;
        case D3DPT_LINELIST:
            return count / 2;
        case D3DPT_TRIANGLELIST:
            return count / 3;
        default:
            return count >= 2 ? count - 2 : 0;
        }
    }

private:
    // The most vertices one range may hold: the whole buffer, less the one
    // vertex a no-overwrite range skips, within 16 bits.
    int max_range() const
    {
        UINT vertices = buffer_ ? buffer_->capacity() / stride : 0;
        if (vertices > 65535)
            vertices = 65535;
        return int(vertices);
    }

    void add_fitting(const V* vertices, int n)
    {
        if (count_ + n > capacity_) {
            if (capacity_ < n)
                capacity_ = uint16_t(n);
            flush();
            lock_next();
        } else if (!locked_) {
            lock_next();
        }
        std::memcpy(data_ + count_, vertices, size_t(n) * stride);
        count_ = uint16_t(count_ + n);
    }

    Device* device_ = nullptr;
    uint16_t capacity_ = 0;
    int first_vertex_ = 0;
    int lock_offset_ = 0;
    uint16_t count_ = 0;
    int primitive_type_ = no_primitive;
    bool begun_ = false;
    VertexBuffer* buffer_ = nullptr;
    V* data_ = nullptr;
    bool locked_ = false;
};

} // namespace orvel::g::d3d
