#pragma once
// Zeroed memory for large buffers (pictures, render targets), taken straight
// from the system's pages. The system hands pages out cleared, so nothing
// clears them a second time; and blocks of whole 2 MiB spans are asked to be
// backed by large pages, whose first touch costs one fault per 2 MiB rather
// than one per 4 KiB (a full-screen buffer's faults cost more than drawing
// it, above all in a virtual machine). Small blocks come from the heap.
// Any thread may call these.

#include <cstddef>
#include <memory>
#include <new>

namespace platform {

// `bytes` of zeroed memory, aligned for any type; throws std::bad_alloc.
void* allocate_zeroed(std::size_t bytes);
// Gives back a block of allocate_zeroed with the same `bytes`; null is ignored.
void free_zeroed(void* block, std::size_t bytes) noexcept;
// The bytes a block of `bytes` holds from the system (its rounding); for tests.
std::size_t zeroed_block_reserve(std::size_t bytes);

// Frees an array of allocate_zeroed, keeping its size.
struct ZeroedDeleter
{
    std::size_t bytes = 0;
    void operator()(void* block) const noexcept { free_zeroed(block, bytes); }
};

template <class T> using ZeroedArray = std::unique_ptr<T[], ZeroedDeleter>;

// `count` zero-valued elements of a trivial type.
template <class T> ZeroedArray<T> make_zeroed_array(std::size_t count)
{
    if (count > std::size_t(-1) / sizeof(T))
        throw std::bad_alloc();
    const std::size_t bytes = count * sizeof(T);
    return ZeroedArray<T>(static_cast<T*>(allocate_zeroed(bytes)), ZeroedDeleter{bytes});
}

// An allocator whose new elements start zeroed: value-initialising them
// (std::vector's resize) writes nothing, since the memory is zero already.
// Only for trivial types whose zero bytes are their zero value, and only
// where a container never shrinks and grows again in place (the elements
// beyond its size would then keep old values).
template <class T> struct ZeroedAllocator
{
    using value_type = T;

    ZeroedAllocator() = default;
    template <class U> ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(allocate_zeroed(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { free_zeroed(block, count * sizeof(T)); }

    template <class U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <class U, class... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(static_cast<Args&&>(args)...);
    }

    template <class U> bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
};

} // namespace platform
