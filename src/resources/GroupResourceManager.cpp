#include "resources/GroupResourceManager.h"

#include <chrono>
#include <unordered_set>

#include "orvel/Exception.h"
#include "orvel/LogChannel.h"
#include "orvel/Profiler.h"

namespace orvel::resources {

namespace {

std::atomic<uint64_t>& epoch_count()
{
    static std::atomic<uint64_t> count{0};
    return count;
}

// What this thread recorded through one manager: its current and catch-all
// groups (held, so that they stay while remembered), their versions when
// the records began, and the keys recorded in both since. A load of a key
// found here, with the same groups and versions, would change neither group.
struct Recorded
{
    const GroupResourceManager* manager = nullptr;
    uint64_t epoch = 0;
    std::shared_ptr<Group> current, catch_all;
    uint64_t current_version = 0, catch_all_version = 0;
    std::unordered_set<std::string> keys;
};

Recorded& recorded_here()
{
    thread_local Recorded recorded;
    return recorded;
}

// The group a ThreadGroupScope gave this thread's loads through one manager.
struct ThreadGroup
{
    const GroupResourceManager* manager = nullptr;
    std::shared_ptr<Group> group;
};

ThreadGroup& thread_group_here()
{
    thread_local ThreadGroup own;
    return own;
}

void log_grm(const std::string& text)
{
    if (LogMessage m = default_info_log().message_named("grm"); m.stream)
        *m.stream << text << std::endl;
}

} // namespace

GroupResourceManager::GroupResourceManager()
    : catch_all_(std::make_shared<Group>(catch_all_group)), groups_epoch_(++epoch_count())
{
    memory_levels_[0] = {0, 209715200};
    memory_levels_[1] = {314572800, 471859200};
    memory_levels_[2] = {419430400, 524288000};
    memory_levels_[3] = {524288000, 629145600};
}

GroupResourceManager::~GroupResourceManager()
{
    shutdown();
}

boost::shared_ptr<Resource> GroupResourceManager::load(const std::string& kind, const std::string& path,
                                                       const std::string& options)
{
    GroupResourceDesc desc(kind, path, options);
    // No thread with a task means this one has none either: its own task is
    // set on this thread, so its count would show here.
    const bool nested = tasked_threads_.load(std::memory_order_acquire) != 0 && !thread_task().empty();
    std::shared_ptr<Group> current;
    if (nested) {
        std::shared_lock<std::shared_mutex> guard(current_group_lock_);
        catch_all_->add_resource(desc);
    } else {
        // Every load records into the current and the catch-all group, and
        // nearly every one records what this thread recorded before: that
        // is settled here, without a lock another thread takes.
        Recorded& recorded = recorded_here();
        const uint64_t epoch = groups_epoch_.load(std::memory_order_acquire);
        if (recorded.manager != this || recorded.epoch != epoch) {
            std::shared_lock<std::shared_mutex> guard(current_group_lock_);
            recorded.manager = this;
            recorded.epoch = groups_epoch_.load(std::memory_order_relaxed);
            const ThreadGroup& own = thread_group_here();
            recorded.current = own.manager == this ? own.group : current_group_;
            recorded.catch_all = catch_all_;
            recorded.current_version = recorded.current ? recorded.current->version() : 0;
            recorded.catch_all_version = recorded.catch_all->version();
            recorded.keys.clear();
        }
        // Read before the records they vouch for: a change after this
        // shows at the next load.
        const uint64_t current_version = recorded.current ? recorded.current->version() : 0;
        const uint64_t catch_all_version = recorded.catch_all->version();
        if (current_version != recorded.current_version || catch_all_version != recorded.catch_all_version) {
            recorded.current_version = current_version;
            recorded.catch_all_version = catch_all_version;
            recorded.keys.clear();
        }
        if (!recorded.keys.count(desc.key)) {
            if (recorded.current)
                recorded.current->add_resource(desc);
            recorded.catch_all->add_resource(desc);
            recorded.keys.insert(desc.key);
        }
        // A cached resource that is not empty is all most loads find, and
        // nothing needs the group after it: answered without a reference
        // to the group that every loading thread would count up and down.
        if (boost::shared_ptr<Resource> cached = find_cached(desc.key); cached && !cached->is_empty())
            return cached;
        // Taken before the load: a load nested in it through another
        // manager replaces what this thread remembers.
        current = recorded.current;
    }
    if (nested) {
        std::unique_lock<std::shared_mutex> guard(nested_keys_lock_);
        nested_keys_.insert(desc.key);
    }
    // A load that gave nothing is nothing the screen used: the town asks for
    // an image under each building's animation name first. Kept, it would be
    // preloaded with the group (next run too), and a loading screen waiting
    // for the group would take it for a broken file.
    boost::shared_ptr<Resource> resource;
    try {
        resource = load_resource(desc);
    } catch (...) {
        if (current)
            current->remove_descriptor(desc.key);
        throw;
    }
    if (current && (!resource || resource->is_empty()))
        current->remove_descriptor(desc.key);
    return resource;
}

boost::shared_ptr<Resource> GroupResourceManager::load_resource(const GroupResourceDesc& desc)
{
    return load_resource(desc, false);
}

boost::shared_ptr<Resource> GroupResourceManager::load_resource(const GroupResourceDesc& desc, bool as_job)
{
    {
        std::shared_lock<std::shared_mutex> guard(cache_lock_);
        auto found = cache_.find(desc.key);
        if (found != cache_.end())
            return found->second;
    }
    const std::thread::id self = std::this_thread::get_id();
    {
        std::unique_lock<std::shared_mutex> guard(loading_lock_);
        loading_[desc.key] = self;
    }
    std::string previous_task;
    {
        std::unique_lock<std::shared_mutex> guard(thread_states_lock_);
        ThreadState& state = thread_states_[self];
        previous_task = state.task;
        set_task(state, desc.key);
        ++state.depth;
    }

    // Whatever do_load does, the key leaves the loading table and the task
    // is restored. The urgent flag belongs to the thread's outermost load: a
    // font or an animation loads its images through this manager, and those
    // inner loads ending must not end a wait for the resource still loading.
    struct Restore
    {
        GroupResourceManager& manager;
        const std::string& key;
        const std::string& task;
        ~Restore()
        {
            {
                std::unique_lock<std::shared_mutex> guard(manager.loading_lock_);
                manager.loading_.erase(key);
            }
            {
                std::unique_lock<std::shared_mutex> guard(manager.thread_states_lock_);
                ThreadState& state = manager.thread_states_[std::this_thread::get_id()];
                manager.set_task(state, task);
                if (--state.depth == 0)
                    state.urgent = false;
            }
            manager.post_settled();
        }
    } restore{*this, desc.key, previous_task};

    const auto began = std::chrono::steady_clock::now();
    boost::shared_ptr<Resource> resource;
    try {
        resource = do_load(desc.kind, desc.path, desc.options);
    } catch (...) {
        remember_result(desc.key, true);
        // A job has no caller to throw to; its failure ends the job like an
        // empty result, below.
        if (!as_job)
            throw;
        log_failed_preload(desc.key, orvel::current_exception_reason());
        return {};
    }
    const bool failed = !resource || resource->is_empty();
    remember_result(desc.key, failed);
    if (failed && as_job) {
        // Not cached: a preload names what an earlier run used, and the
        // resource may load when the game itself asks for it (a loader
        // registered since, an archive mounted since). Awaiting screens end
        // their wait as after any job.
        log_failed_preload(desc.key, "nothing was loaded");
        return resource;
    }
    const uint64_t elapsed = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count());
    bool cached = false;
    {
        std::unique_lock<std::shared_mutex> guard(cache_lock_);
        auto found = cache_.find(desc.key);
        if (found == cache_.end()) {
            cache_[desc.key] = resource;
            ++change_counter_;
            cached = true;
        } else {
            resource = found->second;
        }
    }
    if (cached)
        wake_ruler();
    {
        std::unique_lock<std::shared_mutex> guard(measured_times_lock_);
        measured_times_[desc.key] = elapsed;
    }
    return resource;
}

GroupResourceManager::ThreadGroupScope::ThreadGroupScope(GroupResourceManager& manager,
                                                         const std::shared_ptr<Group>& group)
{
    thread_group_here() = {&manager, group};
    // What the thread recorded before was recorded in another group.
    recorded_here() = Recorded();
}

GroupResourceManager::ThreadGroupScope::~ThreadGroupScope()
{
    thread_group_here() = ThreadGroup();
    recorded_here() = Recorded();
}

std::shared_ptr<Group> GroupResourceManager::get_group(const std::string& name)
{
    std::shared_ptr<Group>& slot = groups_[name];
    if (!slot) {
        // The catch-all group exists from construction, so that loads on
        // any thread record into it without touching the groups table.
        std::unique_lock<std::shared_mutex> guard(current_group_lock_);
        slot = name == catch_all_group ? catch_all_ : std::make_shared<Group>(name);
    }
    return slot;
}

std::shared_ptr<Group> GroupResourceManager::find_group(const std::string& name)
{
    auto found = groups_.find(name);
    return found == groups_.end() ? std::shared_ptr<Group>() : found->second;
}

std::shared_ptr<Group> GroupResourceManager::current_group() const
{
    std::shared_lock<std::shared_mutex> guard(current_group_lock_);
    return current_group_;
}

void GroupResourceManager::push_group(const std::string& name)
{
    std::shared_ptr<Group> group = get_group(name);
    group_stack_.push_back(group);
    std::unique_lock<std::shared_mutex> guard(current_group_lock_);
    current_group_ = group;
    groups_changed();
}

void GroupResourceManager::pop_group()
{
    if (!group_stack_.empty())
        group_stack_.pop_back();
    std::unique_lock<std::shared_mutex> guard(current_group_lock_);
    current_group_ = group_stack_.empty() ? std::shared_ptr<Group>() : group_stack_.back();
    groups_changed();
}

void GroupResourceManager::groups_changed()
{
    groups_epoch_.store(++epoch_count(), std::memory_order_release);
}

void GroupResourceManager::request(const std::string& name, int32_t level)
{
    std::shared_ptr<Group> group = get_group(name);
    log_grm((level != 0 ? "load: " : "unload: ") + name + ", " + std::to_string(group->descriptor_count()));
    {
        std::unique_lock<std::shared_mutex> guard(requests_lock_);
        for (auto it = requests_.begin(); it != requests_.end(); ++it) {
            if (it->second->name() != name)
                continue;
            if (it->first == level)
                return;
            requests_.erase(it);
            break;
        }
        // A multimap inserts after the entries of an equal key.
        requests_.emplace(level, group);
        ++requests_made_;
        requests_changed_ = true;
    }
    wake_ruler();
}

void GroupResourceManager::unload_group(const std::string& name)
{
    request(name, 0);
    ++change_counter_;
    wake_ruler();
}

void GroupResourceManager::wait_group(const std::string& name)
{
    std::shared_ptr<Group> group = get_group(name);
    log_grm("wait: " + name + ", " + std::to_string(group->descriptor_count()));
    std::unique_lock<std::shared_mutex> guard(awaited_urgent_lock_);
    awaited_groups_.push_back(group);
}

uint64_t GroupResourceManager::expected_load_time(const std::string& key) const
{
    std::shared_lock<std::shared_mutex> guard(measured_times_lock_);
    auto found = load_times_.find(key);
    return found == load_times_.end() || found->second == 0 ? 1 : found->second;
}

void GroupResourceManager::begin_wait(WaitInfo* info)
{
    std::unique_lock<std::shared_mutex> guard(awaited_urgent_lock_);
    expected_total_ = 0;
    expected_finished_ = 0;
    std::set<std::string> met;
    int32_t count = 0;
    for (const auto& group : awaited_groups_) {
        for (const auto& desc : group->descriptors()) {
            if (!met.insert(desc.key).second)
                continue;
            if (is_cached(desc.key) || has_failed(desc.key))
                continue;
            urgent_jobs_.push_back(desc);
            expected_total_ += expected_load_time(desc.key);
            ++count;
        }
    }
    std::vector<std::shared_ptr<Group>> awaited;
    awaited.swap(awaited_groups_);
    for (const auto& group : awaited)
        request(group->name(), 3);
    if (count != 0)
        wake_loaders();
    if (info) {
        info->jobs_pending = !urgent_jobs_.empty();
        const uint64_t threads = loader_thread_count_ > 0 ? static_cast<uint64_t>(loader_thread_count_) : 1;
        info->estimated_ms_per_thread = info->jobs_pending ? expected_total_ / threads : 0;
        info->jobs = info->jobs_pending ? count : 0;
    }
}

bool GroupResourceManager::is_wait_done()
{
    {
        std::shared_lock<std::shared_mutex> guard(awaited_urgent_lock_);
        if (!awaited_groups_.empty() || !urgent_jobs_.empty())
            return false;
    }
    std::shared_lock<std::shared_mutex> guard(thread_states_lock_);
    for (const auto& state : thread_states_)
        if (state.second.urgent)
            return false;
    return true;
}

void GroupResourceManager::finish_wait()
{
    const bool served = !threads_.empty() && loader_thread_count_ > 0;
    for (;;) {
        // Read before looking, so that a change while this thread looks
        // ends the rest below at once.
        const uint64_t seen = settled_seen();
        if (is_wait_done())
            return;
        // The waiting thread takes urgent jobs beside the loaders: they run
        // below normal priority, and on a busy machine a wait that only
        // watched them would last as long as others let them run.
        if (load_step(true))
            continue;
        if (!served && load_step())
            continue;
        // What is left is loading on other threads.
        rest_until_settled(seen);
    }
}

void GroupResourceManager::finish_jobs()
{
    const bool served = !threads_.empty() && loader_thread_count_ > 0;
    uint64_t asked = 0;
    {
        std::shared_lock<std::shared_mutex> guard(requests_lock_);
        asked = requests_made_;
    }
    // The ruler refills the background jobs from changed requests in its own
    // time; whoever takes the flag, the jobs look done until a rebuild that
    // read the requests of this call has queued them.
    if (take_requests_changed())
        rebuild_background_jobs();
    for (;;) {
        const uint64_t seen = settled_seen();
        if (requests_queued_.load() >= asked && is_idle())
            return;
        // A step that finds its job cached loads nothing but moves on.
        if (!served && load_step())
            continue;
        rest_until_settled(seen);
    }
}

uint64_t GroupResourceManager::settled_seen()
{
    std::lock_guard<std::mutex> guard(stop_lock_);
    return settled_posts_;
}

void GroupResourceManager::rest_until_settled(uint64_t seen)
{
    ++finish_rests_;
    std::unique_lock<std::mutex> guard(stop_lock_);
    settled_wake_.wait(guard, [this, seen] { return settled_posts_ != seen; });
}

void GroupResourceManager::post_settled()
{
    {
        std::lock_guard<std::mutex> guard(stop_lock_);
        ++settled_posts_;
    }
    settled_wake_.notify_all();
}

float GroupResourceManager::wait_progress()
{
    std::shared_lock<std::shared_mutex> guard(awaited_urgent_lock_);
    if (expected_total_ == 0)
        return 1.0f;
    return static_cast<float>(expected_finished_) / static_cast<float>(expected_total_);
}

bool GroupResourceManager::is_group_loaded(const std::string& name)
{
    std::shared_ptr<Group> group = find_group(name);
    if (!group)
        return false;
    // A failed preload is not cached, but it is as loaded as it gets.
    for (const auto& desc : group->descriptors())
        if (!is_cached(desc.key) && !has_failed(desc.key))
            return false;
    return true;
}

bool GroupResourceManager::has_failed(const std::string& key)
{
    std::shared_lock<std::shared_mutex> guard(failed_keys_lock_);
    return failed_keys_.count(key) != 0;
}

void GroupResourceManager::remember_result(const std::string& key, bool failed)
{
    std::unique_lock<std::shared_mutex> guard(failed_keys_lock_);
    if (failed)
        failed_keys_.insert(key);
    else
        failed_keys_.erase(key);
}

void GroupResourceManager::memory_usage(std::pair<uint64_t, uint64_t>& usage)
{
    usage = {0, 0};
    std::shared_lock<std::shared_mutex> guard(cache_lock_);
    for (const auto& entry : cache_) {
        if (!entry.second)
            continue;
        const uint64_t size = entry.second->memory_size();
        usage.first += size;
        if (entry.second->in_use() || entry.second.use_count() > 1)
            usage.second += size;
    }
}

void GroupResourceManager::check_and_reload()
{
    ProfileScope scope("GroupResourceManager::check_and_reload");
    std::map<std::string, boost::shared_ptr<Resource>> copy;
    {
        std::unique_lock<std::shared_mutex> guard(cache_lock_);
        for (auto it = cache_.begin(); it != cache_.end();) {
            if (!it->second || it->second->is_empty())
                it = cache_.erase(it);
            else
                ++it;
        }
        copy.insert(cache_.begin(), cache_.end());
    }
    {
        std::unique_lock<std::shared_mutex> guard(failed_keys_lock_);
        failed_keys_.clear();
    }
    for (const auto& entry : copy) {
        set_thread_task(entry.first);
        entry.second->reload_if_changed();
    }
    set_thread_task("");
}

bool GroupResourceManager::is_cached(const std::string& key)
{
    std::shared_lock<std::shared_mutex> guard(cache_lock_);
    return cache_.count(key) != 0;
}

bool GroupResourceManager::is_idle()
{
    if (!is_wait_done() || background_job_count() != 0)
        return false;
    {
        std::shared_lock<std::shared_mutex> guard(loading_lock_);
        if (!loading_.empty())
            return false;
    }
    std::shared_lock<std::shared_mutex> guard(thread_states_lock_);
    for (const auto& state : thread_states_)
        if (state.second.busy)
            return false;
    return true;
}

bool GroupResourceManager::is_loading(const std::string& key)
{
    std::shared_lock<std::shared_mutex> guard(loading_lock_);
    return loading_.count(key) != 0;
}

bool GroupResourceManager::is_nested_load(const std::string& key)
{
    std::shared_lock<std::shared_mutex> guard(nested_keys_lock_);
    return nested_keys_.count(key) != 0;
}

boost::shared_ptr<Resource> GroupResourceManager::find_cached(const std::string& key)
{
    std::shared_lock<std::shared_mutex> guard(cache_lock_);
    auto found = cache_.find(key);
    return found == cache_.end() ? boost::shared_ptr<Resource>() : found->second;
}

void GroupResourceManager::set_thread_task(const std::string& text)
{
    std::unique_lock<std::shared_mutex> guard(thread_states_lock_);
    set_task(thread_states_[std::this_thread::get_id()], text);
}

void GroupResourceManager::set_task(ThreadState& state, const std::string& text)
{
    if (state.task.empty() != text.empty())
        tasked_threads_.fetch_add(text.empty() ? -1 : 1, std::memory_order_release);
    state.task = text;
}

std::string GroupResourceManager::thread_task()
{
    // Shared, and no entry made for a thread that has none: every load on
    // every thread asks this first.
    std::shared_lock<std::shared_mutex> guard(thread_states_lock_);
    auto found = thread_states_.find(std::this_thread::get_id());
    return found == thread_states_.end() ? std::string() : found->second.task;
}

} // namespace orvel::resources
