// Building a town from a fixture level: pictures and a 3D animation made
// here, a two-record layout with one capitalised name and a level property
// file; then the built scene's materials, hit tests and clicks.

#include "sun_vale/SunValeTestSupport.h"

#include "a3d/A3dWriter.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/core/LogicActions.h"
#include "game/logic/CustomAction.h"
#include "game/core/SetCursorAction.h"
#include "game/logic/Game.h"
#include "game/logic/InputHandler.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/home/EyesSceneObject.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/MaterialSceneObject.h"
#include "sun_vale/scene/SVSceneBuilder.h"
#include "sun_vale/scene/Scene.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <boost/function.hpp>

#include <sstream>

namespace {

using namespace orvel::kiln_game;
using orvel::math::Point2;
using sun_vale::MaterialSceneObject;
using sun_vale::RenderableSceneObject;
using sun_vale::Scene;

// The values are deliberately uneven. "Well" must match the lower-case resource, and the two
// positions use different separators, one with a third number. "2x" has trailing text after its
// digit, and "True" is not the accepted spelling.
const char* const layout_xml = R"(<root>
    <Well object_type="material" position="10; 20" deep_level="3"/>
    <tower position="100,200,7" deep_level="2x" visible="True"/>
</root>)";

// The gate is described here but absent from the layout, so its place is known only after
// activation. The barrel has a picture but a type the builder does not know. The well takes its
// place from the layout and only its click actions from here.
const char* const main_xml = R"(<root><scenes><main><objects>
    <gate object_type="material" position="40; 40" deep_level="1" cursor="hand">
        <on_click_actions actions="set_mark"><set_mark name="gate"/></on_click_actions>
        <on_over_actions actions="over"/>
        <on_leave_actions actions="leave"/>
    </gate>
    <barrel object_type="barrel"/>
    <well><on_click_actions actions="set_mark"><set_mark name="well"/></on_click_actions></well>
</objects></main></scenes></root>)";

// Each test builds a scene from files written into a temporary level and looks at the result
// before or after adding it to a game. The property managers are one shared instance, so it is
// replaced before each test and cleared after it.
class SVSceneBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using sun_vale_test::LevelFolder;
        // The pictures are fully opaque, so their sizes are also the areas that hit tests respond
        // to, such as 20 by 20 for the well and 30 by 30 for the gate.
        LevelFolder::picture("main", "well", sun_vale_test::solid(20, 20));
        LevelFolder::picture("main", "tower", sun_vale_test::solid(5, 5));
        LevelFolder::picture("main", "gate", sun_vale_test::solid(30, 30));
        LevelFolder::picture("main", "barrel", sun_vale_test::solid(5, 5));
        // Lies in a subfolder, and so is a resource of the level without being one of its map
        // objects.
        LevelFolder::picture("main", "inner/door", sun_vale_test::solid(5, 5));
        test_files::write_file(LevelFolder::level("main") + "/layer_positions.xml", layout_xml);
        std::filesystem::create_directories("xml/levels");
        test_files::write_file("xml/levels/main.xml", main_xml);
        // A fresh instance has no manager registered for "main", so a description registered by an
        // earlier test cannot be picked up here.
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter));
        running.session->dispatcher().register_handler(logic::custom_action_action, [this](const logic::BaseAction& a) {
            sent.push_back(static_cast<const sun_vale::CustomAction&>(a).properties.name);
        });
    }
    void TearDown() override { orvel::kiln::PropertyManagerSelecter::set_instance({}); }

    // The builder hands back a base scene through its first argument, and the factory decides the
    // concrete class. The result is null if no scene was made or if it is not a Scene.
    boost::shared_ptr<Scene> build(const std::string& name)
    {
        boost::shared_ptr<logic::BaseScene> made;
        sun_vale::SVSceneBuilder builder;
        builder.build_scene(made, name, [](const std::string& n) { return boost::make_shared<Scene>(n); });
        return boost::dynamic_pointer_cast<Scene>(made);
    }

    // Finds the first object that has both the type and the name. An object of the right name but
    // another class counts as absent, so a null result also tells that the builder chose the wrong
    // class.
    template <class T> static boost::shared_ptr<T> object_named(const Scene& scene, const std::string& name)
    {
        for (const auto& entry : scene.objects()) {
            auto typed = boost::dynamic_pointer_cast<T>(entry);
            if (typed && typed->name() == name)
                return typed;
        }
        return {};
    }

    sun_vale_test::LevelFolder level{"sun_vale_builder"};
    sun_vale_test::RunningGame running;
    std::vector<std::string> sent;
};

TEST_F(SVSceneBuilderTest, BuildsTheMapObjectsOfTheLevelsTopLevelResources)
{
    const boost::shared_ptr<Scene> scene = build("main");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->name(), "main");
    ASSERT_TRUE(scene->scene_resources);
    // The resources object has to lead the list: the other objects take their pictures from it.
    EXPECT_EQ(scene->objects().front(), scene->scene_resources);
    // Building also registers the level's description under the scene's name, which is how objects
    // find their properties when they are activated.
    EXPECT_TRUE(orvel::kiln::PropertyManagerSelecter::instance()->property_manager("main"));

    // barrel (unknown type), gate, tower, well; never inner/door.
    std::vector<std::string> names;
    for (const auto& entry : scene->objects())
        if (auto object = boost::dynamic_pointer_cast<RenderableSceneObject>(entry))
            names.push_back(object->name());
    // The order is that of the resource names, not that of the layout, where the well comes before
    // the tower.
    EXPECT_EQ(names, (std::vector<std::string>{"gate", "tower", "well"}));

    auto well = object_named<MaterialSceneObject>(*scene, "well");
    ASSERT_TRUE(well); // the capitalised layout name
    EXPECT_EQ(well->position(), (Point2<int>(10, 20)));
    EXPECT_EQ(well->deep_level(), 3);
    EXPECT_TRUE(well->visible());
    auto tower = object_named<RenderableSceneObject>(*scene, "tower");
    ASSERT_TRUE(tower);
    EXPECT_FALSE(boost::dynamic_pointer_cast<MaterialSceneObject>(tower));
    // Only the first two numbers of "100,200,7" are used, and commas serve as well as the
    // semicolon in the well's record.
    EXPECT_EQ(tower->position(), (Point2<int>(100, 200)));
    // Reading "2x" stops at the first character that is not a digit and keeps the 2.
    EXPECT_EQ(tower->deep_level(), 2);
    EXPECT_FALSE(tower->visible()); // "True" is not "true"
    // The description's type wins over the layout's default.
    auto gate = object_named<MaterialSceneObject>(*scene, "gate");
    ASSERT_TRUE(gate);
    // Without a layout record the gate stays at the origin. Its described position, 40 by 40, is
    // applied at activation and not while building.
    EXPECT_EQ(gate->position(), (Point2<int>(0, 0)));

    // Materials in deep-level order as built.
    ASSERT_EQ(scene->materials.size(), 2u);
    EXPECT_EQ(scene->materials[0].lock(), gate);
    EXPECT_EQ(scene->materials[1].lock(), well);

    // The eyes come after the map objects, just before the requirements helper.
    const auto& objects = scene->objects();
    ASSERT_GE(objects.size(), 2u);
    EXPECT_TRUE(boost::dynamic_pointer_cast<sun_vale::EyesSceneObject>(*std::prev(objects.end(), 2)));
}

TEST_F(SVSceneBuilderTest, TheTopmostVisibleMaterialUnderThePointerTakesTheInput)
{
    const boost::shared_ptr<Scene> scene = build("main");
    // The hit tests work on the pictures, so these are loaded before the scene is activated and
    // the pointer moves.
    sun_vale_test::load_all(*scene->scene_resources);
    // A first-layer game, whose map takes input.
    logic::BaseGameSession session;
    auto game = boost::make_shared<sun_vale::Game>();
    session.start_game(game, false);
    game->set_input_enabled(true);
    // The three handlers below write into this one list, so the comparisons check the order
    // between different kinds of event as well as their presence.
    std::vector<std::string> events;
    session.dispatcher().register_handler(logic::custom_action_action, [&](const logic::BaseAction& a) {
        events.push_back(static_cast<const sun_vale::CustomAction&>(a).properties.name);
    });
    session.dispatcher().register_handler(logic::ActionId("set_cursor"), [&](const logic::BaseAction& a) {
        events.push_back("cursor:" + static_cast<const SetCursorEvent&>(a).cursor);
    });
    session.dispatcher().register_handler(logic::ActionId("click_material_object"), [&](const logic::BaseAction& a) {
        auto object = boost::dynamic_pointer_cast<RenderableSceneObject>(static_cast<const logic::ObjectAction&>(a).object);
        events.push_back("clicked:" + (object ? object->name() : std::string("?")));
    });
    game->add_object(scene);
    EXPECT_TRUE(scene->map_input_enabled());
    auto gate = object_named<MaterialSceneObject>(*scene, "gate");
    auto well = object_named<MaterialSceneObject>(*scene, "well");
    // The description placed the gate at activation: (40..69, 40..69),
    // level 1; the well (3) covers (10..29, 20..39).
    EXPECT_EQ(gate->position(), (Point2<int>(40, 40)));
    // Fetched after the scene has joined the game with its input enabled; the cast gives access to
    // the calls that stand in for the mouse.
    auto handler = boost::dynamic_pointer_cast<sun_vale::InputHandler>(scene->input_handler);
    ASSERT_TRUE(handler);

    // The point lies within the gate's 40 to 69 in both directions. Entering a material sends its
    // over actions first and then its cursor.
    handler->move_to({45, 45}, false);
    EXPECT_EQ(events, (std::vector<std::string>{"over", "cursor:hand"}));
    events.clear();
    handler->move_to({46, 46}, false); // no change, nothing sent
    EXPECT_TRUE(events.empty());
    handler->mouse_down(false);
    handler->mouse_up(false);
    // The object's own described action goes out before the general click notice, and the press
    // and release together give only one of each.
    EXPECT_EQ(events, (std::vector<std::string>{"set_mark", "clicked:gate"}));
    events.clear();
    // The pointer goes from the gate straight to the well. The gate's leave action is sent, and as
    // the well names no cursor, the normal one returns.
    handler->move_to({15, 25}, false);
    EXPECT_EQ(events, (std::vector<std::string>{"leave", "cursor:normal"}));
    events.clear();
    // No release follows, yet both events arrive: a click is sent when the button goes down.
    handler->mouse_down(false);
    EXPECT_EQ(events, (std::vector<std::string>{"set_mark", "clicked:well"}));

    // A hidden material is passed over.
    well->set_visible(false);
    events.clear();
    handler->move_to({16, 26}, false);
    handler->mouse_down(false);
    // The point (16, 26) is still within the well's area, but with the well hidden nothing else
    // lies there, so the press finds no target.
    EXPECT_EQ(events, (std::vector<std::string>{}));
    // Each removal changes the list, so the front is fetched anew every time. The scenes are taken
    // out while the session is still running, and only then is the game stopped.
    while (!game->scenes().empty())
        game->remove_object(game->scenes().front().get());
    session.stop_game();
}

// Places are not saved: a town read back (in a new process nothing else
// holds them) is placed by its layout again, so that it is drawn where it
// was built; the description still wins at activation, and a visibility
// the object made its own stays.
TEST_F(SVSceneBuilderTest, ATownReadInANewProcessIsPlacedAsItWasBuilt)
{
    const boost::shared_ptr<Scene> built = build("main");
    running.game->add_object(built);
    // The layout's "True" left the tower hidden. Activation has now passed, so this value is the
    // object's own and has to come through saving, where placing by the layout again would hide
    // the tower.
    object_named<RenderableSceneObject>(*built, "tower")->set_visible(true);
    const std::string bytes = logic_test::saved_shared(built);
    running.game->remove_object(built.get());

    // Stands for the new process: the manager registered while building is gone, so the
    // description has to be registered again by hand, as no builder runs on this path.
    orvel::kiln::PropertyManagerSelecter::set_instance(
        boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter));
    orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager("main",
                                                                                "xml/levels/main.xml");
    logic_test::LoadStream load(bytes);
    const auto scene = boost::dynamic_pointer_cast<Scene>(load.read_shared<logic::BaseScene>());
    ASSERT_TRUE(load.in.good());
    ASSERT_TRUE(scene);
    const auto well = object_named<MaterialSceneObject>(*scene, "well");
    const auto tower = object_named<RenderableSceneObject>(*scene, "tower");
    const auto gate = object_named<MaterialSceneObject>(*scene, "gate");
    ASSERT_TRUE(well && tower && gate);
    // Checked before the scene is added to a game, so these places come from reading alone and not
    // from activation.
    EXPECT_EQ(well->position(), (Point2<int>(10, 20)));
    EXPECT_EQ(well->deep_level(), 3);
    EXPECT_EQ(tower->position(), (Point2<int>(100, 200)));
    EXPECT_EQ(tower->deep_level(), 2);
    EXPECT_TRUE(tower->visible()) << "its own since its first activation";

    running.game->add_object(scene);
    // Here the scene is active before its resources are loaded, the reverse of the other tests, so
    // the pictures are looked for after one update.
    sun_vale_test::load_all(*scene->scene_resources);
    scene->on_update(0.0f);
    // The elements of the braced list must all have one type for it to be deduced, hence the casts
    // of the two materials to the tower's pointer type.
    for (const auto& [object, at] :
         {std::pair{boost::static_pointer_cast<RenderableSceneObject>(well), Point2<int>(10, 20)},
          {tower, Point2<int>(100, 200)},
          {boost::static_pointer_cast<RenderableSceneObject>(gate), Point2<int>(40, 40)}}) {
        // The picture's position is checked, not just the object's, because the picture is what
        // gets drawn. The gate is at 40 by 40 by now, since activation has applied its
        // description.
        ASSERT_TRUE(object->renderable()) << object->name();
        EXPECT_EQ(object->renderable()->position(), at) << object->name();
    }
    // The list holds weak pointers to the scene's own objects. After reading it must point to the
    // new ones, in the same depth order as when built.
    ASSERT_EQ(scene->materials.size(), 2u);
    EXPECT_EQ(scene->materials[0].lock(), gate);
    EXPECT_EQ(scene->materials[1].lock(), well);
}

TEST_F(SVSceneBuilderTest, AnEmptyFactoryThrowsBeforeBuilding)
{
    boost::shared_ptr<logic::BaseScene> made;
    sun_vale::SVSceneBuilder builder;
    // The empty braces give a factory with nothing to call, and calling it throws. The output
    // pointer must stay null, so a caller never receives a scene that is only partly built.
    EXPECT_THROW(builder.build_scene(made, "main", {}), boost::bad_function_call);
    EXPECT_FALSE(made);
}

TEST_F(SVSceneBuilderTest, AnA3dMaterialIsHitOnItsScaledPixels)
{
    using sun_vale_test::LevelFolder;
    // The animation's texture lies beside it in its own level.
    LevelFolder::picture("dark", "t", sun_vale_test::solid(8, 8));
    a3dwriter::Scene animation;
    animation.objects.push_back(a3dwriter::textured_quad("body", "t.png", 8));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    a3dwriter::write_file(LevelFolder::level("dark") + "/Ghost.a3d", bytes.str());
    test_files::write_file(LevelFolder::level("dark") + "/layer_positions.xml",
                           "<root><ghost object_type=\"material\" position=\"50; 50\"/></root>");
    // No description file is written for this level; the layout's type alone is enough to make the
    // material.
    const boost::shared_ptr<Scene> scene = build("dark");
    ASSERT_EQ(scene->materials.size(), 1u);
    auto ghost = scene->materials[0].lock();
    sun_vale_test::load_all(*scene->scene_resources);
    running.game->add_object(scene);
    auto picture = boost::dynamic_pointer_cast<sun_vale::A3dSceneObjectRenderable>(ghost->renderable());
    ASSERT_TRUE(picture);
    // The quad is 8 wide and centred on the object's position, so it reaches about 4 to each side
    // of 50: 53 hits and 56 misses.
    EXPECT_TRUE(ghost->inside({50, 50}));
    EXPECT_TRUE(ghost->inside({53, 50}));
    EXPECT_FALSE(ghost->inside({56, 50}));
    // Doubling the scale stretches the reach to about 8, so 56 now hits and 60 still misses. The
    // scale is changed on the live picture, so the hit test has to use the current value and not
    // one kept from loading.
    picture->render().set_scale(2.0f);
    EXPECT_TRUE(ghost->inside({56, 50}));
    EXPECT_FALSE(ghost->inside({60, 50}));
}

} // namespace

#include "sun_vale/scene/A3dBuildingRenderable.h"

namespace {

TEST_F(SVSceneBuilderTest, ALoopingBuildingAnimationContinuesFromItsOvershoot)
{
    using sun_vale_test::LevelFolder;
    LevelFolder::picture("loop", "mill/t", sun_vale_test::solid(8, 8));
    a3dwriter::Scene animation;
    // Two equal keys at 0 and 2 seconds give the animation its length without moving anything; the
    // object below is tied to this track by its index.
    animation.tracks.push_back(a3dwriter::Track{{{0.0f, {0, 0, 0, 0}}, {2.0f, {0, 0, 0, 0}}}});
    animation.objects.push_back(a3dwriter::textured_quad("body", "t.png", 8));
    animation.objects.back().placement.position_track = 0;
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    a3dwriter::write_file(LevelFolder::level("loop") + "/mill/Mill.a3d", bytes.str());
    const boost::shared_ptr<Scene> scene = build("loop");
    // The animation is taken directly from the scene's resources and given to a building picture
    // made here, so no game or activation takes part in the timing.
    auto loaded = scene->scene_resources->animation("mill/mill");
    ASSERT_TRUE(loaded);
    sun_vale::A3dBuildingRenderable building(loaded);
    ASSERT_FLOAT_EQ(building.render().play_time(), 2.0f);
    // One step of 2.3 passes the 2.0 end, and the 0.3 left over is carried into the next cycle
    // instead of being dropped, which would make the loop drift.
    building.update(2.3f);
    EXPECT_NEAR(building.render().time(), 0.3f, 1e-5f);
    EXPECT_TRUE(building.playing);
    // Asks for a stop at the end of the current cycle, not at once. From 0.3 the first step
    // reaches 1.3 and play goes on; the second would reach 2.3, past the end, so play stops.
    building.finishing = true;
    building.update(1.0f);
    EXPECT_TRUE(building.playing); // 1.3: the cycle is not over
    building.update(1.0f);
    EXPECT_FALSE(building.playing);
    EXPECT_FALSE(building.finishing);
    // On stopping, the remaining 0.3 is not carried over as it is when looping: the picture rests
    // on its first frame.
    EXPECT_FLOAT_EQ(building.render().time(), 0.0f);
}

} // namespace

#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HomeUpgradeSceneObject.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"
#include "sun_vale/scene/SceneObjectsCreator.h"

namespace {

// Makes the layer's objects of the base classes and records the building
// names it was asked for.
class BuilderTestCreator : public sun_vale::SceneObjectsCreatorBase
{
public:
    std::unique_ptr<sun_vale::InterfaceSceneObject> create_interface() override
    {
        return std::make_unique<sun_vale::SVInterfaceSceneObject>();
    }
    std::unique_ptr<sun_vale::PerformancesSceneObject> create_performances() override
    {
        return std::make_unique<sun_vale::SVPerformancesSceneObject>();
    }
    std::unique_ptr<sun_vale::HomeUpgradeSceneObject> create_home_upgrade() override
    {
        return std::make_unique<sun_vale::HomeUpgradeSceneObject>();
    }
    std::unique_ptr<sun_vale::BuildingSceneObject> create_building(const std::string& name) override
    {
        // The created object is not given the name here, so this record is the only evidence of
        // what the builder asked for.
        buildings.push_back(name);
        return std::make_unique<sun_vale::BuildingSceneObject>();
    }
    std::vector<std::string> buildings;
};

// Checks where the objects supplied by a creator end up in the scene's list, and that a "building"
// record goes through the creator and not through the builder's own classes.
TEST_F(SVSceneBuilderTest, TheScenesObjectsCreatorMakesTheLayersObjectsAndBuildings)
{
    // Replaces the layout written by SetUp, so the tower is now the only object with a layout
    // record. The gate still becomes a material through its description.
    test_files::write_file(sun_vale_test::LevelFolder::level("main") + "/layer_positions.xml",
                           "<root><tower object_type=\"building\" position=\"7; 8\" deep_level=\"4\"/></root>");
    auto creator = boost::make_shared<BuilderTestCreator>();
    boost::shared_ptr<logic::BaseScene> made;
    sun_vale::SVSceneBuilder builder;
    builder.build_scene(made, "main", [&](const std::string& n) {
        auto scene = boost::make_shared<Scene>(n);
        // The creator is set inside the factory, since the builder starts filling the scene as
        // soon as the factory returns it.
        scene->set_objects_creator(creator);
        return scene;
    });
    auto scene = boost::dynamic_pointer_cast<Scene>(made);
    ASSERT_TRUE(scene);
    // Resources, interface and home upgrade first; the performances after
    // the catalogues.
    const auto& objects = scene->objects();
    ASSERT_GE(objects.size(), 4u);
    EXPECT_EQ(objects[0], scene->scene_resources);
    ASSERT_TRUE(scene->interface);
    EXPECT_EQ(objects[1], scene->interface);
    ASSERT_TRUE(scene->home_upgrade);
    EXPECT_EQ(objects[2], scene->home_upgrade);
    ASSERT_TRUE(scene->performances);
    // The performances are located relative to the vehicles catalogue and not by a fixed index, so
    // the check does not depend on how many objects come before it.
    auto after_vehicles = std::find_if(objects.begin(), objects.end(), [](const auto& object) {
        return boost::dynamic_pointer_cast<sun_vale::VehiclesSceneObject>(object) != nullptr;
    });
    ASSERT_NE(after_vehicles, objects.end());
    ++after_vehicles;
    // The vehicles object could be the last in the list, and the step past it must not be
    // dereferenced in that case.
    ASSERT_NE(after_vehicles, objects.end());
    EXPECT_EQ(*after_vehicles, scene->performances);
    // The tower is a building made by the creator, placed by the layout.
    EXPECT_EQ(creator->buildings, (std::vector<std::string>{"tower"}));
    std::vector<boost::shared_ptr<sun_vale::BuildingSceneObject>> buildings;
    // Searching the materials and not the whole object list also shows that a building is
    // registered among the objects that take clicks.
    for (const auto& material : scene->materials)
        if (auto building = boost::dynamic_pointer_cast<sun_vale::BuildingSceneObject>(material.lock()))
            buildings.push_back(building);
    ASSERT_EQ(buildings.size(), 1u);
    const auto& tower = buildings[0];
    EXPECT_EQ(tower->position(), (Point2<int>(7, 8)));
    EXPECT_EQ(tower->deep_level(), 4);
}

// A scene constructed with the name "main" brings its own creator. The default constructor leaves
// it empty, so code that uses the creator has to allow for null.
TEST(SceneObjectsCreator, TheFirstLayersScenesHaveOne)
{
    Scene made("main");
    EXPECT_TRUE(boost::dynamic_pointer_cast<sun_vale::SceneObjectsCreator>(made.objects_creator()));
    Scene read;
    EXPECT_FALSE(read.objects_creator());
}

} // namespace

namespace {

TEST_F(SVSceneBuilderTest, ATransparentPixelOfTheTopMaterialLetsTheOneBelowTakeTheClick)
{
    using sun_vale_test::LevelFolder;
    fixtures::Pixels half = sun_vale_test::solid(20, 20);
    // Clears columns 0 to 9 of every row, alpha included, so the left half is transparent and the
    // right half, 10 to 19, stays opaque.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            half.argb[std::size_t(y * 20 + x)] = 0;
    LevelFolder::picture("stack", "front", half);
    LevelFolder::picture("stack", "back", sun_vale_test::solid(20, 20));
    // Neither record gives a position, so both pictures lie at the origin and cover each other
    // exactly. Only the deep level, 2 against 1, puts the front one on top.
    test_files::write_file(LevelFolder::level("stack") + "/layer_positions.xml",
                           "<root><front object_type=\"material\" deep_level=\"2\"/>"
                           "<back object_type=\"material\" deep_level=\"1\"/></root>");
    const boost::shared_ptr<Scene> scene = build("stack");
    sun_vale_test::load_all(*scene->scene_resources);
    logic::BaseGameSession session;
    auto game = boost::make_shared<sun_vale::Game>();
    session.start_game(game, false);
    game->set_input_enabled(true);
    std::vector<std::string> clicked;
    session.dispatcher().register_handler(logic::ActionId("click_material_object"), [&](const logic::BaseAction& a) {
        auto object = boost::dynamic_pointer_cast<RenderableSceneObject>(static_cast<const logic::ObjectAction&>(a).object);
        clicked.push_back(object ? object->name() : std::string("?"));
    });
    game->add_object(scene);
    auto handler = boost::dynamic_pointer_cast<sun_vale::InputHandler>(scene->input_handler);
    ASSERT_TRUE(handler);
    // Column 15 is in the opaque half, so the front material takes the click although the back one
    // lies there too.
    handler->move_to({15, 5}, false);
    handler->mouse_down(false);
    handler->mouse_up(false);
    // Column 5 is transparent in the front picture. The search goes on to the next material down
    // instead of ending at the first rectangle that contains the point.
    handler->move_to({5, 5}, false);
    handler->mouse_down(false);
    handler->mouse_up(false);
    // Two clicks give exactly two names, so a click goes to one material only and is not passed on
    // to those beneath it.
    EXPECT_EQ(clicked, (std::vector<std::string>{"front", "back"}));
    while (!game->scenes().empty())
        game->remove_object(game->scenes().front().get());
    session.stop_game();
}

} // namespace
