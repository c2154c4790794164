#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "orvel/Timer.h"
#include "resources/GroupResourceDesc.h"

namespace orvel::resources {

// The resources one screen or scene used, and when each was first asked for
// after the screen appeared, so that the next run can preload them in time.
// Safe from any thread: every member takes the group's own lock.
class Group
{
public:
    static constexpr uint64_t no_delay = 3600000;

    explicit Group(const std::string& name);

    const std::string& name() const { return name_; }

    // Keeps the descriptor already present under the same key, and the
    // smallest stopwatch reading ever seen as the key's delay.
    void add_resource(const std::string& kind, const std::string& path, const std::string& options);
    void add_resource(const GroupResourceDesc& desc);
    // Adds a read descriptor and delay as they are (the state file's reader).
    void add_descriptor(const GroupResourceDesc& desc);
    void set_delay(const std::string& key, uint64_t ms);
    // Removes every descriptor; the delays stay.
    void clear_resources();
    // Removes the key's descriptor; its delay stays.
    void remove_descriptor(const std::string& key);
    // Zero and running; a screen calls it when it is shown.
    void restart_stopwatch();
    // The recorded delay, no_delay when the key has none.
    uint64_t delay(const std::string& key) const;

    // Changes whenever a resource recorded before may have to be recorded
    // again (a descriptor removed, a delay set, the stopwatch restarted), so
    // that a caller may remember what it recorded while it stays the same.
    uint64_t version() const { return version_.load(std::memory_order_acquire); }

    // Copies taken under the lock, so callers never hold it for long.
    std::set<GroupResourceDesc> descriptors() const;
    std::map<std::string, uint64_t> delays() const;
    size_t descriptor_count() const;

private:
    // A key's descriptor and delay, each of which may be absent. Hashed, not
    // ordered: every load on any thread records into the catch-all group
    // under its lock, and ordered keys (one kind and folder in front) made
    // each record a string of long comparisons; the ordered copies above
    // are made when asked for.
    struct Entry
    {
        GroupResourceDesc desc;
        bool described = false;
        bool delayed = false;
        uint64_t delay = 0;
    };
    // Forgets the descriptor; an entry left with neither goes.
    void forget_descriptor(std::unordered_map<std::string, Entry>::iterator entry);

    std::string name_;
    mutable std::shared_mutex lock_;
    std::unordered_map<std::string, Entry> entries_;
    size_t descriptor_count_ = 0;
    std::atomic<uint64_t> version_{0};
    Timer stopwatch_;
};

} // namespace orvel::resources
