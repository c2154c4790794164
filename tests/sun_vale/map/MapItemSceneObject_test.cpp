// The map item: its tooltip (placed, kept inside the window, its picture
// drawn again only for a new text), the walk a click starts, taking it once
// on arrival or by "take_map_item", the inventory item it becomes, and its
// saved block.

#include "sun_vale/map/MapTown.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Image.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/map/MapItemSceneObject.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::MapTown;

// Compares addresses only. That is reliable here because the fixture keeps its items alive, so a
// removed item's address cannot be reused.
bool map_item_in_scene(const sv::Scene& scene, const sv::MapItemSceneObject* item)
{
    const auto& objects = scene.objects();
    return std::any_of(objects.begin(), objects.end(), [&](const auto& entry) { return entry.get() == item; });
}

// A town with two items. The apple carries one use action and the pear none. The attributes given
// replace the apple's default ones entirely, so a test that passes its own must name subject_point
// again.
struct MapItemTown
{
    explicit MapItemTown(const std::string& attributes = R"(subject_point="point_3")")
        : map("<apple " + attributes + R"(><inventory_use_actions actions="set_mark"><set_mark name="ate"/></inventory_use_actions></apple>
               <pear subject_point="point_2"/>)")
    {
        map.town.scene->add_object(apple);
        map.town.scene->add_object(pear);
        map.update();
    }
    // Left to the test, because whether the scene has an inventory decides what becomes of a taken
    // item.
    void add_inventory()
    {
        inventory = boost::make_shared<sv::InventorySceneObject>();
        map.town.scene->add_object(inventory);
    }

    MapTown map;
    boost::shared_ptr<sv::MapItemSceneObject> apple = boost::make_shared<sv::MapItemSceneObject>("apple");
    boost::shared_ptr<sv::MapItemSceneObject> pear = boost::make_shared<sv::MapItemSceneObject>("pear");
    boost::shared_ptr<sv::InventorySceneObject> inventory;
};

TEST(MapItem, ShowsItsTooltipWhileHoveredAndOnlyWithAText)
{
    MapItemTown test;
    test.apple->on_over();
    ASSERT_TRUE(test.apple->info());
    // A second reference keeps the tooltip alive after the apple lets go of it, so its death can
    // still be checked.
    const auto shown = test.apple->info();
    test.apple->on_leave();
    EXPECT_FALSE(test.apple->info());
    EXPECT_TRUE(shown->is_dead());
    // The pear has no text: no tooltip, and leaving does nothing.
    test.pear->on_over();
    EXPECT_FALSE(test.pear->info());
    test.pear->on_leave();
    EXPECT_FALSE(test.pear->info());
    test.apple->on_over();
    // Deactivating while hovered must drop the tooltip too, since no on_leave() comes first.
    test.apple->deactivate();
    EXPECT_FALSE(test.apple->info());
}

TEST(MapItem, TheTooltipPictureIsDrawnAgainOnlyForANewText)
{
    MapItemTown test;
    // Five hovers make five showings but one drawing, because the text stays the same.
    for (int hover = 0; hover < 5; ++hover) {
        test.apple->on_over();
        test.apple->on_leave();
    }
    EXPECT_EQ(test.apple->info_pictures_drawn(), 1);
    // The apple leaves the scene while the skin is replaced. The order counts: the new text file
    // must be written before the skin is created again, or the old text would remain.
    test.map.town.scene->remove_object(test.apple.get());
    orvel::kiln::Skin::destroy_instances();
    test_files::write_file("texts_en.xml", "<root><map_item_info apple=\"A green apple\"/></root>");
    orvel::kiln::Skin::create(&test.map.manifests);
    // The same object comes back with its counter, so the new text takes it from 1 to 2 rather
    // than starting over.
    test.map.town.scene->add_object(test.apple);
    test.apple->on_over();
    EXPECT_EQ(test.apple->info_pictures_drawn(), 2);
}

TEST(MapItem, TheTooltipStaysInsideTheWindow)
{
    struct Case
    {
        const char* position;
        bool right_edge;
        bool top_edge;
    };
    // The first apple lies far beyond the right edge and the second 400 above the top. Each case
    // checks only the edge it crosses.
    for (const Case& c : {Case{"5000; 300", true, false}, Case{"300; -400", false, true}}) {
        // The closing quote of the position attribute is added here, so the cases hold bare
        // coordinates.
        MapItemTown test(std::string(R"(subject_point="point_3" position=")") + c.position + "\"");
        test.apple->on_over();
        ASSERT_TRUE(test.apple->info()) << c.position;
        const auto at = test.apple->info()->position();
        const auto size = test.apple->info()->dimensions();
        Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
        ASSERT_TRUE(app);
        if (c.right_edge) {
            // The right edge of the tooltip must touch the window's edge exactly, with the game
            // area's offset included. A tooltip 200 wide would start 200 before that edge.
            EXPECT_EQ(at.x + size.width, app->GetWindowWidth() + app->GameAreaOffset().x) << c.position;
        }
        if (c.top_edge) {
            EXPECT_EQ(at.y, 0) << c.position;
        }
    }
}

TEST(MapItem, IsWalkedToAndTakenOnceOnArrival)
{
    MapItemTown test;
    test.apple->on_click({0, 0});
    test.map.update();
    // The walk is queued by the click and begins in the update. Its target is the item's own
    // point.
    EXPECT_EQ(test.apple->target_point(), "point_3");
    // A second click replaces the first walk.
    test.apple->on_click({0, 0});
    test.map.update();
    // The second click sends a request of its own, and the one arrival that follows still takes
    // the item once.
    EXPECT_EQ(test.map.town.count("custom:move_hero_to_building"), 2u);
    ASSERT_TRUE(test.map.walk_until("point_3"));
    // The arrival is handled in the update after the hero reaches the point; this is where the
    // item is taken and leaves the scene.
    test.map.update();
    EXPECT_EQ(test.map.count("map_item_taked:apple"), 1u);
    EXPECT_FALSE(map_item_in_scene(*test.map.town.scene, test.apple.get()));
    test.map.update();
    // A request for an item already taken is ignored, so the count stays at one.
    test.map.town.custom("take_map_item", {{"name", "apple"}});
    test.map.update();
    EXPECT_EQ(test.map.count("map_item_taked:apple"), 1u);
}

TEST(MapItem, TakeMapItemTakesOnlyTheNamedItemEvenWithTheHeroElsewhere)
{
    MapItemTown test;
    test.map.town.custom("take_map_item", {{"name", "pear"}});
    // The flag is set by the request itself, before any update, while the message and the removal
    // are checked after one.
    EXPECT_TRUE(test.pear->taken());
    EXPECT_FALSE(test.apple->taken());
    test.map.update();
    EXPECT_EQ(test.map.count("map_item_taked:pear"), 1u);
    EXPECT_EQ(test.map.count("map_item_taked:apple"), 0u);
    EXPECT_TRUE(map_item_in_scene(*test.map.town.scene, test.apple.get()));
    EXPECT_FALSE(map_item_in_scene(*test.map.town.scene, test.pear.get()));
}

TEST(MapItem, GoesIntoTheInventoryWhenTheSceneHasOneAndASlotIsNamed)
{
    struct Case
    {
        const char* attributes;
        bool inventory;
        bool added;
    };
    // Both conditions are needed: the same slot name adds nothing without an inventory, and an
    // inventory gets nothing from an item that names no slot.
    for (const Case& c : {Case{R"(subject_point="point_3" inventory_slot="fruit")", true, true},
                          Case{R"(subject_point="point_3" inventory_slot="fruit")", false, false},
                          Case{R"(subject_point="point_3")", true, false}}) {
        MapItemTown test(c.attributes);
        if (c.inventory)
            test.add_inventory();
        test.map.town.custom("take_map_item", {{"name", "apple"}});
        test.map.update();
        // The item counts as taken in every case, including those where it goes nowhere.
        EXPECT_EQ(test.map.count("map_item_taked:apple"), 1u) << c.attributes;
        EXPECT_EQ(test.map.count("inventory_item_added"), c.added ? 1u : 0u) << c.attributes << c.inventory;
        if (!c.added)
            continue;
        ASSERT_EQ(test.inventory->slots.size(), 1u);
        ASSERT_EQ(test.inventory->slots.front().size(), 1u);
        // The slot holds only a weak reference, so lock() gives an empty pointer unless something
        // else keeps the item alive.
        const auto item = test.inventory->slots.front().front().lock();
        ASSERT_TRUE(item);
        // The inventory item's name is the map item's with "map_item_" in front, so apple becomes
        // map_item_apple.
        EXPECT_EQ(item->name, "map_item_apple");
        EXPECT_EQ(item->slot_name, "fruit");
        // The single set_mark from the apple's inventory_use_actions is carried over to the new
        // item.
        EXPECT_EQ(item->use_actions.size(), 1u);
    }
}

TEST(MapItem, TheSavedBlockKeepsTheWalk)
{
    MapItemTown test;
    // A walk that is not instant, with no update after it, leaves the apple still waiting for the
    // hero when it is written.
    test.map.town.custom("move_hero_to_building",
                         {{"building_name", "apple"}, {"instantly", "false"}, {"call_on_arrive", "true"}});
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { test.apple->write(out); });
    sv::MapItemSceneObject back;
    logic_test::LoadStream load(bytes);
    back.read(load.in);
    EXPECT_TRUE(load.in.good());
    // The object read into was built without a name, so this one can only come from the block.
    EXPECT_EQ(back.name(), "apple");
    EXPECT_EQ(back.target_point(), "point_3");
}

} // namespace
