// Buildings in a real town: the lock state and its unlock, the blink of a
// locked building's tooltip, "enable_building" lists, tooltip lines and
// placement, saved blocks, and a whole visit from the walk to the closed
// screen with the daily bonus.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "a3d/A3dWriter.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/gui/ways/WayWalkController.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Exception.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/catalogues/SelectSubjectPointPrortyValueSelecter.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/hero/HeroLookups.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"
#include "sun_vale/scene/SVSceneBuilder.h"
#include "sun_vale/scene/SceneObjectsCreator.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TaskFactory.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::HeroTown;

// A tasks object that says whether it is presenting a result.
class BuildingsTestTasks : public sv::TasksSceneObject
{
public:
    // Both lifecycle overrides call SceneObject directly and skip the TasksSceneObject versions,
    // so what the test sees of this object comes from its own two fields.
    void activate() override { sv::SceneObject::activate(); }
    void on_update(float seconds) override { sv::SceneObject::on_update(seconds); }
    // Records the set names instead of starting anything.
    void activate_task_set(const std::string& set) override { sets.push_back(set); }
    bool presenting_result() const override { return busy; }
    std::vector<std::string> sets;
    // Flipped by hand in the tests. While it is true, a building that has been opened keeps its
    // unlock_pending and the change on the map waits.
    bool busy = false;
};

// The lock has two layers: the layout's enabled attribute, and a run-time decision marked by
// enabled_set. Opening takes effect for is_enabled() at once, while the visible unlock is a
// separate step that an update finishes when no task result is being presented.
TEST(Buildings, ALockedBuildingOpensOnceTheTasksAreNotBusy)
{
    HeroTown town("", "<smithy enabled=\"false\"/>");
    auto tasks = boost::make_shared<BuildingsTestTasks>();
    town.scene->add_object(tasks);
    auto smithy = boost::make_shared<sv::BuildingSceneObject>("smithy");
    town.scene->add_object(smithy);
    town.update();
    EXPECT_FALSE(smithy->is_enabled());
    // The smithy is locked here by its layout alone, so the run-time flag must still be clear; it
    // becomes true with the first event that changes the state.
    EXPECT_FALSE(smithy->enabled_set);

    // Set before the event. With the tasks idle, the next update would finish the unlock and the
    // waiting state could not be seen.
    tasks->busy = true;
    // The names are split at semicolons and the spaces around them do not count: "mill; smithy"
    // here and "smithy ;mill" further down both reach the smithy. The mill is already open.
    town.custom("enable_building", {{"building_name", "mill; smithy"}, {"enable", "true"}});
    EXPECT_TRUE(smithy->is_enabled());
    EXPECT_TRUE(smithy->enabled_set);
    EXPECT_TRUE(smithy->unlock_pending);
    // An update with the tasks still busy must leave the unlock waiting, not drop it.
    town.update();
    EXPECT_TRUE(smithy->unlock_pending);
    tasks->busy = false;
    town.update();
    EXPECT_FALSE(smithy->unlock_pending);
    // Already open: nothing changes.
    town.custom("enable_building", {{"building_name", "smithy"}, {"enable", "true"}});
    EXPECT_FALSE(smithy->unlock_pending);
    // Without "enable" nothing happens; "false" locks both listed.
    town.custom("enable_building", {{"building_name", "smithy"}});
    EXPECT_TRUE(smithy->is_enabled());
    town.custom("enable_building", {{"building_name", "smithy ;mill"}, {"enable", "false"}});
    EXPECT_FALSE(smithy->is_enabled());
    EXPECT_FALSE(town.buildings["mill"]->is_enabled());
    EXPECT_TRUE(town.buildings["home"]->is_enabled());
    // force_enabled is set while the run-time lock is still in place, which shows that
    // is_enabled() is worked out from several fields and that forcing wins over the lock.
    smithy->force_enabled = true;
    EXPECT_TRUE(smithy->is_enabled());
}

// The locked smithy's picture, its clouds and their blow-away, as
// animations beside each other.
void buildings_locked_animations()
{
    // One 8 x 8 picture serves the three animations: each quad below names it as "t.png", and the
    // .a3d files are written to the same locked_buildings folder.
    sun_vale_test::LevelFolder::picture("main", "locked_buildings/t", sun_vale_test::solid(8, 8));
    for (const char* name : {"smithy", "clouds", "clouds_winded"}) {
        a3dwriter::Scene animation;
        animation.objects.push_back(a3dwriter::textured_quad("body", "t.png", 8));
        std::ostringstream bytes;
        a3dwriter::write_a3d(bytes, animation);
        a3dwriter::write_file(
            sun_vale_test::LevelFolder::level("main") + "/locked_buildings/" + name + ".a3d", bytes.str());
    }
}

// The clouds follow the unlock, not the lock state: set_enabled(true) leaves them in place while a
// result is presented, and the update that clears unlock_pending also takes them away.
TEST(Buildings, ALockedBuildingLiesUnderCloudsThatBlowAwayWhenItOpens)
{
    // The last argument is the function that writes the animations, handed to the town so that the
    // files belong to its level folder.
    HeroTown town("", "<smithy enabled=\"false\" subject_point=\"point_2\"/>", "",
                  buildings_locked_animations);
    auto tasks = boost::make_shared<BuildingsTestTasks>();
    town.scene->add_object(tasks);
    auto smithy = boost::make_shared<sv::BuildingSceneObject>("smithy");
    town.scene->add_object(smithy);
    town.update();
    ASSERT_TRUE(smithy->renderable());
    ASSERT_TRUE(smithy->clouds_renderable);
    EXPECT_EQ(smithy->clouds_renderable->deep_level(), 1000);
    EXPECT_FALSE(smithy->icon_renderable);
    // The test keeps its own shared pointer, because the building lets go of its one when the
    // clouds leave and is_dead() is asked after that.
    const auto clouds = smithy->clouds_renderable;

    // The order matters: busy has to be true before the building is opened, or the first update
    // would already remove the clouds.
    tasks->busy = true;
    smithy->set_enabled(true);
    town.update();
    EXPECT_TRUE(smithy->clouds_renderable);
    EXPECT_FALSE(clouds->is_dead());
    tasks->busy = false;
    town.update();
    EXPECT_FALSE(smithy->clouds_renderable);
    // Dropping the building's pointer is not enough; the renderable itself must be marked dead as
    // well.
    EXPECT_TRUE(clouds->is_dead());
    EXPECT_FALSE(smithy->unlock_pending);
}

TEST(Buildings, ALockedBuildingsTooltipBlinksFourStepsAndEndsVisible)
{
    HeroTown town("", "<smithy enabled=\"false\"/>");
    auto smithy = boost::make_shared<sv::BuildingSceneObject>("smithy");
    town.scene->add_object(smithy);
    town.update();
    // The tooltip's picture needs its designs; any shown renderable blinks.
    smithy->tooltip_renderable = boost::make_shared<sun_vale_test::FakeIcon>();
    // A click on a locked building starts the blink of its tooltip. The blink itself is driven by
    // on_update, so nothing is hidden yet at this point.
    smithy->on_click({0, 0});
    EXPECT_TRUE(smithy->tooltip_blinking);
    std::vector<bool> shown;
    // Eight updates of 0.05 s make 0.4 s, which is four steps of 0.1 s with two samples in each.
    // That is why the expected values come in pairs.
    for (int i = 0; i < 8; ++i) {
        smithy->on_update(0.05f);
        shown.push_back(smithy->tooltip_renderable->is_visible());
    }
    // Hidden at once, shown after 0.1 s, hidden, shown; then it stays.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true, false, false, true, true}));
    EXPECT_FALSE(smithy->tooltip_blinking);
    // A click filter swallows the click.
    smithy->click_filter = [](const std::string&) { return true; };
    // The first blink has ended by now, so a flag that stays false shows that this click did not
    // start another one. The filter's true means that the click has been dealt with.
    smithy->on_click({0, 0});
    EXPECT_FALSE(smithy->tooltip_blinking);
}

TEST(Buildings, TooltipLinesFollowTheLockStateAndDuskHidesThem)
{
    HeroTown town;
    town.update();
    sv::BuildingSceneObject& mill = *town.buildings["mill"];
    // Keeps just the names of the spots, in the order in which the lines are given. The texts are
    // left out, so the comparison does not depend on the loaded designs.
    auto spots = [](const sv::BuildingSceneObject& building) {
        std::vector<std::string> names;
        for (const auto& [spot, text] : building.tooltip_lines())
            names.push_back(spot);
        return names;
    };
    EXPECT_EQ(spots(mill), (std::vector<std::string>{"/name", "/desc"}));
    // Locking replaces the name and the description by the "not available" pair; the two kinds of
    // lines are not mixed.
    mill.set_enabled(false);
    EXPECT_EQ(spots(mill), (std::vector<std::string>{"/not_available_icon", "/not_available"}));
    // The reason gets a line of its own once it is not empty, and that line comes last.
    mill.disabled_reason = L"Clouds";
    EXPECT_EQ(spots(mill),
              (std::vector<std::string>{"/not_available_icon", "/not_available", "/disabled_reason"}));

    // Both dusk events write the same flag, with the sense turned round: enable "true" switches
    // the tooltips off, and enable "false" switches them on again, even when it comes from the
    // other event.
    town.custom("enable_dusk", {{"enable", "true"}});
    EXPECT_FALSE(mill.tooltip_enabled);
    // With tooltips switched off, hovering must not even create the renderable.
    mill.on_over();
    EXPECT_FALSE(mill.tooltip_renderable);
    town.custom("enable_blood_dusk", {{"enable", "false"}});
    EXPECT_TRUE(mill.tooltip_enabled);
}

// A task aimed at a building, with or without a map marker.
class BuildingsTestTask : public sv::BaseTaskSceneObject
{
public:
    BuildingsTestTask(const std::string& building, bool marker) : building_(building), marker_(marker) {}
    // The name is widened character by character, which is enough for the plain ASCII building
    // names used here.
    std::wstring text() const override
    {
        return L"Go to " + std::wstring(building_.begin(), building_.end());
    }
    std::string target_building() const override { return building_; }
    // Aiming at a building is not enough for a tooltip line: a task that answers false here is
    // passed over.
    bool has_map_marker() const override { return marker_; }

private:
    std::string building_;
    bool marker_;
};

// Hands the buildings a task list that the test fills directly. As in the stub above, activation
// and updates go past TasksSceneObject, so the list stays as the test wrote it.
class BuildingsTestCurrentTasks : public sv::TasksSceneObject
{
public:
    void activate() override { sv::SceneObject::activate(); }
    void on_update(float seconds) override { sv::SceneObject::on_update(seconds); }
    // Returned by reference, so the list lives as long as this object. It may hold null pointers,
    // and the buildings have to cope with them.
    const TaskList& current_tasks() const override { return tasks; }
    TaskList tasks;
};

// A building's tooltip takes its task line from the current tasks in list order, and the first
// suitable task gives the text.
TEST(Buildings, TheTooltipShowsTheFirstMarkedTaskOfTheBuilding)
{
    HeroTown town;
    auto tasks = boost::make_shared<BuildingsTestCurrentTasks>();
    // Each of the first three entries must be passed over for a different reason: a null pointer,
    // the right building without a marker, and a marker on another building. The fourth one fits
    // the mill.
    tasks->tasks = {boost::shared_ptr<sv::BaseTaskSceneObject>(),
                    boost::make_shared<BuildingsTestTask>("mill", false),
                    boost::make_shared<BuildingsTestTask>("taverna", true),
                    boost::make_shared<BuildingsTestTask>("mill", true)};
    town.scene->add_object(tasks);
    town.update();
    const auto lines = town.buildings["mill"]->tooltip_lines();
    // The open mill's two usual lines, name and description, plus one for the task. The home, at
    // which no task aims, keeps its two.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].first, "/task_info");
    EXPECT_EQ(lines[2].second, L"Go to mill");
    EXPECT_EQ(town.buildings["home"]->tooltip_lines().size(), 2u);
}

// A gather task can point at several buildings through its marked_buildings list. Each of them
// then shows the shared hint text from the design, as long as no earlier task in the list supplies
// a line.
TEST(Buildings, AGatherItemsTaskHintsAtEachBuildingItMarks)
{
    // The third argument carries the catalogue, here a task set named "set1"; create_task below
    // looks the gather task up by its type and that set name.
    HeroTown town(
        "", "",
        R"(<tasks><set1><tasks><gather_items items_name="ring" marked_buildings="mill; home"/></tasks></set1></tasks>)");
    sun_vale_test::ScreensDesign design{"<root/>",
                                        R"(<root><common gather_items_building_info="Look inside"/></root>)"};
    const auto gather =
        boost::dynamic_pointer_cast<sv::GatherItemsTaskSceneObject>(sv::create_task("gather_items", "set1"));
    ASSERT_TRUE(gather);
    auto tasks = boost::make_shared<BuildingsTestCurrentTasks>();
    // The order is the point: the task aimed at home stands before the gather task, so home has
    // two candidates and the mill has one.
    tasks->tasks = {boost::make_shared<BuildingsTestTask>("home", true), gather};
    town.scene->add_object(tasks);
    town.scene->add_object(gather);
    town.update();
    // The names come back as a set, so their order in the attribute, "mill; home", plays no part.
    ASSERT_EQ(gather->marked_buildings(), (std::set<std::string>{"home", "mill"}));
    // Looks for the task line by its spot name. The "(none)" text keeps a missing line distinct
    // from a line that is present but empty.
    auto task_line = [&town](const char* building) {
        for (const auto& [spot, text] : town.buildings[building]->tooltip_lines())
            if (spot == "/task_info")
                return text;
        return std::wstring(L"(none)");
    };
    EXPECT_EQ(task_line("mill"), L"Look inside");
    EXPECT_EQ(task_line("home"), L"Go to home") << "the first task with a line wins";
    EXPECT_EQ(task_line("taverna"), L"(none)");
    // The ring is the one item the task asks for, so taking it completes the task while it is
    // still in the list.
    gather->take_item("ring");
    EXPECT_EQ(task_line("mill"), L"(none)") << "a complete task hints no more";
}

// The position is worked out by a static function from plain numbers, so the cases need no town.
// It centres the image on the building's picture, shifts it by the align and the offset, and then
// clamps the result.
TEST(Buildings, TheTooltipIsPlacedByItsAlignAndHeldInsideTheWindow)
{
    struct Case
    {
        orvel::math::Point2<int> building;
        const char* align;
        orvel::math::Point2<int> want;
    };
    // The align names the edge of the image that is put on the centre of the picture. For "top"
    // the picture's centre is y = 10 and the image starts there; for "right" with the building at
    // x = 20 the centre is x = 40 and the image, 20 wide, starts at 20. "middle" and "none" add no
    // shift.
    const Case cases[] = {
        // Centred on a 40 x 20 picture, a 20 x 10 image: (10, 5) + align.
        {{0, 0}, "top", {10, 10}},
        {{0, 20}, "bottom", {10, 20}},
        {{0, 0}, "left", {20, 5}},
        {{20, 0}, "right", {20, 5}},
        {{0, 0}, "middle", {10, 5}},
        // Held inside: left of the game area, above the top, past the right
        // and bottom edges.
        {{-50, 0}, "none", {4, 5}},
        {{0, -50}, "none", {10, 0}},
        {{300, 0}, "none", {184, 5}},
        {{0, 300}, "none", {10, 190}},
    };
    // The 4 is the left edge of the game area and the 200s are its width and height. The largest x
    // is therefore 4 + 200 - 20 = 184, and the largest y is 200 - 10 = 190.
    for (const Case& c : cases)
        EXPECT_EQ(sv::BuildingSceneObject::tooltip_position(c.building, {40, 20}, {20, 10}, {0, 0}, c.align,
                                                            4, 200, 200),
                  c.want)
            << c.align << " " << c.building.x << "," << c.building.y;
    // The offset is added to the centred position: (10 + 3, 5 + 4) gives (13, 9), well inside the
    // bounds.
    EXPECT_EQ(
        sv::BuildingSceneObject::tooltip_position({0, 0}, {40, 20}, {20, 10}, {3, 4}, "none", 0, 200, 200),
        orvel::math::Point2<int>(13, 9));
}

// A locked building's lines stand in the framed box of its own design, its
// padding around them, so that a box held against the window's edge keeps
// them off it; an open building whose design names no padding keeps its
// lines as drawn.
// A locked building's hover tooltip: its lines (here its lock icon, a
// 30 x 10 picture) stand in the tooltip of the design
// "building_desc_not_available", inside its padding, so that a tooltip
// held against the window's edge keeps them off it.
TEST(Buildings, ALockedBuildingsTooltipLinesStandInsideItsPadding)
{
    HeroTown town;
    std::filesystem::create_directories("data/gui");
    // The picture is fully opaque (the top byte of the colour is its alpha), so the pixel checks
    // below can tell it from the transparent padding by alpha alone.
    fixtures::write_png("data/gui/locked_icon.png", sun_vale_test::solid(30, 10, 0xff102030u), 6);
    auto resources =
        boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->fill();
    town.running.session->set_game_resources(resources);
    // The four paddings differ from one another, so a mix-up of sides would show in the size or in
    // the pixel checks.
    sun_vale_test::ScreensDesign design(R"(<root><common><tooltips>
        <building_desc_not_available><padding left="10" top="8" right="12" bottom="6"/></building_desc_not_available>
    </tooltips></common><gui><game_screens><game><building_info>
        <not_available_icon image="locked_icon"/>
    </building_info></game></game_screens></gui></root>)",
                                        "<root/>");
    town.update();
    sv::BuildingSceneObject& mill = *town.buildings["mill"];
    // Locked before the hover, because the lock state decides which lines, and which design's
    // padding, the tooltip is made with.
    mill.set_enabled(false);
    mill.on_over();

    const auto shown = boost::dynamic_pointer_cast<sv::ImageSceneObjectRenderable>(mill.tooltip_renderable);
    ASSERT_TRUE(shown) << "no hover tooltip";
    const auto image = boost::dynamic_pointer_cast<Kiln::MemoryImage>(shown->image());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetWidth(), 10 + 30 + 12) << "the lines with the padding around them";
    ASSERT_EQ(image->GetHeight(), 8 + 10 + 6);
    // The pixels lie row by row, so the one at x, y is bits[y * width + x], and its top byte is
    // the alpha. The icon covers x from 10 to 10 + 30 - 1 = 39 and y from 8 to 8 + 10 - 1 = 17;
    // the checks sit on both corners and just outside them.
    const std::uint32_t* bits = image->GetBits();
    const int width = image->GetWidth();
    EXPECT_EQ(bits[8 * width + 10] >> 24, 0xffu) << "the lines' first pixel, inside the padding";
    EXPECT_EQ(bits[8 * width + 9] >> 24, 0u) << "left of the lines: the padding";
    EXPECT_EQ(bits[7 * width + 10] >> 24, 0u) << "above the lines: the padding";
    EXPECT_EQ(bits[17 * width + 39] >> 24, 0xffu) << "the lines' last pixel";
    EXPECT_EQ(bits[18 * width + 40] >> 24, 0u) << "right of and below the lines: the padding";
}

// A hand-made building block of the version.
std::string building_block(std::int32_t version, bool enabled_set)
{
    // The fields must be written in exactly the order in which the building reads them. Each later
    // version appends to the one before, so the version checks add up instead of excluding each
    // other.
    return logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(version);
        sv::MaterialSceneObject material("mill");
        material.write(out);
        // Read back as arrive_pending.
        out.write_bool(true);
        out.write_bool(enabled_set);
        // The enabled value is present only after a true enabled_set. Without it the reader goes
        // on with the next field and the building keeps its default, which is enabled.
        if (enabled_set)
            out.write_bool(false);
        if (version >= 1)
            out.write_string("clouds_black");
        if (version >= 2)
            out.write_wstring(L"why");
        if (version >= 3) {
            out.write_bool(true);
            out.write_bool(true);
        }
        // A marker behind the block. If the reader took one field too many or too few, the value
        // read next would not be this one.
        out.write_raw32(std::int32_t{0x3131});
    });
}

// Every older version is tried with and without the run-time lock, since that flag changes the
// length of the block. Fields that a version does not have must keep their defaults: "clouds" as
// the clouds' name, an empty reason and no remote visit or view.
TEST(Buildings, BlocksOfVersionsZeroToThreeReadAndFourIsRefused)
{
    for (std::int32_t version = 0; version <= 3; ++version) {
        for (const bool enabled_set : {false, true}) {
            logic_test::LoadStream load(building_block(version, enabled_set));
            sv::BuildingSceneObject building;
            building.read(load.in);
            std::int32_t end = 0;
            load.in.read_raw32(end);
            EXPECT_EQ(end, 0x3131) << version;
            EXPECT_EQ(building.name(), "mill");
            EXPECT_TRUE(building.arrive_pending);
            EXPECT_EQ(building.enabled_set, enabled_set);
            EXPECT_EQ(building.enabled, !enabled_set);
            EXPECT_EQ(building.clouds, version >= 1 ? "clouds_black" : "clouds");
            EXPECT_EQ(building.disabled_reason, version >= 2 ? L"why" : L"");
            EXPECT_EQ(building.remote_visit, version >= 3);
            EXPECT_EQ(building.remote_view, version >= 3);
        }
    }
    // One above the newest known version. Reading must throw instead of guessing at a layout it
    // does not know.
    logic_test::LoadStream newer(building_block(4, false));
    sv::BuildingSceneObject building;
    EXPECT_THROW(building.read(newer.in), orvel::io::IOVersionException);
}

// The layout says locked and the run-time state says open. After saving and loading, the saved
// state must win over the layout again.
TEST(Buildings, ARunTimeLockOutlivesTheSavedGame)
{
    HeroTown town("", "<smithy enabled=\"false\"/>");
    auto smithy = boost::make_shared<sv::BuildingSceneObject>("smithy");
    town.scene->add_object(smithy);
    town.update();
    smithy->set_enabled(true);
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { smithy->write(out); });
    logic_test::LoadStream load(bytes);
    // Made without a name; the name comes from the block, and it is what ties the restored
    // building to the smithy's entry in the layout.
    auto back = boost::make_shared<sv::BuildingSceneObject>();
    back->read(load.in);
    // The old smithy leaves first, so that two buildings of the same name are not in the scene
    // together.
    town.scene->remove_object(smithy.get());
    town.scene->add_object(back);
    EXPECT_TRUE(back->is_enabled());
}

// Walks the hero until it stands or the steps run out.
void buildings_walk(HeroTown& town, int steps = 200)
{
    // At most 200 steps of 0.1 s, which is 20 s of game time, so a hero who does not arrive fails
    // the checks after the walk instead of hanging the test.
    for (int i = 0; i < steps; ++i) {
        town.update(0.1f);
        if (town.hero->subject_walker().is_stopped())
            break;
    }
    // One more update after the walker has stopped, to give the arrival a step in which to be
    // handled.
    town.update(0.1f);
}

TEST(Buildings, AVisitWalksLoadsOpensAndClosesTheScreenInOrder)
{
    HeroTown town;
    town.update();
    sv::BuildingSceneObject& mill = *town.buildings["mill"];
    town.hero->subject_walker().set_speed(100);
    town.custom("move_hero_to_building",
                {{"building_name", "mill"}, {"instantly", "false"}, {"call_on_arrive", "true"}});
    // call_on_arrive "true" leaves this mark on the building, and the arrival turns it into a
    // "visit_building" event and clears it.
    EXPECT_TRUE(mill.arrive_pending);
    EXPECT_EQ(sv::BuildingSceneObject::last_requested_group(), "mill");
    EXPECT_EQ(town.count("hero_begin_moving_to_building"), 1u);
    // The forecast: 100 units of way at the default speed of 100.
    EXPECT_FLOAT_EQ(town.hud().pending.at("time_units"), 99);
    buildings_walk(town);
    EXPECT_EQ(town.hero->subject_walker().current_point(), "point_2");
    EXPECT_FALSE(mill.arrive_pending);
    EXPECT_TRUE(town.hud().pending.empty());
    EXPECT_EQ(town.count("custom:visit_building"), 1u);
    ASSERT_EQ(town.makers->loadings.size(), 1u);
    // Arriving only starts the loading. The scene has no current building until the loading is
    // done.
    EXPECT_TRUE(town.scene->current_building.empty());

    town.makers->loadings.front()->done();
    ASSERT_EQ(town.scene->factory->screens.size(), 1u);
    EXPECT_EQ(town.scene->factory->asked.front(), "shop|foods; goods");
    EXPECT_EQ(town.scene->current_building, "mill");
    auto screen = town.scene->factory->screens.front();
    town.update();
    EXPECT_FALSE(mill.loading_control);
    // The screen reports its state through flags, and the building notices a change in its next
    // update. That is why an update follows each flag set here.
    screen->opened = true;
    town.update();
    EXPECT_TRUE(mill.open_screen);
    // The day does not end while a screen is up.
    town.hero->params.time_units = 0;
    town.update();
    EXPECT_EQ(town.count("new_day"), 0u);

    town.custom("close_building_screen");
    // Closing is only asked for here. The building stays the current one until the screen says
    // that it has closed.
    EXPECT_TRUE(screen->closing);
    town.update();
    screen->closed = true;
    // Given back before the update that clears the screen; with no time units left, nothing would
    // hold the end of the day back any more.
    town.hero->params.time_units = 10;
    town.update();
    EXPECT_TRUE(town.scene->current_building.empty());
    std::vector<std::string> screens;
    // Other entries in the log are skipped, but the order is kept, so the comparison checks the
    // sequence of the four events and that none of them came twice.
    for (const std::string& entry : town.log)
        if (entry.rfind("building_screen_", 0) == 0)
            screens.push_back(entry);
    EXPECT_EQ(screens, (std::vector<std::string>{"building_screen_opening:shop|foods; goods",
                                                 "building_screen_opened:shop|foods; goods",
                                                 "building_screen_closing:shop|foods; goods",
                                                 "building_screen_closed:shop|foods; goods"}));
}

// The newest request wins: the mark left on the first building must go, or the hero could later
// set off a visit nobody wants any more.
TEST(Buildings, ASecondMoveClearsTheFirstArrivalAndSwapsTheGroups)
{
    HeroTown town;
    town.update();
    town.custom("move_hero_to_building",
                {{"building_name", "mill"}, {"instantly", "false"}, {"call_on_arrive", "true"}});
    town.custom("move_hero_to_building",
                {{"building_name", "taverna"}, {"instantly", "true"}, {"call_on_arrive", "false"}});
    EXPECT_FALSE(town.buildings["mill"]->arrive_pending);
    // The last requested group is static, shared by all buildings, so the second request replaces
    // the mill's.
    EXPECT_EQ(sv::BuildingSceneObject::last_requested_group(), "taverna");
    EXPECT_EQ(town.hero->subject_walker().current_point(), "point_3");
    // The count is still the one from the first move: an instant move sends no "begin moving"
    // event.
    EXPECT_EQ(town.count("hero_begin_moving_to_building"), 1u);
    // A missing parameter makes the action do nothing.
    town.custom("move_hero_to_building", {{"building_name", "mill"}, {"instantly", "true"}});
    EXPECT_EQ(town.hero->subject_walker().current_point(), "point_3");
    // A remote visit is instant.
    town.buildings["mill"]->remote_visit = true;
    // "instantly" is "false" here, but the mill's remote_visit overrides it: the hero is at
    // point_2 without an update and without a new "begin moving" event.
    town.custom("move_hero_to_building",
                {{"building_name", "mill"}, {"instantly", "false"}, {"call_on_arrive", "false"}});
    EXPECT_EQ(town.hero->subject_walker().current_point(), "point_2");
    EXPECT_EQ(town.count("hero_begin_moving_to_building"), 1u);
}

// The HUD's forecast of a visit on a cart that tires (fun factor 0.5, the
// content's cart), with 117 of 120 morale. Sent to the building he stands
// at (the player clicks Home with the hero at home, as after the night
// that ends the story), the hero walks nothing: the walker finds no route
// from a point to itself, and that walk was taken as endless, which made
// the morale forecast about -8.5e35; the HUD's bar takes the forecast as
// its value once the hero stands, so it showed empty, "-2147483648 of 120",
// until the next walk. A building no route leads to costs the rest of the
// day, and the forecast never leaves 0 .. the effective maximum.
TEST(Buildings, TheVisitsForecastIsWhatTheWalkCostsAndStaysWithinTheBounds)
{
    HeroTown town(
        "vehicle_group=\"konushnya\" vehicle=\"cart\"", "<shed subject_point=\"point_9\"/>",
        R"(<vehicles groups="konushnya"><konushnya vehicles="cart"><cart speed="200" fun_factor="0.5"/></konushnya></vehicles>)");
    town.scene->add_object(boost::make_shared<sv::VehiclesSceneObject>());
    auto shed = boost::make_shared<sv::BuildingSceneObject>("shed");
    town.scene->add_object(shed);
    town.update();
    sv::HeroSceneObject& hero = *town.hero;
    ASSERT_EQ(hero.current_vehicle(), "cart");
    ASSERT_EQ(hero.subject_walker().current_point(), "point_1");
    hero.subject_walker().set_speed(200);
    hero.params.max_morale = 120;
    // The old forecast is cleared first, so at() throws if the move did not write a new one, and a
    // stale value cannot pass for a result.
    const auto visit = [&town](const char* building, const char* instantly) {
        town.hud().pending.clear();
        town.custom("move_hero_to_building",
                    {{"building_name", building}, {"instantly", instantly}, {"call_on_arrive", "false"}});
        return std::pair(town.hud().pending.at("time_units"), town.hud().pending.at("morale"));
    };
    const auto set = [&hero](float time_units, float morale) {
        hero.params.time_units = time_units;
        hero.params.morale = morale;
    };

    set(40, 117);
    // Home is where the hero already stands, so neither way of moving may cost anything.
    for (const char* instantly : {"false", "true"}) {
        const auto [time_units, morale] = visit("home", instantly);
        EXPECT_FLOAT_EQ(time_units, 40) << "instantly " << instantly;
        EXPECT_FLOAT_EQ(morale, 117) << "instantly " << instantly;
    }
    // 300 units of way at 200 a second: 1.5 time units, and the cart takes
    // half of them off the morale.
    const auto [walk_time, walk_morale] = visit("taverna", "false");
    // 40 - 300 / 200 = 38.5 time units, and 117 - 1.5 * 0.5 = 116.25 morale.
    EXPECT_FLOAT_EQ(walk_time, 38.5f);
    EXPECT_FLOAT_EQ(walk_morale, 116.25f);
    // An instant visit elsewhere (a remote one) walks nothing either.
    hero.subject_walker().go_to_point("point_3", true);
    const auto [instant_time, instant_morale] = visit("mill", "true");
    EXPECT_FLOAT_EQ(instant_time, 40);
    EXPECT_FLOAT_EQ(instant_morale, 117);

    // No route: the rest of the day, its 40 units tiring by 20.
    const auto [far_time, far_morale] = visit("shed", "false");
    // The whole day goes, 40 - 40 = 0, and the morale falls by 40 * 0.5 = 20, from 117 to 97.
    EXPECT_FLOAT_EQ(far_time, 0);
    EXPECT_FLOAT_EQ(far_morale, 97);
    set(40, 3);
    // From a morale of 3 the same 20 would lead to -17, which is held at 0.
    EXPECT_FLOAT_EQ(visit("shed", "false").second, 0) << "never below 0";
    set(40, 120);
    // Ten points of health lift the effective maximum from 120 to 130. The instant visit costs
    // nothing, so a forecast cut to the base maximum would show as 120.
    hero.set_skill_value("health", 10);
    ASSERT_FLOAT_EQ(hero.effective_max_morale(), 130);
    hero.params.morale = 130;
    EXPECT_FLOAT_EQ(visit("mill", "true").second, 130) << "the effective maximum, not the base one";
}

// The frame's Leave, the panels and the tutorial close the open building
// screen with the general "close_screen".
TEST(Buildings, TheGeneralCloseScreenClosesTheOpenBuildingScreen)
{
    HeroTown town;
    town.update();
    sv::BuildingSceneObject& mill = *town.buildings["mill"];
    // Nothing is open: nothing happens.
    town.custom("close_screen");
    EXPECT_EQ(town.count("building_screen_closing:shop|foods; goods"), 0u);
    // The event alone starts the loading, with no walk before it.
    town.custom("visit_building", {{"building_name", "mill"}});
    town.makers->loadings.back()->done();
    auto screen = town.scene->factory->screens.front();
    town.update();
    screen->opened = true;
    town.update();
    ASSERT_TRUE(mill.open_screen);
    town.custom("close_screen");
    EXPECT_TRUE(screen->closing);
    // The building gives up its open screen at once, but it remains the scene's current building
    // until the closed screen is noticed in an update.
    EXPECT_FALSE(mill.open_screen);
    EXPECT_EQ(town.count("building_screen_closing:shop|foods; goods"), 1u);
    screen->closed = true;
    town.update();
    EXPECT_TRUE(town.scene->current_building.empty());
}

// A visit to a building whose own screen is still closing is normally dropped: no second loading
// starts and nothing is kept for later.
TEST(Buildings, AVisitWhileTheScreenClosesWaitsOnlyForARequirementTarget)
{
    HeroTown town;
    town.update();
    sv::BuildingSceneObject& mill = *town.buildings["mill"];
    town.custom("visit_building", {{"building_name", "mill"}});
    town.makers->loadings.back()->done();
    // Sent straight after the screen was made, before any update has seen it opened.
    town.custom("close_building_screen");
    ASSERT_TRUE(mill.closing_screen);
    town.custom("visit_building", {{"building_name", "mill"}});
    EXPECT_EQ(town.makers->loadings.size(), 1u);
    EXPECT_TRUE(mill.deferred_visit.empty());
    // Closed during its opening: no "opened".
    EXPECT_EQ(town.count("building_screen_opened:shop|foods; goods"), 0u);
}

// With a requirement targeted, the same second visit is remembered in deferred_visit and carried
// out once the screen has closed.
TEST(Buildings, AVisitDuringTheClosingWaitsForItWhenARequirementIsTargeted)
{
    HeroTown town;
    auto helper = boost::make_shared<sv::RequirementsHelperSceneObject>();
    town.scene->add_object(helper);
    town.update();
    sv::BuildingSceneObject& mill = *town.buildings["mill"];
    town.custom("visit_building", {{"building_name", "mill"}});
    town.makers->loadings.back()->done();
    town.scene->factory->screens.back()->opened = true;
    town.update();
    town.custom("close_building_screen");
    // Default data is enough; that a target is set makes the difference, not what it holds.
    helper->set_requirement_target(sv::RequirementData());
    town.custom("visit_building", {{"building_name", "mill"}});
    EXPECT_EQ(mill.deferred_visit, "mill");
    EXPECT_EQ(town.makers->loadings.size(), 1u);
    // Another building is not held back.
    town.custom("visit_building", {{"building_name", "taverna"}});
    EXPECT_EQ(town.makers->loadings.size(), 2u);
    // The front screen is the mill's. The taverna's loading has not been finished, so it has made
    // no screen.
    town.scene->factory->screens.front()->closed = true;
    town.update();
    EXPECT_TRUE(mill.deferred_visit.empty());
    // The third loading is the deferred visit, started by the same update that noticed the
    // closing.
    EXPECT_EQ(town.makers->loadings.size(), 3u);
    EXPECT_EQ(town.count("building_screen_closed:shop|foods; goods"), 1u);
}

// The discounts catalogue of the town: one record, a morale bonus at the mill.
const char* const buildings_bonus_discounts =
    R"(<discounts discounts="bread"><bread place="mill" visit_morale_bonus="30" probability="1"/></discounts>)";

void buildings_visit_mill(HeroTown& town)
{
    town.custom("visit_building", {{"building_name", "mill"}});
    // Loadings stay in the list after they are done, so the newest is the last one. Finishing it
    // makes the screen, and the bonus is granted in the course of this.
    town.makers->loadings.back()->done();
}

void buildings_leave_mill(HeroTown& town)
{
    town.custom("close_building_screen");
    // Set after the close event, in the order a real screen would follow; the update then frees
    // the mill for the next visit.
    town.scene->factory->screens.back()->closed = true;
    town.update();
}

// The bonus hangs on two things: the record drawn for the day and the bonus_used flag, which holds
// until another day's record is drawn.
TEST(Buildings, TheDailyBonusIsGrantedOnceADayAndNeverLowersAValue)
{
    HeroTown town("", "", buildings_bonus_discounts);
    town.update();
    town.custom("enable_discounts", {{"enable", "true"}});
    ASSERT_TRUE(town.discounts->enabled);
    sv::HeroSceneObject& hero = *town.hero;
    // Health lifts the effective maximum above the base one.
    hero.set_skill_max("health", 20);
    hero.params.morale = 110;
    buildings_visit_mill(town);
    EXPECT_EQ(town.discounts->today().name, "bread");
    // 110 + 30 would be 140; the gain stops at the base maximum of 120, although health has raised
    // the effective one above it.
    EXPECT_FLOAT_EQ(hero.params.morale, 120);
    EXPECT_TRUE(town.discounts->bonus_used);
    EXPECT_TRUE(town.buildings["mill"]->bonus_box);
    EXPECT_EQ(town.count("get_stat_param_effect"), 1u);

    // The same day: no second bonus.
    hero.params.morale = 10;
    // The morale is set low first, so a second bonus would show plainly as 40 instead of 10.
    buildings_leave_mill(town);
    buildings_visit_mill(town);
    EXPECT_FLOAT_EQ(hero.params.morale, 10);
    EXPECT_EQ(town.count("get_stat_param_effect"), 1u);

    // The next day's draw clears the flag: the first visit gets it again.
    buildings_leave_mill(town);
    // Moving the day counter is enough. The new record is drawn when the visit asks for it, and 10
    // + 30 gives 40.
    town.scene->days += 1;
    buildings_visit_mill(town);
    EXPECT_FLOAT_EQ(hero.params.morale, 40);
    EXPECT_EQ(town.count("get_stat_param_effect"), 2u);
    EXPECT_EQ(town.discounts->last_day(), town.scene->days);
}

// Two separate reasons for no bonus: the discounts are off, so the record with an effect is not
// drawn, and then they are on but the building visited is not the record's place.
TEST(Buildings, NoBonusAtAnotherBuildingOrWhileDiscountsAreOff)
{
    HeroTown town("", "", buildings_bonus_discounts);
    town.update();
    sv::HeroSceneObject& hero = *town.hero;
    hero.params.morale = 10;
    // Switched off, only effect-free records are drawn: none here.
    buildings_visit_mill(town);
    EXPECT_FLOAT_EQ(hero.params.morale, 10);
    EXPECT_FALSE(town.discounts->bonus_used);
    buildings_leave_mill(town);

    town.custom("enable_discounts", {{"enable", "true"}});
    town.custom("visit_building", {{"building_name", "taverna"}});
    town.makers->loadings.back()->done();
    EXPECT_FLOAT_EQ(hero.params.morale, 10);
    EXPECT_FALSE(town.discounts->bonus_used);
    EXPECT_EQ(town.count("get_stat_param_effect"), 0u);
}

// The mill's record has a probability of 100 against 1 for the taverna's. Twenty days of "plain"
// in a row therefore show that the locked mill's record is left out of the draw, not merely
// unlucky.
TEST(Buildings, TheDiscountsLeaveOutALockedBuilding)
{
    HeroTown town("", "",
                  R"(<discounts discounts="bread; plain">
                       <bread place="mill" visit_morale_bonus="30" probability="100"/>
                       <plain place="taverna" probability="1"/>
                     </discounts>)");
    town.update();
    town.custom("enable_discounts", {{"enable", "true"}});
    town.custom("enable_building", {{"building_name", "mill"}, {"enable", "false"}});
    ASSERT_FALSE(town.buildings["mill"]->is_enabled());
    for (int day = 0; day < 20; ++day) {
        town.scene->days = day;
        EXPECT_EQ(town.discounts->todays_discounts()->name, "plain") << day;
    }
    // Forced open, the locked building is available again.
    town.buildings["mill"]->force_enabled = true;
    int bread = 0;
    // Goes on from day 20 so that each pass is a new day with a draw of its own.
    for (int day = 20; day < 40; ++day) {
        town.scene->days = day;
        bread += town.discounts->todays_discounts()->name == "bread";
    }
    // The draw is random, so a few days of "plain" are allowed for among the twenty.
    EXPECT_GT(bread, 15);
}

TEST(Buildings, ABuildingOffersItsPointAndScreenPickersInDesignMode)
{
    // The selecters must exist before the town is made. The inner block makes sure that the town
    // is gone before they are destroyed at the end.
    orvel::properties::create_value_selecters();
    {
        HeroTown town;
        town.update();
        const std::string path = "root/scenes/main/objects/mill";
        EXPECT_TRUE(dynamic_cast<sv::SelectSubjectPointPrortyValueSelecter*>(
            orvel::properties::value_selecter(path, "subject_point")));
        auto* screens = dynamic_cast<orvel::properties::StringListPropertyValueSelecter*>(
            orvel::properties::value_selecter(path, "screen_name"));
        ASSERT_TRUE(screens);
        // Fifteen names, at positions 0 to 14; the first and the last are checked, so a change to
        // the list of screens has to be followed here.
        ASSERT_EQ(screens->count(), 15u);
        EXPECT_STREQ(screens->value_at(0), "jobs");
        EXPECT_STREQ(screens->value_at(14), "home");
    }
    orvel::properties::destroy_value_selecters();
}

// A missing factory must not break the visit: the loading still runs, but when it is done no
// screen is made and the scene gets no current building.
TEST(Buildings, ABuildingWithoutAScreenFactoryOpensNothing)
{
    HeroTown town;
    town.update();
    town.scene->factory.reset();
    // The scene is taken out of the game and added again after its factory is gone. The town's own
    // pointer keeps it alive in between.
    town.running.game->remove_object(town.scene.get());
    town.running.game->add_object(town.scene);
    town.custom("visit_building", {{"building_name", "mill"}});
    ASSERT_FALSE(town.makers->loadings.empty());
    town.makers->loadings.back()->done();
    EXPECT_FALSE(town.buildings["mill"]->opening_screen);
    EXPECT_TRUE(town.scene->current_building.empty());
}

} // namespace

namespace {

// Checks the types made as well as the objects: callers get base pointers, so the casts show that
// this layer's own classes stand behind them.
TEST(BuildingsCreator, TheLayersCreatorMakesItsHudObjectAndNamedBuildings)
{
    sv::SceneObjectsCreator creator;
    EXPECT_TRUE(dynamic_cast<sv::SVInterfaceSceneObject*>(creator.create_interface().get()));
    const auto building = creator.create_building("mill");
    ASSERT_TRUE(building);
    EXPECT_EQ(building->name(), "mill");
    // The builder's "building" type goes through it.
    sv::Scene scene("main");
    orvel::kiln_game::NamedProperties layout("mill");
    // The builder chooses the class by this property; the name is passed separately.
    layout.set_value("object_type", "building");
    const auto made = sv::SVSceneBuilder::make_map_object(scene, "mill", layout);
    ASSERT_TRUE(boost::dynamic_pointer_cast<sv::BuildingSceneObject>(made));
    EXPECT_TRUE(boost::dynamic_pointer_cast<sv::HeroSceneObject>(scene.create_hero()));
}

} // namespace
