#pragma once
// The allocator of a boost::shared_ptr control block made in a stream's pool
// (see SlotPool.h).

#include "orvel/SlotPool.h"

#include <cstddef>
#include <new>

namespace orvel {

// The allocator of one boost::shared_ptr control block, in a slot taken
// from an OwnerPool ahead: it hands out that slot (once) and gives it back
// to its chunk. The control block keeps a copy, through which it ends.
template <class T> class SlotAllocator
{
public:
    using value_type = T;

    SlotAllocator(OwnerPool::Chunk* chunk, void* slot) noexcept : chunk_(chunk), slot_(slot) {}
    template <class U>
    SlotAllocator(const SlotAllocator<U>& other) noexcept : chunk_(other.chunk_), slot_(other.slot_)
    {
    }

    T* allocate(std::size_t n)
    {
        static_assert(sizeof(T) <= OwnerPool::slot_size && alignof(T) <= alignof(std::max_align_t),
                      "a control block fits its slot");
        if (n != 1 || !slot_)
            throw std::bad_alloc();
        return static_cast<T*>(slot_);
    }
    void deallocate(T*, std::size_t) noexcept { OwnerPool::give_back(chunk_); }

    template <class U> bool operator==(const SlotAllocator<U>& other) const noexcept
    {
        return chunk_ == other.chunk_ && slot_ == other.slot_;
    }
    template <class U> bool operator!=(const SlotAllocator<U>& other) const noexcept { return !(*this == other); }

private:
    template <class U> friend class SlotAllocator;
    OwnerPool::Chunk* chunk_ = nullptr;
    void* slot_ = nullptr;
};

} // namespace orvel
