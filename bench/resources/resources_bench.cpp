// Loads of cached resources through the group manager from four threads,
// next to the same number of look-ups in a plain std::unordered_map under
// one mutex.

#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/make_shared.hpp>

#include "BenchCommon.h"
#include "orvel/LogLevels.h"
#include "resources/GroupResourceManager.h"

namespace {

using orvel::resources::Resource;

// Times requests for 256 paths that were each loaded once beforehand, then repeats the same
// sequence of paths on the map. PlainLoader builds a Resource from the path and options and opens
// no file itself, so it adds little to the first loads. The main function registers the loader,
// sets the thread count and starts the manager before any load, and shuts it down after the
// report.
class PlainLoader : public orvel::resources::ResourceLoader
{
public:
    boost::shared_ptr<Resource> load(const std::string& path, const std::string& options) override
    {
        return boost::make_shared<Resource>(path, options);
    }
};

constexpr int threads = 4;
// Divides evenly by the thread count, giving 250,000 loads to each thread.
constexpr int total_loads = 1000000;
constexpr int resources = 256;

template <class Fn>
void on_threads(Fn fn)
{
    std::vector<std::thread> workers;
    // The thread number is captured by value because the loop changes it; fn can be captured by
    // reference because every worker is joined before this function returns.
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&fn, t] { fn(t); });
    for (auto& worker : workers)
        worker.join();
}

} // namespace

int main()
{
    std::vector<std::string> paths;
    for (int i = 0; i < resources; ++i)
        paths.push_back("images/screen" + std::to_string(i % 16) + "/picture" + std::to_string(i) + ".png");

    orvel::resources::GroupResourceManager manager;
    manager.register_loader("kiln::image", boost::make_shared<PlainLoader>());
    manager.set_loader_thread_count(4);
    manager.start("", "", 0);
    for (const auto& path : paths)
        manager.load("kiln::image", path, "");

    const double ours = bench::best_seconds([&] {
        on_threads([&](int t) {
            // Since 7 shares no factor with 256, a thread visits every path before repeating one.
            // Thread 0 takes 0, 7, 14 and thread 1 takes 1, 8, 15.
            for (int i = 0; i < total_loads / threads; ++i)
                bench::keep(manager.load("kiln::image", paths[(i * 7 + t) % resources], ""));
        });
    });

    std::unordered_map<std::string, boost::shared_ptr<Resource>> plain;
    for (const auto& path : paths)
        plain["kiln::image_f?_" + path + "_o?_"] = boost::make_shared<Resource>(path, "");
    std::mutex lock;
    const double reference = bench::best_seconds([&] {
        on_threads([&](int t) {
            for (int i = 0; i < total_loads / threads; ++i) {
                // The key is built outside the lock, which covers only the look-up and the pointer
                // copy. It must match the spelling used to fill the map, as the result of find is
                // used unchecked.
                const std::string key = "kiln::image_f?_" + paths[(i * 7 + t) % resources] + "_o?_";
                boost::shared_ptr<Resource> found;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    found = plain.find(key)->second;
                }
                bench::keep(found);
            }
        });
    });
    bench::report("cached loads from 4 threads", ours, reference);
    manager.shutdown();
    return 0;
}
