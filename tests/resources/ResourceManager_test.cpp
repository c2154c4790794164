/*
 * Checks how a manager picks a loader by kind, tries the localised path before the plain one and
 * owns its localizer, and then how a resource calls its listeners. The fakes stand on both sides
 * of the manager: the localizer changes the path going in, the loader records each path it is
 * asked for, and the resource coming back carries a tag and an empty flag for the test to read.
 * Each test builds its own manager or resource, so no state passes between tests. A kind needs its
 * loader registered before the first load, since an unknown kind throws.
 */
#include "resources/ResourceManager.h"

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using orvel::resources::PathLocalizer;
using orvel::resources::Resource;
using orvel::resources::ResourceLoader;
using orvel::resources::ResourceManager;

class FakeResource : public Resource
{
public:
    // The tag tells which loader made the resource, so a test with two loaders can see which one
    // answered.
    FakeResource(const std::string& path, const std::string& options, bool empty, int tag)
        : Resource(path, options), empty_(empty), tag_(tag)
    {
    }
    bool is_empty() const override { return empty_; }
    int tag() const { return tag_; }

private:
    bool empty_ = false;
    int tag_ = 0;
};

// Serves the paths it was told exist; every other path gives an empty resource.
class FakeLoader : public ResourceLoader
{
public:
    FakeLoader(std::set<std::string> existing, int tag) : existing_(std::move(existing)), tag_(tag) {}

    boost::shared_ptr<Resource> load(const std::string& path, const std::string& options) override
    {
        {
            // Only the record needs the lock: existing_ and tag_ do not change after construction,
            // so threads may read them together.
            std::lock_guard<std::mutex> guard(lock_);
            calls_.push_back(path);
        }
        return boost::make_shared<FakeResource>(path, options, existing_.count(path) == 0, tag_);
    }

    std::vector<std::string> calls() const
    {
        // Returns a copy made under the lock, so the caller can compare it while other threads go
        // on loading.
        std::lock_guard<std::mutex> guard(lock_);
        return calls_;
    }

private:
    std::set<std::string> existing_;
    int tag_ = 0;
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
};

// Prefixes "en/" to every path, or returns it unchanged.
class PrefixLocalizer : public PathLocalizer
{
public:
    // The counter behind `deleted` must outlive the localizer, whose destructor writes to it; null
    // means deletions are not counted.
    PrefixLocalizer(std::string prefix, int* deleted = nullptr)
        : prefix_(std::move(prefix)), deleted_(deleted)
    {
    }
    ~PrefixLocalizer() override
    {
        if (deleted_)
            ++*deleted_;
    }
    std::string localize(const std::string& path) override { return prefix_ + path; }

private:
    std::string prefix_;
    int* deleted_ = nullptr;
};

// The pointer must not be null. A resource of another type throws std::bad_cast, which fails the
// test.
FakeResource& as_fake(const boost::shared_ptr<Resource>& resource)
{
    return dynamic_cast<FakeResource&>(*resource);
}

TEST(ResourceManager, LocalisedPathFallsBackToThePlainPathOnlyWhenItDiffersAndIsEmpty)
{
    struct Case
    {
        const char* name;
        const char* prefix;
        std::set<std::string> existing;
        // The complete list in order, so a needless second load fails the case just as a missing
        // one does.
        std::vector<std::string> expected_calls;
        std::string expected_path;
        bool expected_empty;
    };
    const std::vector<Case> cases = {
        {"localised copy exists", "en/", {"en/a.png", "a.png"}, {"en/a.png"}, "en/a.png", false},
        {"only the plain file exists", "en/", {"a.png"}, {"en/a.png", "a.png"}, "a.png", false},
        {"neither exists: second empty result", "en/", {}, {"en/a.png", "a.png"}, "a.png", true},
        {"unchanged path is loaded once", "", {}, {"a.png"}, "a.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceManager manager;
        auto loader = boost::make_shared<FakeLoader>(c.existing, 1);
        manager.register_loader("kiln::image", loader);
        // The manager takes ownership of the raw pointer, so the test must not delete it.
        manager.set_path_localizer(new PrefixLocalizer(c.prefix));

        boost::shared_ptr<Resource> resource = manager.load("kiln::image", "a.png", "opts");
        ASSERT_TRUE(resource);
        EXPECT_EQ(loader->calls(), c.expected_calls);
        EXPECT_EQ(resource->path(), c.expected_path);
        EXPECT_EQ(resource->options(), "opts");
        EXPECT_EQ(resource->is_empty(), c.expected_empty);
    }
}

TEST(ResourceManager, WithoutLocalizerThePathIsUsedAsGiven)
{
    ResourceManager manager;
    auto loader = boost::make_shared<FakeLoader>(std::set<std::string>{}, 1);
    manager.register_loader("k", loader);
    EXPECT_TRUE(manager.load("k", "missing.png", "")->is_empty());
    EXPECT_EQ(loader->calls(), std::vector<std::string>{"missing.png"});
}

TEST(ResourceManager, SecondLoaderOfAKindReplacesTheFirst)
{
    ResourceManager manager;
    auto first = boost::make_shared<FakeLoader>(std::set<std::string>{"x"}, 1);
    auto second = boost::make_shared<FakeLoader>(std::set<std::string>{"x"}, 2);
    manager.register_loader("k", first);
    manager.register_loader("k", second);
    EXPECT_EQ(as_fake(manager.load("k", "x", "")).tag(), 2);
    EXPECT_TRUE(first->calls().empty());
    // A count of 1 means the test holds the last reference, so the manager kept none after the
    // second registration.
    EXPECT_EQ(first.use_count(), 1) << "the replaced loader is released";
}

TEST(ResourceManager, UnknownKindThrowsItsNameRightAfterTheMessage)
{
    ResourceManager manager;
    manager.register_loader("other", boost::make_shared<FakeLoader>(std::set<std::string>{}, 1));
    // The exception is a plain std::string and its exact text matters, which EXPECT_THROW could
    // not check. The kind follows the message with no space between.
    try {
        manager.load("abc", "x", "");
        FAIL() << "no exception";
    } catch (const std::string& message) {
        EXPECT_EQ(message, "no loader for typeabc");
    }
}

TEST(ResourceManager, LoaderExceptionsPassThrough)
{
    class ThrowingLoader : public ResourceLoader
    {
    public:
        boost::shared_ptr<Resource> load(const std::string&, const std::string&) override
        {
            throw std::runtime_error("disk on fire");
        }
    };
    ResourceManager manager;
    manager.register_loader("k", boost::make_shared<ThrowingLoader>());
    EXPECT_THROW(manager.load("k", "x", ""), std::runtime_error);
}

TEST(ResourceManager, LocalizerOwnership)
{
    // Declared outside the manager's block, because the second counter is written when the manager
    // is destroyed at its end.
    int deleted_first = 0;
    int deleted_second = 0;
    {
        ResourceManager manager;
        auto* first = new PrefixLocalizer("a/", &deleted_first);
        manager.set_path_localizer(first);
        // Deleting the old localizer without comparing pointers would leave the manager holding a
        // destroyed object here.
        manager.set_path_localizer(first);
        EXPECT_EQ(deleted_first, 0) << "installing the same localizer again changes nothing";
        manager.set_path_localizer(new PrefixLocalizer("b/", &deleted_second));
        EXPECT_EQ(deleted_first, 1);
        EXPECT_EQ(deleted_second, 0);
    }
    EXPECT_EQ(deleted_second, 1) << "the manager deletes its localizer";
}

TEST(ResourceManager, ConcurrentLoadsFromTwoThreads)
{
    ResourceManager manager;
    auto loader = boost::make_shared<FakeLoader>(std::set<std::string>{"a", "b"}, 1);
    manager.register_loader("k", loader);
    manager.set_path_localizer(new PrefixLocalizer("en/"));
    std::atomic<int> full{0};
    // Both threads run this and share `full`, hence the atomic. Loader and localizer are set
    // before either thread starts.
    auto work = [&](const char* path) {
        for (int i = 0; i < 200; ++i)
            if (!manager.load("k", path, "")->is_empty())
                ++full;
    };
    std::thread one(work, "a");
    std::thread two(work, "b");
    one.join();
    two.join();
    EXPECT_EQ(full.load(), 400);
    // Each of the 400 loads asks twice: "en/a" comes back empty, then "a" is found.
    EXPECT_EQ(loader->calls().size(), 800u);
}

TEST(Resource, BaseAnswersAndListenersInKeyOrder)
{
    Resource resource("p", "o");
    EXPECT_EQ(resource.memory_size(), 0u);
    EXPECT_FALSE(resource.is_empty());
    EXPECT_FALSE(resource.in_use());
    // Nothing to check afterwards: the base version only has to return without throwing.
    resource.reload_if_changed();

    std::vector<int> order;
    resource.add_change_listener(30, [&] { order.push_back(30); });
    resource.add_change_listener(10, [&] { order.push_back(10); });
    resource.add_change_listener(20, [&] { order.push_back(20); });
    resource.remove_change_listener(20);
    resource.notify_reloaded();
    // Added as 30, 10, 20 with 20 removed again, so the calls follow the keys and not the order of
    // adding.
    EXPECT_EQ(order, (std::vector<int>{10, 30}));

    // An empty listener is accepted when added; the exception comes only when the notification
    // calls it.
    resource.add_change_listener(5, Resource::Listener());
    EXPECT_THROW(resource.notify_reloaded(), boost::bad_function_call);
}

TEST(Resource, ListenerMayRemoveItselfWhileBeingNotified)
{
    Resource resource("p", "");
    int calls = 0;
    resource.add_change_listener(1, [&] {
        ++calls;
        // The listener removes its own entry while it is still running, so the notification must
        // survive that change. The second notification then finds no listener and the count stays
        // at 1.
        resource.remove_change_listener(1);
    });
    resource.notify_reloaded();
    resource.notify_reloaded();
    EXPECT_EQ(calls, 1);
}

} // namespace
