// The building screen's interior drawn through the software Direct3D device
// behind its fader, then open with a taken item hidden and the hero standing
// on its node, compared with a stored image; the hero's matrix order and the
// taken items hidden again on loading.
//
// To make the stored image again (after a deliberate change of the
// drawing), run from the checkout's root:
//   ORVEL_SOURCE_DIR=$PWD ORVEL_WRITE_GOLDEN=1
//     build/test/tests/ash_hollow/test_ash_hollow --gtest_filter='BuildingInteriorGolden.*'
// (one command line), which writes tests/data/ash_hollow/building_interior_256x192.png;
// look at it before committing.
//
// Tolerance: the device is our own deterministic rasteriser; every channel
// may differ by 2 and at most 16 pixels by more.
#include "BuildingScreenTown.h"

#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "GoldenFrame.h"
#include "a3d/AnimationRender.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "kiln_graphics/PictureFixtures.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using Screen = ah::AHMainBuildingScreenControl;

constexpr int interior_width = 256;
constexpr int interior_height = 192;

void write_square_picture(const std::string& path, std::uint32_t argb)
{
    fixtures::Pixels pixels;
    pixels.width = 8;
    pixels.height = 8;
    pixels.argb.assign(64, argb);
    fixtures::write_png(path, pixels, 6);
}

// A wall, a cup (with its shadow) and a plate seen from 128 units by the
// camera of a 1024-wide window, whose picture is the device's; the hero's
// node stands at (60, -40).
a3dwriter::Scene painted_interior()
{
    const std::string folder = sun_vale_test::LevelFolder::level("main") + "/buildings/interiors/";
    std::filesystem::create_directories(folder);
    write_square_picture(folder + "wall.png", 0xff806040u);
    write_square_picture(folder + "cup.png", 0xff30c040u);
    write_square_picture(folder + "plate.png", 0xfff0d020u);
    a3dwriter::Scene animation;
    const auto add = [&animation](const char* name, const char* picture, float size, float x, float y) {
        animation.objects.push_back(a3dwriter::textured_quad(name, picture, size));
        animation.objects.back().placement.position = {x, y, 0};
    };
    add("wall", "wall.png", 200, 0, 0);
    add("cup_shadow", "plate.png", 10, -40, -5);
    add("cup", "cup.png", 40, -40, 20);
    add("plate", "plate.png", 30, 50, -30);
    add("character_node", "", 1, 60, -40);
    // Turned over about x, as the hero's nodes are: the picture's rows run
    // down the screen.
    animation.objects.back().placement.rotation = {1, 0, 0, 0};
    a3dwriter::Camera camera;
    camera.name = "camera_1024";
    camera.viewport = {0, 0, interior_width, interior_height};
    camera.placement.position = {0, 0, -128};
    // A quarter turn about x brings the camera's view onto +z.
    camera.placement.base = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
    animation.cameras.push_back(camera);
    return animation;
}

std::uint32_t interior_at(const std::vector<std::uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y) * interior_width + static_cast<std::size_t>(x)] & 0xffffffu;
}

TEST(BuildingInteriorGolden, TheInteriorIsDrawnBehindTheFaderWithTakenItemsHiddenAndTheHero)
{
    std::vector<std::uint32_t> frames;
    {
        ash_hollow_test::BuildingTown place(ash_hollow_test::BuildingTown::Interiors{
            [] { ash_hollow_test::write_interior_scene("taverna", painted_interior()); }});
        // The town's application owns the pictures made so far and tells
        // only its own device of their end; the interiors are made from here
        // on, under the test device's registry.
        Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
        device_test::TextureRegistry registry;
        Kiln::MemoryImageRegistry::Install(&registry);
        Kiln::MemoryImage hero;
        hero.Create(10, 20);
        hero.FillRect(Kiln::Rect(0, 0, 10, 20), Kiln::Color(200, 40, 160, 255), 0);
        auto task = boost::make_shared<orvel::kiln_game::sun_vale::HOSTaskSceneObject>("set", "find");
        task->item_found("cup");
        device_test::FixedHost host(interior_width, interior_height);
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        ASSERT_TRUE(d3d->Init(nullptr, true));
        registry.d3d = d3d.get();
        auto screen = std::make_unique<Screen>(place.town.scene.get(), "taverna");
        ASSERT_TRUE(screen->interior());
        const auto frame = [&](const std::function<void(Kiln::Graphics&)>& draw) {
            d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF182838, 1.0f, 0);
            {
                Kiln::Graphics graphics(d3d->GetScreenImage());
                draw(graphics);
            }
            const std::vector<std::uint32_t> shown = device_test::read_back_rgb(*d3d);
            frames.insert(frames.end(), shown.begin(), shown.end());
        };
        // Entering: the interior under a fade of 0.8 (after 1 s of 1.8 / s).
        screen->on_update(0.6f);
        screen->on_update(0.2f);
        ASSERT_EQ(screen->state(), Screen::uncover_in);
        frame([&](Kiln::Graphics& g) {
            screen->on_draw(&g);
            screen->fader().on_draw(&g);
        });
        // Open, the cup taken, the hero on its node.
        screen->set_hos_task(task);
        screen->load_interior("taverna");
        screen->on_update(0.6f);
        ASSERT_TRUE(screen->is_opened());
        frame([&](Kiln::Graphics& g) {
            screen->on_draw(&g);
            screen->draw_hero_in_room(g, hero);
        });
        screen.reset();
        d3d.reset();
        registry.d3d = nullptr;
        Kiln::MemoryImageRegistry::Install(outer);
    }
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(interior_width) * interior_height * 2);

    // What the pieces drew, whatever the stored image says.
    const int second = interior_height;
    EXPECT_EQ(interior_at(frames, 2, 2 + second), 0x182838u) << "beside the wall";
    EXPECT_NE(interior_at(frames, 128, 96), 0x806040u) << "the wall darkened by the fade";
    EXPECT_EQ(interior_at(frames, 128, 96 + second), 0x806040u) << "the wall";
    EXPECT_EQ(interior_at(frames, 88, 76 + second), 0x806040u) << "the taken cup is hidden";
    EXPECT_EQ(interior_at(frames, 170, 126 + second), 0xf0d020u) << "the plate";
    // The node is at (187.5, 135.5) on the screen: the picture's bottom
    // middle stands on it.
    EXPECT_EQ(interior_at(frames, 187, 120 + second), 0xc828a0u) << "the hero";
    EXPECT_EQ(interior_at(frames, 187, 137 + second), 0xf0d020u) << "under the hero's feet";
    test_pictures::expect_like_stored(frames, interior_width, interior_height * 2, "ash_hollow",
                                      "building_interior_256x192.png", __FILE__);
}

TEST(AHMainBuildingScreenInterior, TheHeroPictureMovesByItsOffsetThenTheGameAreaThenTheNode)
{
    namespace math = orvel::math;
    const math::Matrix4 node = math::Matrix4::scale(2, 2, 1) * math::Matrix4::translation(100, 50, 0);
    const math::Matrix4 m = Screen::hero_matrix({-5, -20}, {3, 4}, node);
    struct Case
    {
        float x, y, screen_x, screen_y;
    };
    for (const Case c : {Case{0, 0, 96, 18}, Case{10, 20, 116, 58}, Case{5, 20, 106, 58}}) {
        const math::Vec3 p = m.transform_point({c.x, c.y, 0});
        EXPECT_FLOAT_EQ(p.x, c.screen_x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.screen_y) << c.x << "," << c.y;
    }
}

// The sample content's atelier, as data/scripts made it: the hero stands in
// the room while the clothes are tried on, upright, its feet centred at
// (560, 700), right of the task list in the bottom left corner. Before, the
// room had no node and the hero was drawn off the screen.
TEST(AHMainBuildingScreenInterior, TheSampleAtelierStandsTheHeroUprightOnTheFloor)
{
    namespace math = orvel::math;
    const std::filesystem::path checkout = std::filesystem::path(__FILE__).parent_path() / "../../../..";
    const std::filesystem::path rooms = checkout / "data/ash_hollow/data/game/levels/main/buildings/interiors";
    ash_hollow_test::BuildingTown place(ash_hollow_test::BuildingTown::Interiors{[&rooms] {
        const std::filesystem::path folder = sun_vale_test::LevelFolder::level("main") + "/buildings/interiors";
        std::filesystem::create_directories(folder);
        for (const char* file : {"atelie.a3d", "atelie_room.png"})
            std::filesystem::copy_file(rooms / file, folder / file,
                                       std::filesystem::copy_options::overwrite_existing);
    }});
    Screen screen(place.town.scene.get(), "taverna");
    screen.load_interior("atelie");
    ASSERT_TRUE(screen.interior());
    const auto& animation = *screen.interior()->animation();
    ASSERT_TRUE(std::any_of(animation.objects.begin(), animation.objects.end(),
                            [](const auto& object) { return object && object->name() == "character_node"; }));
    // A picture of 40 x 100, placed as the screen places the hero's.
    const math::Matrix4 m = Screen::hero_matrix(
        {-20, -100}, {0, 0}, screen.interior()->animation()->object_transformation("character_node", 0.0f));
    struct Case
    {
        float x, y, screen_x, screen_y;
    };
    for (const Case c : {Case{0, 0, 415, 600}, Case{40, 100, 455, 700}, Case{20, 100, 435, 700}}) {
        const math::Vec3 p = m.transform_point({c.x, c.y, 0});
        EXPECT_FLOAT_EQ(p.x, c.screen_x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.screen_y) << c.x << "," << c.y;
    }
}

TEST(AHMainBuildingScreenInterior, ItemsTakenOnAnEarlierVisitStayHidden)
{
    ash_hollow_test::BuildingTown place;
    auto task = boost::make_shared<orvel::kiln_game::sun_vale::HOSTaskSceneObject>("set", "find");
    for (const char* item : {"plate", "cup", "spoon"})
        task->item_found(item);
    Screen screen(place.town.scene.get(), "taverna");
    screen.set_hos_task(task);
    screen.load_interior("taverna");
    ASSERT_TRUE(screen.interior());
    for (const auto& object : screen.interior()->animation()->objects)
        EXPECT_EQ(object->visibility, 0.0f) << object->name() << ": taken, or the shadow of a taken item";
}

} // namespace
