#include "win/heap_pages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct Mapping
{
    std::uintptr_t begin = 0, end = 0;
    std::string flags; // the VmFlags line's words
};

// The mapping of /proc/self/smaps that holds `at`, or an empty one.
Mapping mapping_of(std::uintptr_t at)
{
    std::ifstream smaps("/proc/self/smaps");
    Mapping found, current;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long long begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &begin, &end) == 2 && line.find(':') > line.find(' ')) {
            current = Mapping{std::uintptr_t(begin), std::uintptr_t(end), ""};
            inside = at >= current.begin && at < current.end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            current.flags = line.substr(8) + " ";
            found = current;
        }
    }
    return found;
}

} // namespace

// Where the heap is the C library's, the call grows it by the reserve and
// marks that room for large pages; blocks made afterwards, on any thread,
// come from it and stay good memory. Under a sanitizer's allocator it declines and changes
// nothing.
TEST(HeapPages, TheReserveAboveTheHeapIsMarkedForLargePages)
{
    const std::uintptr_t before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    const bool took = platform::grow_heap_in_large_pages(std::size_t(16) << 20);
    const std::uintptr_t after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    if (!took) {
        EXPECT_EQ(after, before);
        GTEST_SKIP() << "the heap is not the C library's here (a sanitizer's allocator)";
    }
    // Less what the block made to grow it gave back when it was freed.
    ASSERT_GE(after, before + (std::uintptr_t(15) << 20));
    // The room's last large page is marked; the page at the old top may
    // share a small-page mapping with the heap below it.
    const Mapping room = mapping_of(after - 1);
    ASSERT_NE(room.end, 0u);
    EXPECT_NE(room.flags.find(" hg "), std::string::npos) << room.flags;
    EXPECT_EQ(room.begin % (std::uintptr_t(2) << 20), 0u);

    // A thread started afterwards takes its blocks from the same heap.
    std::uintptr_t threads_block = 0;
    std::thread([&threads_block] {
        void* small = std::malloc(200);
        threads_block = reinterpret_cast<std::uintptr_t>(small);
        std::free(small);
    }).join();
    EXPECT_LT(threads_block, reinterpret_cast<std::uintptr_t>(::sbrk(0)));
    EXPECT_GE(threads_block, before - (std::uintptr_t(64) << 20));

    auto* block = static_cast<unsigned char*>(std::malloc(std::size_t(3) << 20));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, std::size_t(3) << 20);
    EXPECT_EQ(block[(std::size_t(3) << 20) - 1], 0x5A);
    std::free(block);
}
