/*
 * Sends log lines to the installed hook, or to stderr when there is none.
 */
#include "win/log_hook.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

struct Hook
{
    std::mutex lock;
    LogHook hook;
};

Hook& hook_state()
{
    static Hook* h = new Hook; // lines may be logged during exit
    return *h;
}

} // namespace

LogHook set_log_hook(LogHook hook)
{
    Hook& h = hook_state();
    std::lock_guard<std::mutex> guard(h.lock);
    std::swap(h.hook, hook);
    return hook;
}

void log_line(const std::string& line)
{
    // Copied under the lock but called outside it, so that a hook can log or set another hook
    // without deadlock.
    LogHook hook;
    {
        Hook& h = hook_state();
        std::lock_guard<std::mutex> guard(h.lock);
        hook = h.hook;
    }
    if (hook)
        hook(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace platform
