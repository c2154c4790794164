// The exit zones of the building screens: their cursors while the hero is
// in a building, a press that leaves once, nothing on the map.
#include "PanelTown.h"

#include "ash_hollow/hud/panels/InterfaceExitZoneControl.h"
#include "ash_hollow/hud/panels/InterfaceExitZones.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using ash_hollow_test::PanelTown;
using ZoneCursors = std::vector<std::string>;

struct ZonesTown
{
    ZonesTown()
    {
        // The building is set after the zones are built, so they have to look it up at each event
        // and not remember it from construction.
        town.scene->current_building = "mill";
        zones.set_on_exit([this] { ++exits; });
    }
    bool move(int x, int y)
    {
        input.set_cursor_position(x, y);
        return zone().handle(orvel::kiln::PositionEvent(input, {0, 0})).value;
    }
    bool press(int x, int y)
    {
        input.set_cursor_position(x, y);
        return zone().handle(orvel::kiln::SelectPressEvent(input)).value;
    }
    // The zone under test covers x 100 to 149 and y 0 to 49, so (120, 10) is inside and (20, 10)
    // is outside.
    ah::InterfaceExitZoneControl& zone() { return *zones.zones().at(1); }
    // Empties the record as it returns it, so each check sees just the cursors set since the
    // previous take().
    ZoneCursors take()
    {
        ZoneCursors seen;
        seen.swap(town.cursors);
        return seen;
    }

    PanelTown town;
    // Has to stay between town and zones: it copies the list before the zones add themselves, and
    // the count of two new controls is measured against it.
    std::vector<orvel::kiln::Control*> attached_before{town.attached};
    ah::InterfaceExitZones zones{town.scene.get(), "root/gui/interface/exit-zones"};
    orvel::kiln::Input input;
    int exits = 0;
};

TEST(InterfaceExitZones, TheZonesAreHandedToTheScreenInTheirPlaces)
{
    ZonesTown town;
    ASSERT_EQ(town.zones.zones().size(), 2u);
    EXPECT_EQ(town.town.attached.size(), town.attached_before.size() + 2);
    EXPECT_EQ(town.zone().position(), orvel::math::Point2<int>(100, 0));
    EXPECT_EQ(town.zone().dimensions(), orvel::math::Dimensions2<int>(50, 50));
}

TEST(InterfaceExitZones, InABuildingTheCursorShowsTheWayBackAndAPressLeavesOnce)
{
    ZonesTown town;
    Kiln::KilnAppBase app;
    // The zones are not given the app, yet this switch decides whether they may show the way-back
    // cursor.
    app.SetCustomCursorsEnabled(true);
    EXPECT_TRUE(town.move(120, 10));
    EXPECT_EQ(town.take(), ZoneCursors{"normal_back"});
    EXPECT_FALSE(town.move(20, 10)) << "outside the zone";
    EXPECT_EQ(town.take(), ZoneCursors{"normal"});
    EXPECT_TRUE(town.press(120, 10));
    EXPECT_EQ(town.exits, 1);
    // The pressed state keeps the plain cursor during further moves inside the zone. Only a move
    // outside clears it, as the move to (20, 10) below shows.
    EXPECT_TRUE(town.zone().pressed());
    EXPECT_EQ(town.take(), ZoneCursors{"normal"});
    EXPECT_TRUE(town.move(121, 10));
    EXPECT_EQ(town.take(), ZoneCursors{"normal"}) << "pressed: the plain cursor until it leaves";
    town.move(20, 10);
    EXPECT_FALSE(town.zone().pressed());
    // Throws away the cursor set by the move out of the zone.
    town.take();
    EXPECT_FALSE(town.press(20, 10));
    EXPECT_EQ(town.exits, 1);

    app.SetCustomCursorsEnabled(false);
    town.move(120, 10);
    EXPECT_EQ(town.take(), ZoneCursors{"normal"}) << "without custom cursors";
}

TEST(InterfaceExitZones, OnTheMapNoCursorChangesButAPressStillLeaves)
{
    ZonesTown town;
    // An empty building name means the hero is on the map. Moves are then neither handled nor
    // given a cursor, while presses work as before.
    town.town.scene->current_building.clear();
    EXPECT_FALSE(town.move(120, 10));
    EXPECT_TRUE(town.take().empty());
    EXPECT_TRUE(town.press(120, 10));
    EXPECT_EQ(town.exits, 1);

    // Built on its own, without the group that passes on the exit callback. The press is still
    // taken, but the zone doesn't end up pressed.
    ah::InterfaceExitZoneControl bare(town.town.scene.get(), "root/gui/interface/exit-zones/zone-0");
    town.input.set_cursor_position(10, 10);
    EXPECT_TRUE(bare.handle(orvel::kiln::SelectPressEvent(town.input)).value) << "taken without a callback";
    EXPECT_FALSE(bare.pressed());
}

} // namespace
