#pragma once
// orvel::resources::GroupResourceManager: the engine's resource manager by
// groups, with a controlling thread and worker threads that load ahead and a
// state file that remembers what each group needed. The engine application
// makes one through the process-wide creator that the manager's library
// installs; while none is installed the application keeps the framework's
// plain ResourceManager. Its operations are called from the main thread.

#include <boost/function.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "resources/ResourceManager.h"

namespace orvel::resources {

class GroupResourceManager : public ResourceManager
{
public:
    using Creator = boost::function<std::unique_ptr<GroupResourceManager>()>;

    // The creator the manager's library installs (an empty one uninstalls).
    static void set_creator(const Creator& creator) { creator_slot() = creator; }
    // A new manager, or null when no creator is installed.
    static std::unique_ptr<GroupResourceManager> create()
    {
        return creator_slot() ? creator_slot()() : std::unique_ptr<GroupResourceManager>();
    }

    // The number of worker threads start creates.
    virtual void set_worker_count(int count) = 0;
    // Remembers the calling thread, the flags and the state file; reads the
    // state file when it exists, else the shipped copy when that exists; then
    // starts the controlling thread and the workers at below-normal priority.
    virtual void start(const std::string& state_file, const std::string& shipped_state_file, int flags) = 0;
    // Stops the threads.
    virtual void stop() = 0;
    // Writes the state file, creating its folders.
    virtual void save_state() = 0;
    // Writes a report of the loaded groups to the log.
    virtual void log_groups() = 0;
    // The summed size in bytes of all resources, and of those in use.
    virtual void memory_totals(std::pair<uint64_t, uint64_t>& totals) = 0;
    // Reloads the groups whose sources changed.
    virtual void check_and_reload() = 0;

private:
    static Creator& creator_slot()
    {
        static Creator creator;
        return creator;
    }
};

} // namespace orvel::resources
