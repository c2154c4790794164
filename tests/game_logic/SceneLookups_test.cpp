#include "game/core/BaseScene.h"
#include "game/logic/GameScene.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <new>

namespace {

using orvel::kiln_game::logic::BaseScene;
using orvel::kiln_game::sun_vale::SceneResourcesObject;
namespace sv = orvel::kiln_game::sun_vale;

// A game scene that names a resources object of its own, so its answer
// differs from a search of its objects.
class NamingScene : public BaseScene, public sv::GameScene
{
public:
    NamingScene() : BaseScene("naming") {}
    Entry scene_resources_object() const override { return named; }
    std::optional<sv::HeroLook> hero_look() const override { return std::nullopt; }
    void set_hero_look(const sv::HeroLook&, const boost::shared_ptr<sv::SubjectImageData>&) override {}
    void apply_default_furnitures() override {}
    sv::SceneSummary summary() const override { return {}; }

    Entry named;
};

// The lookup keeps its last GameScene view: scenes of either kind, asked in
// turn and made anew at one address, must answer as the plain cast would.
TEST(SceneLookups, TheKeptGameSceneViewFollowsTheSceneAndItsKind)
{
    const auto named = boost::make_shared<SceneResourcesObject>();
    const auto searched = boost::make_shared<SceneResourcesObject>();
    alignas(NamingScene) alignas(BaseScene) unsigned char storage[std::max(sizeof(NamingScene), sizeof(BaseScene))];
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* plain = new (storage) BaseScene("plain");
        plain->add_object(searched);
        EXPECT_EQ(sv::scene_resources(*plain), searched);
        EXPECT_EQ(sv::object_scene_resources(*searched), searched);
        plain->~BaseScene();

        auto* naming = new (storage) NamingScene;
        naming->named = named;
        naming->add_object(searched);
        EXPECT_EQ(sv::scene_resources(*naming), named);
        EXPECT_EQ(sv::object_scene_resources(*searched), named);

        // Two live scenes asked in turn.
        BaseScene other("other");
        EXPECT_EQ(sv::scene_resources(other), nullptr);
        EXPECT_EQ(sv::scene_resources(*naming), named);
        naming->named.reset();
        EXPECT_EQ(sv::scene_resources(*naming), nullptr);
        naming->~NamingScene();
    }
}

// The lookups without a reference keep the last cast of the named object:
// whatever a scene names, in turn and made anew at one address as another
// kind, they must answer what the lookups that take a reference answer.
// A scene object that is no resources object.
class PlainObject : public orvel::kiln_game::logic::BaseSceneObject
{
public:
    void write(orvel::io::OStream&) const override {}
    void read(orvel::io::IStream&) override {}
};

TEST(SceneLookups, ViewsAnswerAsTheLookupsThatTakeAReference)
{
    using orvel::kiln_game::logic::BaseSceneObject;
    NamingScene naming;
    BaseScene plain("plain");
    const auto searched = boost::make_shared<SceneResourcesObject>();
    const auto other = boost::make_shared<SceneResourcesObject>();
    const auto object = boost::make_shared<PlainObject>();
    naming.add_object(object);
    plain.add_object(object);
    auto expect_same = [&](const char* step) {
        EXPECT_EQ(sv::scene_resources_view(naming), sv::scene_resources(naming).get()) << step;
        EXPECT_EQ(sv::scene_resources_view(plain), sv::scene_resources(plain).get()) << step;
        EXPECT_EQ(sv::object_scene_resources_view(*object), sv::object_scene_resources(*object).get()) << step;
    };
    expect_same("nothing named or held");
    naming.named = searched;
    plain.add_object(searched);
    expect_same("one named and held");
    naming.named = other;
    expect_same("another named");
    naming.named = object;
    expect_same("no resources object named");
    naming.named = other;
    expect_same("named again");

    // A plain object made at the address the named resources object had.
    alignas(SceneResourcesObject) alignas(PlainObject) unsigned char
        storage[std::max(sizeof(SceneResourcesObject), sizeof(PlainObject))];
    const auto no_delete = [](BaseSceneObject*) {};
    naming.named = BaseScene::Entry(new (storage) SceneResourcesObject, no_delete);
    expect_same("resources at the address");
    naming.named->~BaseSceneObject();
    naming.named = BaseScene::Entry(new (storage) PlainObject, no_delete);
    expect_same("plain object at the address");
    naming.named->~BaseSceneObject();
    naming.named.reset();
    expect_same("nothing named");
}

} // namespace
