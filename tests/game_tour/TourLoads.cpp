/*
 * Passes each load on to the base manager and notes its outcome in the shared TourLoads, under a
 * lock for the review and, for the main thread's direct requests, in the asked set, from which the
 * reports are made.
 */
#include "TourLoads.h"

#include "resources/GroupResourceDesc.h"

namespace game_tour {

std::vector<std::string> TourLoads::lines() const
{
    // Both sets are sorted, so the order of loading never shows in the lines.
    std::vector<std::string> all(asked.begin(), asked.end());
    all.insert(all.end(), reported.begin(), reported.end());
    return all;
}

std::set<std::string> TourLoads::failures() const
{
    std::set<std::string> found;
    // Entries in failed are never erased; a success counts by path. If key A of path p failed and
    // key B of p loaded, A is left out.
    for (const auto& [key, path] : failed)
        if (!loaded_paths.count(path))
            found.insert(key);
    return found;
}

void TourResourceManager::note_load(const std::string& key, const std::string& path, bool failed)
{
    // Covers failed and loaded_paths; load() inserts into asked on the main thread only, without
    // this lock.
    std::lock_guard<std::mutex> lock(loads_.review_lock);
    if (failed)
        loads_.failed[key] = path;
    else
        loads_.loaded_paths.insert(path);
}

boost::shared_ptr<orvel::resources::Resource>
TourResourceManager::load(const std::string& kind, const std::string& path, const std::string& options)
{
    const std::string key = orvel::resources::GroupResourceDesc::make_key(kind, path, options);
    const bool asked = std::this_thread::get_id() == main_thread_ && thread_task().empty();
    boost::shared_ptr<orvel::resources::Resource> resource;
    try {
        resource = GroupResourceManager::load(kind, path, options);
    } catch (...) {
        note_load(key, path, true);
        if (asked)
            loads_.asked.insert(key + ": failed");
        // The caller still gets the base manager's exception, once it is noted.
        throw;
    }
    const bool empty = !resource || resource->is_empty();
    note_load(key, path, empty);
    if (asked)
        loads_.asked.insert(empty ? key + ": nothing loaded" : key);
    return resource;
}

void install_tour_resource_manager(TourLoads& loads)
{
    orvel::resources::GroupResourceManager::set_creator(
        [&loads]() -> std::unique_ptr<orvel::resources::GroupResourceManager> {
            return std::make_unique<TourResourceManager>(loads);
        });
}

} // namespace game_tour
