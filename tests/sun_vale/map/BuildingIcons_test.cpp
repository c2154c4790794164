// The icons over the buildings: one task mark per building, the current
// mark passed on past a disabled building, locked input hiding the task
// marks but not the gather-items and job marks, live "offset" and
// "position" edits, the offered quests' buildings marked between the sets,
// a task's building without a place never throwing, the job label without
// its animation, and the home icon that never draws.

#include "sun_vale/map/MapTown.h"

#include "game/logic/InputHandler.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/info/SVTaskWindowMakers.h"
#include "sun_vale/map/CurrentTasksIconRenderable.h"
#include "sun_vale/map/GatherItemsIconRenderable.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/map/HomeIconRenderable.h"
#include "sun_vale/map/JobIconRenderable.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TaskFactory.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::MapTown;

// A task that marks a building of the test's choosing.
class IconsTestTask : public sv::BaseTaskSceneObject
{
public:
    // All these tasks belong to one set and differ in name, building and marker flag, the last of
    // which lets a test have a task that asks for no mark.
    IconsTestTask(const std::string& name, const std::string& building, bool marker = true)
        : BaseTaskSceneObject("set1", name), building_(building), marker_(marker)
    {
    }
    std::wstring text() const override { return L""; }
    std::string target_building() const override { return building_; }
    bool has_map_marker() const override { return marker_; }

private:
    std::string building_;
    bool marker_;
};

// The two entries are used differently: offset is added to the building's position, while position
// is the place of the job mark itself, wherever the building stands.
const char* const icons_common = R"(<root><common>
    <current_task><mill offset="10; -20"/></current_task>
    <work_here_icon><mill position="40; 50"/></work_here_icon>
</common></root>)";

// A town with a mill and a taverna, a list of running tasks and the task icon under test. Tests
// add tasks, run a frame and read back what the icon recorded, rather than looking at pixels.
struct IconsTown
{
    // The records are chosen for their gaps: quest_1 names a building and quest_2 does not, and
    // only the smith has a job record. Passing false leaves out the job animation, so that the
    // icon has to fall back to a label.
    explicit IconsTown(bool job_animation = true)
        : map("", R"(<jobs jobs="smith"><smith building="mill"/></jobs>
                     <tasks><set1><tasks><gather_items items_name="a" marked_buildings="taverna"/></tasks></set1></tasks>
                     <quests quests_count="2"><quests>
                         <quest_1 building="mill" character="gardener"/><quest_2 character="smith"/>
                     </quests></quests>)",
              [job_animation] {
                  sun_vale_test::map_town_animation("gui/common/current_task");
                  sun_vale_test::map_town_animation("gui/common/secondary_task");
                  sun_vale_test::map_town_animation("icons/home");
                  if (job_animation)
                      sun_vale_test::map_town_animation("icons/job");
              },
              icons_common)
    {
        // Fixed places for the expected coordinates: with its offset of (10, -20), the mill's mark
        // is due at (110, 180).
        map.town.buildings["mill"]->set_position({100, 200});
        map.town.buildings["taverna"]->set_position({300, 50});
        map.town.scene->add_object(tasks);
        map.town.scene->add_object(jobs);
        map.update();
        icon = boost::make_shared<sv::CurrentTasksIconRenderable>(*map.town.scene);
    }
    // The task goes into the tasks list and into the scene. The order of calls matters, because
    // the first task whose building can be marked gets the current mark.
    boost::shared_ptr<IconsTestTask> add(const std::string& name, const std::string& building, bool marker = true)
    {
        auto task = boost::make_shared<IconsTestTask>(name, building, marker);
        tasks->tasks.push_back(task);
        map.town.scene->add_object(task);
        return task;
    }
    std::vector<std::string> marks()
    {
        // The icon keeps the marks of its latest frame, so one has to be run before reading them;
        // otherwise a test would see the state before its change.
        frame(*icon);
        std::vector<std::string> made;
        for (const auto& mark : icon->last_marks())
            made.push_back((mark.current ? "current:" : "secondary:") + mark.building);
        return made;
    }
    // Runs one update and one draw, in that order, into a small throwaway image that only gives
    // the drawing calls a target.
    static void frame(orvel::kiln_game::BaseRenderable& renderable)
    {
        renderable.update(0.1f);
        Kiln::MemoryImage image;
        image.Create(16, 16);
        Kiln::Graphics graphics(&image);
        renderable.draw(&graphics);
    }
    // The cast to a reference throws if the scene has another kind of input handler, so a wrong
    // setup fails at once.
    sv::InputHandler& input() const { return dynamic_cast<sv::InputHandler&>(*map.town.scene->input_handler); }

    // Declared first, so it is built before the objects that join its scene and destroyed after
    // the icon that was made from that scene.
    MapTown map;
    boost::shared_ptr<sun_vale_test::MapTownTasks> tasks = boost::make_shared<sun_vale_test::MapTownTasks>();
    boost::shared_ptr<sv::JobsSceneObject> jobs = boost::make_shared<sv::JobsSceneObject>();
    boost::shared_ptr<sv::CurrentTasksIconRenderable> icon;
};

TEST(BuildingIcons, TwoTasksAtOneBuildingGiveOneMark)
{
    IconsTown test;
    test.add("a", "mill");
    test.add("b", "mill");
    test.add("c", "taverna");
    // The mill is marked once, as current, although two tasks point to it; the second task neither
    // adds a secondary mark there nor takes anything from the taverna.
    EXPECT_EQ(test.marks(), (std::vector<std::string>{"current:mill", "secondary:taverna"}));
}

// The first layer's tasks object gets its marks from the layer's task
// window makers, which make them for the layer's own scene.
TEST(BuildingIcons, TheLayersTaskWindowMakersMakeTheMarksOfItsScene)
{
    IconsTown test;
    test.add("a", "mill");
    sv::SVTaskWindowMakers makers;
    const auto made =
        boost::dynamic_pointer_cast<sv::CurrentTasksIconRenderable>(makers.make_current_tasks_icon(*test.map.town.scene));
    ASSERT_TRUE(made);
    IconsTown::frame(*made);
    ASSERT_EQ(made->last_marks().size(), 1u);
    EXPECT_EQ(made->last_marks()[0].building, "mill");
}

TEST(BuildingIcons, ADisabledFirstBuildingPassesTheCurrentMarkOn)
{
    IconsTown test;
    test.add("a", "mill");
    test.add("b", "mill");
    test.add("c", "taverna");
    // Both mill tasks now yield nothing, so the third task is the first one that can be marked and
    // its mark turns from secondary to current.
    test.map.town.buildings["mill"]->set_enabled(false);
    EXPECT_EQ(test.marks(), std::vector<std::string>{"current:taverna"});
}

TEST(BuildingIcons, ClosedInactiveAndMarkerlessTasksMarkNothingAndBlockNothing)
{
    IconsTown test;
    // If the finished or the markerless task claimed the mill, the open one would lose its mark or
    // get only a secondary one.
    test.add("done", "mill")->set_complete(true);
    test.add("hidden", "mill", false);
    test.add("open", "mill");
    EXPECT_EQ(test.marks(), std::vector<std::string>{"current:mill"});
}

TEST(BuildingIcons, NoTasksAndNoQuestsObjectDrawNothing)
{
    IconsTown test;
    EXPECT_TRUE(test.marks().empty());
}

// A quest offered between the task sets sends the player to its building:
// the building gets the quest mark (the red label of the quest's character
// without the quest animation) until a set runs again.
TEST(BuildingIcons, WithoutARunningSetTheBuildingsOfTheOfferedQuestsAreMarked)
{
    IconsTown test;
    auto quests = boost::make_shared<sv::QuestsSceneObject>();
    test.map.town.scene->add_object(quests);
    test.map.update();
    // The quests object alone is not enough; with no active quest there is nothing to mark.
    EXPECT_TRUE(test.marks().empty());
    // Only quest_1 can give a mark: quest_2 has no building and quest_9 has no record at all.
    quests->active_quests = {"quest_1", "quest_2", "quest_9"};
    EXPECT_EQ(test.marks(), std::vector<std::string>{"secondary:mill"})
        << "a quest without a building or a record marks nothing";
    // A running task replaces the quest marks altogether, so the mill's disappears instead of
    // staying beside the taverna's.
    test.add("a", "taverna");
    EXPECT_EQ(test.marks(), std::vector<std::string>{"current:taverna"});
}

TEST(BuildingIcons, ABuildingWithoutAPlaceNeverThrows)
{
    IconsTown test;
    test.add("a", "castle");
    EXPECT_NO_THROW(test.marks());
    // A building that joins later gets its place.
    auto castle = boost::make_shared<sv::BuildingSceneObject>("castle");
    // The same icon finds the castle on its next frame, so buildings must be looked up anew and an
    // earlier miss must not be remembered.
    test.map.town.scene->add_object(castle);
    EXPECT_EQ(test.marks(), std::vector<std::string>{"current:castle"});
}

TEST(BuildingIcons, LockedInputHidesTaskMarksButNotTheGatherItemsAndJobMarks)
{
    IconsTown test;
    test.add("a", "mill");
    auto gather =
        boost::dynamic_pointer_cast<sv::GatherItemsTaskSceneObject>(sv::create_task("gather_items", "set1"));
    // It joins the scene but not the tasks list, so it draws through its own icon and never shows
    // up among the marks compared here.
    test.map.town.scene->add_object(gather);
    test.map.update();
    ASSERT_TRUE(gather->icon());
    sv::accumulate_increase(test.map.town.hero->params, 0);
    test.map.town.hero->params.job = "smith";
    sv::JobIconRenderable job(*test.map.town.scene);

    test.input().lock();
    EXPECT_TRUE(test.marks().empty());
    IconsTown::frame(*gather->icon());
    // The one mark is the taverna's, the only building named in the task's marked_buildings.
    EXPECT_EQ(gather->icon()->last_drawn().size(), 1u);
    IconsTown::frame(job);
    orvel::math::Point2<int> at;
    ASSERT_TRUE(job.last_drawn(at));
    // This is the configured position unchanged; the mill's own place at (100, 200) plays no part
    // in it.
    EXPECT_EQ(at, orvel::math::Point2<int>(40, 50));
    test.input().unlock();
    // Unlocking is enough: the next frame brings the mark back without the icon or the task being
    // made again.
    EXPECT_EQ(test.marks(), std::vector<std::string>{"current:mill"});
}

TEST(BuildingIcons, EditsOfOffsetAndPositionMoveTheMarksAtOnce)
{
    IconsTown test;
    test.add("a", "mill");
    test.marks();
    ASSERT_EQ(test.icon->last_marks().size(), 1u);
    EXPECT_FLOAT_EQ(test.icon->last_marks()[0].at.x, 110.0f);
    EXPECT_FLOAT_EQ(test.icon->last_marks()[0].at.y, 180.0f);
    // The new offset is written to the live properties while the icon exists. The next frame must
    // give 100 - 5 = 95 and 200 + 5 = 205, which fails if the offset is read only once.
    orvel::kiln::KilnPropertyHolder("root/common/current_task/mill", "common_property_manager_id")
        .write("offset", "-5; 5");
    test.marks();
    ASSERT_EQ(test.icon->last_marks().size(), 1u);
    EXPECT_FLOAT_EQ(test.icon->last_marks()[0].at.x, 95.0f);
    EXPECT_FLOAT_EQ(test.icon->last_marks()[0].at.y, 205.0f);
    test.map.town.hero->params.job = "smith";
    sv::JobIconRenderable job(*test.map.town.scene);
    IconsTown::frame(job);
    // The same for the job icon, which has already drawn a frame with the old position and so
    // could have kept it.
    orvel::kiln::KilnPropertyHolder("root/common/work_here_icon/mill", "common_property_manager_id")
        .write("position", "7; 8");
    IconsTown::frame(job);
    orvel::math::Point2<int> at;
    ASSERT_TRUE(job.last_drawn(at));
    EXPECT_EQ(at, orvel::math::Point2<int>(7, 8));
    // A disabled job building or an unknown job draws nothing.
    test.map.town.buildings["mill"]->set_enabled(false);
    IconsTown::frame(job);
    EXPECT_FALSE(job.last_drawn(at));
    test.map.town.buildings["mill"]->set_enabled(true);
    // The mill is enabled again first, so that the missing record for this job is the only reason
    // left for drawing nothing.
    test.map.town.hero->params.job = "baker";
    IconsTown::frame(job);
    EXPECT_FALSE(job.last_drawn(at));
}

TEST(BuildingIcons, WithoutItsAnimationTheJobIconDrawsALabelBelowTheBuilding)
{
    IconsTown test(false);
    test.map.town.hero->params.job = "smith";
    sv::JobIconRenderable job(*test.map.town.scene);
    IconsTown::frame(job);
    orvel::math::Point2<int> at;
    ASSERT_TRUE(job.last_drawn(at));
    // Below the middle of the 8 x 8 picture at (100, 200).
    EXPECT_LT(at.x, 104);
    // Only bounds are checked, not an exact point. The picture's middle is at (100 + 4, 200 + 4),
    // so a label centred on it has to start left of x = 104.
    EXPECT_GT(at.y, 190);
}

TEST(BuildingIcons, TheHeroGetsTheRealJobAndHomeIconsAndTheHomeIconNeverDraws)
{
    IconsTown test;
    // Passing an empty set drops any makers another test may have installed, and the calls below
    // then get the real icons.
    sv::set_layer_control_makers({});
    auto job = sv::layer_control_makers().make_job_icon(*test.map.town.scene);
    auto home = sv::layer_control_makers().make_home_icon(*test.map.town.scene);
    EXPECT_TRUE(boost::dynamic_pointer_cast<sv::JobIconRenderable>(job));
    auto home_icon = boost::dynamic_pointer_cast<sv::HomeIconRenderable>(home);
    ASSERT_TRUE(home_icon);
    EXPECT_TRUE(home_icon->icon());
    Kiln::MemoryImage image;
    image.Create(16, 16);
    // The image starts fully transparent, so any pixel with alpha found later must have come from
    // the icon's draw.
    image.ClearBits();
    {
        // The inner scope ends the graphics object before the pixels are read.
        Kiln::Graphics graphics(&image);
        home_icon->update(0.5f);
        home_icon->draw(&graphics);
    }
    // The icon does take part in updates; it is only its draw that leaves no trace.
    EXPECT_FLOAT_EQ(home_icon->time(), 0.5f);
    const std::uint32_t* bits = image.GetBits();
    for (int i = 0; i < 16 * 16; ++i)
        ASSERT_EQ(bits[i] >> 24, 0u) << i;
}

} // namespace
