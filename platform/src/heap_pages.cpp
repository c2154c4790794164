#include "win/heap_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

constexpr std::uintptr_t large_page = std::uintptr_t(2) << 20;
// The C library's ceiling for its sliding mmap threshold on 64-bit systems.
constexpr int heap_block_limit = 32 << 20;

std::uintptr_t heap_end()
{
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

} // namespace

bool grow_heap_in_large_pages(std::size_t bytes)
{
    if (bytes == 0 || bytes > std::size_t(INT_MAX))
        return false;
    // A sanitizer's allocator answers 0 to every setting: its heap is its own.
    if (::mallopt(M_MMAP_THRESHOLD, heap_block_limit) == 0 || ::mallopt(M_TOP_PAD, int(bytes)) == 0)
        return false;
    // Threads started from now on take their blocks from this heap too,
    // rather than from heaps of their own in small pages: the loader
    // threads decode a start's pictures.
    ::mallopt(M_ARENA_MAX, 1);
    const std::uintptr_t before = heap_end();
    // A block just larger than the room left at the top makes the heap grow
    // now, by the block and the reserve.
    const struct mallinfo2 info = ::mallinfo2();
    void* block = std::malloc(info.keepcost + 4096);
    if (!block)
        return false;
    std::free(block);
    const std::uintptr_t end = heap_end();
    const std::uintptr_t from = (before + large_page - 1) / large_page * large_page;
    if (before == std::uintptr_t(-1) || end <= from + large_page)
        return false;
    return ::madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE) == 0;
}

} // namespace platform
