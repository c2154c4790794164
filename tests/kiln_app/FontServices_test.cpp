// The application as the fonts' host: image fonts as shared resources whose
// glyph images come from the application's images and whose descriptor
// errors show in its error pop-up, and system fonts for the widgets.

#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/PictureFixtures.h"

#include "kiln/app/FontServices.h"
#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/graphics/Font.h"
#include "kiln/widgets/ButtonWidgetFont.h"

#include "TestFiles.h"

#include "win/dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(FontServices, ImageFontsAreSharedResourcesWithTheApplicationsImagesAndErrors)
{
    const fs::path folder = fs::temp_directory_path() / ("kiln_font_services_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fixtures::write_png((folder / "glyphs.png").string(), fixtures::pattern(12, 10, false), 6);
    test_files::write_file(folder / "font.txt", "CreateLayer Main; LayerSetImage Main 'glyphs.png';"
                                                "LayerSetImageMap Main ('a') ((0 0 6 10));"
                                                "LayerSetCharWidths Main ('a') (7);");
    test_files::write_file(folder / "broken.txt", "CreateLayer Main; LayerSetImage Main 'none.png';");
    std::vector<std::wstring> shown;
    auto previous =
        platform::set_message_box_chooser([&](const std::wstring& body, const std::wstring&, UINT) {
            shown.push_back(body);
            return IDOK;
        });
    {
        app_test::ClockApp app;
        EXPECT_NE(Kiln::FontHost::Get(), nullptr);
        app.MakeResourceManager();
        app.RegisterResourceLoaders();
        boost::shared_ptr<Kiln::Font> font = orvel::kiln::get_font_resource((folder / "font.txt").string());
        ASSERT_TRUE(font);
        // The plain manager caches nothing (the group manager does): each
        // request reads the descriptor into a font of its own.
        EXPECT_EQ(orvel::kiln::get_font_resource((folder / "font.txt").string())->CharWidth(L'a'), 7);
        EXPECT_EQ(font->CharWidth(L'a'), 7);
        EXPECT_EQ(font->GetHeight(), 10);

        EXPECT_TRUE(orvel::kiln::get_font_resource((folder / "broken.txt").string()));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(L"Font Descriptor Error in "), std::wstring::npos);
        EXPECT_NE(shown[0].find(L"Failed to Load Image on Line 1:"), std::wstring::npos);

        // The widgets' fallback font is a system font now.
        boost::shared_ptr<Kiln::Font> system =
            Kiln::MakeSystemFont("Arial Unicode MS", 12, 0, false, false, false);
        EXPECT_TRUE(boost::dynamic_pointer_cast<Kiln::SysFont>(system));
        EXPECT_GT(system->StringWidth(L"OK"), 0);
        app.DeleteResourceManagerObject();
    }
    EXPECT_EQ(Kiln::FontHost::Get(), nullptr);
    EXPECT_FALSE(Kiln::MakeSystemFont("Arial", 12, 0, false, false, false));
    platform::set_message_box_chooser(previous);
    fs::remove_all(folder);
}

} // namespace
