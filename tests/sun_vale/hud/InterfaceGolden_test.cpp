// The whole in-game interface over the hero's town, drawn through the
// software Direct3D device at 1024 x 768 and at 1280 x 768 (where the
// "_wide" backgrounds are chosen), compared with stored images.
//
// To make the stored images again (after a deliberate change of the
// drawing), run from the checkout's root:
//   ORVEL_SOURCE_DIR=$PWD ORVEL_WRITE_GOLDEN=1
//     build/test/tests/sun_vale/test_sun_vale --gtest_filter='InterfaceGolden.*'
// (one command line), which writes tests/data/sun_vale/hud_<w>x<h>.png;
// look at them before committing.
//
// Tolerance: the device is our own deterministic rasteriser, so the frames
// match exactly with the same code; a compiler that rounds a float's last
// bit differently may move a channel by a step or an edge pixel, so every
// channel may differ by 2 and at most 16 pixels by more.
#include <gtest/gtest.h>

#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "GoldenFrame.h"
#include "sun_vale/hud/HudPictures.h"
#include "sun_vale/hud/HudTown.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImagePng.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "sun_vale/hud/InterfaceMenuAndButtonsControl.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sun_vale_test;
namespace sv = orvel::kiln_game::sun_vale;

// Sets the application's window size (its fields are the subclasses').
struct HudGoldenWindow : app_test::ClockApp
{
    static void size(app_test::ClockApp& app, int width, int height)
    {
        app.*(&HudGoldenWindow::mWidth) = width;
        app.*(&HudGoldenWindow::mHeight) = height;
    }
};

class HudGoldenTask : public sv::BaseTaskSceneObject
{
public:
    std::wstring text() const override { return L"Visit the mill"; }
    std::string target_building() const override { return "mill"; }
};

class HudGoldenTasks : public sv::TasksSceneObject
{
public:
    const TaskList& current_tasks() const override { return tasks; }
    TaskList tasks;
};

std::vector<std::uint32_t> hud_golden_draw(int width, int height)
{
    Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
    device_test::TextureRegistry registry;
    auto town = std::make_unique<HudTown>(hud_layout_xml(), [&registry] {
        hud_write_pictures();
        Kiln::MemoryImageRegistry::Install(&registry);
    });
    HudGoldenWindow::size(town->level.app, width, height);
    town->hero->name = L"Ann";
    town->hero->params.time_units = 30;
    town->hero->params.max_time_units = 100;
    town->hero->params.magic_units = 40;
    town->hero->params.morale = 90;
    town->hero->params.accumulate_increase(1250);
    town->discounts->enabled = true;
    town->discounts->subscribed_until = town->scene->days + 2;
    auto tasks = boost::make_shared<HudGoldenTasks>();
    tasks->tasks = {boost::make_shared<HudGoldenTask>()};
    town->scene->add_object(tasks);
    sv::SVInterfaceControl& hud = town->make();
    EXPECT_EQ(hud.dimensions(), orvel::math::Dimensions2<int>(width, height));
    hud.update(0.02f);
    hud.set_stat_preview("morale", 60);
    town->hero->params.magic_units = 20;
    hud.update(0.2f);

    std::vector<std::uint32_t> shown;
    {
        device_test::FixedHost host(width, height);
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        EXPECT_TRUE(d3d->Init(nullptr, true));
        registry.d3d = d3d.get();
        for (int frame = 0; frame < 2; ++frame) {
            d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF182838, 1.0f, 0);
            Kiln::Graphics graphics(d3d->GetScreenImage());
            hud.draw_to(&graphics, 0, 0);
        }
        shown = device_test::read_back_rgb(*d3d);
        // The control's pictures go before the device; the application
        // (whose own device ends the shared adapter tables) after it.
        town->control.reset();
        d3d.reset();
        registry.d3d = nullptr;
    }
    town.reset();
    Kiln::MemoryImageRegistry::Install(outer);
    return shown;
}

std::uint32_t hud_golden_at(const std::vector<std::uint32_t>& pixels, int width, int x, int y)
{
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] &
           0xffffffu;
}

class InterfaceGolden : public testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(InterfaceGolden, TheWholeInterfaceMatchesTheStoredImage)
{
    const int width = GetParam().first;
    const int height = GetParam().second;
    const std::vector<std::uint32_t> shown = hud_golden_draw(width, height);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));

    // What the pieces drew, whatever the stored image says.
    const bool wide = width * 3 != height * 4;
    const std::uint32_t bar_left = hud_golden_at(shown, width, 2, 730);
    EXPECT_EQ(bar_left, wide ? 0x302040u : 0x203040u) << std::hex << bar_left << ": the bar's background";
    const std::uint32_t corner = hud_golden_at(shown, width, 4, 60);
    EXPECT_EQ(corner >> 16, wide ? 0x20u : 0x80u) << std::hex << corner << ": the corner's background";
    EXPECT_EQ(hud_golden_at(shown, width, 1020, 400), 0x182838u) << "the town shows through";
    EXPECT_NE(hud_golden_at(shown, width, 420, 28), 0x182838u) << "the current-task line";

    const std::string name = "hud_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    test_pictures::expect_like_stored(shown, width, height, "sun_vale", name, __FILE__);
}

INSTANTIATE_TEST_SUITE_P(Windows, InterfaceGolden,
                         testing::Values(std::make_pair(1024, 768), std::make_pair(1280, 768)));

} // namespace
