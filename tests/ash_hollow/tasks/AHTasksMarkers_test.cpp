// The task markers over the buildings, drawn through the software device:
// green for a task to do, red after a visit with nothing doable, gone after
// the building's last task, the "offset" followed live, the saved block, and
// a factory copy that listens for itself.

#include "ash_hollow/tasks/AHTasksMarkersRenderable.h"
#include "ash_hollow/tasks/AHTasksMarkersSceneObject.h"

#include "sun_vale/map/MapTown.h"

#include "game/logic/GameClassFactories.h"
#include "game/logic/InputHandler.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/AbstractFactory.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/CatalogueTestSupport.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
namespace ah = orvel::kiln_game::ash_hollow;

// A task that answers from plain values: its building is fixed when it is built, and the test
// switches whether it can be done.
class MarkedTask : public sv::BaseTaskSceneObject
{
public:
    MarkedTask(const std::string& name, const std::string& building)
        : BaseTaskSceneObject("set1", name), building_(building)
    {
    }
    std::wstring text() const override { return L""; }
    std::string target_building() const override { return building_; }
    bool is_achievable() const override { return achievable; }
    // It starts as not doable, so a visit to its building turns the marker red unless the test
    // changes this first.
    bool achievable = false;

private:
    std::string building_;
};

// The mill alone has an offset here; the taverna's marker is expected exactly at the building's
// position.
const char* const markers_common = R"(<root><common>
    <current_task><mill offset="10; -20"/></current_task>
</common></root>)";

struct MarkersTown
{
    // The buildings are placed before the markers join the scene, and the task list is added ahead
    // of the markers. The closing update lets the new objects settle before a test begins.
    MarkersTown() : map("", "", {}, markers_common)
    {
        map.town.buildings["mill"]->set_position({100, 200});
        map.town.buildings["taverna"]->set_position({300, 50});
        map.town.scene->add_object(tasks);
        map.town.scene->add_object(markers);
        map.update();
    }
    boost::shared_ptr<MarkedTask> add(const std::string& name, const std::string& building)
    {
        auto task = boost::make_shared<MarkedTask>(name, building);
        // The task goes into the list of tasks and into the scene. It is also returned, so the
        // test can make it doable or complete later.
        tasks->tasks.push_back(task);
        map.town.scene->add_object(task);
        return task;
    }
    void visit(const std::string& building)
    {
        // The visit is sent as a custom action through the session's dispatcher, so the markers
        // learn of it by listening and not by a direct call.
        orvel::kiln_game::NamedProperties record("visit_building");
        record.set_value("building_name", building);
        map.town.running.session->dispatcher().dispatch(sv::CustomAction(record));
    }
    // The colour at the marker's top left corner after a frame: 'g', 'r' or '-'.
    char at(int x, int y)
    {
        // The scene is updated first, so changes a test has just made to tasks, offset or
        // buildings are part of the frame that is drawn.
        map.update();
        const auto& drawn = markers->renderable();
        // An ASSERT cannot be used in a function that returns a value, so the missing renderable
        // is reported here and the function leaves by hand below.
        EXPECT_TRUE(drawn);
        if (!drawn)
            return '?';
        drawn->update(0.1f);
        // Each call draws into a new image, so no pixel of an earlier frame remains; a pixel with
        // alpha 0 is taken as not drawn.
        Kiln::MemoryImage image;
        image.Create(400, 300);
        Kiln::Graphics graphics(&image);
        drawn->draw(&graphics);
        const Kiln::Color corner = image.GetPixel(x, y);
        if (corner.GetAlpha() == 0)
            return '-';
        return corner.GetRed() == 255 ? 'r' : corner.GetGreen() == 255 ? 'g' : '?';
    }

    sun_vale_test::MapTown map;
    boost::shared_ptr<sun_vale_test::MapTownTasks> tasks = boost::make_shared<sun_vale_test::MapTownTasks>();
    boost::shared_ptr<ah::AHTasksMarkersSceneObject> markers = boost::make_shared<ah::AHTasksMarkersSceneObject>();
};

TEST(TasksMarkers, GreenUntilAVisitWithNothingDoableThenRedAndGoneAfterTheLastTask)
{
    MarkersTown town;
    auto task = town.add("a", "mill");
    // The offset moves the mill's marker 10 right and 20 up.
    EXPECT_EQ(town.at(110, 180), 'g');
    // The marker starts at (100 + 10, 200 - 20) = (110, 180), so its far corner is at (160, 230).
    // The next point, (135, 205), is its middle.
    EXPECT_EQ(town.at(160, 230), 'g') << "the outline of a 50 x 50 rectangle ends 50 pixels on";
    EXPECT_EQ(town.at(135, 205), '-') << "only the outline";
    EXPECT_EQ(town.at(100, 200), '-');
    town.visit("mill");
    EXPECT_EQ(town.at(110, 180), 'r');
    // Becoming doable turns the marker green again without another visit, so the colour follows
    // the task's present state and not just the one at the visit.
    task->achievable = true;
    EXPECT_EQ(town.at(110, 180), 'g');
    // Completing the building's one task removes the marker, and the building's record goes with
    // it, including the memory of the visit.
    task->set_complete(true);
    EXPECT_EQ(town.at(110, 180), '-');
    EXPECT_TRUE(town.markers->buildings().empty());
}

TEST(TasksMarkers, AVisitWithoutTasksIsForgottenAndALaterTaskStartsGreen)
{
    MarkersTown town;
    town.visit("taverna");
    // The update drops the visit because the taverna has no task. Were it kept, the task added
    // below, which is not doable, would show red at once.
    town.map.update();
    EXPECT_TRUE(town.markers->buildings().empty());
    town.add("b", "taverna");
    EXPECT_EQ(town.at(300, 50), 'g');
}

TEST(TasksMarkers, TheOffsetFollowsThePropertyWindow)
{
    MarkersTown town;
    town.add("a", "mill");
    EXPECT_EQ(town.at(110, 180), 'g');
    orvel::kiln::KilnPropertyHolder holder("root/common/current_task/mill", "common_property_manager_id");
    // Written while the marker is already in place: it moves to (100 - 3, 200 + 4) = (97, 204).
    // The old corner now lies above the outline and has to be empty.
    holder.write("offset", "-3; 4");
    EXPECT_EQ(town.at(97, 204), 'g');
    EXPECT_EQ(town.at(110, 180), '-');
}

// The outline frames the building's task mark, which is not drawn while a
// mini-game or a spell locks the map's input nor over a closed building.
TEST(TasksMarkers, NoOutlineWhereTheTaskMarkIsNotDrawn)
{
    MarkersTown town;
    town.add("a", "mill");
    ASSERT_EQ(town.at(110, 180), 'g');
    // The cast is to a reference, so an input handler of another type throws and ends the test
    // here instead of leaving a null pointer to follow.
    auto& input = dynamic_cast<sv::InputHandler&>(*town.map.town.scene->input_handler);
    input.lock();
    EXPECT_EQ(town.at(110, 180), '-') << "input locked";
    input.unlock();
    EXPECT_EQ(town.at(110, 180), 'g');
    town.map.town.buildings["mill"]->set_enabled(false);
    EXPECT_EQ(town.at(110, 180), '-') << "building closed";
    // A closed building hides the outline without dropping the marker, so opening it again brings
    // the marker back without a new task or visit.
    EXPECT_EQ(town.markers->markers().size(), 1u) << "the marker is kept, only not drawn";
    town.map.town.buildings["mill"]->set_enabled(true);
    EXPECT_EQ(town.at(110, 180), 'g');
}

TEST(TasksMarkers, AFactoryCopyListensForItselfAndTheBlockRefusesNewer)
{
    MarkersTown town;
    town.add("a", "mill");
    town.map.update();
    orvel::AbstractFactory* factory =
        orvel::AbstractFactory::find("class orvel::kiln_game::ash_hollow::AHTasksMarkersSceneObject");
    ASSERT_NE(factory, nullptr);
    // The factory hands out raw storage and builds the copy in it. The shared pointer below then
    // owns the object and deletes it.
    void* storage = factory->allocate();
    factory->uninitialized_copy(storage, town.markers.get());
    boost::shared_ptr<ah::AHTasksMarkersSceneObject> copy(static_cast<ah::AHTasksMarkersSceneObject*>(storage));
    // The copy takes over the buildings but not the renderable, which stays empty until the copy
    // has its own.
    EXPECT_FALSE(copy->renderable());
    EXPECT_EQ(copy->buildings().size(), 1u);
    // The original leaves the scene before the copy joins, so the visit below is heard by one of
    // them. The copy's record changes and the original's does not: the records are separate, and
    // the copy has its own connection to the dispatcher.
    town.map.town.scene->remove_object(town.markers.get());
    town.map.town.scene->add_object(copy);
    town.visit("mill");
    EXPECT_TRUE(copy->buildings().at("mill").visited);
    EXPECT_FALSE(town.markers->buildings().at("mill").visited);

    ah::AHTasksMarkersSceneObject object;
    // A header with version 2 is enough, as 1 is the highest version accepted. The block written
    // by the object itself right after has to load without an error.
    const std::string newer = logic_test::saved([](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t(2));
        out.write_raw32(std::int32_t(0));
    });
    EXPECT_EQ(catalogue_test::load_into(object, newer), catalogue_test::newer_text(2, 1));
    const std::string current = logic_test::saved([&](orvel::io::OStream& out) { object.write(out); });
    EXPECT_EQ(catalogue_test::load_into(object, current), "");
}

} // namespace
