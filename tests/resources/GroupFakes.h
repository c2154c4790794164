#pragma once
// Fake resources and a loader for the group manager's tests: resources of
// given sizes, loads that block on a gate the test opens, loads that throw,
// and a resource that loads another from inside its own load.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <boost/make_shared.hpp>

#include "orvel/LogStream.h"
#include "orvel/Paths.h"
#include "resources/GroupResourceManager.h"

namespace grm_test {

using orvel::resources::GroupResourceManager;
using orvel::resources::Resource;
using orvel::resources::ResourceLoader;

class SizedResource : public Resource
{
public:
    SizedResource(const std::string& path, const std::string& options, uint32_t size, bool empty)
        : Resource(path, options), size_(size), empty_(empty)
    {
    }
    uint32_t memory_size() const override { return size_; }
    bool is_empty() const override { return empty_; }
    bool in_use() const override { return used.load(); }

    std::atomic<bool> used{false};

private:
    uint32_t size_;
    bool empty_;
};

// A door the test opens; loads of its path wait at it and report that they
// arrived, so the test knows a loader is inside a load without sleeping.
class Gate
{
public:
    void arrive_and_wait()
    {
        std::unique_lock<std::mutex> guard(lock_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(guard, [this] { return open_; });
    }
    // True once a load is waiting; gives up after `seconds` so that a broken
    // build fails instead of hanging.
    bool wait_arrival(int count = 1, int seconds = 20)
    {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(seconds), [&] { return arrived_ >= count; });
    }
    void open()
    {
        std::lock_guard<std::mutex> guard(lock_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int arrived_ = 0;
    bool open_ = false;
};

// Paths: "missing*" give an empty resource, "throw*" throw, "size<N>*" weigh
// N bytes (else 1000), "outer*" load "inner" + the rest through the manager
// (then wait at the gate "after:" + path, when there is one), and a path with
// a gate waits at it first.
class FakeLoader : public ResourceLoader
{
public:
    GroupResourceManager* manager = nullptr;

    boost::shared_ptr<Resource> load(const std::string& path, const std::string& options) override
    {
        std::shared_ptr<Gate> gate;
        {
            std::lock_guard<std::mutex> guard(lock_);
            ++calls_[path];
            auto found = gates_.find(path);
            if (found != gates_.end())
                gate = found->second;
        }
        if (gate)
            gate->arrive_and_wait();
        if (path.rfind("throw", 0) == 0)
            throw std::runtime_error("cannot read " + path);
        if (path.rfind("outer", 0) == 0 && manager) {
            manager->load("fake", "inner" + path.substr(5), "");
            std::shared_ptr<Gate> after;
            {
                std::lock_guard<std::mutex> guard(lock_);
                auto found = gates_.find("after:" + path);
                if (found != gates_.end())
                    after = found->second;
            }
            if (after)
                after->arrive_and_wait();
        }
        uint32_t size = 1000;
        if (path.rfind("size", 0) == 0)
            size = static_cast<uint32_t>(std::stoul(path.substr(4)));
        return boost::make_shared<SizedResource>(path, options, size, path.rfind("missing", 0) == 0);
    }

    std::shared_ptr<Gate> gate(const std::string& path)
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto& slot = gates_[path];
        if (!slot)
            slot = std::make_shared<Gate>();
        return slot;
    }
    int calls(const std::string& path)
    {
        std::lock_guard<std::mutex> guard(lock_);
        return calls_[path];
    }

private:
    std::mutex lock_;
    std::map<std::string, int> calls_;
    std::map<std::string, std::shared_ptr<Gate>> gates_;
};

inline std::string key(const std::string& path)
{
    return orvel::resources::GroupResourceDesc::make_key("fake", path, "");
}

// Polls a condition that worker threads make true; the deadline only ends a
// broken run, it never decides a passing one.
inline bool eventually(const std::function<bool()>& condition, int seconds = 20)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace grm_test
