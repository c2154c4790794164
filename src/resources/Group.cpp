/*
 * Keeps one table from resource key to a descriptor and a delay, either of which can be missing.
 * Recording a load fills both from the stopwatch, while removal clears only the descriptor, so a
 * delay outlives it. Changes to the table take the lock exclusively and lookups share it. The
 * version counter is read without the lock and tells callers when what they remember recording no
 * longer holds.
 */
#include "resources/Group.h"

#include <iterator>

namespace orvel::resources {

Group::Group(const std::string& name) : name_(name)
{
    // Stopped at zero until the screen is shown: loads before that count as
    // needed at once.
    stopwatch_.pause();
    stopwatch_.restart(0);
}

void Group::add_resource(const std::string& kind, const std::string& path, const std::string& options)
{
    add_resource(GroupResourceDesc(kind, path, options));
}

void Group::add_resource(const GroupResourceDesc& desc)
{
    {
        // Most loads are of a resource recorded before, whose delay no
        // later reading lowers: a look under the shared lock settles them.
        std::shared_lock<std::shared_mutex> guard(lock_);
        auto found = entries_.find(desc.key);
        // With a stored delay of 40, a reading of 900 returns here; after a restart a reading of 5
        // goes on and lowers it.
        if (found != entries_.end() && found->second.described && found->second.delayed &&
            found->second.delay <= stopwatch_.elapsed_ms())
            return;
    }
    // The shared lock is released by now, so another thread may have changed the entry; both
    // halves are checked again below.
    std::unique_lock<std::shared_mutex> guard(lock_);
    Entry& entry = entries_[desc.key];
    if (!entry.described) {
        entry.desc = desc;
        entry.described = true;
        ++descriptor_count_;
    }
    const uint64_t elapsed = stopwatch_.elapsed_ms();
    // The version stays as it is: a delay only falls here, so records made earlier still hold.
    if (!entry.delayed || entry.delay > elapsed) {
        entry.delay = elapsed;
        entry.delayed = true;
    }
}

void Group::add_descriptor(const GroupResourceDesc& desc)
{
    std::unique_lock<std::shared_mutex> guard(lock_);
    Entry& entry = entries_[desc.key];
    if (!entry.described) {
        entry.desc = desc;
        entry.described = true;
        ++descriptor_count_;
    }
}

void Group::set_delay(const std::string& key, uint64_t ms)
{
    std::unique_lock<std::shared_mutex> guard(lock_);
    Entry& entry = entries_[key];
    entry.delay = ms;
    entry.delayed = true;
    // The new delay may be higher than the old one, so a key already recorded may need lowering
    // again.
    version_.fetch_add(1, std::memory_order_release);
}

// The caller holds the exclusive lock and must not use the iterator afterwards, as the entry may
// be erased.
void Group::forget_descriptor(std::unordered_map<std::string, Entry>::iterator entry)
{
    if (entry->second.described) {
        entry->second.desc = GroupResourceDesc();
        entry->second.described = false;
        --descriptor_count_;
    }
    if (!entry->second.delayed)
        entries_.erase(entry);
}

void Group::clear_resources()
{
    std::unique_lock<std::shared_mutex> guard(lock_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Taken first, because the call may erase the current entry; erasing leaves iterators to
        // other entries valid.
        auto next = std::next(it);
        forget_descriptor(it);
        it = next;
    }
    version_.fetch_add(1, std::memory_order_release);
}

void Group::remove_descriptor(const std::string& key)
{
    std::unique_lock<std::shared_mutex> guard(lock_);
    auto found = entries_.find(key);
    if (found != entries_.end())
        forget_descriptor(found);
    version_.fetch_add(1, std::memory_order_release);
}

void Group::restart_stopwatch()
{
    std::unique_lock<std::shared_mutex> guard(lock_);
    stopwatch_.restart(0);
    stopwatch_.resume();
    // Readings start again from zero and can undercut stored delays, so remembered records are out
    // of date.
    version_.fetch_add(1, std::memory_order_release);
}

uint64_t Group::delay(const std::string& key) const
{
    std::shared_lock<std::shared_mutex> guard(lock_);
    auto found = entries_.find(key);
    return found == entries_.end() || !found->second.delayed ? no_delay : found->second.delay;
}

std::set<GroupResourceDesc> Group::descriptors() const
{
    std::set<GroupResourceDesc> out;
    std::shared_lock<std::shared_mutex> guard(lock_);
    for (const auto& entry : entries_)
        if (entry.second.described)
            out.insert(entry.second.desc);
    return out;
}

std::map<std::string, uint64_t> Group::delays() const
{
    std::map<std::string, uint64_t> out;
    std::shared_lock<std::shared_mutex> guard(lock_);
    for (const auto& entry : entries_)
        if (entry.second.delayed)
            out.emplace(entry.first, entry.second.delay);
    return out;
}

size_t Group::descriptor_count() const
{
    std::shared_lock<std::shared_mutex> guard(lock_);
    // Counted separately because the table's size would include entries that hold only a delay.
    return descriptor_count_;
}

} // namespace orvel::resources
