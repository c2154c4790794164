// Preloaded into a program (LD_PRELOAD) by ProgramHeap_test.cpp: once the
// program has ended (its own exit work done, its settings of the allocator
// still in force), asks the C library's allocator what any program may ask
// of it, and writes the answers as "<case> <figure>" lines to the file
// HEAP_PROBE_OUT names:
//   unused_<block> <KiB>  how much of a data limit of the process's data
//                         size + 48 MiB was still unused when blocks of that
//                         size were first refused (-1: never refused);
//   given_back_24m <KiB>  how far the resident size fell when a touched
//                         24 MiB block was freed;
//   thread_on_heap <0|1>  whether a small block a new thread takes lies on
//                         the main thread's heap (the data segment): by
//                         default a thread takes its blocks from a heap of
//                         its own, one arena for all threads puts them there;
//   mapped_again <0|1|-1> whether a block that was given a mapping of its
//                         own is given one again after it was freed: by
//                         default the allocator raises its threshold to
//                         such a freed block's size, a threshold set by the
//                         program stays fixed (-1: no block up to 16 MiB
//                         was mapped on its own, nothing to tell).
// It uses only the C library, so it measures whatever allocator the program
// runs on.

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t mib = std::size_t(1) << 20;
constexpr std::size_t limit_room = 48 * mib;
// Room for the blocks' addresses without allocating under the limit, and
// the most the probe takes before it calls the limit never reached.
constexpr std::size_t max_blocks = 16384;
constexpr std::size_t max_taken = 1024 * mib;
void* blocks[max_blocks];

long status_kib(const char* key)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long value = -1;
    const std::size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, length) == 0)
            value = std::strtol(line + length, nullptr, 10);
    std::fclose(status);
    return value;
}

long resident_kib()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    long pages = 0, resident = -1;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    std::fclose(statm);
    return resident < 0 ? -1 : resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// What was left of a data limit of the process's data size + limit_room
// when blocks of `block` bytes were first refused, in KiB; -1 when none
// was. An allocator that keeps to its defaults takes the limit nearly to
// its end; one that grows its heap by a large reserve each time is refused
// while the reserve no longer fits.
long unused_at_refusal_kib(std::size_t block)
{
    const long data = status_kib("VmData:");
    rlimit previous{};
    if (data < 0 || ::getrlimit(RLIMIT_DATA, &previous) != 0)
        return -1;
    rlimit limited = previous;
    limited.rlim_cur = rlim_t(data) * 1024 + limit_room;
    if (::setrlimit(RLIMIT_DATA, &limited) != 0)
        return -1;
    std::size_t count = 0;
    bool refused = false;
    while (count < max_blocks && (count + 1) * block <= max_taken) {
        void* got = std::malloc(block);
        if (!got) {
            refused = true;
            break;
        }
        blocks[count++] = got;
    }
    const long at_refusal = status_kib("VmData:");
    for (std::size_t i = 0; i < count; ++i)
        std::free(blocks[i]);
    ::setrlimit(RLIMIT_DATA, &previous);
    if (!refused || at_refusal < 0)
        return -1;
    return long(limited.rlim_cur / 1024) - at_refusal;
}

// How far the resident size falls when a touched block of `block` bytes
// is freed.
long given_back_kib(std::size_t block)
{
    void* taken = std::malloc(block);
    if (!taken)
        return -1;
    // Every page written, where the compiler sees it (a block freed
    // unread is no reason to leave the writes out).
    volatile char* bytes = static_cast<volatile char*>(taken);
    for (std::size_t at = 0; at < block; at += 4096)
        bytes[at] = 0x5A;
    const long before = resident_kib();
    std::free(taken);
    const long after = resident_kib();
    return before < 0 || after < 0 ? -1 : before - after;
}

// The main thread's heap, the data segment's [heap] mapping: false when
// there is none.
bool heap_range(std::uintptr_t& begin, std::uintptr_t& end)
{
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return false;
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps))
        if (std::strstr(line, "[heap]")) {
            unsigned long from = 0, to = 0;
            found = std::sscanf(line, "%lx-%lx", &from, &to) == 2;
            begin = from;
            end = to;
        }
    std::fclose(maps);
    return found;
}

bool on_heap(const void* block)
{
    std::uintptr_t begin = 0, end = 0;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    return heap_range(begin, end) && at >= begin && at < end;
}

void* thread_block(void* answer)
{
    void* block = std::malloc(200);
    *static_cast<int*>(answer) = block && on_heap(block) ? 1 : 0;
    std::free(block);
    return nullptr;
}

// Whether a new thread's small block lies on the main heap; -1 when no
// thread could be started.
int thread_on_heap()
{
    int answer = -1;
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, thread_block, &answer) != 0)
        return -1;
    ::pthread_join(thread, nullptr);
    return answer;
}

// The smallest of a few sizes given a mapping of its own is freed and asked
// for again: 1 when it is mapped again (the threshold stayed where it was),
// 0 when it comes from the heap now, -1 when no size was mapped.
int mapped_again()
{
    for (std::size_t block = 256 * 1024; block <= 16 * mib; block *= 4) {
        void* first = std::malloc(block);
        if (!first)
            return -1;
        const bool mapped = !on_heap(first);
        std::free(first);
        if (!mapped)
            continue;
        void* second = std::malloc(block);
        if (!second)
            return -1;
        const bool again = !on_heap(second);
        std::free(second);
        return again ? 1 : 0;
    }
    return -1;
}

char out[4096];

// Only the program probes: the programs it starts see neither variable.
__attribute__((constructor)) void take_the_request()
{
    if (const char* named = std::getenv("HEAP_PROBE_OUT"))
        std::snprintf(out, sizeof out, "%s", named);
    ::unsetenv("HEAP_PROBE_OUT");
    ::unsetenv("LD_PRELOAD");
}

__attribute__((destructor)) void probe_the_heap()
{
    if (!out[0])
        return;
    // The threshold first, with the smallest block that shows it, then the
    // freed block: blocks the limit cases free move the C library's sliding
    // threshold of blocks it maps on their own.
    const int again = mapped_again();
    const int thread = thread_on_heap();
    const long back_24m = given_back_kib(24 * mib);
    const long unused_64k = unused_at_refusal_kib(64 * 1024);
    const long unused_1m = unused_at_refusal_kib(mib);
    std::FILE* file = std::fopen(out, "w");
    if (!file)
        return;
    std::fprintf(file, "unused_64k %ld\nunused_1m %ld\ngiven_back_24m %ld\nthread_on_heap %d\nmapped_again %d\n",
                 unused_64k, unused_1m, back_24m, thread, again);
    std::fclose(file);
}

} // namespace
