// The group manager's cache, groups, requests, waits and memory levels,
// driven on the test's own thread (no worker threads started).

#include "resources/GroupResourceManager.h"

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "tests/resources/GroupFakes.h"

namespace {

using namespace grm_test;
using orvel::resources::Group;

class GroupManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loader = boost::make_shared<FakeLoader>();
        loader->manager = &manager;
        manager.register_loader("fake", loader);
    }

    std::set<std::string> keys_of(const std::string& group)
    {
        std::set<std::string> keys;
        for (const auto& desc : manager.get_group(group)->descriptors())
            keys.insert(desc.key);
        return keys;
    }

    // Runs load steps on this thread until no job is left.
    int drain()
    {
        int loaded = 0;
        while (manager.load_step())
            ++loaded;
        return loaded;
    }

    GroupResourceManager manager;
    boost::shared_ptr<FakeLoader> loader;
};

TEST_F(GroupManagerTest, CachesByKindPathAndOptions)
{
    auto first = manager.load("fake", "a", "");
    auto second = manager.load("fake", "a", "");
    auto other = manager.load("fake", "a", "x");
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    EXPECT_EQ(loader->calls("a"), 2);
    EXPECT_TRUE(manager.is_cached("fake_f?_a_o?_"));
    EXPECT_TRUE(manager.is_cached("fake_f?_a_o?_x"));
    EXPECT_FALSE(manager.is_loading(key("a")));
    EXPECT_EQ(manager.find_cached(key("a")), first);
    EXPECT_EQ(manager.find_cached(key("b")), nullptr);
}

TEST_F(GroupManagerTest, RecordsLoadsInTheCurrentGroupAndTheCatchAll)
{
    manager.push_group("first");
    manager.load("fake", "a", "");
    manager.push_group("second");
    manager.load("fake", "b", "");
    manager.pop_group();
    manager.load("fake", "c", "");
    manager.pop_group();
    manager.load("fake", "d", "");

    EXPECT_EQ(keys_of("first"), (std::set<std::string>{key("a"), key("c")}));
    EXPECT_EQ(keys_of("second"), (std::set<std::string>{key("b")}));
    EXPECT_EQ(keys_of(GroupResourceManager::catch_all_group),
              (std::set<std::string>{key("a"), key("b"), key("c"), key("d")}));
}

// A thread remembers what its loads recorded, so that loading a cached
// resource again costs no record. Whatever changed the groups since (a
// descriptor removed, a delay set, the groups replaced, another manager)
// must be recorded anew by the next load of the same resource.
TEST_F(GroupManagerTest, ALoadAgainRecordsWhatChangedSince)
{
    struct Change
    {
        const char* what;
        std::function<void(GroupResourceManager&)> change;
    };
    const Change changes[] = {
        {"descriptor removed from the screen",
         [](GroupResourceManager& m) { m.get_group("screen")->remove_descriptor(key("a")); }},
        {"descriptor removed from the catch-all",
         [](GroupResourceManager& m) {
             m.get_group(GroupResourceManager::catch_all_group)->remove_descriptor(key("a"));
         }},
        {"screen cleared", [](GroupResourceManager& m) { m.get_group("screen")->clear_resources(); }},
        {"delay raised", [](GroupResourceManager& m) { m.get_group("screen")->set_delay(key("a"), 900); }},
        {"screen left and shown again",
         [](GroupResourceManager& m) {
             m.pop_group();
             m.get_group("screen")->clear_resources();
             m.push_group("screen");
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        GroupResourceManager fresh;
        fresh.register_loader("fake", loader);
        fresh.push_group("screen");
        fresh.load("fake", "a", "");
        change.change(fresh);
        fresh.load("fake", "a", "");
        auto screen = fresh.get_group("screen");
        ASSERT_EQ(screen->descriptors().size(), 1u);
        EXPECT_EQ(screen->descriptors().begin()->key, key("a"));
        EXPECT_EQ(screen->delay(key("a")), 0u);
        EXPECT_EQ(fresh.get_group(GroupResourceManager::catch_all_group)->descriptor_count(), 1u);
    }
    // Another current group, and a second manager with empty groups, on the
    // thread that loaded through the first.
    manager.push_group("screen");
    manager.load("fake", "a", "");
    manager.push_group("next");
    manager.load("fake", "a", "");
    EXPECT_EQ(keys_of("next"), (std::set<std::string>{key("a")}));
    GroupResourceManager other;
    other.register_loader("fake", loader);
    other.push_group("screen");
    other.load("fake", "a", "");
    EXPECT_EQ(other.get_group("screen")->descriptor_count(), 1u);
    EXPECT_EQ(other.get_group(GroupResourceManager::catch_all_group)->descriptor_count(), 1u);
}

// A thread group scope sends the thread's loads to its group whatever the
// current group is, also one cached and recorded before under the current
// group; when the scope ends the thread records into the current group again.
TEST_F(GroupManagerTest, AThreadGroupScopeTakesTheThreadsLoads)
{
    manager.push_group("menu");
    manager.load("fake", "a", "");
    const std::shared_ptr<Group> town = manager.get_group("town");
    std::thread([&] {
        GroupResourceManager::ThreadGroupScope scope(manager, town);
        manager.load("fake", "a", "");
        manager.load("fake", "b", "");
    }).join();
    {
        GroupResourceManager::ThreadGroupScope scope(manager, town);
        manager.load("fake", "c", "");
    }
    manager.load("fake", "d", "");
    EXPECT_EQ(keys_of("town"), (std::set<std::string>{key("a"), key("b"), key("c")}));
    EXPECT_EQ(keys_of("menu"), (std::set<std::string>{key("a"), key("d")}));
    EXPECT_EQ(keys_of(GroupResourceManager::catch_all_group),
              (std::set<std::string>{key("a"), key("b"), key("c"), key("d")}));
}

TEST_F(GroupManagerTest, ANestedLoadIsKeptOutOfTheCurrentGroup)
{
    manager.push_group("screen");
    manager.load("fake", "outer1", "");
    EXPECT_EQ(keys_of("screen"), (std::set<std::string>{key("outer1")}));
    EXPECT_TRUE(manager.is_nested_load(key("inner1")));
    EXPECT_FALSE(manager.is_nested_load(key("outer1")));
    EXPECT_EQ(keys_of(GroupResourceManager::catch_all_group),
              (std::set<std::string>{key("outer1"), key("inner1")}));
    EXPECT_EQ(manager.thread_task(), "");
}

// A load that gave nothing (or threw) is cached as it was, but the screen's
// group does not keep it: nothing of it was used.
TEST_F(GroupManagerTest, AnEmptyResourceIsCachedUntilTheReloadCheck)
{
    manager.push_group("screen");
    manager.load("fake", "a", "");
    auto empty = manager.load("fake", "missing", "");
    EXPECT_TRUE(empty->is_empty());
    EXPECT_TRUE(manager.is_cached(key("missing")));
    EXPECT_THROW(manager.load("fake", "throw1", ""), std::runtime_error);
    const auto kept = manager.get_group("screen")->descriptors();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.begin()->key, key("a"));
    manager.check_and_reload();
    EXPECT_FALSE(manager.is_cached(key("missing")));
    EXPECT_FALSE(manager.is_group_loaded("never seen"));
    manager.load("fake", "missing", "");
    EXPECT_EQ(loader->calls("missing"), 2);
}

TEST_F(GroupManagerTest, AKindWithoutLoaderThrowsAndLeavesNoLoadBehind)
{
    EXPECT_THROW(manager.load("nothing", "a", ""), std::string);
    EXPECT_FALSE(manager.is_loading("nothing_f?_a_o?_"));
    EXPECT_EQ(manager.thread_task(), "");
}

TEST_F(GroupManagerTest, DelaysKeepTheSmallestReading)
{
    auto group = manager.get_group("screen");
    EXPECT_EQ(group->delay("anything"), 3600000u);
    EXPECT_EQ(Group::no_delay, 3600000u);
    // A stopped stopwatch reads zero: resources loaded before the screen
    // is shown are needed at once.
    group->add_resource("fake", "a", "");
    EXPECT_EQ(group->delay(key("a")), 0u);
    group->set_delay(key("b"), 500);
    group->add_resource("fake", "b", "");
    EXPECT_EQ(group->delay(key("b")), 0u);
    group->set_delay(key("c"), 0);
    group->restart_stopwatch();
    group->add_resource("fake", "c", "");
    EXPECT_EQ(group->delay(key("c")), 0u);
    group->clear_resources();
    EXPECT_EQ(group->descriptor_count(), 0u);
    EXPECT_EQ(group->delay(key("b")), 0u);
    EXPECT_EQ(manager.get_group("screen"), group);
    EXPECT_EQ(manager.find_group("unknown"), nullptr);
}

// A resource recorded again is settled by a look alone only when both its
// descriptor and a delay no larger than the reading are there; each step
// below leaves one of them missing or too large, and the record must mend it.
TEST(GroupRecords, ARecordAgainRestoresWhatIsMissing)
{
    const orvel::resources::GroupResourceDesc a("fake", "a", ""), b("fake", "b", "x");
    struct Step
    {
        const char* what;
        std::function<void(Group&)> before;
        size_t descriptors;
        uint64_t delay_of_a;
    };
    const Step steps[] = {
        {"recorded before", [](Group&) {}, 2, 0},
        {"descriptor removed", [&](Group& g) { g.remove_descriptor(a.key); }, 2, 0},
        {"all cleared", [](Group& g) { g.clear_resources(); }, 2, 0},
        {"delay raised", [&](Group& g) { g.set_delay(a.key, 700); }, 2, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Group group("screen");
        group.add_resource(a);
        group.add_resource(b);
        step.before(group);
        group.add_resource(a);
        group.add_resource(b);
        EXPECT_EQ(group.descriptor_count(), step.descriptors);
        const auto descriptors = group.descriptors();
        ASSERT_EQ(descriptors.size(), 2u);
        EXPECT_EQ(descriptors.begin()->key, a.key);
        EXPECT_EQ(descriptors.begin()->path, "a");
        EXPECT_EQ(std::next(descriptors.begin())->options, "x");
        EXPECT_EQ(group.delay(a.key), step.delay_of_a);
        EXPECT_EQ(group.delays(), (std::map<std::string, uint64_t>{{a.key, 0}, {b.key, 0}}));
    }
    // A descriptor read from the state file has no delay until it is used.
    Group read("level");
    read.add_descriptor(a);
    EXPECT_EQ(read.delay(a.key), Group::no_delay);
    read.add_resource(a);
    EXPECT_EQ(read.delay(a.key), 0u);
    // A delay read without its descriptor gets one when the resource is used.
    Group delayed("level");
    delayed.set_delay(b.key, 0);
    delayed.add_resource(b);
    EXPECT_EQ(delayed.descriptor_count(), 1u);
}

TEST_F(GroupManagerTest, RequestsQueueBackgroundJobsAboveLevelZeroOnce)
{
    auto shown = manager.get_group("shown");
    shown->add_resource("fake", "a", "");
    shown->add_resource("fake", "b", "");
    auto closed = manager.get_group("closed");
    closed->add_resource("fake", "b", "");
    closed->add_resource("fake", "c", "");
    manager.load("fake", "a", "");

    manager.request("closed", 0);
    manager.rebuild_background_jobs();
    EXPECT_EQ(manager.background_job_count(), 0u);

    manager.request("shown", 1);
    manager.request("shown", 3);
    manager.request("shown", 3);
    manager.rebuild_background_jobs();
    EXPECT_EQ(manager.background_job_count(), 1u); // b; a is cached
    EXPECT_EQ(drain(), 1);
    EXPECT_TRUE(manager.is_group_loaded("shown"));
    EXPECT_FALSE(manager.is_cached(key("c")));

    manager.request("closed", 2);
    manager.rebuild_background_jobs();
    EXPECT_EQ(manager.background_job_count(), 1u); // only c
    manager.unload_group("closed");
    manager.rebuild_background_jobs();
    EXPECT_EQ(manager.background_job_count(), 0u);
}

TEST_F(GroupManagerTest, AWaitOnCachedGroupsHasNothingPendingButRequestsThem)
{
    manager.push_group("menu");
    manager.load("fake", "a", "");
    manager.pop_group();
    EXPECT_FLOAT_EQ(manager.wait_progress(), 1.0f);

    GroupResourceManager::WaitInfo info;
    info.jobs = 99;
    manager.wait_group("menu");
    EXPECT_FALSE(manager.is_wait_done());
    manager.begin_wait(&info);
    EXPECT_FALSE(info.jobs_pending);
    EXPECT_EQ(info.estimated_ms_per_thread, 0u);
    EXPECT_EQ(info.jobs, 0);
    EXPECT_TRUE(manager.is_wait_done());
    EXPECT_FLOAT_EQ(manager.wait_progress(), 1.0f);

    // Requested at level 3: once freed, the ruler's rebuild queues it again.
    manager.set_memory_level(0, 0, 0);
    manager.set_memory_level(3, 0, 0);
    manager.clean_memory();
    ASSERT_FALSE(manager.is_cached(key("a")));
    manager.rebuild_background_jobs();
    EXPECT_EQ(manager.background_job_count(), 1u);
}

TEST_F(GroupManagerTest, AWaitTurnsGroupsIntoUrgentJobsWeightedByLoadTime)
{
    for (const char* path : {"a", "b", "c"})
        manager.get_group("level")->add_resource("fake", path, "");
    manager.get_group("hud")->add_resource("fake", "c", "");
    manager.set_loader_thread_count(2);

    manager.wait_group("level");
    manager.wait_group("hud");
    GroupResourceManager::WaitInfo info;
    manager.begin_wait(&info);
    // Never timed: 1 ms each, c once.
    EXPECT_TRUE(info.jobs_pending);
    EXPECT_EQ(info.jobs, 3);
    EXPECT_EQ(info.estimated_ms_per_thread, 1u);
    EXPECT_FALSE(manager.is_wait_done());
    EXPECT_FLOAT_EQ(manager.wait_progress(), 0.0f);

    EXPECT_TRUE(manager.load_step());
    EXPECT_NEAR(manager.wait_progress(), 1.0f / 3.0f, 1e-6);
    EXPECT_EQ(drain(), 2);
    EXPECT_TRUE(manager.is_wait_done());
    EXPECT_FLOAT_EQ(manager.wait_progress(), 1.0f);
    EXPECT_TRUE(manager.is_group_loaded("level"));
    EXPECT_TRUE(manager.is_group_loaded("hud"));
}

TEST_F(GroupManagerTest, UrgentJobsGoBeforeBackgroundJobs)
{
    manager.get_group("later")->add_resource("fake", "bg", "");
    manager.get_group("now")->add_resource("fake", "urgent", "");
    manager.request("later", 3);
    manager.rebuild_background_jobs();
    manager.wait_group("now");
    manager.begin_wait(nullptr);
    EXPECT_TRUE(manager.load_step());
    EXPECT_TRUE(manager.is_cached(key("urgent")));
    EXPECT_FALSE(manager.is_cached(key("bg")));
    EXPECT_TRUE(manager.load_step());
    EXPECT_TRUE(manager.is_cached(key("bg")));
    EXPECT_FALSE(manager.load_step());
}

// An urgent job whose resource another thread is already loading is not
// loaded twice, and the wait lasts until that other load ends.
TEST_F(GroupManagerTest, AnUrgentJobWaitsForTheThreadAlreadyLoadingIt)
{
    auto gate = loader->gate("slow");
    manager.get_group("bg")->add_resource("fake", "slow", "");
    manager.request("bg", 1);
    manager.rebuild_background_jobs();
    std::thread worker([this] { manager.load_step(); });
    ASSERT_TRUE(gate->wait_arrival());

    manager.get_group("screen")->add_resource("fake", "slow", "");
    manager.wait_group("screen");
    manager.begin_wait(nullptr);
    EXPECT_FALSE(manager.load_step()); // taken, but someone else loads it
    EXPECT_FALSE(manager.is_wait_done());
    EXPECT_FALSE(manager.is_wait_done());
    gate->open();
    worker.join();
    EXPECT_TRUE(manager.is_wait_done());
    EXPECT_EQ(loader->calls("slow"), 1);
}

struct CleanCase
{
    const char* name;
    bool catch_all_requested;
    uint64_t level0_threshold;
    uint64_t level3_threshold;
    bool hold_a;    // a copy of a's pointer outside the cache
    bool a_in_use;  // a answers in_use
    bool b_in_use;
    std::set<std::string> kept;
};

class CleanMemoryTest : public GroupManagerTest, public ::testing::WithParamInterface<CleanCase>
{
};

// Four resources of 100 bytes: a and b in an unloaded group (level 0), b and
// c in a shown group (level 3), d only in the catch-all group (level 0).
TEST_P(CleanMemoryTest, FreesUnheldResourcesByLevel)
{
    const CleanCase& c = GetParam();
    auto closed = manager.get_group("closed");
    auto shown = manager.get_group("shown");
    if (c.catch_all_requested)
        manager.request(GroupResourceManager::catch_all_group, 0);
    manager.push_group("closed");
    boost::shared_ptr<Resource> a = manager.load("fake", "size100a", "");
    auto b = manager.load("fake", "size100b", "");
    manager.pop_group();
    manager.push_group("shown");
    manager.load("fake", "size100b", "");
    manager.load("fake", "size100c", "");
    manager.pop_group();
    manager.load("fake", "size100d", "");
    manager.unload_group("closed");
    manager.request("shown", 3);
    manager.set_memory_level(0, 0, c.level0_threshold);
    manager.set_memory_level(3, 0, c.level3_threshold);
    static_cast<SizedResource&>(*a).used = c.a_in_use;
    static_cast<SizedResource&>(*b).used = c.b_in_use;
    if (!c.hold_a)
        a.reset();
    b.reset();

    manager.clean_memory();
    std::set<std::string> kept;
    for (const char* path : {"size100a", "size100b", "size100c", "size100d"})
        if (manager.is_cached(key(path)))
            kept.insert(path);
    EXPECT_EQ(kept, c.kept) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CleanMemoryTest,
    ::testing::Values(
        CleanCase{"below every threshold", true, 400, 400, false, false, false,
                  {"size100a", "size100b", "size100c", "size100d"}},
        // Level 0 first, in its key order, until the total is below 250.
        CleanCase{"level 0 frees a and b", true, 250, 1000, false, false, false, {"size100c", "size100d"}},
        // Everything loaded is in the catch-all group, requested at level 0.
        CleanCase{"level 0 frees everything", true, 0, 1000, false, false, false, {}},
        // b is named by both requests: it belongs to the lower level; d is
        // in no request at all.
        CleanCase{"shown group kept above its threshold", false, 0, 1000, false, false, false,
                  {"size100c", "size100d"}},
        CleanCase{"level 3 freed after level 0", false, 0, 150, false, false, false, {"size100d"}},
        CleanCase{"held and in-use resources stay", true, 0, 0, true, false, true, {"size100a", "size100b"}},
        CleanCase{"in use answers true", true, 0, 0, false, true, false, {"size100a"}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(GroupManagerTest, NothingIsFreedWhenEverythingIsInUse)
{
    manager.request(GroupResourceManager::catch_all_group, 0);
    auto a = manager.load("fake", "size100a", "");
    auto b = manager.load("fake", "size100b", "");
    manager.set_memory_level(0, 0, 0);
    manager.clean_memory();
    EXPECT_TRUE(manager.is_cached(key("size100a")));
    EXPECT_TRUE(manager.is_cached(key("size100b")));
    std::pair<uint64_t, uint64_t> usage;
    manager.memory_usage(usage);
    EXPECT_EQ(usage, (std::pair<uint64_t, uint64_t>{200, 200}));
    a.reset();
    manager.memory_usage(usage);
    EXPECT_EQ(usage, (std::pair<uint64_t, uint64_t>{200, 100}));
}

TEST_F(GroupManagerTest, DefaultMemoryLevels)
{
    const uint64_t expected[4][2] = {
        {0, 209715200}, {314572800, 471859200}, {419430400, 524288000}, {524288000, 629145600}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(manager.memory_level(i).preload_limit, expected[i][0]);
        EXPECT_EQ(manager.memory_level(i).clean_threshold, expected[i][1]);
    }
    manager.set_memory_level(0, 0, 536870912);
    EXPECT_EQ(manager.memory_level(0).clean_threshold, 536870912u);
}

TEST_F(GroupManagerTest, ShutdownTwiceFindsNothingTheSecondTime)
{
    manager.set_loader_thread_count(1);
    manager.start("", "", 0);
    manager.load("fake", "a", "");
    manager.shutdown();
    EXPECT_FALSE(manager.is_cached(key("a")));
    EXPECT_EQ(manager.find_group("#not_load#"), nullptr);
    manager.shutdown();
    EXPECT_FALSE(manager.is_cached(key("a")));
}

} // namespace

TEST_F(GroupManagerTest, IdleOnlyWithNothingAwaitedOrQueued)
{
    EXPECT_TRUE(manager.is_idle());
    for (const char* path : {"a", "b"})
        manager.get_group("level")->add_resource("fake", path, "");
    manager.wait_group("level");
    EXPECT_FALSE(manager.is_idle()) << "a group is awaited";
    GroupResourceManager::WaitInfo info;
    manager.begin_wait(&info);
    EXPECT_FALSE(manager.is_idle()) << "urgent jobs are queued";
    drain();
    EXPECT_TRUE(manager.is_idle());

    manager.get_group("later")->add_resource("fake", "c", "");
    manager.request("later", 2);
    manager.rebuild_background_jobs();
    EXPECT_FALSE(manager.is_idle()) << "a background job is queued";
    drain();
    EXPECT_TRUE(manager.is_idle());
}

// A job names what was to be loaded when it was queued; by its turn it may
// be cached or have failed. A step drops such jobs on its way to the next
// load instead of ending empty-handed, for which a loader thread would
// pause once per stale job.
TEST_F(GroupManagerTest, AStepDropsStaleJobsOnItsWayToTheNextLoad)
{
    struct Case
    {
        const char* name;
        bool urgent;
    };
    for (const Case& c : {Case{"background", false}, Case{"urgent", true}}) {
        SCOPED_TRACE(c.name);
        GroupResourceManager fresh;
        fresh.register_loader("fake", loader);
        const std::string group = std::string(c.name) + "_group";
        for (const char* path : {"a", "missing_b", "c"})
            fresh.get_group(group)->add_resource("fake", path, "");
        if (c.urgent) {
            fresh.wait_group(group);
            fresh.begin_wait(nullptr);
        } else {
            fresh.request(group, 2);
            fresh.rebuild_background_jobs();
        }
        // Loaded, and failed, after the jobs were queued.
        fresh.load("fake", "a", "");
        EXPECT_TRUE(fresh.load("fake", "missing_b", "")->is_empty());
        const int calls_of_c = loader->calls("c");

        EXPECT_TRUE(fresh.load_step());
        EXPECT_EQ(loader->calls("c"), calls_of_c + 1);
        EXPECT_TRUE(fresh.is_cached(key("c")));
        EXPECT_FALSE(fresh.load_step());
        EXPECT_TRUE(fresh.is_idle());
    }
}

// The thread that finished a wait by loading its jobs itself is not left
// flagged busy, which would keep the manager from ever being idle (the main
// menu shows only then).
TEST_F(GroupManagerTest, AWaitFinishedOnTheWaitingThreadLeavesTheManagerIdle)
{
    for (const char* path : {"a", "b"})
        manager.get_group("level")->add_resource("fake", path, "");
    manager.wait_group("level");
    manager.begin_wait(nullptr);
    manager.finish_wait();
    EXPECT_TRUE(manager.is_group_loaded("level"));
    EXPECT_TRUE(manager.is_wait_done());
    EXPECT_TRUE(manager.is_idle());
}
