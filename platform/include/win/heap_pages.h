#pragma once
// The program's heap backed by large pages where it grows. A minor page
// fault is costly (about 10 us in a virtual machine, whose page tables the
// host keeps), and a start touches tens of megabytes of fresh heap: the
// property files, the texts, the pictures' working copies. Large pages
// take one fault per 2 MiB instead of one per 4 KiB.

#include <cstddef>

namespace platform {

// Makes the heap reserve `bytes` above its top whenever it grows, grows it
// now, and asks for large pages over that room. From then on the C
// library's allocator keeps blocks below 32 MiB on the heap (the size its
// own sliding threshold would reach; setting the reserve turns that off),
// and threads started later use this heap rather than heaps of their own.
// Call once, first thing in the program's main thread, before it starts
// other threads. Advice only: false
// where the heap is not the C library's (a sanitizer's allocator), the room
// could not be made or the system has no large pages; memory works either way.
bool grow_heap_in_large_pages(std::size_t bytes);

} // namespace platform
