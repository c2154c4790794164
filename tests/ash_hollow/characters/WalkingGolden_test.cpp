// Walking characters drawn through the software Direct3D device and compared
// with a stored image: on the broom going left half-way down the screen
// (scale 1.5), going down from the top edge (1.0), going up from the bottom
// edge (2.0), each with the sparks its broom leaves under it, and one going
// up-left, whose animation is missing: a red square.
//
// To make the stored image again (after a deliberate change of the
// drawing), run from the checkout's root:
//   ORVEL_SOURCE_DIR=$PWD ORVEL_WRITE_GOLDEN=1
//     build/test/tests/ash_hollow/test_ash_hollow --gtest_filter='WalkingGolden.*'
// (one command line), which writes tests/data/ash_hollow/walking.png; look
// at it before committing.
//
// Tolerance: the device is our own deterministic rasteriser, so the frames
// match exactly with the same code; a compiler that rounds a float's last
// bit differently may move a channel by a step or an edge pixel, so every
// channel may differ by 2 and at most 16 pixels by more.
#include <gtest/gtest.h>

#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "GoldenPixels.h"
#include "ash_hollow/characters/WalkTown.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImagePng.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace ash_hollow_test;

constexpr int golden_size = 800;

// Sets the application's window size (its fields are the subclasses').
struct WalkingGoldenWindow : app_test::ClockApp
{
    static void size(app_test::ClockApp& app, int width, int height)
    {
        app.*(&WalkingGoldenWindow::mWidth) = width;
        app.*(&WalkingGoldenWindow::mHeight) = height;
    }
};

bool walking_golden_save(const std::vector<std::uint32_t>& pixels, const std::string& path)
{
    std::vector<std::uint32_t> opaque(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        opaque[i] = 0xff000000u | pixels[i];
    Kiln::MemoryImage image;
    image.SetBits(opaque.data(), golden_size, golden_size, true);
    return Kiln::SaveImageAsPng(&image, path);
}

std::vector<std::uint32_t> walking_golden_draw()
{
    Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
    device_test::TextureRegistry registry;
    std::vector<std::uint32_t> shown;
    {
        auto town = std::make_unique<WalkTown>(walk_town_xml(), walk_common_xml(),
                                               [&registry] { Kiln::MemoryImageRegistry::Install(&registry); });
        WalkingGoldenWindow::size(town->level.app, 1024, 768);
        const std::pair<const char*, const char*> walks[] = {{"c", "l"}, {"u", "c"}, {"d", "c"}, {"dr", "c"}};
        std::vector<boost::shared_ptr<AHWalker>> walkers;
        for (const auto& [from, to] : walks) {
            auto walker = boost::make_shared<AHWalker>();
            town->scene->add_object(walker);
            walker->set_vehicle("tower", "broom");
            walker->subject_walker().go_to_point(from, true);
            walker->subject_walker().go_to_point(to, false);
            walker->subject_walker().update(0.001f);
            walkers.push_back(walker);
        }
        for (int frame = 0; frame < 10; ++frame)
            for (const auto& walker : walkers)
                walker->drawn()->update(0.05f);

        device_test::FixedHost host(golden_size, golden_size);
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        EXPECT_TRUE(d3d->Init(nullptr, true));
        registry.d3d = d3d.get();
        d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF182838, 1.0f, 0);
        {
            Kiln::Graphics graphics(d3d->GetScreenImage());
            for (const auto& walker : walkers)
                walker->drawn()->draw(&graphics);
        }
        shown = device_test::read_back_rgb(*d3d);
        for (const auto& walker : walkers)
            town->scene->remove_object(walker.get());
        walkers.clear();
        // The application (whose own device ends the shared adapter
        // tables) goes after the device.
        d3d.reset();
        registry.d3d = nullptr;
        town.reset();
    }
    Kiln::MemoryImageRegistry::Install(outer);
    return shown;
}

std::uint32_t walking_golden_at(const std::vector<std::uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y) * golden_size + static_cast<std::size_t>(x)] & 0xffffffu;
}

TEST(WalkingGolden, DirectionsDepthsAndEffectsMatchTheStoredImage)
{
    const std::vector<std::uint32_t> shown = walking_golden_draw();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(golden_size) * golden_size);

    // What the pieces drew, whatever the stored image says.
    EXPECT_EQ(walking_golden_at(shown, 600, 584), 0xFF0000u) << "the missing up-left animation";
    EXPECT_EQ(walking_golden_at(shown, 50, 50), 0x182838u) << "the background";
    EXPECT_NE(walking_golden_at(shown, 400, 384), 0x182838u) << "the walker half-way down";

    const std::filesystem::path golden = test_files::test_data_dir() / "ash_hollow" / "walking.png";
    if (const char* write = std::getenv("ORVEL_WRITE_GOLDEN"); write && *write) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(walking_golden_save(shown, golden.string()));
    }
    const ImageLib::ImagePtr stored = ImageLib::LoadImageFile(golden.string(), false);
    ASSERT_TRUE(stored) << golden << " is missing; see the top of " << __FILE__ << " to make it";
    ASSERT_EQ(stored->mWidth, golden_size);
    ASSERT_EQ(stored->mHeight, golden_size);
    const test_pictures::PixelDifference difference =
        test_pictures::colour_difference(shown.data(), stored->mBits.get(), shown.size());
    EXPECT_LE(difference.far_off, 16) << difference.off << " pixels differ at all";
    if (HasFailure()) {
        const std::filesystem::path drawn = std::filesystem::temp_directory_path() / "drawn_walking.png";
        walking_golden_save(shown, drawn.string());
        ADD_FAILURE() << "the frame drawn now is in " << drawn;
    }
}

} // namespace
