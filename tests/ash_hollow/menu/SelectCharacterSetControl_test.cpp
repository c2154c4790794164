// The character-set selector: OK waits for a choice, the two set buttons
// toggle each other and the set, OK finishes, and Cancel or Escape gives
// the choice up.
#include "ash_hollow/menu/SelectCharacterSetControl.h"

#include "ash_hollow/menu/MenuTestSupport.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

// Stands in for a click, going through the BasicButton base. OK's enabled state is refreshed in
// on_update, so the tests call that after a choice and before they look at OK.
void select_button(orvel::kiln_game::gui::ButtonWithSpots& button)
{
    static_cast<orvel::kiln::BasicButton&>(button).set_selected(true);
}

TEST(SelectCharacterSetControl, OkWaitsForAChoiceAndTheSetsToggle)
{
    menu_test::MenuWorld world("ash_hollow_select_set");
    ah::SelectCharacterSetControl selector(world.resources());
    selector.on_update(0.0f);
    EXPECT_FALSE(selector.ok_button().enabled()) << "no set chosen yet";
    // The set reads "girl_set" before anything is chosen, so its value alone doesn't tell whether
    // a choice was made; OK's state does.
    EXPECT_EQ(selector.set(), "girl_set");
    EXPECT_FALSE(selector.done());
    // Each set button has its plain and its checked spots.
    EXPECT_EQ(selector.boy_button().spot_count(), 4u);
    EXPECT_EQ(selector.girl_button().spot_count(), 4u);

    // Choosing the set that is already the default leaves set() as it was, yet it counts as a
    // choice and enables OK.
    select_button(selector.girl_button());
    selector.on_update(0.0f);
    EXPECT_TRUE(selector.ok_button().enabled());
    EXPECT_TRUE(selector.girl_button().is_selected());
    EXPECT_EQ(selector.set(), "girl_set");

    select_button(selector.boy_button());
    selector.on_update(0.0f);
    EXPECT_TRUE(selector.boy_button().is_selected());
    EXPECT_FALSE(selector.girl_button().is_selected()) << "the choice moves";
    EXPECT_EQ(selector.set(), "boy_set");
    EXPECT_TRUE(selector.ok_button().enabled());
    // Choosing a set, or changing it, doesn't finish the selector; that takes OK.
    EXPECT_FALSE(selector.done());

    // Selecting OK takes effect at once, with no on_update in between.
    select_button(selector.ok_button());
    EXPECT_TRUE(selector.done());
    EXPECT_EQ(selector.set(), "boy_set");
}

TEST(SelectCharacterSetControl, EscapeAndCancelGiveTheChoiceUp)
{
    menu_test::MenuWorld world("ash_hollow_select_escape");
    ah::SelectCharacterSetControl selector(world.resources());
    orvel::kiln::Input input;
    EXPECT_FALSE(bool(selector.accepts(orvel::kiln::SelectPressEvent(input))));
    EXPECT_TRUE(bool(selector.accepts(orvel::kiln::KeyPressEvent(input, 27))));
    EXPECT_FALSE(bool(selector.handle(orvel::kiln::KeyPressEvent(input, 13))));
    // Key 27 is Escape and 13 above is Enter. This Escape is marked as handled beforehand, so the
    // selector must leave it alone.
    const orvel::kiln::KeyPressEvent taken(input, 27);
    taken.set_handled(7);
    EXPECT_FALSE(bool(selector.handle(taken)));
    EXPECT_FALSE(selector.cancelled()) << "another control took the key";
    EXPECT_TRUE(bool(selector.handle(orvel::kiln::KeyPressEvent(input, 27))));
    EXPECT_TRUE(selector.cancelled());
    EXPECT_FALSE(selector.done());

    // A new selector is needed because the first one is already cancelled and would hide whether
    // the button works.
    ah::SelectCharacterSetControl by_button(world.resources());
    select_button(by_button.cancel_button());
    EXPECT_TRUE(by_button.cancelled());
    EXPECT_FALSE(by_button.done());

    ah::SelectCharacterSetControl chosen(world.resources());
    select_button(chosen.girl_button());
    // This update enables OK for the choice just made, before OK is selected.
    chosen.on_update(0.0f);
    select_button(chosen.ok_button());
    // The first outcome stands: a cancel that comes after OK changes neither done() nor the
    // cancelled state.
    chosen.cancel();
    EXPECT_TRUE(chosen.done());
    EXPECT_FALSE(chosen.cancelled()) << "OK came first";
}

} // namespace
