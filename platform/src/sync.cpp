/*
 * Provides critical sections, thread-local slots and thread and process ids on top of the C++
 * library and Linux calls. A critical section owns a heap-allocated recursive mutex, so it must be
 * initialised before use and deleted afterwards. Slot indexes are shared by the whole process
 * under one lock, while the values lie in per-thread arrays; a generation number ties the two
 * together.
 */
#include "win/errors.h"
#include "win/sync.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::recursive_mutex& mutex_of(LPCRITICAL_SECTION section)
{
    return *static_cast<std::recursive_mutex*>(section->lock);
}

HANDLE thread_token()
{
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(GetCurrentThreadId()));
}

// A slot's value is valid only while its generation equals the index's, so
// that freeing an index clears it for every thread at once.
const DWORD tls_slots = 1088;

struct TlsIndexes
{
    std::mutex lock;
    std::vector<bool> used = std::vector<bool>(tls_slots, false);
    std::vector<uint64_t> generation = std::vector<uint64_t>(tls_slots, 0);
};

TlsIndexes& tls_indexes()
{
    // Never destroyed, so code that runs during process exit can still use its slots.
    static TlsIndexes* t = new TlsIndexes;
    return *t;
}

struct TlsSlot
{
    uint64_t generation = 0;
    void* value = nullptr;
};

// Zero-initialised in each thread. TlsAlloc raises an index's generation to at least 1 before
// handing it out, so an untouched slot never matches.
thread_local TlsSlot tls_values[tls_slots];

// Copies the index's generation out under the lock; false for an index out of range or not
// allocated.
bool tls_current(DWORD index, uint64_t& generation)
{
    if (index >= tls_slots)
        return false;
    TlsIndexes& t = tls_indexes();
    std::lock_guard<std::mutex> guard(t.lock);
    if (!t.used[index])
        return false;
    generation = t.generation[index];
    return true;
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    section->lock = new std::recursive_mutex;
    section->RecursionCount = 0;
    section->OwningThread = nullptr;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD)
{
    InitializeCriticalSection(section);
    return TRUE;
}

// No thread may hold or be waiting for the section here, since the mutex itself is destroyed.
void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    delete static_cast<std::recursive_mutex*>(section->lock);
    section->lock = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    mutex_of(section).lock();
    // Owner and count are written only while the mutex is held, so they need no lock of their own.
    section->OwningThread = thread_token();
    ++section->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    if (!mutex_of(section).try_lock())
        return FALSE;
    section->OwningThread = thread_token();
    ++section->RecursionCount;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    // The owner is cleared before the unlock; done afterwards, it could wipe out the next thread's
    // entry.
    if (--section->RecursionCount == 0)
        section->OwningThread = nullptr;
    mutex_of(section).unlock();
}

DWORD TlsAlloc()
{
    TlsIndexes& t = tls_indexes();
    std::lock_guard<std::mutex> guard(t.lock);
    for (DWORD i = 0; i < tls_slots; ++i) {
        if (!t.used[i]) {
            t.used[i] = true;
            // If a thread stored a value under generation 1 and the index is freed and given out
            // again as generation 2, that thread reads null until it sets a new value.
            ++t.generation[i];
            return i;
        }
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index)
{
    TlsIndexes& t = tls_indexes();
    std::lock_guard<std::mutex> guard(t.lock);
    if (index >= tls_slots || !t.used[index]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The values threads stored are not released; whoever put them there still owns what they
    // point to.
    t.used[index] = false;
    return TRUE;
}

LPVOID TlsGetValue(DWORD index)
{
    uint64_t generation = 0;
    if (!tls_current(index, generation)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Success is recorded because null is also a valid stored value; the last error tells the two
    // apart.
    SetLastError(ERROR_SUCCESS);
    const TlsSlot& slot = tls_values[index];
    return slot.generation == generation ? slot.value : nullptr;
}

BOOL TlsSetValue(DWORD index, LPVOID value)
{
    uint64_t generation = 0;
    if (!tls_current(index, generation)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tls_values[index] = TlsSlot{generation, value};
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    // Asked on every critical section entry, so each thread asks the kernel
    // once; a forked child starts a new generation and asks again.
    static std::atomic<uint32_t> fork_generation{1};
    static const int registered = pthread_atfork(nullptr, nullptr, [] { ++fork_generation; });
    (void)registered;
    // Differs from the first fork_generation, 1, so a new thread's first call asks the kernel.
    thread_local uint32_t generation = 0;
    thread_local DWORD id = 0;
    uint32_t now = fork_generation.load(std::memory_order_relaxed);
    if (generation != now) {
        id = static_cast<DWORD>(::syscall(SYS_gettid));
        generation = now;
    }
    return id;
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(::getpid());
}
