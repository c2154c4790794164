// The hint drawn through the software Direct3D device: the star halfway on
// its flight, then the hint animation resting on the target, compared with
// a stored image (the two frames one above the other).
//
// To make the stored image again (after a deliberate change of the
// drawing), run from the checkout's root:
//   ORVEL_SOURCE_DIR=$PWD ORVEL_WRITE_GOLDEN=1
//     build/test/tests/ash_hollow/test_ash_hollow --gtest_filter='HintGolden.*'
// (one command line), which writes tests/data/ash_hollow/hint_200x100.png;
// look at it before committing.
//
// Tolerance: the device is our own deterministic rasteriser; a compiler that
// rounds a float's last bit differently may move a channel by a step or an
// edge pixel, so every channel may differ by 2 and at most 16 pixels by more.
#include "ash_hollow/screens/Tarnglass3HintRenderable.h"

#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "GoldenFrame.h"
#include "TestFiles.h"
#include "a3d/A3dWriter.h"
#include "a3d/AnimationRender.h"
#include "game/gui/resources/GameResources.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImagePng.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "kiln_graphics/PictureFixtures.h"
#include "sun_vale/SunValeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

constexpr int width = 200;
constexpr int height = 100;

// One textured square of the colour as the animation "data/gui/hint/<name>".
void write_hint_animation(const std::string& name, float size, std::uint32_t argb)
{
    const std::string folder = "data/gui/hint";
    std::filesystem::create_directories(folder);
    fixtures::Pixels pixels;
    pixels.width = 8;
    pixels.height = 8;
    pixels.argb.assign(64, argb);
    fixtures::write_png(folder + "/" + name + ".png", pixels, 6);
    a3dwriter::Scene scene;
    scene.objects.push_back(a3dwriter::textured_quad(name, name + ".png", size));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, scene);
    ASSERT_TRUE(a3dwriter::write_file(folder + "/" + name + ".a3d", bytes.str()));
}

std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] & 0xffffffu;
}

TEST(HintGolden, TheStarFliesAndTheHintRestsOnTheTarget)
{
    // A working folder and an application whose resource manager loads 3D
    // animations.
    sun_vale_test::LevelFolder level("ash_hollow_hint_golden");
    write_hint_animation("hint_anim", 40.0f, 0xff30c040u);
    write_hint_animation("hint_anim_star", 12.0f, 0xfff0d020u);

    Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
    device_test::TextureRegistry registry;
    Kiln::MemoryImageRegistry::Install(&registry);
    std::vector<std::uint32_t> frames;
    {
        orvel::kiln_game::GameResources resources("data", "data_en", "fonts", "gui", "sounds");
        resources.fill();
        auto hint = std::make_unique<ah::Tarnglass3HintRenderable>();
        hint->load(resources);
        ASSERT_TRUE(hint->star()->has_animation());
        ASSERT_TRUE(hint->hint_anim()->has_animation());
        hint->target = {150, 50};
        hint->on_target_set();
        hint->set_start(50.0f, 50.0f);

        device_test::FixedHost host(width, height);
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        ASSERT_TRUE(d3d->Init(nullptr, true));
        registry.d3d = d3d.get();
        auto frame = [&] {
            d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF182838, 1.0f, 0);
            {
                Kiln::Graphics graphics(d3d->GetScreenImage());
                hint->draw(&graphics);
            }
            const std::vector<std::uint32_t> shown = device_test::read_back_rgb(*d3d);
            frames.insert(frames.end(), shown.begin(), shown.end());
        };
        // Halfway: the star at (100, 50).
        hint->update(0.05f);
        frame();
        hint->update(0.05f);
        hint->update(1.0f);
        frame();
        hint.reset();
        resources.release("hint/hint_anim");
        resources.release("hint/hint_anim_star");
        d3d.reset();
        registry.d3d = nullptr;
    }
    Kiln::MemoryImageRegistry::Install(outer);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(width) * height * 2);

    // What the pieces drew, whatever the stored image says.
    EXPECT_EQ(at(frames, 100, 50), 0xf0d020u) << "the star halfway";
    EXPECT_EQ(at(frames, 150, 50), 0x182838u) << "no hint during the flight";
    EXPECT_EQ(at(frames, 150, 150), 0x30c040u) << "the hint on the target";
    EXPECT_EQ(at(frames, 100, 150), 0x182838u) << "the star is gone";

    test_pictures::expect_like_stored(frames, width, height * 2, "ash_hollow", "hint_200x100.png", __FILE__);
}

} // namespace
