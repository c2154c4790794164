// The group manager's threads: the ruler that turns requests into background
// jobs and frees memory, and the loaders that take jobs, urgent ones first.

#include "resources/GroupResourceManager.h"

#include <chrono>
#include <exception>

#include "orvel/LogChannel.h"
#include "orvel/Paths.h"
#include "orvel/Profiler.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace orvel::resources {

namespace {

// Below-normal priority is a wish, not a need: a refusal is ignored.
void lower_thread_priority()
{
#ifdef __linux__
    const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 5);
#endif
}

} // namespace

void GroupResourceManager::set_memory_level(int level, uint64_t preload_limit, uint64_t clean_threshold)
{
    if (level < 0 || level > 3)
        return;
    std::unique_lock<std::shared_mutex> guard(requests_lock_);
    memory_levels_[level] = {preload_limit, clean_threshold};
}

GroupResourceManager::MemoryLevel GroupResourceManager::memory_level(int level) const
{
    std::shared_lock<std::shared_mutex> guard(requests_lock_);
    return level < 0 || level > 3 ? MemoryLevel() : memory_levels_[level];
}

void GroupResourceManager::set_loader_thread_count(int count)
{
    loader_thread_count_ = count < 0 ? 0 : count;
}

void GroupResourceManager::start(const std::string& state_path, const std::string& fallback_path, int32_t stamp)
{
    main_thread_id_ = std::this_thread::get_id();
    stamp_ = stamp;
    state_path_ = state_path;
    if (!state_path.empty() && file_exists(state_path.c_str()))
        load_state(state_path);
    if (groups_.empty() && !fallback_path.empty())
        load_state(fallback_path);
    {
        std::lock_guard<std::mutex> guard(stop_lock_);
        stopping_ = false;
    }
    threads_.emplace_back([this] { ruler_thread(); });
    for (int i = 0; i < loader_thread_count_; ++i)
        threads_.emplace_back([this, i] { loader_thread(i); });
    // The state file's catch-all group brings its delays; its descriptors
    // are dropped.
    std::shared_ptr<Group> catch_all = get_group(catch_all_group);
    {
        std::unique_lock<std::shared_mutex> guard(current_group_lock_);
        catch_all_ = catch_all;
        groups_changed();
    }
    catch_all->clear_resources();
    push_group("");
    request(catch_all_group, 0);
}

bool GroupResourceManager::rest_until_posted(uint64_t seen)
{
    std::unique_lock<std::mutex> guard(stop_lock_);
    ruler_wake_.wait(guard, [this, seen] { return stopping_ || ruler_posts_ != seen; });
    return !stopping_;
}

void GroupResourceManager::wake_ruler()
{
    {
        std::lock_guard<std::mutex> guard(stop_lock_);
        ++ruler_posts_;
    }
    ruler_wake_.notify_one();
}

void GroupResourceManager::wake_loaders()
{
    {
        std::lock_guard<std::mutex> guard(stop_lock_);
        ++jobs_posted_;
    }
    stop_wake_.notify_all();
}

void GroupResourceManager::loader_thread(int /*index*/)
{
    lower_thread_priority();
    for (;;) {
        uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> guard(stop_lock_);
            if (stopping_)
                return;
            seen = jobs_posted_;
        }
        if (load_step())
            continue;
        // Every queued job is posted (wake_loaders), so a loader without
        // work rests until one is: jobs posted since `seen`, even while the
        // step looked, end the rest at once.
        std::unique_lock<std::mutex> guard(stop_lock_);
        stop_wake_.wait(guard, [this, seen] { return stopping_ || jobs_posted_ != seen; });
        if (stopping_)
            return;
    }
}

bool GroupResourceManager::load_step()
{
    return load_step(false);
}

bool GroupResourceManager::load_step(bool urgent_only)
{
    const std::thread::id self = std::this_thread::get_id();
    // Jobs outlive what they name: the ruler queues a requested group's
    // resources while a wait loads them urgently, and a job may name what
    // another thread is loading. Such jobs are dropped here on the way to
    // one that needs loading, rather than one a step: a loader that finds
    // no work pauses, and each stale job would cost it a pause.
    const auto set_idle = [this, self] {
        bool was_busy = false;
        {
            std::unique_lock<std::shared_mutex> guard(thread_states_lock_);
            ThreadState& state = thread_states_[self];
            was_busy = state.busy || state.urgent;
            state.busy = false;
            state.urgent = false;
        }
        if (was_busy)
            post_settled();
    };
    for (;;) {
        set_idle();
        GroupResourceDesc job;
        bool urgent = false;
        {
            ProfileScope find("load_step.find_job");
            if (!take_job(job, urgent, urgent_only))
                return false;
            if (is_cached(job.key) || has_failed(job.key))
                continue;
            if (is_loading(job.key)) {
                if (urgent)
                    mark_loader_urgent(job.key);
                continue;
            }
        }
        ProfileScope work("load_step.do_job");
        // A load that throws does not end the thread (see load_resource).
        load_resource(job, true);
        // The resource is cached now. A thread that takes no further step
        // (one that waited and loaded beside the loaders) is not left busy.
        set_idle();
        return true;
    }
}

bool GroupResourceManager::take_job(GroupResourceDesc& job, bool& urgent, bool urgent_only)
{
    const std::thread::id self = std::this_thread::get_id();
    {
        std::unique_lock<std::shared_mutex> guard(awaited_urgent_lock_);
        if (!urgent_jobs_.empty()) {
            job = urgent_jobs_.front();
            urgent_jobs_.pop_front();
            urgent = true;
            expected_finished_ += expected_load_time(job.key);
            // Flagged before the job leaves the lock, so that is_wait_done
            // sees either the job or this thread's flag.
            std::unique_lock<std::shared_mutex> states(thread_states_lock_);
            ThreadState& state = thread_states_[self];
            state.busy = true;
            state.urgent = true;
            return true;
        }
    }
    if (urgent_only)
        return false;
    std::unique_lock<std::shared_mutex> guard(background_jobs_lock_);
    if (background_jobs_.empty())
        return false;
    job = background_jobs_.front();
    background_jobs_.pop_front();
    urgent = false;
    std::unique_lock<std::shared_mutex> states(thread_states_lock_);
    thread_states_[self].busy = true;
    return true;
}

void GroupResourceManager::log_failed_preload(const std::string& key, const std::string& reason)
{
    if (LogMessage m = default_warning_log().message_named("grm"); m.stream)
        *m.stream << "preloading " << key << " failed: " << reason << "; it is loaded when it is used"
                  << std::endl;
}

void GroupResourceManager::mark_loader_urgent(const std::string& key)
{
    std::shared_lock<std::shared_mutex> loading(loading_lock_);
    auto found = loading_.find(key);
    if (found == loading_.end() || found->second == main_thread_id_)
        return;
    std::unique_lock<std::shared_mutex> guard(thread_states_lock_);
    thread_states_[found->second].urgent = true;
}

void GroupResourceManager::ruler_thread()
{
    lower_thread_priority();
    int32_t seen = 0;
    for (;;) {
        // What is posted from here on wakes the rest below, also what is
        // posted while this pass looks.
        uint64_t posted = 0;
        {
            std::lock_guard<std::mutex> guard(stop_lock_);
            if (stopping_)
                return;
            posted = ruler_posts_;
        }
        if (take_requests_changed()) {
            ProfileScope scope("grm_ruler_func.rebuild_jobs");
            rebuild_background_jobs();
        }
        const int32_t counter = change_counter_;
        if (counter != seen) {
            seen = counter;
            clean_memory();
        }
        if (!rest_until_posted(posted))
            return;
    }
}

void GroupResourceManager::rebuild_background_jobs()
{
    std::lock_guard<std::mutex> rebuilding(rebuild_lock_);
    std::multimap<int32_t, std::shared_ptr<Group>> requests;
    uint64_t made = 0;
    {
        std::shared_lock<std::shared_mutex> guard(requests_lock_);
        requests = requests_;
        made = requests_made_;
    }
    std::list<GroupResourceDesc> jobs;
    std::set<std::string> met;
    for (const auto& entry : requests) {
        if (entry.first == 0)
            continue;
        for (const auto& desc : entry.second->descriptors()) {
            if (!met.insert(desc.key).second)
                continue;
            if (is_cached(desc.key) || is_loading(desc.key) || has_failed(desc.key))
                continue;
            jobs.push_back(desc);
        }
    }
    bool queued = false;
    {
        std::unique_lock<std::shared_mutex> guard(background_jobs_lock_);
        background_jobs_.swap(jobs);
        queued = !background_jobs_.empty();
        requests_queued_.store(made);
    }
    // The replaced jobs go outside the lock.
    jobs.clear();
    if (queued)
        wake_loaders();
    post_settled();
}

size_t GroupResourceManager::background_job_count()
{
    std::shared_lock<std::shared_mutex> guard(background_jobs_lock_);
    return background_jobs_.size();
}

void GroupResourceManager::clean_memory()
{
    std::pair<uint64_t, uint64_t> usage;
    memory_usage(usage);
    uint64_t total = usage.first;
    const uint64_t in_use = usage.second;
    MemoryLevel levels[4];
    std::multimap<int32_t, std::shared_ptr<Group>> requests;
    {
        std::shared_lock<std::shared_mutex> guard(requests_lock_);
        for (int i = 0; i < 4; ++i)
            levels[i] = memory_levels_[i];
        requests = requests_;
    }
    if (total == in_use || total <= levels[0].clean_threshold)
        return;

    std::vector<std::string> candidates[4];
    {
        ProfileScope scope("grm_ruler_func.prepare_clean");
        std::set<std::string> met;
        for (const auto& entry : requests) {
            const int level = entry.first < 0 ? 0 : (entry.first > 3 ? 3 : entry.first);
            for (const auto& desc : entry.second->descriptors()) {
                if (!met.insert(desc.key).second)
                    continue;
                if (total > levels[level].clean_threshold && is_cached(desc.key))
                    candidates[level].push_back(desc.key);
            }
        }
    }

    ProfileScope scope("clean_memory");
    for (int level = 0; level < 4; ++level) {
        if (total <= levels[level].clean_threshold)
            continue;
        for (const auto& key : candidates[level]) {
            boost::shared_ptr<Resource> freed;
            {
                std::unique_lock<std::shared_mutex> guard(cache_lock_);
                auto found = cache_.find(key);
                if (found == cache_.end() || !found->second || found->second.use_count() != 1
                    || found->second->in_use())
                    continue;
                total -= found->second->memory_size();
                // Destroyed after the lock is released, so that a resource's
                // destructor may use the manager.
                freed.swap(found->second);
                cache_.erase(found);
            }
            if (total < levels[level].clean_threshold || total == in_use)
                break;
        }
        if (total == in_use)
            break;
    }
}

void GroupResourceManager::shutdown()
{
    group_stack_.clear();
    {
        std::lock_guard<std::mutex> guard(stop_lock_);
        stopping_ = true;
    }
    stop_wake_.notify_all();
    ruler_wake_.notify_all();
    for (auto& thread : threads_)
        if (thread.joinable())
            thread.join();
    threads_.clear();
    {
        std::unique_lock<std::shared_mutex> guard(current_group_lock_);
        current_group_.reset();
        groups_changed();
    }
    groups_.clear();
    {
        std::unique_lock<std::shared_mutex> guard(requests_lock_);
        requests_.clear();
    }
    report_and_clear_cache();
}

} // namespace orvel::resources
