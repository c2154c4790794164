#pragma once
// What a tour run loaded, for runs that must load alike whatever their
// profile's state file ("grm.dat") preloads: the resources the game asked
// for itself (on the main thread, not inside another resource's load),
// each with whether it gave something, and the loads a loading screen
// reported failed. Preloads are left out, since what they load depends on
// the state file and on the loader threads' timing.

#include "resources/GroupResourceManager.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace game_tour {

struct TourLoads
{
    // "<key>" or "<key>: nothing loaded" or "<key>: failed", one per key.
    std::set<std::string> asked;
    // The keys the loading screens reported failed, "loading screen: <key>".
    std::set<std::string> reported;
    // For the tour's review, on any thread, preloads included: each load
    // that failed or loaded nothing ("<key>" to its path), the paths that
    // loaded something, and their lock.
    std::map<std::string, std::string> failed;
    std::set<std::string> loaded_paths;
    std::mutex review_lock;

    std::vector<std::string> lines() const;
    // The failed loads of paths that loaded as nothing else: a file asked
    // for as a picture first and then found as an animation is no fault.
    std::set<std::string> failures() const;
};

// The application's group resource manager, noting the game's own loads.
class TourResourceManager : public orvel::resources::GroupResourceManager
{
public:
    explicit TourResourceManager(TourLoads& loads) : loads_(loads) {}

    boost::shared_ptr<orvel::resources::Resource> load(const std::string& kind, const std::string& path,
                                                       const std::string& options) override;

private:
    void note_load(const std::string& key, const std::string& path, bool failed);

    TourLoads& loads_;
    // Made by the application on its main thread.
    std::thread::id main_thread_ = std::this_thread::get_id();
};

// Installs the manager above as the one the application makes; `loads`
// must outlive the application.
void install_tour_resource_manager(TourLoads& loads);

} // namespace game_tour
