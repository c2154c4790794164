#pragma once
// Storage for the small blocks a stream makes, thousands at a time, for the
// objects it reads for boost::shared_ptr owners: their count blocks (which
// normally end with the stream) and the owners' control blocks (which end
// with the objects). One allocation and one free each cost more than
// reading the objects; a pool hands out slots of chunks instead. A chunk is
// freed once the pool and every block made in it have ended, so a block
// may outlive the stream, and end on any thread.

#include <atomic>
#include <cstddef>
#include <new>

namespace orvel {

template <std::size_t SlotSize> class SlotPool
{
public:
    class Chunk;

    SlotPool() = default;
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;
    // Lets go of the chunk in use; one still holding blocks ends with its last.
    ~SlotPool();

    // Storage for one block of up to SlotSize bytes, in `chunk`; null when
    // memory runs out. Whatever ends the block gives it back with give_back.
    void* take(Chunk*& chunk) noexcept;
    // Ends the use of a slot taken from `chunk`.
    static void give_back(Chunk* chunk) noexcept { chunk->release(1); }

    static constexpr std::size_t slot_size = SlotSize;

private:
    Chunk* chunk_ = nullptr; // the chunk slots are taken from
    std::size_t used_ = 0;   // slots taken from it
};

// A chunk's count starts at its slot count plus one for the pool; every
// slot not taken is given back when the pool lets go. Whoever brings it to
// 0 (the pool or the last block, on whatever thread) frees the chunk.
template <std::size_t SlotSize> class SlotPool<SlotSize>::Chunk
{
public:
    // With the count, within 4 KiB.
    static constexpr std::size_t slots = (4096 - sizeof(std::atomic<std::size_t>)) / SlotSize;

    static Chunk* make() noexcept
    {
        void* memory = ::operator new(sizeof(Chunk), std::nothrow);
        return memory ? new (memory) Chunk : nullptr;
    }
    void* slot(std::size_t i) noexcept { return storage_ + i * SlotSize; }
    void release(std::size_t count) noexcept
    {
        if (holds_.fetch_sub(count, std::memory_order_acq_rel) == count) {
            this->~Chunk();
            ::operator delete(this);
        }
    }

private:
    Chunk() = default;

    std::atomic<std::size_t> holds_{slots + 1};
    alignas(std::max_align_t) unsigned char storage_[slots * SlotSize];
};

template <std::size_t SlotSize> SlotPool<SlotSize>::~SlotPool()
{
    if (chunk_)
        chunk_->release(Chunk::slots - used_ + 1);
}

template <std::size_t SlotSize> void* SlotPool<SlotSize>::take(Chunk*& chunk) noexcept
{
    if (!chunk_ || used_ == Chunk::slots) {
        Chunk* fresh = Chunk::make();
        if (!fresh)
            return nullptr;
        if (chunk_)
            chunk_->release(1);
        chunk_ = fresh;
        used_ = 0;
    }
    chunk = chunk_;
    return chunk_->slot(used_++);
}

// Count blocks.
using RefsPool = SlotPool<4 * sizeof(void*)>;
// Control blocks of boost::shared_ptr owners (see SlotAllocator).
using OwnerPool = SlotPool<6 * sizeof(void*)>;

} // namespace orvel
