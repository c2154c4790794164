#pragma once
// The resources library: the base of every asset the engine loads on demand
// (framework images, image fonts, animations, sounds), the loaders that make
// them by kind, and the manager that turns a request (kind, path, options)
// into a resource. Loads run on the main thread and on loader threads alike.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include <boost/function.hpp>

namespace orvel::resources {

class Resource
{
public:
    using Listener = boost::function<void()>;

    Resource(const std::string& path, const std::string& options);
    virtual ~Resource();

    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Bytes held by the loaded data, for the manager's memory accounting.
    virtual uint32_t memory_size() const;
    // True when nothing is loaded (a failed load); the manager drops such
    // resources at its next reload check.
    virtual bool is_empty() const;
    // True while the loaded object is still referenced outside the manager.
    virtual bool in_use() const;
    // Reloads the data when its source changed since it was loaded; the base
    // has no source to watch.
    virtual void reload_if_changed();

    // The path the loader was given (after localisation) and its option text.
    const std::string& path() const { return path_; }
    const std::string& options() const { return options_; }

    // Listeners are called by notify_reloaded in key order. A key already in
    // the table is replaced. Safe from any thread.
    void add_change_listener(uint64_t key, Listener listener);
    void remove_change_listener(uint64_t key);

    // Calls every listener in key order, outside the table's lock so that a
    // listener may add or remove listeners. An entry without a callable
    // throws boost::bad_function_call.
    void notify_reloaded();

private:
    std::string path_;
    std::string options_;
    mutable std::mutex listeners_lock_;
    std::map<uint64_t, Listener> listeners_;
};

} // namespace orvel::resources
