#include "orvel/RefsPool.h"

namespace orvel {

// A chunk's count starts at its slot count plus one for the pool; every
// slot not taken is given back when the pool lets go. Whoever brings it to 0
// (the pool or the last block, on whatever thread) frees the chunk.
class RefsPool::Chunk
{
public:
    static constexpr std::size_t slots = 127; // with the count, 4 KiB

    static Chunk* make() noexcept
    {
        void* memory = ::operator new(sizeof(Chunk), std::nothrow);
        return memory ? new (memory) Chunk : nullptr;
    }
    void* slot(std::size_t i) noexcept { return storage_ + i * slot_size; }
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
    alignas(void*) unsigned char storage_[slots * slot_size];
};

RefsPool::~RefsPool()
{
    if (chunk_)
        chunk_->release(Chunk::slots - used_ + 1);
}

void* RefsPool::take(Chunk*& chunk) noexcept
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

void RefsPool::give_back(Chunk* chunk) noexcept
{
    chunk->release(1);
}

} // namespace orvel
