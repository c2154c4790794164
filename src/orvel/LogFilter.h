#pragma once
// Level filters of the log channels. Every channel name has one filter in a
// process-wide registry; "*" names the default filter (used by names without
// an entry and copied into every new entry) and "!" the master filter in
// front of all of them. Filters start fully open; the level file and
// log_disable_from narrow them.

#include <atomic>
#include <cstdint>
#include <string>

namespace orvel {

// Severity indexes, and the bits that select several at once.
enum LogSeverity : int
{
    log_error = 0,
    log_warning = 1,
    log_info = 2
};
enum LogKinds : int
{
    log_errors = 1,
    log_warnings = 2,
    log_infos = 4,
    log_all_kinds = 7
};

class LogFilter
{
public:
    static constexpr int32_t open_threshold = 2147483647;

    LogFilter() = default;
    LogFilter(const LogFilter& other) { *this = other; }
    LogFilter& operator=(const LogFilter& other);

    // A message passes while not suspended and its level is at most the
    // severity's threshold. Safe to call without the log lock.
    bool passes(int severity, int32_t level) const;
    // threshold = max(threshold, n) for each severity bit in kinds.
    void enable_up_to(int kinds, int32_t n);
    // threshold = min(threshold, n - 1) for each severity bit in kinds.
    void disable_from(int kinds, int32_t n);
    int32_t threshold(int severity) const { return thresholds_[severity].load(std::memory_order_relaxed); }

    // While suspended (count above 0) the filter admits nothing.
    void suspend() { suspension_.fetch_add(1); }
    void resume() { suspension_.fetch_sub(1); }

private:
    std::atomic<int32_t> suspension_{0};
    std::atomic<int32_t> thresholds_[3] = {open_threshold, open_threshold, open_threshold};
};

// "!" the master filter, "*" the default filter, else the name's entry or null.
LogFilter* find_log_filter(const std::string& name);
// As find_log_filter, but a missing name gets an entry copied from the default filter.
LogFilter* log_filter(const std::string& name);
// Copies the default filter over every entry of the registry.
void reset_log_filters_to_default();

LogFilter& master_log_filter();
LogFilter& default_log_filter();

// Under the log lock: disable_from on the master and the default filter.
// With kinds 7 and level -2147483647 it shuts every message off.
void log_disable_from(int kinds, int32_t level);
// Under the log lock: whether the master filter passes.
bool log_master_allows(int severity, int32_t level);

// The process-wide log lock: guards the registry, changes of the filters and
// the opening of messages. Re-entrant.
void lock_log();
void unlock_log();

class LogLockGuard
{
public:
    LogLockGuard() { lock_log(); }
    ~LogLockGuard() { unlock_log(); }
    LogLockGuard(const LogLockGuard&) = delete;
    LogLockGuard& operator=(const LogLockGuard&) = delete;
};

// Suspends the master filter for its lifetime, so that logging from the
// code it guards (reading the level file, opening a log file) is dropped
// instead of recursing.
class LogSuspension
{
public:
    LogSuspension() { master_log_filter().suspend(); }
    ~LogSuspension() { master_log_filter().resume(); }
    LogSuspension(const LogSuspension&) = delete;
    LogSuspension& operator=(const LogSuspension&) = delete;
};

// Suspends every filter for the calling thread only, for its lifetime: what
// the guarded code logs on this thread is dropped, while other threads log
// as usual. Used around the write of a log line, whose failure is itself
// logged.
class ThreadLogSuspension
{
public:
    ThreadLogSuspension() { ++depth(); }
    ~ThreadLogSuspension() { --depth(); }
    ThreadLogSuspension(const ThreadLogSuspension&) = delete;
    ThreadLogSuspension& operator=(const ThreadLogSuspension&) = delete;

    static bool active() { return depth() > 0; }

private:
    static int& depth()
    {
        thread_local int count = 0;
        return count;
    }
};

} // namespace orvel
