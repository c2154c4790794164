/*
 * Records how resource loads on the main thread ended, through a manager that hands each request
 * to GroupResourceManager and gives back its result unchanged.
 */
#include "TourLoads.h"

#include "resources/GroupResourceDesc.h"

namespace sun_vale_tour {

std::vector<std::string> TourLoads::lines() const
{
    std::vector<std::string> all(asked.begin(), asked.end());
    all.insert(all.end(), reported.begin(), reported.end());
    return all;
}

boost::shared_ptr<orvel::resources::Resource>
TourResourceManager::load(const std::string& kind, const std::string& path, const std::string& options)
{
    // Loads on other threads or under a thread task pass through unlogged, so the record is
    // written here from the main thread only, without a lock.
    if (std::this_thread::get_id() != main_thread_ || !thread_task().empty())
        return GroupResourceManager::load(kind, path, options);
    const std::string key = orvel::resources::GroupResourceDesc::make_key(kind, path, options);
    boost::shared_ptr<orvel::resources::Resource> resource;
    try {
        resource = GroupResourceManager::load(kind, path, options);
    } catch (...) {
        // The failure is noted first, then the same exception goes on to the caller.
        loads_.asked.insert(key + ": failed");
        throw;
    }
    loads_.asked.insert(!resource || resource->is_empty() ? key + ": nothing loaded" : key);
    return resource;
}

void install_tour_resource_manager(TourLoads& loads)
{
    // The creator holds `loads` by reference, so it must outlive the creator.
    orvel::resources::GroupResourceManager::set_creator(
        [&loads]() -> std::unique_ptr<orvel::resources::GroupResourceManager> {
            return std::make_unique<TourResourceManager>(loads);
        });
}

} // namespace sun_vale_tour
