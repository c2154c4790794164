#include "LogicTestObjects.h"

#include "game/core/BaseScene.h"
#include "game/core/SceneResourceGroups.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"

#include <gtest/gtest.h>

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <sstream>

using namespace logic_test;
using orvel::kiln_game::logic::BaseScene;
using orvel::kiln_game::logic::BaseSceneObject;
using Strings = std::vector<std::string>;

namespace {

class BaseSceneTest : public ::testing::Test
{
protected:
    void SetUp() override { journal().clear(); }
    void TearDown() override { journal().clear(); }

    Strings take()
    {
        Strings events = journal();
        journal().clear();
        return events;
    }
};

std::string save(const boost::shared_ptr<BaseScene>& scene, std::int32_t version_override = -1)
{
    std::stringbuf buf;
    orvel::io::OStream out(&buf);
    out.set_exceptions(13);
    out.write_header();
    orvel::io::write_shared_ptr(out, scene);
    std::string bytes = buf.str();
    if (version_override >= 0) {
        // The scene block's version word follows the object's header; find it
        // by the name that comes right after it.
        const std::string marker = std::string("\x04\0\0\0town", 8);
        const std::size_t at = bytes.find(marker);
        EXPECT_NE(at, std::string::npos);
        EXPECT_EQ(bytes.substr(at - 4, 4), std::string(4, '\0'));
        bytes[at - 4] = static_cast<char>(version_override);
    }
    return bytes;
}

boost::shared_ptr<BaseScene> load(const std::string& bytes)
{
    std::stringbuf buf(bytes);
    orvel::io::IStream in(&buf);
    in.set_exceptions(13);
    in.read_header();
    boost::shared_ptr<BaseScene> scene;
    orvel::io::read_shared_ptr(in, scene);
    return scene;
}

} // namespace

TEST_F(BaseSceneTest, InsertClampsIndexAndRunsHooksInOrder)
{
    RecordingScene scene("town");
    auto a = make("a");
    auto b = make("b");
    scene.add_object(a);
    scene.insert_object(b, 99);
    EXPECT_EQ(scene.objects()[1], b);
    EXPECT_EQ(a->scene(), &scene);
    EXPECT_EQ(take(), (Strings{"a.added", "scene.object_added:a", "b.added", "scene.object_added:b"}));

    scene.activate();
    EXPECT_EQ(take(), (Strings{"a.activate", "scene.object_activated:a", "b.activate", "scene.object_activated:b"}));
    // No object starts before the first update; then all start before any updates.
    scene.on_update(0.5f);
    EXPECT_EQ(take(), (Strings{"a.start", "b.start", "a.update", "b.update"}));

    // Added to an active, started scene: added, activate, object_added, then started.
    auto c = make("c");
    scene.insert_object(c, 0);
    EXPECT_EQ(take(), (Strings{"c.added", "c.activate", "scene.object_added:c", "scene.object_activated:c", "c.start"}));
    EXPECT_EQ(scene.objects()[0], c);
}

TEST_F(BaseSceneTest, MovingAnObjectGoesThroughTheWholeRemoval)
{
    RecordingScene first("town");
    RecordingScene second("lake");
    auto a = make("a");
    auto b = make("b");
    first.add_object(a);
    first.add_object(b);
    first.activate();
    take();

    // Within one scene: removed with its hooks, inserted again at the clamped index.
    first.insert_object(a, 5);
    EXPECT_EQ(take(), (Strings{"scene.object_removed:a", "a.deactivate", "scene.object_deactivated:a", "a.removed",
                               "a.added", "a.activate", "scene.object_added:a", "scene.object_activated:a"}));
    EXPECT_EQ(first.objects(), (std::vector<BaseScene::Entry>{b, a}));

    // Into another (inactive) scene: taken out of the first one.
    second.add_object(a);
    EXPECT_EQ(a->scene(), &second);
    EXPECT_FALSE(first.find_object(a.get()));
    EXPECT_EQ(second.find_object(a.get()), a);
    EXPECT_EQ(first.objects().size(), 1u);

    // Removing what the scene does not hold changes nothing and calls no hook.
    take();
    EXPECT_FALSE(first.remove_object(a.get()));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(a->scene(), &second);
}

TEST_F(BaseSceneTest, UpdatePassSkipsRemovedAndDefersAddedObjects)
{
    RecordingScene scene("town");
    auto a = make("a");
    auto b = make("b");
    auto late = make("late");
    RecordingScene other("other");
    auto moved = make("moved");
    scene.add_object(a);
    scene.add_object(moved);
    scene.add_object(b);
    bool done = false;
    a->on_update_do = [&] {
        if (done)
            return;
        done = true;
        scene.remove_object(b.get());
        scene.add_object(late);
        other.add_object(moved); // removed and put into another scene: still updated
    };
    scene.activate();
    scene.on_update(0.1f);
    const Strings events = take();
    auto count = [&](const std::string& e) { return std::count(events.begin(), events.end(), e); };
    EXPECT_EQ(count("a.update"), 1);
    EXPECT_EQ(count("moved.update"), 1);
    EXPECT_EQ(count("b.update"), 0);
    EXPECT_EQ(count("late.update"), 0);
    // The late object was added to an active, started scene, so it started at once.
    EXPECT_EQ(count("late.start"), 1);

    scene.on_update(0.1f);
    EXPECT_EQ(take(), (Strings{"a.update", "late.update"}));
}

// The update pass walks the objects by address: an object that leaves
// during the pass, held by nothing else, must live until the pass ends
// (the sanitizers catch a use after free here), and the scene itself may go.
TEST_F(BaseSceneTest, UpdatePassHoldsObjectsThatLeaveUntilItEnds)
{
    struct Case
    {
        const char* what;
        boost::function<void(boost::shared_ptr<RecordingScene>&, BaseSceneObject* later)> during_update;
    };
    const Case cases[] = {
        {"a later object removed", [](auto& scene, BaseSceneObject* later) { scene->remove_object(later); }},
        {"the scene gone", [](auto& scene, BaseSceneObject*) { scene.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scene = boost::make_shared<RecordingScene>("town");
        boost::weak_ptr<BaseSceneObject> later_alive;
        {
            auto first = make("first");
            auto later = make("later");
            later_alive = later;
            scene->add_object(first);
            scene->add_object(later);
            scene->add_object(make("last"));
            BaseSceneObject* later_address = later.get();
            first->on_update_do = [&, later_address, scene_ref = &scene] {
                c.during_update(*scene_ref, later_address);
                // Held by the pass until it ends.
                EXPECT_FALSE(later_alive.expired());
            };
        }
        scene->activate();
        BaseScene* updated = scene.get();
        updated->on_update(0.1f);
        const Strings events = take();
        EXPECT_EQ(std::count(events.begin(), events.end(), "later.update"), 0);
        // Gone once the pass ended.
        EXPECT_TRUE(later_alive.expired());
    }
}

TEST_F(BaseSceneTest, StartObjectsSurvivesRemovalsDuringTheWalk)
{
    RecordingScene scene("town");
    auto a = make("a");
    auto b = make("b");
    auto c = make("c");
    scene.add_object(a);
    scene.add_object(b);
    scene.add_object(c);
    a->on_start_do = [&] {
        scene.remove_object(b.get());
        scene.remove_object(c.get());
    };
    scene.activate();
    take();
    scene.on_update(0.f);
    const Strings events = take();
    EXPECT_EQ(events.front(), "a.start");
    EXPECT_EQ(std::count(events.begin(), events.end(), "a.update"), 1);
}

TEST_F(BaseSceneTest, DeactivateAndReactivateRestartsObjects)
{
    RecordingScene scene("town");
    auto a = make("a");
    scene.add_object(a);
    scene.activate();
    scene.on_update(0.f);
    EXPECT_TRUE(scene.started());
    take();
    scene.deactivate();
    EXPECT_FALSE(scene.active());
    EXPECT_FALSE(scene.started());
    EXPECT_EQ(take(), (Strings{"a.deactivate", "scene.object_deactivated:a"}));
    scene.activate();
    scene.on_update(0.f);
    EXPECT_EQ(take(), (Strings{"a.activate", "scene.object_activated:a", "a.start", "a.update"}));
    scene.on_added();
    EXPECT_FALSE(scene.started());
}

TEST_F(BaseSceneTest, DestructorRemovesFrontToBack)
{
    auto a = make("a");
    auto b = make("b");
    {
        BaseScene scene("town");
        scene.add_object(a);
        scene.add_object(b);
        scene.activate();
        take();
    }
    EXPECT_EQ(take(), (Strings{"a.deactivate", "a.removed", "b.deactivate", "b.removed"}));
    EXPECT_EQ(a->scene(), nullptr);
    EXPECT_EQ(b->scene(), nullptr);
}

TEST_F(BaseSceneTest, ActivationMakesTheScenesGroupCurrent)
{
    struct Groups : orvel::kiln_game::logic::ResourceGroupStack
    {
        std::vector<std::string> stack{"before"};
        void push_group(const std::string& name) override { stack.push_back(name); }
        void pop_group() override { stack.pop_back(); }
    };
    auto groups = boost::make_shared<Groups>();
    orvel::kiln_game::logic::set_scene_resource_groups(groups);
    // The object sees the scene's group while it activates.
    struct Probe : RecordingObject
    {
        Groups* groups = nullptr;
        std::string seen;
        void activate() override { seen = groups->stack.back(); }
        void deactivate() override { seen = "deactivated in " + groups->stack.back(); }
    };
    auto probe = boost::make_shared<Probe>();
    probe->groups = groups.get();
    RecordingScene scene("town");
    scene.add_object(probe);
    scene.activate();
    EXPECT_EQ(probe->seen, "town");
    EXPECT_EQ(groups->stack, (std::vector<std::string>{"before"}));
    // Deactivation touches no group.
    scene.deactivate();
    EXPECT_EQ(probe->seen, "deactivated in before");
    orvel::kiln_game::logic::set_scene_resource_groups({});
}

TEST_F(BaseSceneTest, StreamRoundTripKeepsOrderAndLinks)
{
    auto scene = boost::make_shared<RecordingScene>("town");
    for (int i = 0; i < 5; ++i)
        scene->add_object(make("o" + std::to_string(i), i * 10));
    take();
    boost::shared_ptr<BaseScene> back = load(save(scene));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "town");
    ASSERT_EQ(back->objects().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        auto* o = static_cast<RecordingObject*>(back->objects()[i].get());
        EXPECT_EQ(o->name, "o" + std::to_string(i));
        EXPECT_EQ(o->value, i * 10);
        EXPECT_EQ(o->scene(), back.get());
    }
    // Reading into an inactive scene only relinks: no hook runs.
    EXPECT_EQ(take(), (Strings{}));
}

TEST_F(BaseSceneTest, ReadingIntoAnActiveSceneActivatesTheRestoredObjects)
{
    RecordingScene source("town");
    source.add_object(make("x"));
    source.add_object(make("y"));
    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        out.set_exceptions(13);
        out.write_header();
        source.write(out);
    }
    RecordingScene target("old");
    auto old = make("old");
    target.add_object(old);
    target.activate();
    take();
    std::stringbuf in_buf(buf.str());
    orvel::io::IStream in(&in_buf);
    in.set_exceptions(13);
    in.read_header();
    target.read(in);
    // The old entry is dropped without hooks; the new ones activate in order.
    EXPECT_EQ(take(), (Strings{"x.activate", "scene.object_activated:x", "y.activate", "scene.object_activated:y"}));
    EXPECT_EQ(target.name(), "town");
    EXPECT_EQ(target.objects().size(), 2u);
    EXPECT_EQ(old->scene(), nullptr);
}

TEST_F(BaseSceneTest, ABlockOfAnotherVersionIsStillRead)
{
    auto scene = boost::make_shared<RecordingScene>("town");
    scene->add_object(make("a", 7));
    boost::shared_ptr<BaseScene> back = load(save(scene, 3));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->objects().size(), 1u);
    EXPECT_EQ(static_cast<RecordingObject*>(back->objects()[0].get())->value, 7);
}

TEST_F(BaseSceneTest, SharedObjectsStaySharedAcrossScenes)
{
    // Two scenes written into one stream holding the same object: the object
    // comes back once, shared (its second holder then relinks it).
    auto a = make("a");
    auto first = boost::make_shared<RecordingScene>("town");
    first->add_object(a);
    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        out.set_exceptions(13);
        out.write_header();
        orvel::io::write_shared_ptr(out, first);
        orvel::io::write_shared_ptr(out, boost::shared_ptr<BaseSceneObject>(a));
    }
    std::stringbuf in_buf(buf.str());
    orvel::io::IStream in(&in_buf);
    in.set_exceptions(13);
    in.read_header();
    boost::shared_ptr<BaseScene> back;
    boost::shared_ptr<BaseSceneObject> object;
    orvel::io::read_shared_ptr(in, back);
    orvel::io::read_shared_ptr(in, object);
    ASSERT_TRUE(back && object);
    EXPECT_EQ(back->objects()[0], object);
}

TEST_F(BaseSceneTest, AStoredNameThatIsAPathFailsTheRead)
{
    for (const std::string name : {"../../etc", "a/b", "a\\b", "c:", "..", "."}) {
        SCOPED_TRACE(name);
        RecordingScene source(name);
        source.add_object(make("a"));
        std::stringbuf buf;
        {
            orvel::io::OStream out(&buf);
            out.write_header();
            source.write(out);
        }
        RecordingScene target("kept");
        std::stringbuf in_buf(buf.str());
        orvel::io::IStream in(&in_buf);
        in.read_header();
        target.read(in);
        EXPECT_TRUE(in.has_failed());
        EXPECT_EQ(target.name(), "kept");
        EXPECT_TRUE(target.objects().empty());
    }
    for (const std::string name : {"town", "", "my town 2", "a..b"})
        EXPECT_TRUE(orvel::kiln_game::logic::is_safe_scene_name(name)) << name;
}

TEST_F(BaseSceneTest, ACountOfMinusTwoIsFollowedByTheRealCount)
{
    RecordingScene source("town");
    source.add_object(make("a", 1));
    source.add_object(make("b", 2));
    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        out.write_header();
        source.write(out);
    }
    // Rewrite the count 2 as the escape -2 followed by 2.
    std::string bytes = buf.str();
    const std::string count = std::string("town") + std::string("\x02\0\0\0", 4);
    const std::size_t at = bytes.find(count);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 4, 4, std::string("\xfe\xff\xff\xff\x02\0\0\0", 8));
    RecordingScene target;
    std::stringbuf in_buf(bytes);
    orvel::io::IStream in(&in_buf);
    in.read_header();
    target.read(in);
    EXPECT_FALSE(in.has_failed());
    ASSERT_EQ(target.objects().size(), 2u);
    EXPECT_EQ(static_cast<RecordingObject*>(target.objects()[1].get())->value, 2);
}

namespace {

// Writes the scene block with `object` listed `times` times, as only a
// damaged stream has it.
std::string base_scene_block_listing(const boost::shared_ptr<BaseSceneObject>& object, int times)
{
    std::stringbuf buf;
    orvel::io::OStream out(&buf);
    out.write_header();
    out.write_raw32(std::int32_t{0});
    out.write_string(std::string("town"));
    out.write_raw32(std::int32_t{times});
    for (int i = 0; i < times; ++i)
        orvel::io::write_shared_ptr(out, object);
    return buf.str();
}

} // namespace

TEST_F(BaseSceneTest, AnObjectListedTwiceIsHeldOnce)
{
    const std::string bytes = base_scene_block_listing(make("twice", 5), 3);
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        RecordingScene target;
        if (active)
            target.activate();
        take();
        std::stringbuf in_buf(bytes);
        orvel::io::IStream in(&in_buf);
        in.read_header();
        target.read(in);
        EXPECT_FALSE(in.has_failed());
        ASSERT_EQ(target.objects().size(), 1u);
        EXPECT_EQ(target.objects()[0]->scene(), &target);
        EXPECT_EQ(take(), active ? (Strings{"twice.activate", "scene.object_activated:twice"}) : (Strings{}));
    }
}

namespace {

// A scene block listing the objects named by `listing` ('a', 'b', ...), each
// written in full at its first listing and as a reference after; the
// objects named by `before` are written ahead of the block, as a stream
// holding them in another list would.
std::string scene_block_listing(const std::string& before, const std::string& listing)
{
    std::map<char, boost::shared_ptr<BaseSceneObject>> objects;
    for (char name : before + listing)
        if (!objects.count(name))
            objects[name] = make(std::string(1, name), name);
    std::stringbuf buf;
    orvel::io::OStream out(&buf);
    out.write_header();
    for (char name : before)
        orvel::io::write_shared_ptr(out, objects[name]);
    out.write_raw32(std::int32_t{0});
    out.write_string(std::string("town"));
    out.write_raw32(static_cast<std::int32_t>(listing.size()));
    for (char name : listing)
        orvel::io::write_shared_ptr(out, objects[name]);
    return buf.str();
}

} // namespace

// Whether an object comes listed again right away, later, or after objects
// read earlier in the stream, the scene holds each object once, in the order
// of first listing.
TEST_F(BaseSceneTest, RepeatsAnywhereInTheListAreHeldOnce)
{
    struct Case
    {
        std::string before;
        std::string listing;
        std::string held;
    };
    const Case cases[] = {
        {"", "abc", "abc"},   {"", "abab", "ab"},   {"", "abcdbea", "abcde"}, {"c", "abc", "abc"},
        {"b", "abcb", "abc"}, {"ba", "cab", "cab"}, {"a", "aaa", "a"},        {"", "abcdefc", "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + " / " + c.listing);
        const std::string bytes = scene_block_listing(c.before, c.listing);
        std::stringbuf in_buf(bytes);
        orvel::io::IStream in(&in_buf);
        in.read_header();
        std::vector<boost::shared_ptr<BaseSceneObject>> held_before(c.before.size());
        for (auto& object : held_before)
            orvel::io::read_shared_ptr(in, object);
        RecordingScene target;
        target.read(in);
        EXPECT_FALSE(in.has_failed());
        std::string held;
        for (const auto& entry : target.objects()) {
            held += static_cast<RecordingObject*>(entry.get())->name;
            EXPECT_EQ(entry->scene(), &target);
        }
        EXPECT_EQ(held, c.held);
    }
}

// Into an inactive scene, objects read fresh are only linked; an object the
// stream shares with a scene read before still leaves that scene through
// its whole removal, as it does into an active scene.
TEST_F(BaseSceneTest, ReadingAnObjectHeldByAnotherSceneRemovesItThere)
{
    auto a = make("a");
    auto b = make("b");
    RecordingScene source("town");
    source.add_object(a);
    source.add_object(b);
    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        out.write_header();
        source.write(out);
        source.write(out);
    }
    RecordingScene first;
    RecordingScene second;
    std::stringbuf in_buf(buf.str());
    orvel::io::IStream in(&in_buf);
    in.read_header();
    first.read(in);
    ASSERT_EQ(first.objects().size(), 2u);
    EXPECT_EQ(first.objects()[1]->scene(), &first);
    take();
    second.read(in);
    EXPECT_FALSE(in.has_failed());
    ASSERT_EQ(second.objects().size(), 2u);
    EXPECT_TRUE(first.objects().empty());
    EXPECT_EQ(static_cast<RecordingObject*>(second.objects()[1].get())->name, "b");
    for (const auto& entry : second.objects())
        EXPECT_EQ(entry->scene(), &second);
    EXPECT_EQ(take(),
              (Strings{"scene.object_removed:a", "a.removed", "scene.object_removed:b", "b.removed"}));
}
