// The main menu of a first start (no player yet) drawn through the software
// Direct3D device: the background, the start, options, credits and exit
// buttons, the logo; neither the logoff nor the high-scores button. Compared
// with a stored image.
//
// To make the stored image again (after a deliberate change of the
// drawing), run from the checkout's root:
//   ORVEL_SOURCE_DIR=$PWD ORVEL_WRITE_GOLDEN=1
//     build/test/tests/ash_hollow/test_ash_hollow --gtest_filter='AHMainMenuGolden.*'
// (one command line), which writes tests/data/ash_hollow/main_menu_800x600.png;
// look at it before committing.
//
// Tolerance: the device is our own deterministic rasteriser; a compiler that
// rounds a float's last bit differently may move a channel by a step or an
// edge pixel, so every channel may differ by 2 and at most 16 pixels by more.
#include "ash_hollow/menu/AHMainMenuScreen.h"

#include "ash_hollow/menu/MenuTestSupport.h"
#include "sun_vale/app/SunValeAppTestSupport.h"

#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "GoldenFrame.h"
#include "game/gui/screens/MenuIntroBackgoundControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/GameSession.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImagePng.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "sun_vale/app/SunValeScreenSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

// The size the menu takes without an application.
constexpr int width = 800;
constexpr int height = 600;

constexpr std::uint32_t menu_back_colour = 0xff204060u;

struct Piece
{
    const char* name;
    int x, y, w, h;
    std::uint32_t argb;
};

// The four buttons that show, the two that do not, and the logo.
const Piece pieces[] = {
    {"start", 40, 200, 160, 40, 0xffd04040u},   {"options", 40, 260, 160, 40, 0xff40d040u},
    {"credits", 40, 320, 160, 40, 0xff4040d0u}, {"exit", 40, 380, 160, 40, 0xffd0d040u},
    {"logoff", 40, 440, 160, 40, 0xffd040d0u},  {"high_scores", 40, 500, 160, 40, 0xff40d0d0u},
};

std::string menu_design()
{
    std::string text = "<root><gui><main_menu>";
    for (const Piece& piece : pieces)
        text += "<" + std::string(piece.name) + " position=\"" + std::to_string(piece.x) + "; " +
                std::to_string(piece.y) + "\" dimensions=\"" + std::to_string(piece.w) + "; " +
                std::to_string(piece.h) + "\"><back normal_image=\"main_menu/" + piece.name +
                "\" active_image=\"main_menu/" + piece.name + "\"/></" + piece.name + ">";
    return text + "<logotype position=\"600; 30\"/></main_menu></gui></root>";
}

std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] & 0xffffffu;
}

class AHMainMenuGolden : public SunValeAppTest
{
};

TEST_F(AHMainMenuGolden, AFirstStartShowsTheFourButtonsAndTheLogo)
{
    menu_test::MenuWorld world("ash_hollow_main_menu_golden", menu_design());
    world.picture("main_menu/background", sun_vale_test::solid(width, height, menu_back_colour));
    for (const Piece& piece : pieces)
        world.picture(std::string("main_menu/") + piece.name,
                      sun_vale_test::solid(piece.w, piece.h, piece.argb));
    world.picture("logotype/logo", sun_vale_test::solid(120, 60, 0xfff0f0f0u));

    Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
    device_test::TextureRegistry registry;
    Kiln::MemoryImageRegistry::Install(&registry);
    std::vector<std::uint32_t> shown;
    {
        // The profiles folder is fixed for the whole test program: start empty.
        fs::remove_all(sv::profiles_folder());
        sv::SunValeScreenSystem system(nullptr);
        system.start();
        auto* session = dynamic_cast<sv::GameSession*>(system.session().get());
        ASSERT_NE(session, nullptr);
        session->set_game_resources(world.resources());
        auto menu = std::make_unique<ah::AHMainMenuScreen>(system);
        // What the base does once the screen is active and shown.
        menu->background().set_background(menu->create_background_renderable());
        menu->build_menu(menu->menu_control());
        menu->menu_control().set_visible(true);
        menu->on_calculate();
        ASSERT_TRUE(menu->idle());

        device_test::FixedHost host(width, height);
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        ASSERT_TRUE(d3d->Init(nullptr, true));
        registry.d3d = d3d.get();
        d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        {
            Kiln::Graphics graphics(d3d->GetScreenImage());
            menu->control().draw_to(&graphics, 0, 0);
        }
        shown = device_test::read_back_rgb(*d3d);
        menu.reset();
        d3d.reset();
        registry.d3d = nullptr;
    }
    Kiln::MemoryImageRegistry::Install(outer);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(width) * height);

    // What the pieces drew, whatever the stored image says.
    EXPECT_EQ(at(shown, 400, 300), menu_back_colour & 0xffffffu) << "the background";
    for (const Piece& piece : pieces) {
        const bool visible = std::string(piece.name) != "logoff" && std::string(piece.name) != "high_scores";
        EXPECT_EQ(at(shown, piece.x + piece.w / 2, piece.y + piece.h / 2),
                  (visible ? piece.argb : menu_back_colour) & 0xffffffu)
            << piece.name;
    }
    EXPECT_EQ(at(shown, 601, 31), 0xf0f0f0u) << "the logo's top left";
    EXPECT_EQ(at(shown, 719, 89), 0xf0f0f0u) << "the logo's bottom right";
    EXPECT_EQ(at(shown, 599, 31), menu_back_colour & 0xffffffu);

    test_pictures::expect_like_stored(shown, width, height, "ash_hollow", "main_menu_800x600.png", __FILE__);
}

} // namespace
