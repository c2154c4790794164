// The inventory screen (four cells over its background, a tooltip frame
// beside them) and the journal (its window, the exit button over it, a
// struck-through task line) drawn through the software Direct3D device and
// compared with stored images.
//
// To make the stored images again (after a deliberate change of the
// drawing), run from the checkout's root:
//   ORVEL_SOURCE_DIR=$PWD ORVEL_WRITE_GOLDEN=1
//     build/test/tests/ash_hollow/test_ash_hollow --gtest_filter='ScreensGolden.*'
// (one command line), which writes tests/data/ash_hollow/inventory_640x480.png
// and tasks_640x480.png; look at them before committing.
//
// Tolerance: the device is our own deterministic rasteriser; every channel
// may differ by 2 and at most 16 pixels by more.
#include "ash_hollow/screens/inventory/InventoryScreenTown.h"

#include "ash_hollow/screens/tasks/AHTasksScreenControl.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "GoldenFrame.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

constexpr int screen_width = 640;
constexpr int screen_height = 480;

// Textures made from the pictures the town loads after it is installed.
struct DeviceTextures
{
    DeviceTextures() { Kiln::MemoryImageRegistry::Install(&registry); }
    ~DeviceTextures() { Kiln::MemoryImageRegistry::Install(outer); }
    Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
    device_test::TextureRegistry registry;
};

std::vector<std::uint32_t> draw_on_device(DeviceTextures& textures, orvel::kiln::Control& control)
{
    device_test::FixedHost host(screen_width, screen_height);
    auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
    EXPECT_TRUE(d3d->Init(nullptr, true));
    textures.registry.d3d = d3d.get();
    d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // A frame updates before it draws: the renderables added come in then.
    control.on_update(0.0f);
    {
        Kiln::Graphics graphics(d3d->GetScreenImage());
        control.draw_to(&graphics, 0, 0);
    }
    std::vector<std::uint32_t> shown = device_test::read_back_rgb(*d3d);
    textures.registry.d3d = nullptr;
    return shown;
}

std::uint32_t pixel_at(const std::vector<std::uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)] & 0xffffffu;
}

TEST(ScreensGolden, TheInventoryGridOverItsBackground)
{
    DeviceTextures textures;
    ash_hollow_test::InventoryScreenTown town;
    town.add("a", 1);
    town.add("b", 2);
    town.add("c", 1);
    town.add("d", 3);
    ah::AHInventoryScreenControl screen(*town.town.scene);
    const std::vector<std::uint32_t> shown = draw_on_device(textures, screen);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(pixel_at(shown, 60, 50), 0x204060u) << "the background";
    EXPECT_EQ(pixel_at(shown, 150, 190), 0xff0000u) << "the first cell";
    EXPECT_EQ(pixel_at(shown, 250, 210), 0xffff00u) << "the fourth, under the middle";
    EXPECT_EQ(pixel_at(shown, 150, 210), 0x204060u) << "nothing under the first";
    test_pictures::expect_like_stored(shown, screen_width, screen_height, "ash_hollow", "inventory_640x480.png", __FILE__);
}

class GoldenTask : public sv::BaseTaskSceneObject
{
public:
    explicit GoldenTask(const std::string& name) : BaseTaskSceneObject("set_g", name) {}
    std::wstring text() const override { return L"task"; }
    std::string target_building() const override { return "bakery"; }
};

class GoldenTasks : public sv::TasksSceneObject
{
public:
    const TaskList& current_tasks() const override { return list; }
    TaskList list;
};

TEST(ScreensGolden, TheJournalWithItsExitButtonOverTheWindow)
{
    DeviceTextures textures;
    ash_hollow_test::HudObjectTown town(R"(<root><gui>
        <interface><exit-zones n_zones="1"><zone-0 position="0; 0" dimensions="10; 10"/></exit-zones></interface>
        <game_screens><tasks position="0; 0" dimensions="640; 480">
            <exit position="20; 30" dimensions="16; 8"><back normal_image="gui/windows/exit_back"/></exit>
            <positions><task_1 position="40; 60" dimensions="200; 20"/></positions>
            <task_line_complete><back normal_image="gui/windows/line_back"/></task_line_complete>
        </tasks></game_screens></gui></root>)");
    town.remake_with({{"gui/windows/task_window", 300, 200, 0xff2040c0u},
                      {"gui/windows/exit_back", 16, 8, 0xff00ff00u},
                      {"gui/windows/line_back", 120, 12, 0xffc0c0c0u}});
    auto tasks = boost::make_shared<GoldenTasks>();
    auto task = boost::make_shared<GoldenTask>("g");
    tasks->list.push_back(task);
    town.town.scene->add_object(task);
    task->set_complete(true);
    town.town.scene->tasks = tasks;
    ah::AHTasksScreenControl screen(*town.town.scene);
    const std::vector<std::uint32_t> shown = draw_on_device(textures, screen);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(pixel_at(shown, 200, 150), 0x2040c0u) << "the window";
    EXPECT_EQ(pixel_at(shown, 25, 33), 0x00ff00u) << "the exit button over it";
    EXPECT_EQ(pixel_at(shown, 45, 65), 0xc0c0c0u) << "the complete line's back";
    test_pictures::expect_like_stored(shown, screen_width, screen_height, "ash_hollow", "tasks_640x480.png", __FILE__);
}

} // namespace
