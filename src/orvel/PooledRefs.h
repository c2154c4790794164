#pragma once
// A count block made in a stream's pool (see SlotPool.h).

#include "orvel/PtrRefs.h"
#include "orvel/SlotPool.h"

namespace orvel {

// A count block in a pool's slot: the same as PtrRefsImpl<T*,
// CheckedDeleter<T>>, except where its storage comes from and goes to.
template <class T> class PooledRefs final : public OwningRefs<T, CheckedDeleter<T>>
{
public:
    PooledRefs(T* object, RefsPool::Chunk* chunk) : OwningRefs<T, CheckedDeleter<T>>(object), chunk_(chunk) {}

    void destroy() override
    {
        RefsPool::Chunk* chunk = chunk_;
        this->~PooledRefs();
        RefsPool::give_back(chunk);
    }

private:
    RefsPool::Chunk* chunk_ = nullptr;
};

// A new block for `object` from `pool`, its counts 0; null when memory runs out.
template <class T> PooledRefs<T>* make_pooled_refs(RefsPool& pool, T* object) noexcept
{
    static_assert(sizeof(PooledRefs<T>) <= RefsPool::slot_size, "a pooled block fits its slot");
    RefsPool::Chunk* chunk = nullptr;
    void* slot = pool.take(chunk);
    return slot ? new (slot) PooledRefs<T>(object, chunk) : nullptr;
}

} // namespace orvel
