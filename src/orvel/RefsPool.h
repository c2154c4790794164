#pragma once
// Storage for the count blocks a stream makes while it reads objects that a
// boost::shared_ptr will own. Such a block normally ends with the stream
// (the boost::shared_ptr owns the object, the block only ties the stream's
// references together), and a saved game reads thousands: one allocation
// and one free each cost more than reading them. The pool hands out slots
// of chunks instead; a chunk is freed once the pool and every block made in
// it have ended, so a block that a RefPtr took lives on safely after the
// stream.

#include "orvel/PtrRefs.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>

namespace orvel {

class RefsPool
{
public:
    class Chunk;

    RefsPool() = default;
    RefsPool(const RefsPool&) = delete;
    RefsPool& operator=(const RefsPool&) = delete;
    // Lets go of the chunks; one still holding blocks ends with its last.
    ~RefsPool();

    // Storage for one block, in `chunk`; null when memory runs out. The
    // block's destroy must give it back through give_back.
    void* take(Chunk*& chunk) noexcept;
    // Ends the use of a slot taken from `chunk`.
    static void give_back(Chunk* chunk) noexcept;

    // Every block fits a slot of this size.
    static constexpr std::size_t slot_size = 4 * sizeof(void*);

private:
    Chunk* chunk_ = nullptr; // the chunk slots are taken from
    std::size_t used_ = 0;   // slots taken from it
};

// A count block in a pool's slot: the same as PtrRefsImpl<T*,
// CheckedDeleter<T>>, except where its storage comes from and goes to.
template <class T> class PooledRefs final : public PtrRefs
{
public:
    PooledRefs(T* object, RefsPool::Chunk* chunk) : object_(object), chunk_(chunk) {}

    void dispose() override
    {
        T* object = object_;
        object_ = nullptr;
        CheckedDeleter<T>()(object);
    }

    void destroy() override
    {
        RefsPool::Chunk* chunk = chunk_;
        this->~PooledRefs();
        RefsPool::give_back(chunk);
    }

    const void* object_address() const override
    {
        if constexpr (std::is_polymorphic_v<T>)
            return object_ ? dynamic_cast<const void*>(object_) : nullptr;
        else
            return object_;
    }

private:
    T* object_ = nullptr;
    RefsPool::Chunk* chunk_ = nullptr;
};

// A new block for `object` from `pool`, its counts 0; null when memory runs out.
template <class T> PooledRefs<T>* make_pooled_refs(RefsPool& pool, T* object) noexcept
{
    static_assert(sizeof(PooledRefs<T>) <= RefsPool::slot_size && alignof(PooledRefs<T>) <= alignof(void*),
                  "a pooled block fits its slot");
    RefsPool::Chunk* chunk = nullptr;
    void* slot = pool.take(chunk);
    return slot ? new (slot) PooledRefs<T>(object, chunk) : nullptr;
}

} // namespace orvel
