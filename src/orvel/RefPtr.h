#pragma once
// The engine's own shared pointer: an object pointer and its PtrRefs count
// block. Streams restore a shared graph with one block per object (see
// SharedPtrIo.h). Not thread-safe, like the block.

#include "orvel/PtrRefs.h"

#include <utility>

namespace orvel {

template <class T> class RefPtr
{
public:
    RefPtr() = default;

    // Takes ownership of `object` with a new block (counts 1, 1).
    explicit RefPtr(T* object) { reset(object); }

    // Holds `object` with `refs`, raising both counts.
    RefPtr(T* object, PtrRefs* refs) { reset(object, refs); }

    RefPtr(const RefPtr& other) { reset(other.object_, other.refs_); }
    RefPtr(RefPtr&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), refs_(std::exchange(other.refs_, nullptr))
    {
    }
    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(object_, other.object_);
        std::swap(refs_, other.refs_);
        return *this;
    }
    ~RefPtr() { release(); }

    // Empties the pointer, deleting the object with its last use.
    int release()
    {
        void* object = object_;
        object_ = nullptr;
        return PtrRefs::release(object, refs_);
    }

    // Holds `object` with a new block; nothing when it is already held.
    void reset(T* object = nullptr)
    {
        if (object && object == object_)
            return;
        release();
        if (!object)
            return;
        refs_ = new PtrRefsImpl<T*, CheckedDeleter<T>>(object);
        refs_->use_count = 1;
        refs_->weak_count = 1;
        object_ = object;
    }

    // Holds `object` with the given block (both counts raised by one), or
    // with a new block when `refs` is null; nothing when already held.
    void reset(T* object, PtrRefs* refs)
    {
        if (object == object_ && refs == refs_)
            return;
        if (!refs) {
            reset(object);
            return;
        }
        ++refs->use_count;
        ++refs->weak_count;
        release();
        object_ = object;
        refs_ = refs;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    PtrRefs* refs() const { return refs_; }
    int use_count() const { return refs_ ? refs_->use_count : 0; }

private:
    T* object_ = nullptr;
    PtrRefs* refs_ = nullptr;
};

} // namespace orvel
