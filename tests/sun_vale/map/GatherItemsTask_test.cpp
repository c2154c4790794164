// The gather-items task and its icon: the lists read once when active, the
// text naming the next item, take_item to completion, the saved block (a
// newer one refused, a count beyond the bytes left failing the stream), and
// the marks over the marked buildings with their live offsets, never
// throwing for a building without a place.

#include "sun_vale/map/MapTown.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Exception.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/map/BuildingIconPositions.h"
#include "sun_vale/map/GatherItemsIconRenderable.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/tasks/TaskFactory.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::MapTown;

// Only the mill has an offset here. The taverna and the castle have none, which lets the icon
// tests see the fallback to (0, 0).
const char* const gather_items_common = R"(<root><common><current_task>
    <mill offset="10; -20"/>
</current_task></common></root>)";

// A town with one gather_items task built from the given attributes. Creating the task is left to
// start(), because the fatal ASSERT macros can only be used in functions that return void, not in
// a constructor.
struct GatherItemsTown
{
    explicit GatherItemsTown(const std::string& parameters, const std::string& more = "")
        : map("", "<tasks><set1><tasks><gather_items " + parameters + "/></tasks></set1></tasks>" + more,
              [] { sun_vale_test::map_town_animation("gui/common/current_task"); }, gather_items_common)
    {
        // Fixed places make the expected marks plain sums of position and offset.
        map.town.buildings["mill"]->set_position({100, 200});
        map.town.buildings["taverna"]->set_position({300, 50});
        map.update();
    }
    void start()
    {
        task = boost::dynamic_pointer_cast<sv::GatherItemsTaskSceneObject>(sv::create_task("gather_items", "set1"));
        ASSERT_TRUE(task);
        map.town.scene->add_object(task);
        // The item and building lists are read in this first active update, not when the task is
        // created, so start() returns with them filled.
        map.update();
    }
    // One frame of the icon: its update, then a draw into a small picture.
    void frame(float seconds = 0.1f)
    {
        // The icon exists only while the task is active in the scene. A failure here leaves
        // frame() but not the calling test.
        ASSERT_TRUE(task->icon());
        task->icon()->update(seconds);
        Kiln::MemoryImage image;
        // The picture is far smaller than the marks' coordinates, such as (110, 180). That does
        // not matter, since the tests read the recorded places and not the pixels.
        image.Create(16, 16);
        Kiln::Graphics graphics(&image);
        task->icon()->draw(&graphics);
    }

    MapTown map;
    boost::shared_ptr<sv::GatherItemsTaskSceneObject> task;
};

// Items are kept in a sorted set, so "b; a" asks for a first. Once the set is empty the text falls
// back to the general "Gather".
TEST(GatherItemsTask, TheTextNamesTheNextItemAndTheLastTakeCompletesOnce)
{
    GatherItemsTown test(R"(items_name="b; a" marked_buildings="mill" building="mill")");
    test.start();
    EXPECT_TRUE(test.task->initialised());
    EXPECT_EQ(test.task->items(), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(test.task->text(), L"Find a");
    EXPECT_EQ(test.task->target_building(), "mill");
    EXPECT_FALSE(test.task->has_map_marker());
    // A name that is not in the list is ignored and must not count as progress.
    test.task->take_item("zzz");
    EXPECT_EQ(test.task->items().size(), 2u);
    test.task->take_item("a");
    EXPECT_EQ(test.task->text(), L"Find b");
    EXPECT_FALSE(test.task->is_complete());
    test.map.town.log.clear();
    std::size_t completions = 0;
    test.map.town.running.session->dispatcher().register_handler(
        orvel::kiln_game::logic::ActionId("task_complete"),
        [&](const orvel::kiln_game::logic::BaseAction&) { ++completions; });
    test.task->take_item("b");
    EXPECT_TRUE(test.task->is_complete());
    // Taking an item again after completion must not send a second task_complete, which would run
    // whatever listens to it twice.
    test.task->take_item("b");
    EXPECT_EQ(completions, 1u);
    EXPECT_EQ(test.task->text(), L"Gather");
}

// No item is ever taken here: the update inside start() finds nothing left to gather and completes
// the task.
TEST(GatherItemsTask, AnEmptyListCompletesAtTheFirstActiveUpdate)
{
    GatherItemsTown test(R"(items_name="")");
    test.start();
    EXPECT_TRUE(test.task->is_complete());
    EXPECT_EQ(test.task->text(), L"Gather");
}

TEST(GatherItemsTask, CopiesLeaveTheOtherEntriesAlone)
{
    GatherItemsTown test(R"(items_name="b; a" marked_buildings="taverna; mill")");
    test.start();
    std::vector<std::string> out(5, "x");
    // The count is the room in the output, not the number of items. Two of five entries are
    // written and the other three keep their "x".
    test.task->copy_items(5, out);
    EXPECT_EQ(out, (std::vector<std::string>{"a", "b", "x", "x", "x"}));
    std::vector<std::string> buildings(1, "x");
    // With room for one of two buildings the copy stops after the first in name order, mill,
    // although the properties list taverna first.
    test.task->copy_marked_buildings(1, buildings);
    EXPECT_EQ(buildings, std::vector<std::string>{"mill"});
}

TEST(GatherItemsTask, TheSavedBlockRoundTripsRefusesNewerAndChecksCounts)
{
    GatherItemsTown test(R"(items_name="b; a" marked_buildings="mill")");
    test.start();
    // Taking one item before saving makes the saved list differ from the one in the properties, so
    // reading back just "b" shows that progress was saved.
    test.task->take_item("a");
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { test.task->write(out); });
    sv::GatherItemsTaskSceneObject back;
    {
        logic_test::LoadStream load(bytes);
        back.read(load.in);
        EXPECT_TRUE(load.in.good());
    }
    // The flag travels with the block, so that a loaded task does not read its lists again and
    // bring back items already taken.
    EXPECT_TRUE(back.initialised());
    EXPECT_EQ(back.items(), std::set<std::string>{"b"});
    EXPECT_EQ(back.marked_buildings(), std::set<std::string>{"mill"});

    const std::string newer = logic_test::saved([&](orvel::io::OStream& out) {
        // Version 2 in front of an otherwise valid base block, so the version number is the only
        // reason to refuse it.
        out.write_raw32(std::int32_t{2});
        test.task->BaseTaskSceneObject::write(out);
    });
    sv::GatherItemsTaskSceneObject refused;
    logic_test::LoadStream newer_load(newer);
    // Caught by hand instead of with EXPECT_THROW, because the message must also name the version
    // that was found.
    try {
        refused.read(newer_load.in);
        ADD_FAILURE() << "a newer block was read";
    } catch (const orvel::io::IOVersionException& error) {
        EXPECT_NE(std::string(error.what()).find("Attempt to load a newer version (2) of io-block IO"),
                  std::string::npos)
            << error.what();
    }

    // A count that the bytes left cannot hold fails the stream.
    sv::GatherItemsTaskSceneObject source("set1", "gather_items");
    const std::string huge = logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{1});
        source.BaseTaskSceneObject::write(out);
        out.write_bool(true);
        // Promises a million names while the stream holds one. The count has to be compared with
        // the bytes left before anything is read into the list.
        out.write_raw32(std::int32_t{1000000});
        out.write_string("a");
    });
    sv::GatherItemsTaskSceneObject damaged;
    logic_test::LoadStream damaged_load(huge);
    // The stream reports its failure as the loading stream does: a failed
    // state, or the exception of a stream that throws on failure.
    bool failed = false;
    try {
        damaged.read(damaged_load.in);
        failed = !damaged_load.in.good();
    } catch (const std::exception& error) {
        failed = std::string(error.what()).find("larger than the data left") != std::string::npos;
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(damaged.items().empty());
}

TEST(GatherItemsIcon, MarksTheMarkedBuildingsAtTheirOffsetsInNameOrder)
{
    GatherItemsTown test(R"(items_name="a" marked_buildings="taverna; mill")");
    test.start();
    test.frame();
    ASSERT_EQ(test.task->icon()->names(), (std::vector<std::string>{"mill", "taverna"}));
    const auto& drawn = test.task->icon()->last_drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // The mill stands at (100, 200) with offset (10, -20), which gives (110, 180). Marks follow
    // name order, so the mill has index 0 although taverna is listed first.
    EXPECT_FLOAT_EQ(drawn[0].x, 110.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 180.0f);
    // A building without an "offset" gets it made as (0, 0).
    EXPECT_FLOAT_EQ(drawn[1].x, 300.0f);
    EXPECT_FLOAT_EQ(drawn[1].y, 50.0f);

    // An edit of "offset" moves the mark at once, from the building's
    // position of the moment.
    test.map.town.buildings["mill"]->set_position({150, 250});
    // The holder writes to the shared common properties, not to the icon, so the change has to
    // reach the mark through them. With the mill moved too, the sums are 150 + 1 and 250 + 2.
    orvel::kiln::KilnPropertyHolder("root/common/current_task/mill", "common_property_manager_id")
        .write("offset", "1; 2");
    test.frame();
    EXPECT_FLOAT_EQ(test.task->icon()->last_drawn()[0].x, 151.0f);
    EXPECT_FLOAT_EQ(test.task->icon()->last_drawn()[0].y, 252.0f);
}

// Two frames of half a second add up to 1.0 although the second one drew nothing, so the time must
// advance in the update regardless of the task's state.
TEST(GatherItemsIcon, DrawsOnlyWhileTheTaskIsActiveAndOpenButKeepsItsTime)
{
    GatherItemsTown test(R"(items_name="a" marked_buildings="mill")");
    test.start();
    test.frame(0.5f);
    EXPECT_EQ(test.task->icon()->last_drawn().size(), 1u);
    test.task->take_item("a");
    test.frame(0.5f);
    EXPECT_TRUE(test.task->icon()->last_drawn().empty());
    EXPECT_FLOAT_EQ(test.task->icon()->time(), 1.0f);
    // Deactivation kills the icon.
    const auto icon = test.task->icon();
    test.map.town.scene->remove_object(test.task.get());
    EXPECT_TRUE(icon->is_dead());
    EXPECT_FALSE(test.task->icon());
}

// With nothing to mark the icon still exists, and a frame with empty lists passes without an
// error.
TEST(GatherItemsIcon, WithoutMarkedBuildingsItRetriesTheCopyEveryFrame)
{
    GatherItemsTown test(R"(items_name="a")");
    test.start();
    test.frame();
    EXPECT_TRUE(test.task->icon()->names().empty());
    EXPECT_TRUE(test.task->icon()->last_drawn().empty());
}

TEST(GatherItemsIcon, AMissingOrLateBuildingNeverThrows)
{
    // No castle stands in the town yet, so only the mill is drawn and takes index 0 for now.
    GatherItemsTown test(R"(items_name="a" marked_buildings="castle; mill")");
    test.start();
    EXPECT_NO_THROW(test.frame());
    ASSERT_EQ(test.task->icon()->last_drawn().size(), 1u);
    EXPECT_FLOAT_EQ(test.task->icon()->last_drawn()[0].x, 110.0f);
    // The castle joins the town later: it gets its place when it appears.
    auto castle = boost::make_shared<sv::BuildingSceneObject>("castle");
    test.map.town.scene->add_object(castle);
    castle->set_position({7, 8});
    test.frame();
    // The castle sorts before the mill and now takes index 0. Having no offset of its own, it is
    // marked exactly at its position (7, 8).
    ASSERT_EQ(test.task->icon()->last_drawn().size(), 2u);
    EXPECT_FLOAT_EQ(test.task->icon()->last_drawn()[0].x, 7.0f);
    EXPECT_FLOAT_EQ(test.task->icon()->last_drawn()[0].y, 8.0f);
}

} // namespace
