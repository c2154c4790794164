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

} // namespace
