/*
 * Answers for an asset without data of its own: zero bytes, not empty, not in use, nothing to
 * reload. It also keeps the keyed listener table behind one mutex.
 */
#include "resources/Resource.h"

#include <utility>

namespace orvel::resources {

Resource::Resource(const std::string& path, const std::string& options) : path_(path), options_(options) {}

Resource::~Resource() = default;

uint32_t Resource::memory_size() const
{
    return 0;
}

bool Resource::is_empty() const
{
    return false;
}

bool Resource::in_use() const
{
    return false;
}

void Resource::reload_if_changed() {}

void Resource::add_change_listener(uint64_t key, Listener listener)
{
    std::lock_guard<std::mutex> guard(listeners_lock_);
    listeners_[key] = std::move(listener);
}

void Resource::remove_change_listener(uint64_t key)
{
    std::lock_guard<std::mutex> guard(listeners_lock_);
    listeners_.erase(key);
}

void Resource::notify_reloaded()
{
    std::map<uint64_t, Listener> listeners;
    {
        std::lock_guard<std::mutex> guard(listeners_lock_);
        // Since the calls work on a copy, a listener removed meanwhile is still called in this
        // round, and one added waits for the next.
        listeners = listeners_;
    }
    for (auto& entry : listeners)
        entry.second();
}

} // namespace orvel::resources
