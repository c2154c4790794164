// The waiting animation: chosen by the hero's morale, run at its speed,
// finished once with a single callback, the waiting cursor every frame.
#include "PanelTown.h"

#include "ash_hollow/hud/panels/DelayAnimationControl.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::PanelTown;

TEST(DelayAnimationControl, TheMoraleRuleChoosesTheAnimationAndItsSpeed)
{
    struct Case
    {
        const char* what;
        const char* control;
        bool tired;
        float morale_ratio;
        const char* animation;
        float speed;
    };
    // Threshold 0.75; the normal speed runs from 1 at the threshold to 0.25
    // at no morale.
    const Case cases[] = {
        {"tired whatever the morale", "wait", true, 1.0f, "anims/tired", 2.0f},
        {"at the threshold", "wait", false, 0.75f, "anims/normal", 1.0f},
        {"half way down", "wait", false, 0.375f, "anims/normal", 0.625f},
        {"no morale", "wait", false, 0.0f, "anims/normal", 0.25f},
        {"above the threshold", "wait", false, 0.8f, "", 1.0f},
        {"not by morale", "plain", true, 0.0f, "anims/plain", 3.0f},
    };
    PanelTown town;
    const float top = town.hero->param_max("morale");
    ASSERT_GT(top, 0);
    for (const Case& c : cases) {
        town.hero->params.morale = c.morale_ratio * top;
        ah::DelayAnimationControl wait(c.control, c.tired, town.resources, town.hero);
        EXPECT_EQ(wait.animation_name(), c.animation) << c.what;
        EXPECT_FLOAT_EQ(wait.speed(), c.speed) << c.what;
    }
}

TEST(DelayAnimationControl, TheCallbackRunsOnceWhenTheAnimationHasPlayedAndInputStopsHere)
{
    PanelTown town;
    town.hero->params.morale = 0; // "anims/normal" (1 s) at a quarter speed
    ah::DelayAnimationControl wait("wait", false, town.resources, town.hero);
    int calls = 0;
    wait.set_on_finished([&calls] { ++calls; });
    int frames = 0;
    while (!wait.finished() && frames < 100) {
        wait.on_update(0.5f);
        ++frames;
    }
    // 1 s of animation at 0.125 s a frame: past its end after 9 frames,
    // seen at the start of the tenth.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 3; ++i)
        wait.on_update(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(wait.time(), 1.125f) << "the time stands once finished";
    EXPECT_EQ(town.cursors, std::vector<std::string>(13, "normal_wait")) << "every frame, finished or not";

    orvel::kiln::Input input;
    EXPECT_TRUE(wait.accepts(orvel::kiln::SelectPressEvent(input)).value);
    EXPECT_TRUE(wait.handle(orvel::kiln::SelectPressEvent(input)).value);
}

TEST(DelayAnimationControl, WithoutAnAnimationTheCallbackRunsOnTheFirstFrame)
{
    PanelTown town;
    town.hero->params.morale = town.hero->param_max("morale");
    ah::DelayAnimationControl wait("wait", false, town.resources, town.hero);
    int calls = 0;
    wait.set_on_finished([&calls] { ++calls; });
    wait.on_update(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(wait.finished());
}

// A speed that is no number, none or backwards never brought the
// animation to its end, and the control kept every event for good.
TEST(DelayAnimationControl, ASpeedThatIsNotAFiniteNumberAboveZeroPlaysAtOne)
{
    PanelTown town;
    town.hero->params.morale = 0; // with a threshold of 0: 0 / 0
    for (const char* name : {"no_threshold", "still", "backwards", "no_number", "endless"}) {
        ah::DelayAnimationControl wait(name, false, town.resources, town.hero);
        EXPECT_EQ(wait.animation_name(), "anims/normal") << name;
        EXPECT_EQ(wait.speed(), 1.0f) << name;
        int calls = 0;
        wait.set_on_finished([&calls] { ++calls; });
        for (int frame = 0; frame < 30 && !wait.finished(); ++frame)
            wait.on_update(0.1f);
        EXPECT_TRUE(wait.finished()) << name << ": 1 s of animation at speed 1";
        EXPECT_EQ(calls, 1) << name;
    }
}

} // namespace
