// The group manager on its real ruler and loader threads. Loads wait at
// gates the test opens; nothing here sleeps to synchronise.

#include "resources/GroupResourceManager.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orvel/LogCapture.h"
#include "tests/resources/GroupFakes.h"

namespace {

using namespace grm_test;

// A thread of a test that ends on every path: when the test leaves early
// (a failed ASSERT returns) `release` lets the thread go on and it is
// joined, so that the failure fails its test and the program runs the
// others, instead of a joinable thread ending the whole run.
class EndedThread
{
public:
    template <class Body>
    EndedThread(std::function<void()> release, Body&& body)
        : release_(std::move(release)), thread_(std::forward<Body>(body))
    {
    }
    ~EndedThread()
    {
        if (!thread_.joinable())
            return;
        release_();
        thread_.join();
    }
    EndedThread(const EndedThread&) = delete;
    EndedThread& operator=(const EndedThread&) = delete;

    void join() { thread_.join(); }

private:
    std::function<void()> release_;
    std::thread thread_;
};

class GroupThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loader = boost::make_shared<FakeLoader>();
        loader->manager = &manager;
        manager.register_loader("fake", loader);
    }

    GroupResourceManager manager;
    boost::shared_ptr<FakeLoader> loader;
};

TEST_F(GroupThreadsTest, ALoadingScreenWaitsForItsLoaders)
{
    manager.set_loader_thread_count(3);
    manager.start("", "", 0);
    const char* slow[] = {"slow1", "slow2", "slow3"};
    std::shared_ptr<Gate> gates[3];
    for (int i = 0; i < 3; ++i) {
        gates[i] = loader->gate(slow[i]);
        manager.get_group("level")->add_resource("fake", slow[i], "");
    }
    manager.get_group("level")->add_resource("fake", "quick", "");

    manager.wait_group("level");
    GroupResourceManager::WaitInfo info;
    manager.begin_wait(&info);
    EXPECT_TRUE(info.jobs_pending);
    EXPECT_EQ(info.jobs, 4);
    EXPECT_EQ(info.estimated_ms_per_thread, 1u); // 4 untimed jobs on 3 threads

    // Every loader is inside a load: the wait cannot be over.
    for (auto& gate : gates)
        ASSERT_TRUE(gate->wait_arrival());
    EXPECT_FALSE(manager.is_wait_done());
    for (auto& gate : gates)
        gate->open();
    ASSERT_TRUE(eventually([this] { return manager.is_wait_done(); }));
    EXPECT_TRUE(manager.is_group_loaded("level"));
    EXPECT_FLOAT_EQ(manager.wait_progress(), 1.0f);
    manager.shutdown();
}

// A resource that loads another through the manager (a font its images)
// keeps the wait going until the outer load ends, not just the inner one.
TEST_F(GroupThreadsTest, ANestedLoadDoesNotEndTheWaitForTheOuterOne)
{
    manager.set_loader_thread_count(1);
    manager.start("", "", 0);
    std::shared_ptr<Gate> after = loader->gate("after:outer1");
    manager.get_group("level")->add_resource("fake", "outer1", "");
    manager.wait_group("level");
    manager.begin_wait(nullptr);

    ASSERT_TRUE(after->wait_arrival());
    EXPECT_TRUE(manager.is_cached(key("inner1")));
    EXPECT_FALSE(manager.is_loading(key("inner1")));
    EXPECT_TRUE(manager.is_loading(key("outer1")));
    EXPECT_FALSE(manager.is_wait_done());

    after->open();
    ASSERT_TRUE(eventually([this] { return manager.is_wait_done(); }));
    EXPECT_TRUE(manager.is_cached(key("outer1")));
    EXPECT_EQ(loader->calls("outer1"), 1);
    EXPECT_EQ(loader->calls("inner1"), 1);
    manager.shutdown();
}

// A loader that throws must not kill its thread nor leave the screen
// waiting: the failure is logged and remembered, and the preload is not
// tried again until the reload check.
TEST_F(GroupThreadsTest, ALoaderThatThrowsWakesTheWaitAndKeepsItsThread)
{
    manager.set_loader_thread_count(1);
    orvel::LogCapture log("grm");
    manager.start("", "", 0);
    manager.get_group("broken")->add_resource("fake", "throw1", "");
    manager.get_group("broken")->add_resource("fake", "fine1", "");
    manager.wait_group("broken");
    manager.begin_wait(nullptr);
    ASSERT_TRUE(eventually([this] { return manager.is_wait_done(); }));
    EXPECT_TRUE(manager.has_failed(key("throw1")));
    EXPECT_TRUE(manager.is_group_loaded("broken"));
    EXPECT_FALSE(manager.is_loading(key("throw1")));
    EXPECT_GE(log.count("preloading fake_f?_throw1_o?_ failed: cannot read throw1"), 1u) << log.text();
    manager.wait_group("broken");
    manager.begin_wait(nullptr);
    ASSERT_TRUE(eventually([this] { return manager.is_wait_done(); }));
    EXPECT_EQ(loader->calls("throw1"), 1);

    // The one loader thread is still there for the next screen.
    manager.get_group("next")->add_resource("fake", "fine2", "");
    manager.wait_group("next");
    manager.begin_wait(nullptr);
    ASSERT_TRUE(eventually([this] { return manager.is_wait_done(); }));
    EXPECT_TRUE(manager.is_group_loaded("next"));

    // The reload check forgets the failure so that preloads try again.
    manager.check_and_reload();
    EXPECT_FALSE(manager.has_failed(key("throw1")));
}

// The loaders run below normal priority; the thread that waits for them
// takes urgent jobs itself rather than only watching, and is idle after.
TEST_F(GroupThreadsTest, TheWaitingThreadLoadsUrgentJobsBesideTheLoaders)
{
    manager.set_loader_thread_count(1);
    manager.start("", "", 0);
    const std::shared_ptr<Gate> gate = loader->gate("a_slow");
    for (const char* path : {"a_slow", "b_quick"})
        manager.get_group("level")->add_resource("fake", path, "");
    manager.wait_group("level");
    manager.begin_wait(nullptr);
    // Jobs go in key order: the only loader is held inside the first.
    ASSERT_TRUE(gate->wait_arrival());

    EndedThread waiter([&gate] { gate->open(); }, [this] { manager.finish_wait(); });
    const bool quick_loaded = eventually([this] { return manager.is_cached(key("b_quick")); });
    EXPECT_TRUE(quick_loaded) << "the waiting thread left the urgent job to the held loader";
    gate->open();
    waiter.join();
    EXPECT_TRUE(manager.is_group_loaded("level"));
    EXPECT_EQ(loader->calls("b_quick"), 1);
    ASSERT_TRUE(eventually([this] { return manager.is_idle(); }));
    manager.shutdown();
}

TEST_F(GroupThreadsTest, RequestedGroupsAreLoadedInTheBackground)
{
    manager.set_loader_thread_count(2);
    manager.start("", "", 0);
    for (const char* path : {"a", "b", "c", "d"})
        manager.get_group("shown")->add_resource("fake", path, "");
    manager.request("shown", 3);
    ASSERT_TRUE(eventually([this] { return manager.is_group_loaded("shown"); }));
    for (const char* path : {"a", "b", "c", "d"})
        EXPECT_EQ(loader->calls(path), 1) << path;
}

// The ruler and the loaders rest while nothing changes; each later request
// and each change of the cache wakes them again, however long they rested.
TEST_F(GroupThreadsTest, RestingThreadsWakeForEachLaterChange)
{
    manager.set_loader_thread_count(2);
    manager.set_memory_level(0, 0, 250);
    manager.set_memory_level(3, 0, 1000);
    manager.start("", "", 0);
    const char* groups[][2] = {{"first", "size100a"}, {"second", "size100b"}, {"third", "size100c"}};
    for (const auto& group : groups) {
        ASSERT_TRUE(eventually([this] { return manager.is_idle(); }));
        manager.get_group(group[0])->add_resource("fake", group[1], "");
        manager.request(group[0], 3);
        ASSERT_TRUE(eventually([this, &group] { return manager.is_cached(key(group[1])); })) << group[0];
    }
    // 300 cached, over level 0's threshold of 250: the unload has the ruler
    // free what is now requested at level 0 only.
    manager.unload_group("first");
    ASSERT_TRUE(eventually([this] {
        std::pair<uint64_t, uint64_t> usage;
        manager.memory_usage(usage);
        return usage.first <= 250;
    }));
    EXPECT_FALSE(manager.is_cached(key("size100a")));
    EXPECT_TRUE(manager.is_cached(key("size100c")));
    manager.shutdown();
}

TEST_F(GroupThreadsTest, TheRulerFreesMemoryAfterTheCacheChanges)
{
    manager.set_loader_thread_count(1);
    manager.set_memory_level(0, 0, 150);
    manager.start("", "", 0);
    manager.load("fake", "size100a", "");
    manager.load("fake", "size100b", "");
    ASSERT_TRUE(eventually([this] {
        std::pair<uint64_t, uint64_t> usage;
        manager.memory_usage(usage);
        return usage.first <= 150;
    }));
    EXPECT_FALSE(manager.is_cached(key("size100a")));
}

TEST_F(GroupThreadsTest, ManyThreadsLoadingTheSameResourcesShareOneObject)
{
    manager.set_loader_thread_count(2);
    manager.start("", "", 0);
    std::vector<std::thread> threads;
    std::vector<boost::shared_ptr<Resource>> got(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t, &got] {
            for (int i = 0; i < 200; ++i)
                got[t] = manager.load("fake", "shared" + std::to_string(i % 10), "");
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 1; t < 4; ++t)
        EXPECT_EQ(got[t], got[0]);
}

// Threads loading while the main thread changes the groups: each thread
// remembers what it recorded, and after the changes its loads still reach
// the groups as they are then.
TEST_F(GroupThreadsTest, LoadsAfterTheGroupsChangedRecordInTheNewGroups)
{
    manager.set_loader_thread_count(1);
    manager.start("", "", 0);
    manager.push_group("first");
    std::latch loaded(4), changed(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, &loaded, &changed] {
            for (int i = 0; i < 300; ++i)
                manager.load("fake", "shared" + std::to_string(i % 10), "");
            loaded.count_down();
            changed.wait();
            for (int i = 0; i < 10; ++i)
                manager.load("fake", "shared" + std::to_string(i), "");
        });
    // Half the changes while the threads still load, half after.
    manager.push_group("second");
    manager.get_group(GroupResourceManager::catch_all_group)->remove_descriptor(key("shared3"));
    loaded.wait();
    manager.pop_group();
    manager.push_group("last");
    manager.get_group(GroupResourceManager::catch_all_group)->clear_resources();
    changed.count_down();
    for (auto& thread : threads)
        thread.join();
    std::set<std::string> all;
    for (int i = 0; i < 10; ++i)
        all.insert(key("shared" + std::to_string(i)));
    for (const char* group : {"last", GroupResourceManager::catch_all_group}) {
        std::set<std::string> keys;
        for (const auto& desc : manager.get_group(group)->descriptors())
            keys.insert(desc.key);
        EXPECT_EQ(keys, all) << group;
    }
}

// The ruler may take the "requests changed" flag just before finish_jobs
// looks at it: until the ruler's walk of the groups has queued the new
// request's jobs, the manager looks idle. finish_jobs waits for a rebuild
// that read the requests made before it. Not started: the test plays the
// ruler, and without loader threads finish_jobs loads the jobs itself.
TEST_F(GroupThreadsTest, FinishJobsWaitsUntilTheRulerHasQueuedWhatWasRequestedBeforeIt)
{
    manager.get_group("town")->add_resource("fake", "house", "");
    manager.request("town", 3);
    ASSERT_TRUE(manager.take_requests_changed()) << "the ruler takes the flag";
    std::atomic<bool> returned{false};
    EndedThread finisher([this] { manager.rebuild_background_jobs(); },
                         [this, &returned] {
                             manager.finish_jobs();
                             returned = true;
                         });
    // Either it returned at once, or it rests until another thread acts.
    ASSERT_TRUE(eventually([this, &returned] { return returned.load() || manager.finish_rests() != 0; }));
    EXPECT_FALSE(returned.load()) << "finish_jobs returned before the request's jobs were queued";
    manager.rebuild_background_jobs(); // the ruler's walk ends
    finisher.join();
    EXPECT_TRUE(manager.is_cached(key("house")));
    EXPECT_EQ(loader->calls("house"), 1);
    EXPECT_TRUE(manager.is_idle());
}

// Without loader threads, a wait for a load that another thread holds rests
// on a condition until that load ends, instead of looking again and again.
// Once it rests nothing changes, so it rests at most once more (after the
// change its own step made) however long the load is held.
TEST_F(GroupThreadsTest, FinishingWaitsRestWhileAnotherThreadHoldsTheAwaitedLoad)
{
    struct Case
    {
        const char* name;
        void (GroupResourceManager::*finish)();
    };
    int round = 0;
    for (const Case& c : {Case{"finish_jobs", &GroupResourceManager::finish_jobs},
                          Case{"finish_wait", &GroupResourceManager::finish_wait}}) {
        SCOPED_TRACE(c.name);
        const std::string path = "held" + std::to_string(round++);
        const std::shared_ptr<Gate> gate = loader->gate(path);
        manager.get_group(path)->add_resource("fake", path, "");
        EndedThread holder([&gate] { gate->open(); }, [this, &path] { manager.load("fake", path, ""); });
        ASSERT_TRUE(gate->wait_arrival());
        manager.wait_group(path);
        manager.begin_wait(nullptr);
        const uint64_t before = manager.finish_rests();
        std::atomic<bool> returned{false};
        EndedThread finisher([&gate] { gate->open(); },
                             [this, &c, &returned] {
                                 (manager.*c.finish)();
                                 returned = true;
                             });
        ASSERT_TRUE(
            eventually([this, &returned, before] { return returned.load() || manager.finish_rests() != before; }));
        EXPECT_FALSE(returned.load()) << "returned with the awaited load still held";
        const uint64_t resting = manager.finish_rests();
        // A polling wait would count its rounds here.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_LE(manager.finish_rests(), resting + 1);
        gate->open();
        holder.join();
        finisher.join();
        EXPECT_TRUE(manager.is_cached(key(path)));
        EXPECT_EQ(loader->calls(path), 1) << "loaded once, by the holder";
        EXPECT_TRUE(manager.is_wait_done());
    }
}

} // namespace
