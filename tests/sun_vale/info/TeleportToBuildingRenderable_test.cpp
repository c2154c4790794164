// The teleport to a building: the hero vanishes 0.42 s into the first
// animation, shows up at the building 0.42 s into the second, the
// renderable dies at the end of the second; an unknown building dies at
// once and a missing animation does nothing at all.
#include "sun_vale/hero/HeroTown.h"

#include "a3d/A3dWriter.h"
#include "sun_vale/info/TeleportToBuildingRenderable.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::HeroTown;

// A one-second animation at "gui/common/teleport".
void teleport_animation()
{
    // The teleport finds its animation by name, so a small one is written to the level's files
    // together with the picture it uses. The tests then build the renderable directly on a town's
    // scene and drive it by hand with update(), comparing its own phase and flags with the hero's
    // real visibility and walking point.
    a3dwriter::Scene animation;
    animation.objects.push_back(a3dwriter::two_target_morph(animation, "body", "t.png", 8));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    sun_vale_test::LevelFolder::picture("main", "gui/common/t", sun_vale_test::solid(8, 8));
    a3dwriter::write_file(sun_vale_test::LevelFolder::level("main") + "/gui/common/teleport.a3d",
                          bytes.str());
}

// A hero town with or without the animation. The writer is handed over as a callback; the empty
// std::function in its place gives a town where the animation cannot be found.
struct TeleportTown
{
    explicit TeleportTown(bool with_animation)
        : town("", "", "", with_animation ? teleport_animation : std::function<void()>())
    {
        town.update();
    }
    bool hero_visible() const
    {
        // A hero without a renderable counts as not visible.
        const auto& renderable = town.hero->subject_renderable();
        return renderable && renderable->is_visible();
    }
    HeroTown town;
};

} // namespace

TEST(TeleportToBuildingRenderable, HidesMovesAndShowsTheHeroOnTime)
{
    TeleportTown place(true);
    ASSERT_TRUE(place.town.resources->animation("gui/common/teleport"));
    ASSERT_EQ(place.town.hero->subject_walker().current_point(), "point_1");
    ASSERT_TRUE(place.hero_visible());
    auto teleport = boost::make_shared<sv::TeleportToBuildingRenderable>(*place.town.scene, "taverna");
    EXPECT_FALSE(teleport->is_dead());
    // The target is the building's point, already known on construction, while the hero still
    // stands at point_1.
    EXPECT_EQ(teleport->target_point(), "point_3");
    EXPECT_EQ(teleport->x(), 0) << "drawn where the hero stands";

    // One update and the state expected right after it.
    struct Step
    {
        float seconds;
        bool hero_shown;
        int phase;
        const char* point;
        bool dead;
    };
    // 0.42 s, 1.42 s and 2 s from the start; steps of 0.01 s in between.
    const Step steps[] = {
        {0.41f, true, 0, "point_1", false},  {0.01f, false, 0, "point_1", false},
        {0.57f, false, 0, "point_1", false}, {0.01f, false, 1, "point_1", false},
        {0.41f, false, 1, "point_1", false}, {0.01f, true, 1, "point_3", false},
        {0.56f, true, 1, "point_3", false},  {0.02f, true, 1, "point_3", true},
    };
    // The steps add up to 0.41, 0.42, 0.99, 1.00, 1.41, 1.42, 1.98 and 2.00 s, so each change is
    // checked just before and just after it is due. The hero's point changes only when he
    // reappears, not when he vanishes.
    int index = 0;
    for (const Step& step : steps) {
        teleport->update(step.seconds);
        EXPECT_EQ(teleport->hero_shown(), step.hero_shown) << index;
        // The renderable's flag and the hero's own visibility are checked apart, since the flag
        // alone would not show that the hero was touched.
        EXPECT_EQ(place.hero_visible(), step.hero_shown) << index;
        EXPECT_EQ(teleport->phase(), step.phase) << index;
        EXPECT_EQ(place.town.hero->subject_walker().current_point(), step.point) << index;
        EXPECT_EQ(teleport->is_dead(), step.dead) << index;
        ++index;
    }
    EXPECT_EQ(teleport->x(), 300) << "the second animation plays at the building";
}

TEST(TeleportToBuildingRenderable, ALargeStepEndsAPhaseInOneUpdate)
{
    TeleportTown place(true);
    auto teleport = boost::make_shared<sv::TeleportToBuildingRenderable>(*place.town.scene, "mill");
    // 1.5 s passes both the hiding at 0.42 s and the end of the first animation at 1 s. The extra
    // 0.5 s is dropped: the second phase starts at time 0, so the hero is not shown again yet.
    teleport->update(1.5f);
    EXPECT_FALSE(teleport->hero_shown()) << "hidden in the same update";
    EXPECT_FALSE(place.hero_visible());
    EXPECT_EQ(teleport->phase(), 1);
    EXPECT_FLOAT_EQ(teleport->time(), 0.0f);
    EXPECT_EQ(teleport->x(), 100);
    // The second long step moves the hero, shows him and ends the renderable, all in one update.
    teleport->update(1.5f);
    EXPECT_TRUE(teleport->hero_shown());
    EXPECT_TRUE(place.hero_visible());
    EXPECT_EQ(place.town.hero->subject_walker().current_point(), "point_2");
    EXPECT_TRUE(teleport->is_dead());
}

TEST(TeleportToBuildingRenderable, WithoutBuildingOrAnimationNothingHappens)
{
    {
        // The inner block destroys the first town before the second one is built.
        TeleportTown place(true);
        auto teleport = boost::make_shared<sv::TeleportToBuildingRenderable>(*place.town.scene, "nowhere");
        EXPECT_TRUE(teleport->is_dead());
        EXPECT_TRUE(place.hero_visible());
    }
    TeleportTown place(false);
    auto teleport = boost::make_shared<sv::TeleportToBuildingRenderable>(*place.town.scene, "taverna");
    EXPECT_FALSE(teleport->is_dead());
    // Ten seconds is far beyond the 2 s of a full teleport, so a phase that advanced without its
    // animation would show here.
    for (int i = 0; i < 10; ++i)
        teleport->update(1.0f);
    EXPECT_FALSE(teleport->is_dead()) << "stays, doing nothing";
    EXPECT_TRUE(teleport->hero_shown());
    EXPECT_TRUE(place.hero_visible());
    EXPECT_EQ(place.town.hero->subject_walker().current_point(), "point_1");
}
