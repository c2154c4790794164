#pragma once
// The engine's replaceable source of raw blocks. Allocators form a stack: the
// one constructed last is current, and allocate/free go to it. The default
// allocator (global new and delete) sits at the bottom. Allocators are pushed
// and popped while no other thread allocates; the default one is safe to use
// from any thread.

#include <cstddef>
#include <cstdint>

namespace orvel {

class Allocator
{
public:
    // Becomes the current allocator, remembering the one before it.
    Allocator();
    // Makes the one before it current again.
    virtual ~Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    // A block from the current allocator; never null: a failed allocation
    // throws orvel::Exception("Allocator: Memory allocation failed.").
    static void* allocate(int32_t size);
    // Gives a block back to the current allocator.
    static void free(void* block);

protected:
    virtual void* allocate_block(int32_t size);
    virtual void free_block(void* block);

private:
    struct DefaultTag
    {
    };
    explicit Allocator(DefaultTag) {}
    static Allocator& default_allocator();

    Allocator* next_ = nullptr;
};

} // namespace orvel
