// The readiness step of first-layer scene objects over a real resources
// object, and their stored block.

#include "sun_vale/SunValeTestSupport.h"

#include "game/core/BaseScene.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <sstream>

namespace {

using namespace orvel::kiln_game;
using sun_vale::SceneObject;
using sun_vale::SceneResourcesObject;

// Runs the readiness step of every activated object, as the first layer's
// scene does.
class ReadyScene : public logic::BaseScene
{
public:
    using BaseScene::BaseScene;
    // Runs as each entry is activated, so an object can become ready before activate() returns.
    // The cast skips entries that are not scene objects, such as a plain base-layer object.
    void on_object_activated(const Entry& entry) override
    {
        if (auto* object = dynamic_cast<SceneObject*>(entry.get()))
            object->check_ready();
    }
};

// Counts how often readiness fires. With reenter set, on_ready calls check_ready from inside
// itself, the nested call that the reentrancy test needs.
class CountingObject : public SceneObject
{
public:
    void on_ready() override
    {
        ++ready;
        if (reenter)
            check_ready();
    }
    int ready = 0;
    bool reenter = false;
};

class SceneObjectTest : public ::testing::Test
{
protected:
    // A scene "town" whose level holds `pictures` pictures, with its
    // resources object.
    void make_scene(int pictures)
    {
        // Zero pictures skips the loop and leaves a level with nothing to load, which the
        // reentrancy test uses to have complete resources at once.
        for (int i = 0; i < pictures; ++i)
            sun_vale_test::LevelFolder::picture("town", "p" + std::to_string(i), sun_vale_test::solid(2, 2));
        sun_vale_test::LevelFolder::level("town");
        scene = boost::make_shared<ReadyScene>("town");
        resources = boost::make_shared<SceneResourcesObject>();
        scene->add_object(resources);
        object = boost::make_shared<CountingObject>();
        scene->add_object(object);
    }

    // Members are destroyed in reverse order, so the folder is there before the scene is made and
    // outlives the fixture's pointers to the scene and its objects.
    sun_vale_test::LevelFolder level{"sun_vale_scene_object"};
    boost::shared_ptr<ReadyScene> scene;
    boost::shared_ptr<SceneResourcesObject> resources;
    boost::shared_ptr<CountingObject> object;
};

TEST_F(SceneObjectTest, CompleteResourcesMakeTheObjectReadyDuringActivationOnce)
{
    make_scene(1);
    sun_vale_test::load_all(*resources);
    scene->activate();
    EXPECT_EQ(object->ready, 1);
    EXPECT_FALSE(object->ready_pending());
    scene->on_update(0.1f);
    scene->on_update(0.1f);
    EXPECT_EQ(object->ready, 1);

    // A new activation is a new readiness.
    scene->deactivate();
    // No further load_all is needed here: the resources still count as complete, so the second
    // activation alone takes the count from 1 to 2.
    scene->activate();
    EXPECT_EQ(object->ready, 2);
}

TEST_F(SceneObjectTest, LoadingResourcesDelayReadinessUntilTheLastOneIsCounted)
{
    make_scene(2);
    scene->activate();
    EXPECT_EQ(resources->total_count(), 2);
    EXPECT_EQ(object->ready, 0);
    EXPECT_TRUE(object->ready_pending());
    resources->load_next();
    // The object is updated directly, so its own update has to notice the progress. With one of
    // two pictures loaded it must keep waiting; after the second it fires once.
    object->on_update(0.1f);
    EXPECT_EQ(object->ready, 0);
    resources->load_next();
    object->on_update(0.1f);
    EXPECT_EQ(object->ready, 1);
    object->on_update(0.1f);
    EXPECT_EQ(object->ready, 1);
}

TEST_F(SceneObjectTest, ADeactivatedPendingObjectNeverBecomesReady)
{
    make_scene(1);
    scene->activate();
    scene->deactivate();
    // The resources become complete only after the deactivation. Both ways to readiness are then
    // tried, the update and the direct check, and neither may fire.
    sun_vale_test::load_all(*resources);
    object->on_update(0.1f);
    object->check_ready();
    EXPECT_EQ(object->ready, 0);
}

TEST_F(SceneObjectTest, AReentrantReadinessTestDoesNotFireTwice)
{
    make_scene(0);
    object->reenter = true;
    // With no pictures the resources are complete at activation, so on_ready runs inside this call
    // and its nested check_ready must find the readiness already spent.
    scene->activate();
    EXPECT_EQ(object->ready, 1);
}

TEST_F(SceneObjectTest, WithoutAResourcesObjectTheObjectStaysPending)
{
    auto bare = boost::make_shared<ReadyScene>("town");
    auto lone = boost::make_shared<CountingObject>();
    bare->add_object(lone);
    bare->activate();
    lone->on_update(0.1f);
    EXPECT_EQ(lone->ready, 0);
    EXPECT_TRUE(lone->ready_pending());
}

TEST(SceneObjectBlock, IsFourZeroBytesAndAnyVersionReadsBack)
{
    SceneObject object;
    std::stringbuf buf;
    {
        // The inner scope ends the output stream before the buffer is read.
        orvel::io::OStream out(&buf);
        object.write(out);
    }
    EXPECT_EQ(buf.str(), std::string(4, '\0'));

    // The explicit length of 4 keeps the zero bytes; without it the string would end after the
    // first byte. The nonzero version must be accepted and leave the new object not pending.
    std::stringbuf other(std::string("\x07\x00\x00\x00", 4));
    orvel::io::IStream in(&other);
    SceneObject read;
    read.read(in);
    EXPECT_TRUE(in.good());
    EXPECT_FALSE(read.ready_pending());
}

} // namespace
