// Preloaded into a program (LD_PRELOAD) by ProgramHeap_test.cpp: once the
// program has ended (its own exit work done, its settings of the allocator
// still in force), asks the C library's allocator what any program may ask
// of it, and writes the answers as "<case> <figure>" lines to the file
// HEAP_PROBE_OUT names:
//   unused_<block> <KiB>  how much of a data limit of the process's data
//                         size + 48 MiB was still unused when blocks of that
//                         size were first refused (-1: never refused);
//   given_back_24m <KiB>  how far the resident size fell when a touched
//                         24 MiB block was freed.
// It uses only the C library, so it measures whatever allocator the program
// runs on.

#include <sys/resource.h>
#include <unistd.h>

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
    // The freed block first: blocks the limit cases free move the C
    // library's sliding threshold of blocks it maps on their own.
    const long back_24m = given_back_kib(24 * mib);
    const long unused_64k = unused_at_refusal_kib(64 * 1024);
    const long unused_1m = unused_at_refusal_kib(mib);
    std::FILE* file = std::fopen(out, "w");
    if (!file)
        return;
    std::fprintf(file, "unused_64k %ld\nunused_1m %ld\ngiven_back_24m %ld\n", unused_64k, unused_1m, back_24m);
    std::fclose(file);
}

} // namespace
