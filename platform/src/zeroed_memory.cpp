#include "win/zeroed_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

constexpr std::size_t small_page = 4096;
constexpr std::size_t large_page = std::size_t(2) << 20;

std::size_t round_up(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

bool from_pages(std::size_t bytes)
{
    return bytes >= large_page;
}

// Beyond this no block can be mapped, and the roundings below would wrap.
constexpr std::size_t largest_block = std::size_t(-1) / 2;

} // namespace

std::size_t zeroed_block_reserve(std::size_t bytes)
{
    if (!from_pages(bytes) || bytes > largest_block)
        return bytes;
    // The last part gets a large page of its own only where that adds at
    // most a third to the block (a full-screen picture's 3.75 MiB, or 3 MiB
    // at 1024x768, becomes 4 MiB: 256 faults fewer for at most 1 MiB more
    // resident); otherwise it stays in small pages.
    const std::size_t whole = round_up(bytes, large_page);
    return whole - bytes <= bytes / 3 ? whole : round_up(bytes, small_page);
}

void* allocate_zeroed(std::size_t bytes)
{
    if (!from_pages(bytes)) {
        void* block = std::calloc(bytes ? bytes : 1, 1);
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    if (bytes > largest_block)
        throw std::bad_alloc();
    const std::size_t reserve = zeroed_block_reserve(bytes);
    // Mapped with room to start on a large-page boundary; the slack on both
    // sides is unmapped again.
    const std::size_t mapped = reserve + large_page - small_page;
    void* map = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(map);
    const std::uintptr_t aligned = round_up(begin, large_page);
    if (aligned > begin)
        ::munmap(map, aligned - begin);
    const std::uintptr_t end = begin + mapped;
    if (end > aligned + reserve)
        ::munmap(reinterpret_cast<void*>(aligned + reserve), end - (aligned + reserve));
    // Advice only: without large pages (switched off, none free) the block
    // is still good memory.
    ::madvise(reinterpret_cast<void*>(aligned), reserve, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void free_zeroed(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (!from_pages(bytes)) {
        std::free(block);
        return;
    }
    ::munmap(block, zeroed_block_reserve(bytes));
}

} // namespace platform
