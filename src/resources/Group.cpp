#include "resources/Group.h"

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
    GroupResourceDesc desc(kind, path, options);
    std::lock_guard<std::mutex> guard(lock_);
    descriptors_.insert(desc);
    const uint64_t elapsed = stopwatch_.elapsed_ms();
    auto found = delays_.find(desc.key);
    if (found == delays_.end() || found->second > elapsed)
        delays_[desc.key] = elapsed;
}

void Group::add_descriptor(const GroupResourceDesc& desc)
{
    std::lock_guard<std::mutex> guard(lock_);
    descriptors_.insert(desc);
}

void Group::set_delay(const std::string& key, uint64_t ms)
{
    std::lock_guard<std::mutex> guard(lock_);
    delays_[key] = ms;
}

void Group::clear_resources()
{
    std::lock_guard<std::mutex> guard(lock_);
    descriptors_.clear();
}

void Group::remove_descriptor(const std::string& key)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(descriptors_, [&](const GroupResourceDesc& desc) { return desc.key == key; });
}

void Group::restart_stopwatch()
{
    std::lock_guard<std::mutex> guard(lock_);
    stopwatch_.restart(0);
    stopwatch_.resume();
}

uint64_t Group::delay(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(lock_);
    auto found = delays_.find(key);
    return found == delays_.end() ? no_delay : found->second;
}

std::set<GroupResourceDesc> Group::descriptors() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return descriptors_;
}

std::map<std::string, uint64_t> Group::delays() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return delays_;
}

size_t Group::descriptor_count() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return descriptors_.size();
}

} // namespace orvel::resources
