// The home picture as the buying and customising controls draw it through
// the software Direct3D device: buying with bed3 offered over the placed
// bed1, then customising with bed1 placed (the two frames one above the
// other), compared with a stored image.
//
// To make the stored image again (after a deliberate change of the
// drawing), run from the checkout's root:
//   ORVEL_SOURCE_DIR=$PWD ORVEL_WRITE_GOLDEN=1
//     build/test/tests/ash_hollow/test_ash_hollow --gtest_filter='HomeScreenGolden.*'
// (one command line), which writes tests/data/ash_hollow/home_100x80.png;
// look at it before committing.
#include "HomeTown.h"

#include "ash_hollow/home/screen/BuyFurnituresControl.h"
#include "ash_hollow/home/screen/CustomizeFurnituresControl.h"

#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "GoldenFrame.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

constexpr int home_width = 100;
constexpr int home_height = 80;

std::uint32_t home_at(const std::vector<std::uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y) * home_width + static_cast<std::size_t>(x)] & 0xffffffu;
}

// Draws the two controls (buying, then customising) through the software
// device and reads each frame back. The pictures and the device then go in
// the order asked: either may outlive the other.
std::vector<std::uint32_t> draw_home(bool pictures_first)
{
    Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
    device_test::TextureRegistry registry;
    Kiln::MemoryImageRegistry::Install(&registry);
    std::vector<std::uint32_t> frames;
    {
        ash_hollow_test::HomeTown home;
        home.furnitures().add_owned("home", "bed1");
        home.furnitures().placed_items["bed"] = "bed1";
        orvel::kiln::Control client;
        auto buy = std::make_unique<ah::BuyFurnituresControl>(&home.scene(), "home", "bed3");
        auto customize = std::make_unique<ah::CustomizeFurnituresControl>(&client, &home.scene());
        device_test::FixedHost host(home_width, home_height);
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        EXPECT_TRUE(d3d->Init(nullptr, true));
        registry.d3d = d3d.get();
        for (orvel::kiln::Control* control : {static_cast<orvel::kiln::Control*>(buy.get()),
                                              static_cast<orvel::kiln::Control*>(customize.get())}) {
            d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF182838, 1.0f, 0);
            {
                Kiln::Graphics graphics(d3d->GetScreenImage());
                control->on_draw(&graphics);
            }
            const std::vector<std::uint32_t> shown = device_test::read_back_rgb(*d3d);
            frames.insert(frames.end(), shown.begin(), shown.end());
        }
        if (pictures_first) {
            buy.reset();
            customize.reset();
        }
        d3d.reset();
        registry.d3d = nullptr;
    }
    Kiln::MemoryImageRegistry::Install(outer);
    return frames;
}

TEST(HomeScreenGolden, BuyingAndCustomisingDrawTheHome)
{
    const std::vector<std::uint32_t> frames = draw_home(true);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(home_width) * home_height * 2);

    // What the pictures drew, whatever the stored image says.
    EXPECT_EQ(home_at(frames, 40, 40), 0x4040c0u) << "bed3 offered";
    EXPECT_EQ(home_at(frames, 40, 40 + home_height), 0xc04040u) << "bed1 placed";
    EXPECT_NE(home_at(frames, 95, 5), 0x182838u) << "the faint decor";
    EXPECT_NE(home_at(frames, 95, 5), 0x808080u);
    EXPECT_EQ(home_at(frames, 5, 65), home_at(frames, 95, 5)) << "the rug is not placed";

    test_pictures::expect_like_stored(frames, home_width, home_height * 2, "ash_hollow", "home_100x80.png", __FILE__);
}

// The device may also go while the pictures it textured live on: they draw
// the same, and let go of nothing twice when they go after it.
TEST(HomeScreenGolden, TheDeviceMayGoBeforeThePictures)
{
    EXPECT_EQ(draw_home(false), draw_home(true));
}

} // namespace
