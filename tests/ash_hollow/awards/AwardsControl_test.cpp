// The awards window of "quest_0": a button per known award at the slot of
// its index, the amounts and tooltips, and what each button grants.
#include "AwardsTown.h"

#include "ash_hollow/awards/AwardsControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::AwardsTown;
using orvel::math::Point2;

TEST(AwardsControl, KnownAwardsGetButtonsAtTheSlotsOfTheirIndices)
{
    // The action list names four awards in the order spend_money, bogus, add_inventory_item,
    // set_max_morale. The unknown one gets no entry in awards() but still uses up an index, so
    // entries 0, 1 and 2 stand at slots 0, 2 and 3.
    AwardsTown town;
    ah::AwardsControl panel(*town.town.scene, "quest_0");
    EXPECT_EQ(panel.dimensions(), orvel::math::Dimensions2<int>(201, 101)) << "the background's size";
    const auto& awards = panel.awards();
    ASSERT_EQ(awards.size(), 3u);
    EXPECT_EQ(awards[0].kind, "spend_money");
    EXPECT_EQ(awards[0].button->position(), Point2<int>(10, 20));
    // The configured value is -150.5. The count drops the sign and keeps the fraction, while the
    // tooltip below drops both and says 150.
    EXPECT_EQ(awards[0].count, L"150.5");
    EXPECT_EQ(awards[0].tooltip, L"150 coins");
    EXPECT_EQ(awards[1].kind, "add_inventory_item");
    EXPECT_EQ(awards[1].count, L"3");
    EXPECT_EQ(awards[1].button->position(), Point2<int>(70, 20)) << "slot 2: the unknown award kept slot 1";
    EXPECT_EQ(awards[2].kind, "set_max_morale");
    EXPECT_EQ(awards[2].button->position(), Point2<int>(100, 20));
    EXPECT_EQ(awards[2].tooltip, L"Full morale");

    orvel::kiln::Input input;
    // The point (5, 5) lies above and to the left of the first button at (10, 20), so no award is
    // chosen by this press.
    input.set_cursor_position(5, 5);
    EXPECT_TRUE(panel.handle(orvel::kiln::SelectPressEvent(input)).value) << "a press on the window is its own";
}

TEST(AwardsControl, MoneyAwardsRunTheirActionAndTheFirstChoiceIsTheOnlyOne)
{
    AwardsTown town;
    ah::AwardsControl panel(*town.town.scene, "quest_0");
    int awarded = 0;
    panel.set_on_awarded([&] { ++awarded; });
    // Building the town may already have logged actions; clearing here makes the counts below
    // cover only what the buttons cause.
    town.town.log.clear();
    panel.awards()[0].button->callback()();
    // The second choice comes before any update, while the first has only just been made, and must
    // be ignored. The update that follows gives a delayed action the chance to show up in the log.
    panel.awards()[2].button->callback()();
    town.town.update();
    EXPECT_EQ(awarded, 1);
    EXPECT_EQ(std::count(town.town.log.begin(), town.town.log.end(), "spend_money"), 1);
    EXPECT_EQ(std::count(town.town.log.begin(), town.town.log.end(), "set_max_morale"), 0);
}

TEST(AwardsControl, AnItemAwardAddsSeparateItemsToTheSlotNamedAfterTheItem)
{
    AwardsTown town;
    ah::AwardsControl panel(*town.town.scene, "quest_0");
    int awarded = 0;
    panel.set_on_awarded([&] { ++awarded; });
    // The argument is an index into awards(), not a slot number: 1 is the silk award, although
    // slot 1 belongs to the unknown one.
    panel.grant(1);
    EXPECT_EQ(awarded, 1);
    auto& inventory = *town.town.scene->inventory;
    EXPECT_EQ(inventory.find_slot("silk"), 3);
    // The inventory's slots hold weak pointers, so the item has to be locked, and checked for
    // null, before its fields are read.
    const auto item = inventory.slots.back().back().lock();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->name, "silk");
    ASSERT_EQ(item->use_actions.size(), 1u);
    // The award's actions_base points to the silk_use node, whose list holds the single action
    // change_skills.
    EXPECT_EQ(item->use_actions[0]->name, "change_skills");
}

TEST(AwardsControl, MoneyTextsHaveNineSignificantDigitsAtMost)
{
    EXPECT_EQ(ah::award_money_text(150.0f), L"150");
    EXPECT_EQ(ah::award_money_text(150.5f), L"150.5");
    // The float is exactly 1234567936, which has ten digits; rounding it to nine gives 1.23456794
    // and the exponent form.
    EXPECT_EQ(ah::award_money_text(1234567936.0f), L"1.23456794e+09");
}

// Using an item scales only potions by the hero's discipline (here a factor
// of 1.25): the tooltip says what the use will give.
TEST(AwardsControl, AnItemTooltipShowsWhatUsingTheItemGives)
{
    AwardsTown town;
    // The skill is set before the panel is made, so the texts are right whether they are built at
    // once or on demand.
    auto& discipline = town.town.scene->hero->skills.values["discipline"];
    discipline.value = 50;
    discipline.max_value = 100;
    ah::AwardsControl panel(*town.town.scene, "quest_2");
    const auto& awards = panel.awards();
    ASSERT_EQ(awards.size(), 2u);
    // Scaled by 1.25, the silk's 10 morale would read 12.5.
    EXPECT_EQ(awards[0].tooltip, L"1 x Silk\n+10 morale") << "not a potion: as it is";
    EXPECT_EQ(awards[1].tooltip, L"2 x Potion\n+10 magic") << "8 x 1.25";
    // The qualified name reaches the tooltip of the Control base even if a derived class hides it.
    EXPECT_TRUE(awards[0].button->Control::tooltip());
}

} // namespace
