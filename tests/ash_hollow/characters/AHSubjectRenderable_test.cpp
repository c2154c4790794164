// The second layer's walking character: the direction's animation and its
// mirroring, the red square of a missing direction, the depth scale, and
// the vehicle's effects spawned while moving and dropped once played.
#include "ash_hollow/characters/AHSubjectRenderable.h"

#include "ash_hollow/characters/WalkTown.h"

#include "a3d/AnimationRender.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <gtest/gtest.h>

namespace {

using namespace ash_hollow_test;
using orvel::kiln_game::ash_hollow::AHSubjectRenderable;

// What an animation draws at its centre, which tells the test's animations
// apart (each lookup of the resources makes a new animation object).
std::uint32_t walking_centre_colour(const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation)
{
    // A null animation gives 0, a colour that none of the town's written animations has, so a
    // lookup that fails on one side cannot pass for a match.
    return animation ? animation->get_pixel(0, 0, 0, true, 1) & 0xFFFFFFu : 0u;
}

// The tests drive two clocks by hand: subject_walker().update() moves the character, while the
// renderable's own update() ages its animations and effects. Calling one does not stand in for the
// other.
class WalkingCharacter : public ::testing::Test
{
protected:
    // The walker on the broom (or on foot), standing at the centre.
    AHSubjectRenderable& start(bool broom = true)
    {
        // Each call makes a new walker and lets go of the fixture's pointer to the last one, but
        // the scene keeps that one until it is removed, as the red square test does before its
        // second start.
        walker = boost::make_shared<AHWalker>();
        town.scene->add_object(walker);
        if (broom)
            walker->set_vehicle("tower", "broom");
        walker->subject_walker().go_to_point("c", true);
        EXPECT_TRUE(walker->drawn());
        return *walker->drawn();
    }
    // Sends the walker toward the point and lets it take its first step.
    void walk_to(const std::string& point)
    {
        // With false the walker sets off instead of being put on the point at once, and the
        // direction is read after the short step that follows.
        walker->subject_walker().go_to_point(point, false);
        walker->subject_walker().update(0.01f);
    }

    WalkTown town;
    boost::shared_ptr<AHWalker> walker;
};

TEST_F(WalkingCharacter, EachDirectionTakesItsAnimationMirroredForTheLeft)
{
    struct Case
    {
        const char* point;
        int direction;
        // Leftward directions borrow the rightward picture and mirror it, so "dl" expects
        // "down_right" mirrored. "ul" would need "up_right" in the same way, which the town leaves
        // out, so both "ul" and "ur" are missing.
        const char* animation; // null: missing
        bool mirrored;
    };
    const Case cases[] = {
        {"l", 0, "right", true},       {"r", 1, "right", false},     {"u", 2, "up", false},
        {"d", 3, "down", false},       {"ul", 4, nullptr, false},    {"dl", 5, "down_right", true},
        {"ur", 6, nullptr, false},     {"dr", 7, "down_right", false},
    };
    AHSubjectRenderable& drawn = start();
    for (const Case& c : cases) {
        // Each case starts again from the centre, because the outer points link to "c" alone and
        // the expected directions are those seen from there.
        walker->subject_walker().go_to_point("c", true);
        walk_to(c.point);
        ASSERT_EQ(walker->subject_walker().direction(), c.direction) << c.point;
        const auto& render = drawn.direction_render(c.direction);
        if (!c.animation) {
            // A missing direction has no render at all, unlike a missing idle, whose render exists
            // with an empty animation.
            EXPECT_FALSE(render) << c.point;
            continue;
        }
        ASSERT_TRUE(render) << c.point;
        EXPECT_EQ(walking_centre_colour(render->animation()),
                  walking_centre_colour(town.resources->animation(std::string("subjects/hero/broom/") + c.animation)))
            << c.point;
        // The centre pixel of a centred one-colour square is the same when mirrored, so the flag
        // is what tells "l" from "r".
        EXPECT_EQ(render->mirrored(), c.mirrored) << c.point;
    }
    EXPECT_EQ(walking_centre_colour(drawn.idle_render()->animation()),
              walking_centre_colour(town.resources->animation("subjects/hero/broom/idle")));
    EXPECT_NE(walking_centre_colour(drawn.idle_render()->animation()), walking_centre_colour(drawn.direction_render(1)->animation()));
}

TEST_F(WalkingCharacter, WithoutAVehicleTheFootAnimationsAreUsed)
{
    AHSubjectRenderable& drawn = start(false);
    EXPECT_EQ(AHSubjectRenderable::animation_folder("hero", ""), "subjects/hero/foot");
    ASSERT_TRUE(drawn.direction_render(1));
    EXPECT_EQ(walking_centre_colour(drawn.direction_render(1)->animation()),
              walking_centre_colour(town.resources->animation("subjects/hero/foot/right")));
    // The two "right" files differ in colour (0x20E0E0 on foot, 0xE02020 on the broom), which
    // shows that the folder changed and not just that some animation was found.
    EXPECT_NE(walking_centre_colour(drawn.direction_render(1)->animation()),
              walking_centre_colour(town.resources->animation("subjects/hero/broom/right")));
    EXPECT_FALSE(drawn.idle_render()->animation()) << "no standing animation on foot";
    EXPECT_TRUE(drawn.particles().empty());
}

TEST_F(WalkingCharacter, AMissingDirectionDrawsARedSquareAndAMissingIdleNothing)
{
    start();
    walk_to("ur");
    const orvel::math::Point2<int> at = walker->subject_walker().position();
    auto canvas = boost::make_shared<Kiln::MemoryImage>();
    canvas->Create(800, 800);
    canvas->ClearBits();
    {
        Kiln::Graphics graphics(canvas.get());
        // An unusual colour is set first, so that leaving red or a default behind after the draw
        // would be noticed.
        graphics.SetColor(Kiln::Color(1, 2, 3, 255));
        walker->drawn()->draw(&graphics);
        EXPECT_EQ(graphics.GetColor(), Kiln::Color(1, 2, 3, 255)) << "the colour is put back";
    }
    const auto pixel = [&](int x, int y) { return canvas->GetBits()[y * 800 + x] & 0xFFFFFFu; };
    // The square is 20 pixels wide and half-open: it covers x - 10 to x + 9, so x + 10 is already
    // outside, as is y - 11.
    EXPECT_EQ(pixel(at.x - 10, at.y - 10), 0xFF0000u);
    EXPECT_EQ(pixel(at.x + 9, at.y + 9), 0xFF0000u);
    EXPECT_EQ(pixel(at.x + 10, at.y), 0u);
    EXPECT_EQ(pixel(at.x, at.y - 11), 0u);

    // On foot nothing stands: no "/idle", nothing drawn.
    town.scene->remove_object(walker.get());
    start(false);
    canvas->ClearBits();
    {
        Kiln::Graphics graphics(canvas.get());
        walker->drawn()->draw(&graphics);
    }
    // The patch spans x 385 to 414 and y 370 to 399, enough to hold a whole 20-pixel red square
    // around the centre (400, 384), so a missing idle drawn like a missing direction would fail
    // here.
    for (int y = 370; y < 400; ++y)
        for (int x = 385; x < 415; ++x)
            ASSERT_EQ(pixel(x, y), 0u) << x << "," << y;
}

TEST_F(WalkingCharacter, TheScaleGrowsFromFarAtTheTopToNearAtTheBottom)
{
    const AHSubjectRenderable& drawn = start();
    EXPECT_FLOAT_EQ(drawn.far_scale(), 1.0f);
    EXPECT_FLOAT_EQ(drawn.near_scale(), 2.0f);
    // The scale is linear in y between the two ends, which the town's properties leave at their
    // defaults: 384 of 768 is half-way, so 1 + 0.5 * (2 - 1) = 1.5.
    EXPECT_FLOAT_EQ(drawn.depth_scale(0, 768), 1.0f);
    EXPECT_FLOAT_EQ(drawn.depth_scale(384, 768), 1.5f);
    EXPECT_FLOAT_EQ(drawn.depth_scale(768, 768), 2.0f);
}

TEST_F(WalkingCharacter, AMovingCharacterSpawnsEffectsAtItsPaceAndAStandingOneNone)
{
    AHSubjectRenderable& drawn = start();
    // "smoke" has no animation and the empty last name is no name.
    ASSERT_EQ(drawn.particles().size(), 1u);
    EXPECT_EQ(drawn.particles()[0].name, "spark");
    EXPECT_FALSE(drawn.particles()[0].over_subject);
    EXPECT_FLOAT_EQ(drawn.particles()[0].delay, 0.13333334f);

    drawn.update(0.1f);
    EXPECT_TRUE(drawn.effects_under().empty()) << "standing";
    EXPECT_FLOAT_EQ(drawn.particles()[0].timer, 0.13333334f) << "a standing character's timers keep";

    walk_to("r");
    // The first 0.1 s leaves about 0.033 s on the timer, so nothing spawns yet; the next 0.05 s
    // runs past it and makes one effect.
    drawn.update(0.1f);
    EXPECT_TRUE(drawn.effects_under().empty());
    drawn.update(0.05f);
    ASSERT_EQ(drawn.effects_under().size(), 1u);
    EXPECT_TRUE(drawn.effects_over().empty());
    const orvel::math::Point2<int> at = walker->subject_walker().position();
    // The time is the 0.1 + 0.05 s updated since the walk began; the 0.1 s spent standing does not
    // count.
    const orvel::math::Vec3 spot = drawn.direction_render(1)->animation()->named_point("spark", 0.15f);
    const auto placed = drawn.effects_under()[0].render->position();
    EXPECT_FLOAT_EQ(placed.first, static_cast<float>(at.x) + spot.x);
    EXPECT_FLOAT_EQ(placed.second, static_cast<float>(at.y) + spot.y);
    // With a spot at zero the position checks above would pass even if the named point were
    // ignored.
    EXPECT_NE(spot.x, 0.0f);
    // Each update lasts one full delay, so each adds one effect: 1 + 4 = 5. The oldest is then
    // about 0.53 s old, short of the spark's 1 s, so none has been dropped.
    for (int i = 0; i < 4; ++i)
        drawn.update(0.13333334f);
    EXPECT_EQ(drawn.effects_under().size(), 5u) << "one more every 0.13333334 s";
}

TEST_F(WalkingCharacter, AnEffectSpawnedWalkingLeftSitsAtTheMirroredSpot)
{
    AHSubjectRenderable& drawn = start();
    walk_to("l");
    drawn.update(0.14f);
    ASSERT_EQ(drawn.effects_under().size(), 1u);
    const orvel::math::Point2<int> at = walker->subject_walker().position();
    const orvel::math::Vec3 spot = drawn.direction_render(0)->animation()->named_point("spark", 0.14f);
    // The spot's x is subtracted because the walking picture is mirrored about the character's
    // position: an offset of 24 to the right becomes 24 to the left.
    EXPECT_FLOAT_EQ(drawn.effects_under()[0].render->position().first, static_cast<float>(at.x) - spot.x);
}

TEST(WalkingCharacterEffects, AnEffectGoesAtTheUpdateThatReachesItsPlayTime)
{
    struct Case
    {
        const char* play_time_k;
        float lasts;
    };
    for (const Case c : {Case{"1", 1.0f}, Case{"2", 0.5f}}) {
        // Each case needs its own common properties, so it builds a whole town, which is destroyed
        // at the end of the pass before the next one registers its files. The 10 s delay keeps a
        // second spark from spawning while the first is being timed.
        WalkTown other(walk_town_xml(), std::string(R"(<root><common><vehicle_particles><broom particles="spark">
            <spark over_subject="true" time_delay="10" play_time_k=")") + c.play_time_k +
                                            R"("/></broom></vehicle_particles></common></root>)");
        auto subject = boost::make_shared<AHWalker>();
        other.scene->add_object(subject);
        subject->set_vehicle("tower", "broom");
        subject->subject_walker().go_to_point("c", true);
        subject->subject_walker().go_to_point("r", false);
        AHSubjectRenderable& drawn = *subject->drawn();
        // This one update uses up the whole delay and spawns the effect, which must start at age
        // zero: if it were aged by the same 10 s it would be gone at once.
        drawn.update(10.0f);
        ASSERT_EQ(drawn.effects_over().size(), 1u) << c.play_time_k;
        // The spark's 1 s is divided by play_time_k, giving 8 steps for "1" and 4 for "2". A step
        // of 0.125 is exact in binary, so the sum lands on the play time itself and the last step
        // tests reaching it, not passing it.
        const int steps = static_cast<int>(c.lasts / 0.125f);
        for (int i = 1; i < steps; ++i) {
            drawn.update(0.125f);
            ASSERT_EQ(drawn.effects_over().size(), 1u) << c.play_time_k << " step " << i;
        }
        drawn.update(0.125f);
        EXPECT_TRUE(drawn.effects_over().empty()) << c.play_time_k;
        other.scene->remove_object(subject.get());
    }
}

TEST_F(WalkingCharacter, TheDeepLevelIsTheCurrentPoints)
{
    AHSubjectRenderable& drawn = start();
    drawn.update(0.01f);
    // The centre has deep_level 2 and "l" has 5, so taking another point's level would show.
    EXPECT_EQ(drawn.deep_level(), 2);
}

} // namespace
