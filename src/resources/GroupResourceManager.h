#pragma once
// orvel::resources::GroupResourceManager: the engine's resource manager. It
// caches every resource by kind, path and options; records in named groups
// which resources each screen used; preloads requested groups and serves a
// loading screen's urgent waits on loader threads; frees memory by memory
// levels on a ruler thread; and remembers groups and load times between runs
// in its state file. Operations marked "main" are for the main thread only.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/function.hpp>

#include "resources/Group.h"
#include "resources/GroupResourceDesc.h"
#include "resources/ResourceManager.h"

namespace orvel::resources {

// The channel and debug level of write_statistics' lines.
inline constexpr const char* statistics_log_channel_name = "grm_statistics";
inline constexpr int32_t statistics_log_level = 10;

class GroupResourceManager : public ResourceManager
{
public:
    static constexpr const char* catch_all_group = "#not_load#";

    struct WaitInfo
    {
        bool jobs_pending = false;
        uint64_t estimated_ms_per_thread = 0;
        int32_t jobs = 0;
    };
    struct MemoryLevel
    {
        uint64_t preload_limit = 0;
        uint64_t clean_threshold = 0;
    };
    // Reads a whole file for the state file's reader: true with the bytes,
    // false when there is no such file. The default reads the disk; the
    // application installs one that serves the pack archives first.
    using FileSource = boost::function<bool(const std::string& path, std::string& bytes)>;

    // The manager the application makes: a plain GroupResourceManager,
    // unless a test or a tool installed a creator to put another in its
    // place. An installed creator may answer null, and the application then
    // keeps the framework's own manager.
    using Creator = boost::function<std::unique_ptr<GroupResourceManager>()>;
    static void set_creator(const Creator& creator) { creator_slot() = creator; }
    static std::unique_ptr<GroupResourceManager> create()
    {
        return creator_slot() ? creator_slot()() : std::make_unique<GroupResourceManager>();
    }

    GroupResourceManager();
    // Stops the threads (shutdown) first.
    ~GroupResourceManager() override;

    // --- cache, groups and requests ---
    // Records the resource in the current group (or, inside another
    // resource's load, in the nested keys) and in the catch-all group, then
    // returns the cached resource or loads it on this thread. The current
    // group forgets it again when the load gives nothing or throws. Any
    // thread.
    boost::shared_ptr<Resource> load(const std::string& kind, const std::string& path,
                                     const std::string& options) override;
    // The cached resource, else loads it through do_load and caches it. An
    // exception of the loader passes through after the loading table and the
    // thread's task are restored. Any thread.
    boost::shared_ptr<Resource> load_resource(const GroupResourceDesc& desc);
    // Whether the last load of the key gave nothing (or threw) and no load
    // has given something since. Any thread.
    bool has_failed(const std::string& key);

    // While one lives, the loads of the thread that made it record into
    // the given group instead of the current one: a screen's loader thread
    // counts what it loads in the screen's group, however the main thread's
    // group stack stands meanwhile (a new game loads the town before the
    // screen system has pushed the game screen over the menu). The group
    // comes from get_group on the main thread. One at a time per thread.
    class ThreadGroupScope
    {
    public:
        ThreadGroupScope(GroupResourceManager& manager, const std::shared_ptr<Group>& group);
        ~ThreadGroupScope();
        ThreadGroupScope(const ThreadGroupScope&) = delete;
        ThreadGroupScope& operator=(const ThreadGroupScope&) = delete;
    };

    std::shared_ptr<Group> get_group(const std::string& name);  // main; creates
    std::shared_ptr<Group> find_group(const std::string& name); // main
    // The group the main thread's loads record into now (null when none is
    // pushed): kept by what loads later for the screen it was made for
    // (with a ThreadGroupScope). Main.
    std::shared_ptr<Group> current_group() const;
    void push_group(const std::string& name); // main
    void pop_group();                         // main
    // Level 0 asks to free the group, 1 to 3 to keep it loaded. Main.
    void request(const std::string& name, int32_t level);
    void unload_group(const std::string& name);
    // The wait protocol of a loading screen: wait_group for each group, then
    // begin_wait, then poll is_wait_done and wait_progress. Main.
    void wait_group(const std::string& name);
    void begin_wait(WaitInfo* info);
    bool is_wait_done();
    float wait_progress();
    // Blocks until the wait that begin_wait began is done: this thread loads
    // urgent jobs beside the loader threads (alone when none run), and rests
    // while what is left is in other threads' hands. Main.
    void finish_wait();
    // Blocks until every request made before the call is queued and is_idle:
    // the loader threads serve the jobs, or, when none run, this thread
    // loads them itself. It rests (no polling) while other threads work.
    // Main.
    void finish_jobs();
    // The times finish_wait and finish_jobs rested until another thread's
    // work moved on; each rest ends only on such a change.
    uint64_t finish_rests() const { return finish_rests_.load(); }
    // True when every resource of the group is cached or has failed.
    bool is_group_loaded(const std::string& name);
    // Nothing queued (urgent or background), awaited or being loaded. Main.
    bool is_idle();
    // (total bytes, bytes in use) of the cached resources. Any thread.
    virtual void memory_usage(std::pair<uint64_t, uint64_t>& usage);
    // Drops failed loads (and forgets that they failed, so that preloads
    // try them again), then lets every resource reload a changed source.
    virtual void check_and_reload();

    bool is_cached(const std::string& key);
    bool is_loading(const std::string& key);
    bool is_nested_load(const std::string& key);
    boost::shared_ptr<Resource> find_cached(const std::string& key);
    void set_thread_task(const std::string& text);
    std::string thread_task();

    // --- threads, jobs and memory levels ---
    void set_memory_level(int level, uint64_t preload_limit, uint64_t clean_threshold);
    MemoryLevel memory_level(int level) const;
    virtual void set_loader_thread_count(int count);
    // Reads the state file (else the fallback while no group is known),
    // starts the ruler and the loader threads, and sets up the catch-all group
    // and the bottom of the group stack. Main, once.
    virtual void start(const std::string& state_path, const std::string& fallback_path, int32_t stamp);
    // Stops and joins the threads (a load in progress finishes), empties the
    // tables and reports the cache. A second call finds nothing to do.
    virtual void shutdown();

    // The thread bodies' single steps; the threads run them, and tests may
    // run them on their own thread instead of starting the threads.
    // Takes jobs (urgent first) until one needs loading, and loads it; true
    // when it loaded one. Jobs for what is cached, failed or being loaded by
    // another thread are dropped on the way.
    // A job is a preload, so its failure is logged and remembered but not
    // cached: the load that later asks for the resource tries it itself,
    // and a group remembered from an older state file costs no load.
    bool load_step();
    // The ruler's look at the "requests changed" flag: true, and the flag
    // cleared, when the background jobs are to be rebuilt.
    bool take_requests_changed() { return requests_changed_.exchange(false); }
    // Refills the background jobs from the requests above level 0. The new
    // list replaces the old one whole, so that no one sees it empty while
    // the groups are walked.
    void rebuild_background_jobs();
    // Frees unheld cached resources, lowest request levels first, until the
    // total is below each level's clean threshold.
    void clean_memory();
    size_t background_job_count();

    // --- state file, statistics and exit report ---
    void set_file_source(const FileSource& source) { file_source_ = source; }
    void load_state(const std::string& path);
    // Writes the groups without the resources that failed: a load that gave
    // nothing (an image asked for under an animation's name, a file gone
    // since) is nothing a screen used, and preloading it would only fail.
    virtual void save_state();
    // Every group and the resources it loaded, a line each, on the channel
    // "grm_statistics" at statistics_log_level: off unless the level file
    // opens it ("[grm_statistics]" with "info = +*").
    virtual void write_statistics();
    const std::map<std::string, uint64_t>& load_times() const { return load_times_; }
    std::map<std::string, std::shared_ptr<Group>> groups() const { return groups_; }

private:
    // Wakes the loaders that rest for want of work.
    void wake_loaders();
    // load_step, or with `urgent_only` a step that leaves background jobs.
    bool load_step(bool urgent_only);
    // Takes the next job, urgent first (only urgent with `urgent_only`), and
    // flags this thread busy with it (and urgent); false when there is none.
    bool take_job(GroupResourceDesc& job, bool& urgent, bool urgent_only);
    static Creator& creator_slot()
    {
        static Creator creator;
        return creator;
    }

    struct ThreadState
    {
        bool busy = false;
        bool urgent = false;
        std::string task;
        // Loads of this thread in progress, nested ones included.
        int depth = 0;
    };

    // Sets a thread's task under the thread states' lock, and keeps the
    // count of threads with one.
    void set_task(ThreadState& state, const std::string& text);
    // A new epoch of the groups, under the current group's exclusive lock.
    void groups_changed();
    void loader_thread(int index);
    void ruler_thread();
    // The ruler's rest until something is posted after `seen` (wake_ruler);
    // false when the threads are asked to stop.
    bool rest_until_posted(uint64_t seen);
    // Wakes the ruler after the requests or the cache changed.
    void wake_ruler();
    // Wakes a finishing wait after a load ended, a thread left its job or
    // jobs were queued.
    void post_settled();
    // Rests until post_settled is called after `seen` was read.
    void rest_until_settled(uint64_t seen);
    uint64_t settled_seen();
    void mark_loader_urgent(const std::string& key);
    uint64_t expected_load_time(const std::string& key) const;
    boost::shared_ptr<Resource> load_resource(const GroupResourceDesc& desc, bool as_job);
    void remember_result(const std::string& key, bool failed);
    void log_failed_preload(const std::string& key, const std::string& reason);
    void report_and_clear_cache();
    bool default_file_source(const std::string& path, std::string& bytes);

    std::map<std::string, uint64_t> load_times_;
    std::map<std::string, uint64_t> measured_times_;
    std::deque<std::shared_ptr<Group>> group_stack_;
    std::shared_ptr<Group> current_group_;
    std::shared_ptr<Group> catch_all_;
    // Hashed: a cached load looks its key up here from any thread.
    std::unordered_map<std::string, boost::shared_ptr<Resource>> cache_;
    std::map<std::string, std::shared_ptr<Group>> groups_;
    std::set<std::string> nested_keys_;
    std::set<std::string> failed_keys_;
    std::vector<std::shared_ptr<Group>> awaited_groups_;
    uint64_t expected_total_ = 0;
    uint64_t expected_finished_ = 0;
    std::multimap<int32_t, std::shared_ptr<Group>> requests_;
    std::string state_path_;
    std::atomic<int32_t> change_counter_{0};
    std::map<std::thread::id, ThreadState> thread_states_;
    // Threads whose task is not empty; a load reads it without a lock.
    std::atomic<int> tasked_threads_{0};
    // Taken afresh from a count of the whole program whenever the current or
    // the catch-all group is replaced: a thread remembers the groups it
    // recorded loads in for as long as this stays, and no other manager
    // (even one made at the same address) ever shows the same number.
    std::atomic<uint64_t> groups_epoch_;
    std::vector<std::thread> threads_;
    std::list<GroupResourceDesc> background_jobs_;
    std::list<GroupResourceDesc> urgent_jobs_;
    std::map<std::string, std::thread::id> loading_;
    std::atomic<bool> requests_changed_{false};
    MemoryLevel memory_levels_[4];
    int32_t loader_thread_count_ = 4;
    std::thread::id main_thread_id_;
    int32_t stamp_ = 0;
    FileSource file_source_;

    // One reader-writer lock per table; where two are held: awaited-and-urgent
    // before requests and cache, cache before nested keys, loading before
    // thread states.
    mutable std::shared_mutex requests_lock_;
    mutable std::shared_mutex thread_states_lock_;
    mutable std::shared_mutex background_jobs_lock_;
    mutable std::shared_mutex awaited_urgent_lock_;
    mutable std::shared_mutex cache_lock_;
    mutable std::shared_mutex loading_lock_;
    mutable std::shared_mutex nested_keys_lock_;
    mutable std::shared_mutex measured_times_lock_;
    mutable std::shared_mutex failed_keys_lock_;
    // The current group is read by loads on any thread while the main thread
    // pushes and pops.
    mutable std::shared_mutex current_group_lock_;

    std::mutex stop_lock_;
    std::condition_variable stop_wake_;
    bool stopping_ = false;
    // Counts the times jobs were queued: a loader pausing for want of work
    // wakes when it changes.
    uint64_t jobs_posted_ = 0;
    // Counts the changes the ruler acts on (new requests, a changed cache):
    // it rests until the count moves, instead of looking again and again at
    // an idle manager.
    std::condition_variable ruler_wake_;
    uint64_t ruler_posts_ = 0;
    // Counts the changes of what a finishing wait waits for.
    std::condition_variable settled_wake_;
    uint64_t settled_posts_ = 0;
    std::atomic<uint64_t> finish_rests_{0};
    // Counts the changes of the requests (under the requests' lock); a
    // rebuild stores the count it read with the requests it queued jobs for.
    // Rebuilds run one at a time, so the stored count only grows.
    uint64_t requests_made_ = 0;
    std::atomic<uint64_t> requests_queued_{0};
    std::mutex rebuild_lock_;
};

} // namespace orvel::resources
