// A stored golden image of a dialog page drawn through the renderer over the
// software Direct3D device: the page "showcase" of the scene file
// tests/data/game_gui/village.xml with a spot of every kind: a colour, a
// text, an image, a frame animation, a 3D animation (a checker square), a
// balloon, a question (its second answer highlighted) and a button; the
// image half faded in. Texts use the system's DejaVu Sans.
//
// To make the golden image again (after a deliberate change of the drawing),
// run from the checkout's root:
//   ORVEL_SOURCE_DIR=$PWD ORVEL_WRITE_GOLDEN=1 build/test/tests/game_gui/test_game_gui --gtest_filter='DialogGolden.*'
// which writes tests/data/game_gui/dialog_page.png; look at it before
// committing.
//
// Tolerance: the device is our own deterministic software rasteriser, so the
// page matches exactly with the same code and fonts. A compiler that rounds a
// float's last bit differently, or another build of the font library, may
// move a colour channel by a step or change the coverage of a glyph's edge
// pixel, so every channel may differ by 2 and at most 40 pixels (edge pixels
// of glyphs) by more; a moved text or spot changes hundreds.

#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/dialogs/DialogPage.h"
#include "game/gui/dialogs/DialogPageButtonSpot.h"
#include "game/gui/dialogs/DialogPageQuestionSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImagePng.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "tests/a3d/DeviceSupport.h"
#include "tests/game_gui/GameGuiTestApp.h"
#include "tests/game_gui/GameGuiTestSupport.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::gui::DialogControl;
using orvel::kiln_game::gui::DialogPage;
using orvel::kiln_game::gui::DialogPageButtonSpot;
using orvel::kiln_game::gui::DialogPageQuestionSpot;

const int kWidth = 320, kHeight = 240;

bool save_png(const std::vector<uint32_t>& pixels, const std::string& path)
{
    Kiln::MemoryImage image;
    image.SetBits(pixels.data(), kWidth, kHeight, true);
    return Kiln::SaveImageAsPng(&image, path);
}

class DialogGolden : public dialog_test::DialogFiles
{
};

TEST_F(DialogGolden, PageWithEveryDrawnSpotKindMatchesTheStoredImage)
{
    Kiln::InitTriangleRasterizers();
    game_gui_test::WindowlessApp app(kWidth, kHeight);
    // Pictures made while it is installed (glyph caches of the shared fonts
    // among them) call it when they go, possibly after this test.
    static a3dtest::Registry registry;
    Kiln::MemoryImageRegistry::Install(&registry);
    a3dtest::Host host(kWidth, kHeight);
    auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
    registry.d3d = d3d.get();
    ASSERT_TRUE(d3d->Init(nullptr, true));

    std::vector<uint32_t> page;
    {
        auto dialog = boost::make_shared<DialogControl>(
            nullptr, resources, dispatcher, dialog_path("showcase"), kScene, &dialog_test::read_actions,
            DialogPage::SoundPlayer(), false, 0);
        // The first update runs the "show" actions, the second puts the
        // button on the dialog; the picture fades in over one second.
        dialog->update(0.0f);
        dialog->update(0.5f);
        const auto& spots = dialog->current_page()->spots();
        ASSERT_EQ(spots.size(), 8u);
        EXPECT_FLOAT_EQ(spots.at("image")->alpha(), 0.5f);
        auto* button = dynamic_cast<DialogPageButtonSpot*>(spots.at("button").get());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->button().parent(), dialog.get());

        auto draw = [&] {
            d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            Kiln::Graphics graphics(d3d->GetScreenImage());
            dialog->draw_to(&graphics, 0, 0);
        };
        // The balloons render at their first draw; then the cursor rests on
        // the second answer.
        draw();
        auto* question = dynamic_cast<DialogPageQuestionSpot*>(spots.at("question").get());
        ASSERT_NE(question, nullptr);
        ASSERT_EQ(question->answers().size(), 2u);
        const auto no = question->answer_rect(1);
        ASSERT_GT(no.width(), 0);
        controls_test::Pointer pointer;
        pointer.move({dialog.get()}, no.x1 + 1, no.y1 + no.height() / 2);
        EXPECT_EQ(question->highlighted(), question->answers()[1].get());
        draw();
        int width = 0, height = 0;
        page = device_test::read_back_rgb(*d3d, &width, &height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        for (uint32_t& pixel : page)
            pixel |= 0xFF000000u;
    }
    d3d.reset();
    registry.d3d = nullptr;
    Kiln::MemoryImageRegistry::Install(nullptr);

    const fs::path golden = test_files::test_data_dir() / "game_gui" / "dialog_page.png";
    if (const char* write = std::getenv("ORVEL_WRITE_GOLDEN"); write && *write) {
        ASSERT_TRUE(save_png(page, golden.string()));
    }
    const ImageLib::ImagePtr stored = ImageLib::LoadImageFile(golden.string(), false);
    ASSERT_TRUE(stored) << golden << " is missing; see the top of " << __FILE__ << " to make it";
    ASSERT_EQ(stored->mWidth, kWidth);
    ASSERT_EQ(stored->mHeight, kHeight);
    int off = 0, far_off = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(
                worst, std::abs(int((page[i] >> shift) & 255) - int((stored->mBits[i] >> shift) & 255)));
        off += worst > 0;
        far_off += worst > 2;
    }
    EXPECT_LE(far_off, 40) << off << " pixels differ at all";
    if (::testing::Test::HasFailure()) {
        const fs::path drawn = fs::temp_directory_path() / "dialog_page_drawn.png";
        save_png(page, drawn.string());
        ADD_FAILURE() << "the page drawn now is in " << drawn;
    }

    // The picture shows what the page holds: the colour spot's dark blue
    // in a corner no other spot covers, and bright text pixels in the title.
    const auto at = [&](int x, int y) { return page[size_t(y * kWidth + x)] & 0xFFFFFFu; };
    EXPECT_NEAR(int(at(315, 100) >> 16), 20 * 200 / 255, 1);
    EXPECT_NEAR(int(at(315, 100) & 255), 60 * 200 / 255, 1);
    int bright = 0;
    for (int y = 6; y < 30; ++y)
        for (int x = 10; x < 310; ++x)
            bright += ((at(x, y) >> 16) & 255) > 200;
    EXPECT_GT(bright, 50) << "the title's glyphs";
}

} // namespace
