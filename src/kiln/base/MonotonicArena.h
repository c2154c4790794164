#pragma once
// Kiln::MonotonicArena: raw storage for many small blocks that all live
// exactly as long as one owner (a resource manager's records and the blocks
// of their attributes, tens of thousands at start-up).
//
// Memory comes from a few large blocks and goes back only when the arena is
// destroyed: nothing is freed one by one, which is what made reading and
// dropping such records cost more than parsing them. The arena runs no
// destructor: objects with one are kept by a RecordStore, which destroys them
// before their storage goes. As a memory resource it serves containers that
// only grow (the manager's maps and lists): what they give back is reused
// only when the arena goes. Not thread-safe; neither copyable nor movable
// (what it handed out points into it).

#include <cstddef>
#include <cstdint>
#include <memory_resource>

namespace Kiln {

class MonotonicArena final : public std::pmr::memory_resource
{
public:
    MonotonicArena() = default;
    ~MonotonicArena() override;
    MonotonicArena(const MonotonicArena&) = delete;
    MonotonicArena& operator=(const MonotonicArena&) = delete;

    // Uninitialised storage of `bytes`, aligned to `alignment` (a power of two
    // no larger than alignof(std::max_align_t)), valid until the arena is
    // destroyed. Throws std::bad_alloc.
    void* Allocate(size_t bytes, size_t alignment)
    {
        char* at = AlignUp(next_, alignment);
        if (next_ && at <= end_ && bytes <= size_t(end_ - at)) {
            next_ = at + bytes;
            // A line a little ahead is asked for now, to be written soon:
            // what is handed out is written at once, and the stores to a
            // block's fresh lines waited on memory. A prefetch past the
            // block's end is harmless.
            __builtin_prefetch(
                reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(next_) + kWriteAhead), 1);
            return at;
        }
        return AllocateInNewBlock(bytes, alignment);
    }

    // Bytes taken from the system so far, for tests and diagnostics.
    size_t ReservedBytes() const { return reserved_; }

private:
    void* do_allocate(size_t bytes, size_t alignment) override { return Allocate(bytes, alignment); }
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    struct Block
    {
        Block* previous;
        size_t size;
    };

    void* AllocateInNewBlock(size_t bytes, size_t alignment);
    // The alignment is a power of two: a mask, where a division by a
    // variable took longer than the rest of an allocation.
    static char* AlignUp(char* at, size_t alignment)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(at);
        return at + ((0 - address) & (alignment - 1));
    }

    // Small owners stay small; large ones grow to blocks that the system
    // allocator gives back whole.
    static constexpr size_t kFirstBlockSize = 4 * 1024;
    static constexpr size_t kLargestBlockSize = 256 * 1024;
    // About a record and its attributes ahead of the next one.
    static constexpr size_t kWriteAhead = 512;

    Block* block_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t next_block_size_ = kFirstBlockSize;
    size_t reserved_ = 0;
};

} // namespace Kiln
