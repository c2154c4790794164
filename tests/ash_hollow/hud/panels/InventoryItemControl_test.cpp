// The inventory item's overlay: the animation centred, closed by a click
// outside it only, every cursor event kept.
#include "PanelTown.h"

#include "ash_hollow/hud/panels/InventoryItemControl.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::PanelTown;

// Feeds cursor moves and presses to the item overlay and checks which of them close it. The same
// Input carries the cursor for every event, so the position is set before the event it is meant
// for. The second control checks the case with no animation to click on.
TEST(InventoryItemControl, AClickOutsideTheItemClosesItAndEveryCursorEventStopsHere)
{
    PanelTown town;
    auto made = ah::make_inventory_item_control("anims/bonus", *town.scene);
    auto& item = dynamic_cast<ah::InventoryItemControl&>(*made);
    const orvel::math::Box2<int> box = item.box();
    EXPECT_EQ(box.x2 - box.x1, 10);
    EXPECT_EQ(box.y2 - box.y1, 10);
    orvel::kiln::Input input;
    input.set_cursor_position(box.x1 + 5, box.y1 + 5);
    EXPECT_TRUE(item.accepts(orvel::kiln::PositionEvent(input, {0, 0})).value);
    EXPECT_TRUE(item.handle(orvel::kiln::SelectPressEvent(input)).value);
    EXPECT_FALSE(item.closed()) << "a click on the item";
    // x2 already lies outside: the box spans 10 columns from x1, so x1 + 9 is the last one in it.
    input.set_cursor_position(box.x2, box.y1 + 5);
    EXPECT_TRUE(item.handle(orvel::kiln::PositionEvent(input, {0, 0})).value);
    EXPECT_FALSE(item.closed()) << "a move is not a click";
    EXPECT_TRUE(item.handle(orvel::kiln::SelectPressEvent(input)).value);
    EXPECT_TRUE(item.closed());

    // PanelTown writes no "none" animation, so this item has no picture that could keep a click.
    ah::InventoryItemControl missing("anims/none", *town.scene);
    input.set_cursor_position(0, 0);
    missing.handle(orvel::kiln::SelectPressEvent(input));
    EXPECT_TRUE(missing.closed()) << "without an animation any click closes";
}

} // namespace
