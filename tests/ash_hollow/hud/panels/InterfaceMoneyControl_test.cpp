// The second layer's money counter: amounts held back for a while, the
// blink of a refused purchase and the hover tooltip.
#include "PanelTown.h"

#include "ash_hollow/hud/panels/InterfaceMoneyControl.h"
#include "ash_hollow/hud/panels/MoneyControl.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::PanelTown;

TEST(InterfaceMoneyControl, AnAmountHeldBackShowsOnlyOnceItsDelayHasRunOut)
{
    PanelTown town;
    ah::InterfaceMoneyControl counter(town.scene.get());
    // The money is raised after the counter was built; the next update shows it less the amount
    // held back, 1500 - 200 = 1300.
    town.hero->params.money = 1500;
    counter.add_pending_amount(200, 2);
    counter.update(0.1f);
    EXPECT_FLOAT_EQ(counter.money().shown_money, 1300);
    EXPECT_EQ(counter.money().button.spot_count(), 2u) << "the text and its blink look";
    // 0.1 + 1.8 = 1.9 s is still short of the delay of 2. The next 0.2 s brings 2.1, clearly past
    // it, so the result doesn't hang on float rounding at exactly 2.
    counter.update(1.8f);
    EXPECT_FLOAT_EQ(counter.money().shown_money, 1300);
    counter.update(0.2f);
    EXPECT_FLOAT_EQ(counter.money().shown_money, 1500);
    EXPECT_TRUE(counter.money().pending.empty());
    // The total has to return to zero along with the entry, or the counter would go on showing too
    // little.
    EXPECT_FLOAT_EQ(counter.money().pending_total, 0);
}

// The selected state after start_blink and each later frame of 0.1 s.
std::vector<bool> money_blink(ah::InterfaceMoneyControl& counter, int frames)
{
    std::vector<bool> looks;
    // The first toggle happens here, before any update, so the list has one entry more than there
    // are frames.
    counter.start_blink();
    looks.push_back(counter.money().button.is_selected());
    for (int i = 0; i < frames; ++i) {
        counter.update(0.1f);
        looks.push_back(counter.money().button.is_selected());
    }
    return looks;
}

TEST(InterfaceMoneyControl, ABlinkTogglesBlinkCountPlusOneTimesAndEndsInTheNormalLook)
{
    PanelTown town;
    ah::InterfaceMoneyControl counter(town.scene.get());
    counter.update(0.1f);
    // Entry 0 is start_blink, entries 1 to 7 are the seven timed toggles, and the last two show
    // that the look then rests. Eight toggles in all, an even number, lead back to the normal
    // look.
    EXPECT_EQ(money_blink(counter, 9),
              (std::vector<bool>{true, false, true, false, true, false, true, false, false, false}))
        << "7 toggles 0.1 s apart after the first one";
    // An even count would end on the blink look.
    counter.money().blink_count = 6;
    // With six timed toggles, entry 6 would be the blink look, so the end has to be forced to
    // normal.
    const std::vector<bool> even = money_blink(counter, 8);
    EXPECT_FALSE(even.back());
    EXPECT_EQ(counter.money().blinks_left, 0);
    // Just the first six entries are pinned; the exact frame in which the look settles is left
    // open.
    EXPECT_EQ(std::vector<bool>(even.begin(), even.begin() + 6),
              (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(InterfaceMoneyControl, TheTooltipIsHandedToTheScreenOnceAndGoesWhenTheCursorLeaves)
{
    PanelTown town;
    ah::InterfaceMoneyControl counter(town.scene.get());
    counter.update(0.1f);
    orvel::kiln::Input input;
    input.set_cursor_position(310, 20); // the counter is 100 x 30 at (300, 10)
    // All three moves stay inside the counter, which spans x 300 to 399, so they count as one
    // hover.
    for (int i = 0; i < 3; ++i) {
        input.set_cursor_position(310 + i, 20);
        EXPECT_TRUE(counter.handle(orvel::kiln::PositionEvent(input, {1, 0})).value);
    }
    EXPECT_EQ(town.renderables_added, 1) << "moves inside the counter re-use the tooltip";
    // Kept here so that the renderable can still be asked after the counter has let go of it.
    const auto shown = counter.money().tooltip;
    ASSERT_TRUE(shown);
    const auto picture = counter.money().tooltip_image;
    ASSERT_TRUE(picture);
    EXPECT_EQ(shown->position().y, 10 + 20) << "the counter's top and the default offset";
    input.set_cursor_position(10, 200);
    EXPECT_FALSE(counter.handle(orvel::kiln::PositionEvent(input, {0, 0})).value);
    EXPECT_FALSE(counter.money().tooltip);
    // Clearing the counter's own pointer is not enough: the screen was handed the renderable too,
    // so it must also be marked dead.
    EXPECT_TRUE(shown->is_dead());
    input.set_cursor_position(310, 20);
    counter.handle(orvel::kiln::PositionEvent(input, {0, 0}));
    EXPECT_EQ(town.renderables_added, 2) << "a new hover hands a new renderable";
    // Each hover gets a new renderable, but the picture inside is shared between them.
    EXPECT_EQ(counter.money().tooltip_image, picture) << "the picture is built once";
}

} // namespace
