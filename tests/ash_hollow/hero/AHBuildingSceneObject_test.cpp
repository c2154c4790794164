// Second-layer buildings in a real town: the picture rule (image before
// animation at the design's scale, nothing without either, the same picture when locked and no
// clouds), the design-mode record of the image, a pending arrival kept
// over a new day, and an open screen that only "close_building_screen"
// closes.

#include "ash_hollow/hero/AHBuildingSceneObject.h"

#include "sun_vale/hero/HeroTown.h"

#include "game/logic/SceneResourcesObject.h"

#include "a3d/A3dWriter.h"
#include "properties/PropertyWndInfoHolder.h"
#include "sun_vale/scene/A3dBuildingRenderable.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using orvel::kiln_game::ash_hollow::AHBuildingSceneObject;
using sun_vale_test::HeroTown;

// An animation and its texture in a folder of their own: a folder holding
// animations offers nothing else, nor its sub-folders.
void write_animation(const std::string& folder, const std::string& name)
{
    sun_vale_test::LevelFolder::picture("main", folder + "/t", sun_vale_test::solid(8, 8));
    a3dwriter::Scene animation;
    animation.objects.push_back(a3dwriter::textured_quad("body", "t.png", 8));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    a3dwriter::write_file(sun_vale_test::LevelFolder::level("main") + "/" + folder + "/" + name + ".a3d",
                          bytes.str());
}

// "pictures/tower" has a picture, "anims/moving" an animation, "bare"
// neither; locked clouds are there for the taking.
void ah_building_files()
{
    sun_vale_test::LevelFolder::picture("main", "pictures/tower", sun_vale_test::solid(8, 8));
    write_animation("anims", "moving");
    write_animation("locked_buildings", "clouds");
}

// A town of the buildings' pictures: the resources loaded before the
// running game activates the scene.
struct AHBuildingPictures : ::testing::Test
{
    AHBuildingPictures()
    {
        ah_building_files();
        scene = boost::make_shared<sun_vale_test::TableScene>("main");
        resources = boost::make_shared<sv::SceneResourcesObject>();
        scene->add_object(resources);
        sun_vale_test::load_all(*resources);
    }
    boost::shared_ptr<AHBuildingSceneObject> add(const std::string& name)
    {
        auto building = boost::make_shared<AHBuildingSceneObject>(name);
        scene->add_object(building);
        return building;
    }
    void start() { running.game->add_object(scene); }

    sun_vale_test::LevelFolder level{"ash_hollow_buildings"};
    sun_vale_test::SceneProperties properties{
        "main", R"(<root><scenes><main><objects><pictures><tower enabled="false"/></pictures><anims><moving scale="2"/></anims><bare/></objects></main></scenes></root>)"};
    sun_vale_test::RunningGame running;
    boost::shared_ptr<sun_vale_test::TableScene> scene;
    boost::shared_ptr<sv::SceneResourcesObject> resources;
};

TEST_F(AHBuildingPictures, ALockedBuildingShowsItsOwnPictureWithoutClouds)
{
    const auto tower = add("pictures/tower");
    const auto moving = add("anims/moving");
    const auto bare = add("bare");
    start();
    EXPECT_FALSE(tower->is_enabled());
    EXPECT_TRUE(boost::dynamic_pointer_cast<sv::ImageSceneObjectRenderable>(tower->renderable()));
    EXPECT_FALSE(tower->clouds_renderable);
    // Unlocked, the same picture is made again.
    tower->set_enabled(true);
    EXPECT_TRUE(boost::dynamic_pointer_cast<sv::ImageSceneObjectRenderable>(tower->renderable()));

    const auto animation = boost::dynamic_pointer_cast<sv::A3dBuildingRenderable>(moving->renderable());
    ASSERT_TRUE(animation);
    EXPECT_FALSE(animation->playing);
    EXPECT_FLOAT_EQ(animation->render().time(), 0.0f);
    EXPECT_FLOAT_EQ(animation->render().scale(), 2.0f) << "the design's scale";
    // A picture made again (a lock change) keeps it.
    moving->set_enabled(false);
    const auto again = boost::dynamic_pointer_cast<sv::A3dBuildingRenderable>(moving->renderable());
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(again->render().scale(), 2.0f);

    EXPECT_FALSE(bare->renderable());
}

TEST_F(AHBuildingPictures, DesignModeRecordsTheImageForThePropertyWindow)
{
    orvel::kiln::PropertyWndInfoHolder::create();
    const auto tower = add("pictures/tower");
    start();
    int width = 0, height = 0, row_bytes = 0, format = 0;
    orvel::kiln::PropertyWndInfoHolder::instance()->info_size(tower->property_path(), &width, &height, &row_bytes,
                                                              &format, 3);
    orvel::kiln::PropertyWndInfoHolder::destroy_instance();
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 8);
}

TEST(AHBuildings, ANewDayKeepsAPendingArrival)
{
    HeroTown town{"", R"(<tower subject_point="point_3"/>)"};
    auto tower = boost::make_shared<AHBuildingSceneObject>("tower");
    town.scene->add_object(tower);
    town.update();

    town.custom("move_hero_to_building",
                {{"building_name", "tower"}, {"instantly", "false"}, {"call_on_arrive", "true"}});
    ASSERT_TRUE(tower->arrive_pending);
    town.send("new_day");
    EXPECT_TRUE(tower->arrive_pending);
}

// The second layer sends the general "close_screen" as soon as a building
// screen covers the town: the screen stays open until the building is told
// "close_building_screen".
TEST(AHBuildings, OnlyCloseBuildingScreenClosesTheOpenScreen)
{
    HeroTown town{"", R"(<tower subject_point="point_3" screen_name="shop" screen_group="tower"/>)"};
    auto tower = boost::make_shared<AHBuildingSceneObject>("tower");
    town.scene->add_object(tower);
    town.update();
    town.custom("visit_building", {{"building_name", "tower"}});
    town.makers->loadings.back()->done();
    ASSERT_EQ(town.scene->factory->screens.size(), 1u);
    auto screen = town.scene->factory->screens.front();
    town.update();
    screen->opened = true;
    town.update();
    ASSERT_TRUE(tower->open_screen);

    town.custom("close_screen");
    EXPECT_FALSE(screen->closing);
    EXPECT_TRUE(tower->open_screen);

    town.custom("close_building_screen");
    EXPECT_TRUE(screen->closing);
    EXPECT_FALSE(tower->open_screen);
}

} // namespace
