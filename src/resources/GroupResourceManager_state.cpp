// The group manager's state file, its statistics log and its exit report.

#include "resources/GroupResourceManager.h"
#include "win/files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <typeinfo>

#include <boost/core/demangle.hpp>

#include "orvel/Folders.h"
#include "orvel/LogChannel.h"
#include "orvel/LogFilter.h"
#include "resources/StateFile.h"

namespace orvel::resources {

namespace {

// The statistics' channel: a line for every resource a session loaded, some
// thousands in a long one, so off unless the level file opens it. Made with
// the file's globals, before the level file is read, so that the file can.
LogChannel& statistics_log()
{
    // Allocated once and not deleted here, so the channel can still be written to while other
    // globals are being destroyed.
    static LogChannel* const channel = [] {
        auto* made = new LogChannel(statistics_log_channel_name, LogChannel::info, statistics_log_level);
        log_filter(statistics_log_channel_name)->disable_from(log_infos, statistics_log_level);
        return made;
    }();
    return *channel;
}
[[maybe_unused]] LogChannel& statistics_log_made = statistics_log();

// The groups as they are, but those naming one of `keys`, which are copies
// without those descriptors and delays.
std::map<std::string, std::shared_ptr<Group>>
without_keys(const std::map<std::string, std::shared_ptr<Group>>& groups, const std::set<std::string>& keys)
{
    // With no keys to drop, the returned map shares the manager's own Group objects, as it does
    // below for groups that name none of the keys.
    if (keys.empty())
        return groups;
    std::map<std::string, std::shared_ptr<Group>> kept;
    for (const auto& [name, group] : groups) {
        const std::set<GroupResourceDesc> descriptors = group->descriptors();
        const std::map<std::string, uint64_t> delays = group->delays();
        const auto named = [&](const std::string& key) { return keys.count(key) != 0; };
        // Delays are searched as well as descriptors, because a group can keep a delay for a key
        // it has no descriptor for, as the catch-all group does once its resources are cleared.
        const bool touched =
            std::any_of(descriptors.begin(), descriptors.end(),
                        [&](const GroupResourceDesc& desc) { return named(desc.key); }) ||
            std::any_of(delays.begin(), delays.end(), [&](const auto& delay) { return named(delay.first); });
        if (!touched) {
            kept[name] = group;
            continue;
        }
        // Built as a new Group so that the live one keeps its descriptors and delays. With
        // descriptors a and b, a delay for b and `keys` holding b, the copy has only a and no
        // delay.
        auto copy = std::make_shared<Group>(name);
        for (const GroupResourceDesc& desc : descriptors)
            if (!named(desc.key))
                copy->add_descriptor(desc);
        for (const auto& [key, ms] : delays)
            if (!named(key))
                copy->set_delay(key, ms);
        kept[name] = copy;
    }
    return kept;
}

} // namespace

// Returns false and leaves `bytes` alone when the file can't be opened. An empty file counts as
// found and gives empty bytes.
bool GroupResourceManager::default_file_source(const std::string& path, std::string& bytes)
{
    std::ifstream in(platform::native_path(path.c_str()), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Replaces `groups_` without a lock, so it belongs before the ruler and loader threads exist,
// where start calls it. start may call it twice, the second time with the fallback path if there
// are still no groups.
void GroupResourceManager::load_state(const std::string& path)
{
    std::string bytes;
    // A missing file is no error: the groups and load times stay as they were.
    const bool found = file_source_ ? file_source_(path, bytes) : default_file_source(path, bytes);
    if (!found)
        return;
    StateFileContent content;
    {
        // The lock covers only the copy, and again only the move back, so no parsing happens while
        // it is held.
        std::shared_lock<std::shared_mutex> guard(measured_times_lock_);
        content.load_times = load_times_;
    }
    content.groups = groups_;
    std::string error;
    if (!read_state_file(bytes, stamp_, content, error)) {
        // A damaged file costs only the preloading of this run; the next
        // save replaces it.
        if (LogMessage m = default_warning_log().message_named("grm"); m.stream)
            *m.stream << "state file " << path << " ignored from where it is damaged: " << error << std::endl;
    }
    {
        std::unique_lock<std::shared_mutex> guard(measured_times_lock_);
        load_times_ = std::move(content.load_times);
    }
    // Reached after a failed read too, so whatever `content` holds by then is taken over.
    groups_ = std::move(content.groups);
}

// Merges this session's measured times into `load_times_` even when there is no path to write to.
// write_statistics reads `load_times_`, so it shows those times only if this ran first.
void GroupResourceManager::save_state()
{
    if (std::shared_ptr<Group> catch_all = find_group(catch_all_group))
        catch_all->clear_resources();
    std::map<std::string, uint64_t> times;
    {
        std::unique_lock<std::shared_mutex> guard(measured_times_lock_);
        // A new measurement replaces the old value, and keys not measured this session keep
        // theirs: with a=40 and b=70 loaded and a=55 measured, the result is a=55, b=70.
        for (const auto& entry : measured_times_)
            load_times_[entry.first] = entry.second;
        times = load_times_;
    }
    std::set<std::string> failed;
    {
        std::shared_lock<std::shared_mutex> guard(failed_keys_lock_);
        failed = failed_keys_;
    }
    // Failed keys leave only the local copy and the written groups; `load_times_` and `groups_`
    // still hold them.
    std::erase_if(times, [&](const auto& entry) { return failed.count(entry.first) != 0; });
    const std::string bytes = write_state_file(stamp_, times, without_keys(groups_, failed));
    if (state_path_.empty())
        return;
    create_directories(state_path_);
    std::ofstream out(platform::native_path(state_path_.c_str()), std::ios::binary | std::ios::trunc);
    if (out)
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Needs `groups_` and the cache filled, so it has to run before shutdown, which empties both.
void GroupResourceManager::write_statistics()
{
    std::map<std::string, uint64_t> times;
    {
        std::shared_lock<std::shared_mutex> guard(measured_times_lock_);
        times = load_times_;
    }
    for (const auto& entry : groups_) {
        if (entry.first == catch_all_group)
            continue;
        if (LogMessage m = statistics_log().message(); m.stream)
            *m.stream << entry.first << std::endl;
        for (const auto& desc : entry.second->descriptors()) {
            boost::shared_ptr<Resource> cached = find_cached(desc.key);
            // A resource that is cached but empty is left out, while one that is not cached is
            // still listed, without its memory.
            if (cached && cached->is_empty())
                continue;
            auto time = times.find(desc.key);
            // An unknown or zero load time is written as 1; a time of 35 stays 35.
            const uint64_t load_time = time == times.end() || time->second == 0 ? 1 : time->second;
            LogMessage m = statistics_log().message();
            if (!m.stream)
                continue;
            *m.stream << "  " << desc.kind << ": " << desc.path << ", delay:" << entry.second->delay(desc.key)
                      << ", load_time: " << load_time;
            if (cached && cached->memory_size() > 0)
                *m.stream << ", mem: " << cached->memory_size();
            *m.stream << std::endl;
        }
    }
}

// shutdown calls this last, after joining the threads and dropping groups and requests, so that
// those no longer add to the reference counts checked here.
void GroupResourceManager::report_and_clear_cache()
{
    // Holds the last references the manager had, so resources without other owners are destroyed
    // when this map goes at the end of the function, with `cache_lock_` long released.
    std::map<std::string, boost::shared_ptr<Resource>> cache;
    {
        std::unique_lock<std::shared_mutex> guard(cache_lock_);
        cache.insert(cache_.begin(), cache_.end());
        cache_.clear();
    }
    std::set<std::string> nested;
    {
        std::shared_lock<std::shared_mutex> guard(nested_keys_lock_);
        nested = nested_keys_;
    }
    std::map<std::string, uint64_t> class_totals;
    for (const auto& entry : cache) {
        const Resource* resource = entry.second.get();
        if (!resource)
            continue;
        const uint32_t size = resource->memory_size();
        // Added before the skip below, so the totals include nested and empty resources. Two
        // resources of one class with sizes 300 and 200 give 500.
        class_totals[boost::core::demangle(typeid(*resource).name())] += size;
        if (nested.count(entry.first) || resource->is_empty())
            continue;
        // Independent of the reference count test below, so one resource can cause both warnings.
        if (resource->in_use()) {
            if (LogMessage m = default_warning_log().message_named("resources"); m.stream)
                *m.stream << resource->path() << " data still using, size: " << size << std::endl;
        }
        // The copy in `cache` replaced the manager's own reference.
        if (entry.second.use_count() > 1) {
            // The logged count includes the reference in `cache`: a resource with two other owners
            // shows 3.
            if (LogMessage m = default_warning_log().message_named("resources"); m.stream)
                *m.stream << resource->path() << " ref counter: " << entry.second.use_count()
                          << ", size: " << size << std::endl;
        }
    }
    for (const auto& total : class_totals)
        if (LogMessage m = default_info_log().message(); m.stream)
            *m.stream << total.first << ":" << total.second << std::endl;
}

} // namespace orvel::resources
