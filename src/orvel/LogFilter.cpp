/*
 * Decides which log messages get through by comparing their level with one threshold per severity.
 * The master, default and named filters live in one object built on first use and never freed, so
 * pointers handed out stay valid. The registry is reached under the lock in that object, while
 * passes reads atomics and needs no lock. A new name copies the default filter once; later changes
 * to the default reach it only through reset_log_filters_to_default.
 */
#include "orvel/LogFilter.h"

#include <algorithm>
#include <unordered_map>

#include "windows.h"

namespace orvel {
namespace {

// Never destroyed: channels and messages of other globals' destructors may
// still consult them at exit.
struct Filters
{
    CRITICAL_SECTION lock;
    LogFilter master;
    LogFilter fallback;
    // Entries never move once made: channels keep plain pointers to them.
    std::unordered_map<std::string, LogFilter> entries;

    Filters() { InitializeCriticalSection(&lock); }
};

Filters& filters()
{
    static Filters* f = new Filters;
    return *f;
}

} // namespace

LogFilter& LogFilter::operator=(const LogFilter& other)
{
    suspension_.store(other.suspension_.load());
    for (int i = 0; i < 3; ++i)
        thresholds_[i].store(other.thresholds_[i].load());
    return *this;
}

bool LogFilter::passes(int severity, int32_t level) const
{
    // Severity indexes the array below, so a value outside 0 to 2 is turned away first.
    if (severity < 0 || severity > 2)
        return false;
    return suspension_.load(std::memory_order_relaxed) <= 0 && !ThreadLogSuspension::active() &&
           thresholds_[severity].load(std::memory_order_relaxed) >= level;
}

// Load and store are two steps, so callers hold the log lock, or a change made between them would
// be lost. Bit i selects severity i: kinds 5 touches errors (1) and infos (4).
void LogFilter::enable_up_to(int kinds, int32_t n)
{
    for (int i = 0; i < 3; ++i)
        if (kinds & (1 << i))
            thresholds_[i].store(std::max(thresholds_[i].load(), n));
}

// With n = 6 a threshold of 9 drops to 5, and one of 3 stays.
void LogFilter::disable_from(int kinds, int32_t n)
{
    // n - 1 computed in 64 bits: n may be the smallest 32-bit value.
    int32_t limit = static_cast<int32_t>(std::max<int64_t>(int64_t(n) - 1, INT32_MIN));
    for (int i = 0; i < 3; ++i)
        if (kinds & (1 << i))
            thresholds_[i].store(std::min(thresholds_[i].load(), limit));
}

LogFilter& master_log_filter()
{
    return filters().master;
}

LogFilter& default_log_filter()
{
    return filters().fallback;
}

LogFilter* find_log_filter(const std::string& name)
{
    if (name == "!")
        return &filters().master;
    if (name == "*")
        return &filters().fallback;
    LogLockGuard guard;
    auto it = filters().entries.find(name);
    return it == filters().entries.end() ? nullptr : &it->second;
}

LogFilter* log_filter(const std::string& name)
{
    if (name == "!")
        return &filters().master;
    if (name == "*")
        return &filters().fallback;
    LogLockGuard guard;
    Filters& f = filters();
    auto it = f.entries.find(name);
    if (it == f.entries.end())
        it = f.entries.emplace(name, f.fallback).first;
    return &it->second;
}

void reset_log_filters_to_default()
{
    LogLockGuard guard;
    Filters& f = filters();
    // Entries are assigned in place, so pointers to them stay good, but levels set for single
    // names are overwritten.
    for (auto& entry : f.entries)
        entry.second = f.fallback;
}

void log_disable_from(int kinds, int32_t level)
{
    LogLockGuard guard;
    filters().master.disable_from(kinds, level);
    // Entries already made keep their own thresholds; names added later copy the narrowed default.
    filters().fallback.disable_from(kinds, level);
}

bool log_master_allows(int severity, int32_t level)
{
    LogLockGuard guard;
    return filters().master.passes(severity, level);
}

void lock_log()
{
    EnterCriticalSection(&filters().lock);
}

void unlock_log()
{
    LeaveCriticalSection(&filters().lock);
}

} // namespace orvel
