// The scene builder makes the description's "map_character" and "map_item"
// objects, placed by the layout.

#include "sun_vale/SunValeTestSupport.h"

#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/map/MapCharacterSceneObject.h"
#include "sun_vale/map/MapItemSceneObject.h"
#include "sun_vale/scene/SVSceneBuilder.h"
#include "sun_vale/scene/Scene.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The builder is driven through files alone: two pictures, a layout and a scene list go to disk,
// build_scene turns them into a scene, and the test then looks for the two objects by their C++
// type and compares their places with the layout's.
TEST(MapObjectsBuilder, MakesMapCharactersAndMapItems)
{
    sun_vale_test::LevelFolder level{"sun_vale_map_builder"};
    sun_vale_test::RunningGame running;
    using sun_vale_test::LevelFolder;
    LevelFolder::picture("main", "anna", sun_vale_test::solid(5, 5));
    LevelFolder::picture("main", "apple", sun_vale_test::solid(5, 5));
    test_files::write_file(LevelFolder::level("main") + "/layer_positions.xml",
                           R"(<root><anna object_type="map_character" position="5; 6"/>
                                  <apple object_type="map_item" position="7; 8"/></root>)");
    // The scene list names "main" without describing objects, so the object types and places can
    // only come from layer_positions.xml. The path is relative and depends on the working
    // directory.
    std::filesystem::create_directories("xml/levels");
    test_files::write_file("xml/levels/main.xml", "<root><scenes><main/></scenes></root>");
    orvel::kiln::PropertyManagerSelecter::set_instance(
        boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter));
    boost::shared_ptr<orvel::kiln_game::logic::BaseScene> made;
    sv::SVSceneBuilder builder;
    // The builder hands the scene back through `made`; the callback chooses the concrete class,
    // which is why the cast on the next line can succeed.
    builder.build_scene(made, "main", [](const std::string& n) { return boost::make_shared<sv::Scene>(n); });
    auto scene = boost::dynamic_pointer_cast<sv::Scene>(made);
    ASSERT_TRUE(scene);
    boost::shared_ptr<sv::MapCharacterSceneObject> anna;
    boost::shared_ptr<sv::MapItemSceneObject> apple;
    // Each pointer stays null if no object has its type, and the asserts below stop the test
    // before a null one is used.
    for (const auto& entry : scene->objects()) {
        if (auto character = boost::dynamic_pointer_cast<sv::MapCharacterSceneObject>(entry))
            anna = character;
        if (auto item = boost::dynamic_pointer_cast<sv::MapItemSceneObject>(entry))
            apple = item;
    }
    ASSERT_TRUE(anna);
    ASSERT_TRUE(apple);
    EXPECT_EQ(anna->name(), "anna");
    EXPECT_EQ(anna->position(), orvel::math::Point2<int>(5, 6));
    EXPECT_EQ(apple->position(), orvel::math::Point2<int>(7, 8));
    // The scene references go before the global selecter is cleared; anna and apple still keep
    // their own objects until the test returns.
    scene.reset();
    made.reset();
    orvel::kiln::PropertyManagerSelecter::set_instance({});
}

} // namespace
