// A screen of the standard controls built from a small skin tree
// (tests/data/orvel_kiln_gui/golden_screen: the property file "screen.xml",
// the texts "texts.xml", the manifest "resources.xml" and ImageMagick
// pictures under "gui"), drawn through the widget manager onto the software
// Direct3D device and compared with a stored image. The screen holds a
// static image loaded by its skin path, an image push button and a string
// button with their manifest images and image font, a slide bar, an edit
// box and a property-bound text spot. It is drawn four times, side by
// side: the pointer away, over the image button, pressing it, and over the
// string button after the release.
//
// To make the golden image again (after a deliberate change of the drawing),
// run from the checkout's root:
//   ORVEL_SOURCE_DIR=$PWD ORVEL_WRITE_GOLDEN=1
//     build/test/tests/orvel_kiln_gui/test_orvel_kiln_gui --gtest_filter='GoldenScreen.*'
// (one command line)
// which writes tests/data/orvel_kiln_gui/golden_screen.png; look at it
// before committing.
//
// Tolerance: the device is our own deterministic software rasteriser, so
// the frames match exactly with the same code. A compiler that rounds a
// float's last bit differently may move a channel by a step or an edge
// pixel's coverage, so every channel may differ by 2 and at most 8 pixels
// of a frame by more; a control drawn wrongly or moved moves far more.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "TestFiles.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImagePng.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/controls/BasicStatic.h"
#include "orvel_kiln_gui/widgets/EditBox.h"
#include "orvel_kiln_gui/widgets/ImagePushButton.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Slidebar.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/widgets/StringPushButton.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "properties/PropertyManagerSelecter.h"
#include "resources/ResourceManager.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"
#include "tests/orvel_kiln_gui/SkinTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace orvel::kiln;

const int frame_w = 160, frame_h = 120, frames = 4;



// The property-bound text spot's owner: it draws the spot and lets the
// pointer through to what lies below.
class TitleControl : public BasicStatic
{
public:
    explicit TitleControl(Control* parent)
        : BasicStatic(parent, std::string(), kLangPropertyManagerId),
          text_(this, "golden/title", "golden/title/@text", kLangPropertyManagerId, kLangPropertyManagerId)
    {
        set_mouse_transparent(true);
    }
    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override { text_.spot()->draw(graphics); }
    TextSpotProp& text() { return text_; }

private:
    TextSpotProp text_;
};

// The committed tree copied to a fresh folder (the skin and the property
// managers hold and may write their files); the manifest names that folder.
fs::path copy_skin_tree()
{
    const fs::path folder = skin_test::temp_folder("golden_screen");
    fs::copy(test_files::test_data_dir() / "orvel_kiln_gui" / "golden_screen", folder,
             fs::copy_options::recursive);
    std::string manifest = test_files::read_file(folder / "resources.xml");
    const std::string token = "@FOLDER@";
    manifest.replace(manifest.find(token), token.size(), folder.string());
    test_files::write_file(folder / "resources.xml", manifest);
    return folder;
}

uint32_t at(const std::vector<uint32_t>& strip, int frame, int x, int y)
{
    return strip[size_t(y) * frame_w * frames + size_t(frame) * frame_w + size_t(x)] & 0xFFFFFFu;
}

bool save_png(const std::vector<uint32_t>& pixels, const std::string& path)
{
    Kiln::MemoryImage image;
    image.SetBits(pixels.data(), frame_w * frames, frame_h, true);
    return Kiln::SaveImageAsPng(&image, path);
}

class GoldenScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        Kiln::InitTriangleRasterizers();
        skin_test::reset_skin_configuration();
        folder = copy_skin_tree();
        app.mResourceManager.reset(new orvel::resources::ResourceManager());
        app.RegisterResourceLoaders();
        PropertyManagerSelecter::set_instance(
            boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
        PropertyManagerSelecter::instance()->register_property_manager(kCommonPropertyManagerId,
                                                                       (folder / "common.xml").string());
        PropertyManagerSelecter::instance()->register_property_manager(kLangPropertyManagerId,
                                                                       (folder / "screen.xml").string());
        PropertyManagerSelecter::instance()->close_files();
        Skin::set_resources_file((folder / "resources.xml").string());
        Skin::set_local_resources_file((folder / "resources.xml").string());
        Skin::set_text_file((folder / "texts.xml").string());
        Skin::set_data_folder(folder.string());
        Skin::create(&manifests);
        Skin::instance()->disable_text_saving();
        Skin::instance()->load_resources("golden");
        Kiln::MemoryImageRegistry::Install(&registry);
    }
    void TearDown() override
    {
        Kiln::MemoryImageRegistry::Install(nullptr);
        skin_test::reset_skin_configuration();
        PropertyManagerSelecter::set_instance({});
        fs::remove_all(folder);
    }

    gui_test::TestApp app;
    Kiln::ResourceManager manifests{nullptr};
    device_test::TextureRegistry registry;
    fs::path folder;
};

TEST_F(GoldenScreen, ControlsFromAPropertyFileMatchTheStoredImageIdleHoveredAndPressed)
{
    std::vector<uint32_t> strip(size_t(frame_w) * frames * frame_h);
    std::vector<std::string> trace;
    {
        device_test::FixedHost host(frame_w, frame_h);
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        ASSERT_TRUE(d3d->Init(nullptr, true));
        registry.d3d = d3d.get();
        // The controls' pictures go before the device, which drops their textures.
        {
            gui_test::Log log;
            ScreenSystem system(&app.widgets());
            auto screen = boost::make_shared<gui_test::LogScreen>(log, "golden");
            system.push(screen);
            system.calculate();
            Control& root = screen->control();
            root.set_dimensions({frame_w, frame_h});

            TitleControl title(&root);
            title.set_dimensions({frame_w, frame_h});
            StaticImage logo(&root, "golden/logo", kLangPropertyManagerId);
            ImagePushButton play(&root, "golden/play", kLangPropertyManagerId);
            StringPushButton quit(&root, "golden/quit", "golden/button_style");
            Slidebar slider(root.widget(), "golden/slider");
            slider.set_percent(25);
            EditBox name(root.widget(), "golden/name");
            name.set_text(L"ab");
            play.set_callback([&trace] { trace.push_back("press"); });

            // What the tree gave the controls.
            EXPECT_EQ(logo.position(), orvel::math::Point2<int>(8, 8));
            ASSERT_TRUE(logo.image()) << "the static image's skin path found no picture";
            EXPECT_EQ(logo.dimensions(), orvel::math::Dimensions2<int>(40, 24));
            EXPECT_EQ(play.position(), orvel::math::Point2<int>(8, 40));
            EXPECT_EQ(play.dimensions(), orvel::math::Dimensions2<int>(48, 20));
            ASSERT_TRUE(play.normal_image());
            ASSERT_TRUE(play.selected_image());
            EXPECT_EQ(quit.position(), orvel::math::Point2<int>(64, 44));
            EXPECT_EQ(quit.dimensions(), orvel::math::Dimensions2<int>(14, 12))
                << "\"OK\" in the 7-pixel image font";
            EXPECT_EQ(slider.mX, 8);
            EXPECT_EQ(slider.mWidth, 80);
            EXPECT_EQ(name.mY, 92);
            EXPECT_EQ(title.text().spot()->text(), L"Hi");

            auto draw = [&](int frame) {
                app.widgets().UpdateFrame();
                d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF182838, 1.0f, 0);
                {
                    Kiln::Graphics g(d3d->GetScreenImage());
                    app.widgets().DrawWidgets(g);
                }
                const std::vector<uint32_t> shown = device_test::read_back_rgb(*d3d);
                for (int y = 0; y < frame_h; ++y)
                    for (int x = 0; x < frame_w; ++x)
                        strip[size_t(y) * frame_w * frames + size_t(frame) * frame_w + size_t(x)] =
                            0xFF000000u | shown[size_t(y) * frame_w + size_t(x)];
            };
            Kiln::WidgetManager& widgets = app.widgets();
            widgets.OnMouseMove(150, 110);
            draw(0);
            widgets.OnMouseMove(32, 50);
            draw(1);
            widgets.OnMouseDown(32, 50, 1);
            draw(2);
            EXPECT_EQ(play.current_image(), play.selected_image());
            widgets.OnMouseUp(32, 50, 1);
            EXPECT_EQ(play.current_image(), play.active_image());
            EXPECT_EQ(trace, std::vector<std::string>{"press"});
            widgets.OnMouseMove(70, 50);
            draw(3);
        }
        d3d.reset();
        registry.d3d = nullptr;
    }

    // The button's pictures as the Parts switch them: normal, active while
    // hovered, selected while pressed (each 48 x 20, drawn unscaled).
    EXPECT_EQ(at(strip, 0, 32, 50), 0x50B070u);
    EXPECT_EQ(at(strip, 1, 32, 50), 0x90F0A0u);
    EXPECT_EQ(at(strip, 2, 32, 50), 0xF08040u);
    EXPECT_EQ(at(strip, 2, 8 + 1, 40 + 1), 0x803010u);
    // The string button's label takes its active colour while hovered.
    int label_changed = 0;
    for (int y = 44; y < 56; ++y)
        for (int x = 64; x < 78; ++x)
            label_changed += at(strip, 3, x, y) != at(strip, 0, x, y);
    EXPECT_GT(label_changed, 10);
    EXPECT_EQ(at(strip, 3, 32, 50), 0x50B070u) << "the image button is normal again";
    // The logo's gradient runs from its top row to its bottom row.
    EXPECT_NE(at(strip, 0, 20, 8), at(strip, 0, 20, 31));
    EXPECT_EQ(at(strip, 0, 20, 5), 0x182838u) << "nothing above the logo";
    for (int f = 1; f < frames; ++f)
        EXPECT_EQ(at(strip, f, 20, 20), at(strip, 0, 20, 20)) << "the logo does not change with the button";

    const fs::path golden = test_files::test_data_dir() / "orvel_kiln_gui" / "golden_screen.png";
    if (const char* write = std::getenv("ORVEL_WRITE_GOLDEN"); write && *write) {
        ASSERT_TRUE(save_png(strip, golden.string()));
    }
    const ImageLib::ImagePtr stored = ImageLib::LoadImageFile(golden.string(), false);
    ASSERT_TRUE(stored) << golden << " is missing; see the top of " << __FILE__ << " to make it";
    ASSERT_EQ(stored->mWidth, frame_w * frames);
    ASSERT_EQ(stored->mHeight, frame_h);
    int off[frames] = {}, far_off[frames] = {};
    for (int y = 0; y < frame_h; ++y)
        for (int x = 0; x < frame_w * frames; ++x) {
            const uint32_t a = strip[size_t(y) * frame_w * frames + size_t(x)],
                           b = stored->mBits[size_t(y) * frame_w * frames + size_t(x)];
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
            off[x / frame_w] += worst > 0;
            far_off[x / frame_w] += worst > 2;
        }
    for (int f = 0; f < frames; ++f) {
        SCOPED_TRACE(f);
        EXPECT_LE(far_off[f], 8) << off[f] << " pixels differ at all";
    }
    if (HasFailure()) {
        const fs::path drawn = fs::temp_directory_path() / "golden_screen_drawn.png";
        save_png(strip, drawn.string());
        ADD_FAILURE() << "the frames drawn now are in " << drawn;
    }
}

} // namespace
