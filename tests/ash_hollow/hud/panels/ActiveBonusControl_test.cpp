// The running bonus's icon: its animation follows the time-unit clock and
// glides after a jump; the tooltip's lines; expiry reported once.
#include "PanelTown.h"

#include "ash_hollow/hud/panels/ActiveBonusControl.h"
#include "game/gui/spots/ButtonWithSpots.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::Drawn;
using ash_hollow_test::PanelTown;

// "fast" has one factor above 1 and one below it; "plain" has no skills at all, which gives the
// empty tooltip.
const char* const bonus_icon_xml = R"(<bonuses names="fast; plain">
    <fast lifetime="2" skills="work_mana_k; hero_speed_k"><skills><hero_speed_k value="1.25"/><work_mana_k value="0.8"/></skills></fast>
    <plain lifetime="1"/>
</bonuses>)";

struct BonusIconTown
{
    BonusIconTown()
    {
        // The clock is the maximum less the units left, 100 - 100 = 0. Lowering time_units
        // therefore moves it forward: 75 left means 25.
        town.hero->params.max_time_units = 100;
        town.hero->params.time_units = 100; // the clock stands at 0
    }
    PanelTown town{bonus_icon_xml};
};

TEST(ActiveBonusControl, TheSignAndCountOfALineFollowTheFactor)
{
    struct Case
    {
        float factor;
        const char* sign;
        int count;
    };
    // The count is the distance from 1 in percent. 0.994 is 0.6 percent below and still counts as
    // 1, so fractions are not cut off; a factor of exactly 1 takes the plus sign.
    for (const Case& c : {Case{1.0f, "+", 0}, Case{0.85f, "-", 15}, Case{1.25f, "+", 25}, Case{0.8f, "-", 20},
                          Case{2.0f, "+", 100}, Case{0.994f, "-", 1}, Case{0.0f, "-", 100}}) {
        EXPECT_EQ(ah::ActiveBonusControl::sign_of(c.factor), c.sign) << c.factor;
        EXPECT_EQ(ah::ActiveBonusControl::count_of(c.factor), c.count) << c.factor;
    }
}

TEST(ActiveBonusControl, TheTooltipHasALinePerSkillAndNoSizeWithoutSkills)
{
    BonusIconTown town;
    ah::ActiveBonusControl fast(town.town.scene.get(), "fast", 200);
    const auto* lines = dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots*>(fast.tooltip_content().get());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->spot_count(), 2u);
    EXPECT_EQ(lines->dimensions().height, 25) << "the second line one step of 25 below the first";
    for (const char* bonus : {"plain", "unknown"}) {
        ah::ActiveBonusControl bare(town.town.scene.get(), bonus, 200);
        // Without skills, or for a name the design doesn't know, the content is an empty control
        // and not null.
        ASSERT_TRUE(bare.tooltip_content());
        EXPECT_EQ(bare.tooltip_content()->dimensions(), orvel::math::Dimensions2<int>(0, 0)) << bonus;
    }
}

TEST(ActiveBonusControl, AfterAClockJumpTheIconGlidesAtHalfTheAnimationASecond)
{
    BonusIconTown town;
    auto made = ah::make_active_bonus_control(*town.town.scene, "fast", 100, {});
    // The cast is to a reference, so a control of another type throws instead of giving null. The
    // icon is still owned by made.
    auto& icon = dynamic_cast<ah::ActiveBonusControl&>(*made);
    // The numbers below depend on this length: half of 1 s per second is 0.05 in a frame of 0.1 s.
    ASSERT_FLOAT_EQ(icon.animation_play_time(), 1.0f);
    icon.on_update(0.1f);
    EXPECT_FLOAT_EQ(icon.animation_time(), 0.0f) << "the bonus has just begun";
    EXPECT_TRUE(ash_hollow_test::near_colour(Drawn(icon, 20, 20).at(5, 5), 20u << 8)) << "the first frame";

    town.town.hero->params.time_units = 75; // the clock jumps to 25 of 100
    std::vector<float> times;
    for (int i = 0; i < 6; ++i) {
        icon.on_update(0.1f);
        times.push_back(icon.animation_time());
    }
    // Clock 25 of 100 puts the target at 0.25, reached in five steps of 0.05. The sixth frame
    // stays there and doesn't overshoot.
    const std::vector<float> expected = {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.25f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 1e-5f) << i;
    // At 0.25 s, with ten frames in 1 s, the frame index is 2. The frames' green rises by 20 each,
    // so the third shows 60.
    EXPECT_TRUE(ash_hollow_test::near_colour(Drawn(icon, 20, 20).at(5, 5), 60u << 8))
        << "the third frame of ten";
    EXPECT_FALSE(icon.expired());
}

TEST(ActiveBonusControl, ExpiryIsReportedOnceAtTheEnd)
{
    BonusIconTown town;
    // Declared before the controls, because their callbacks refer to it.
    int calls = 0;
    auto made = ah::make_active_bonus_control(*town.town.scene, "fast", 50, [&calls] { ++calls; });
    made->on_update(0.1f);
    // The clock is now 100 - 50 = 50, equal to the end: reaching it is enough, it needn't be
    // passed.
    town.town.hero->params.time_units = 50; // the clock reaches the end
    for (int i = 0; i < 3; ++i)
        made->on_update(0.1f);
    EXPECT_EQ(calls, 1);
    // Its end of 10 is already behind the clock at 50. The second update checks that this control,
    // too, reports only once.
    auto late = ah::make_active_bonus_control(*town.town.scene, "fast", 10, [&calls] { ++calls; });
    late->on_update(0.1f);
    late->on_update(0.1f);
    EXPECT_EQ(calls, 2) << "made after its end: expired on the first frame";
}

} // namespace
