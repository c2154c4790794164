// The kept look-up of a scene object against the plain search: after each
// change of a scene's list (an add, an insert before the found object, a
// removal, a move to another scene, the scene's destruction) it answers
// what find_scene_object answers.

#include "ash_hollow/scene/SceneObjectLookup.h"

#include "game/core/BaseScene.h"
#include "game/core/BaseSceneObject.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using orvel::kiln_game::logic::BaseScene;
using orvel::kiln_game::logic::BaseSceneObject;

// Empty write and read, as these objects are never saved; the tests need them just as entries in a
// scene's list.
class UnstoredObject : public BaseSceneObject
{
public:
    void write(orvel::io::OStream& /*stream*/) const override {}
    void read(orvel::io::IStream& /*stream*/) override {}
};
class LookedUpObject : public UnstoredObject
{
};
// A sibling of LookedUpObject, so a search by type has to pass over it.
class UnrelatedObject : public UnstoredObject
{
};

TEST(CachedSceneObjectLookup, AnswersAsThePlainSearchAfterEveryChangeOfTheList)
{
    ah::CachedSceneObjectLookup<LookedUpObject> lookup;
    // No scene is a valid question with an empty answer.
    EXPECT_EQ(lookup.find(nullptr), nullptr);

    BaseScene town("town");
    // The same lookup is used at every step, so each check starts with the answer kept from the
    // step before. That makes the order of the steps part of the test.
    const auto check = [&](const BaseScene& scene, const char* step) {
        EXPECT_EQ(lookup.find(&scene), ah::find_scene_object<LookedUpObject>(&scene)) << step;
    };
    check(town, "empty");
    town.add_object(boost::make_shared<UnrelatedObject>());
    check(town, "another kind added");
    const auto second = boost::make_shared<LookedUpObject>();
    town.add_object(second);
    check(town, "one added");
    EXPECT_EQ(lookup.find(&town), second);
    const auto first = boost::make_shared<LookedUpObject>();
    // The object found before is still alive and still in the list, but no longer the first match.
    // A lookup that only checked those two things would go on answering with it.
    town.insert_object(first, 0);
    check(town, "one inserted in front");
    EXPECT_EQ(lookup.find(&town), first);
    town.remove_object(first.get());
    check(town, "the front one removed");
    EXPECT_EQ(lookup.find(&town), second);

    BaseScene house("house");
    check(house, "another scene");
    // Adding to one scene takes the object out of the other, so this one call changes both lists.
    house.add_object(second);
    check(house, "moved into the other scene");
    check(town, "moved out of the first scene");
    EXPECT_EQ(lookup.find(&town), nullptr);
}

TEST(CachedSceneObjectLookup, ASceneMadeWhereAnotherWasIsSearchedAgain)
{
    ah::CachedSceneObjectLookup<LookedUpObject> lookup;
    // Raw storage lets the second scene be built at the very address of the first, so comparing
    // scene pointers cannot tell them apart.
    alignas(BaseScene) unsigned char place[sizeof(BaseScene)];
    auto* old_scene = new (place) BaseScene("old");
    // Held here too, so the kept answer would still lock.
    const auto kept = boost::make_shared<LookedUpObject>();
    old_scene->add_object(kept);
    ASSERT_EQ(lookup.find(old_scene), kept);
    // Placement new needs the destructor called by hand; the storage itself stays for the next
    // scene.
    old_scene->~BaseScene();

    auto* new_scene = new (place) BaseScene("new");
    EXPECT_EQ(lookup.find(new_scene), nullptr);
    const auto wanted = boost::make_shared<LookedUpObject>();
    new_scene->add_object(wanted);
    EXPECT_EQ(lookup.find(new_scene), wanted);
    new_scene->~BaseScene();
}

TEST(BaseSceneObjectsRevision, ChangesWithTheListOnly)
{
    BaseScene town("town");
    BaseScene house("house");
    // Two scenes that are both new and empty already differ. Counting each scene from the same
    // start would let a new scene pass for an old one at the same address.
    EXPECT_NE(town.objects_revision(), house.objects_revision());
    const auto object = boost::make_shared<UnrelatedObject>();
    auto last = town.objects_revision();
    // Stores the revision it has just seen, so each call answers for the time since the previous
    // call.
    const auto changed = [&] {
        const bool result = town.objects_revision() != last;
        last = town.objects_revision();
        return result;
    };
    town.add_object(object);
    EXPECT_TRUE(changed()) << "add";
    town.on_update(0.1f);
    EXPECT_FALSE(changed()) << "update";
    EXPECT_EQ(town.remove_object(nullptr), nullptr);
    EXPECT_FALSE(changed()) << "removal of nothing";
    town.insert_object(boost::make_shared<UnrelatedObject>(), 0);
    EXPECT_TRUE(changed()) << "insert";
    // The object leaves town without a call on town itself, and town's revision must still change.
    house.add_object(object);
    EXPECT_TRUE(changed()) << "taken by another scene";
}

} // namespace
