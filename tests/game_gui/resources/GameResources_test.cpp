// The game resources over real data folders (an image font, PNG pictures,
// a language folder) and the text markup's font loader over them.

#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/TextMarkupGameResourcesFontLoader.h"

#include "kiln/app/FontServices.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/PictureFixtures.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::GameResources;
using orvel::kiln_game::TextMarkupGameResourcesFontLoader;

// Builds a small game data tree in a temporary folder and checks how names find fonts, pictures
// and sounds in it. The fixture makes that folder the current one, so relative roots such as
// "data" and "data_xx" lead into the tree. Tests that read resources first set up an application
// with its resource manager and loaders, then call fill() to collect the names, and after that
// look up or load. The last test runs the same calls over folders that don't exist.
class GameResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        // The process id keeps test programs running at the same time out of each other's folder,
        // and the removal below clears leftovers of an earlier run.
        folder = fs::temp_directory_path() / ("game_resources_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "data" / "fonts");
        fs::create_directories(folder / "data" / "gui" / "menu");
        fs::create_directories(folder / "data" / "sounds");
        fs::create_directories(folder / "data_xx" / "fonts");
        // The writes below use relative paths, so this has to come before them.
        fs::current_path(folder);
        fixtures::write_png("data/fonts/glyphs.png", fixtures::pattern(12, 10, false), 6);
        // One glyph, 'a', is cut from a 6 x 10 rectangle but given a width of 7, so the width
        // check further down can't be met by the rectangle's size.
        test_files::write_file("data/fonts/Main.txt", "CreateLayer Main; LayerSetImage Main 'glyphs.png';"
                                                      "LayerSetImageMap Main ('a') ((0 0 6 10));"
                                                      "LayerSetCharWidths Main ('a') (7);");
        fixtures::write_png("data/gui/Logo.png", fixtures::pattern(5, 3, false), 6);
        fixtures::write_png("data/gui/main.png", fixtures::pattern(2, 2, false), 6);
        fixtures::write_png("data/gui/menu/back.png", fixtures::pattern(4, 4, false), 6);
        // The content can't be played, yet load_all() still brings the loaded count up to the full
        // 7: the count includes this entry.
        test_files::write_file("data/sounds/click.wav", "not really a sound");
        test_files::write_file("data_xx/fonts/only_here.txt", "CreateLayer Main;");
    }
    void TearDown() override
    {
        // The working directory moves back before its folder is deleted, so later tests don't
        // start in a folder that is gone.
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    fs::path previous;
    fs::path folder;
};

TEST_F(GameResourcesTest, NamesIgnoreCaseAndStayInTheirFolders)
{
    app_test::ClockApp app;
    app.MakeResourceManager();
    app.RegisterResourceLoaders();
    auto resources = boost::shared_ptr<GameResources>(new GameResources("data", "data_xx", "fonts", "gui", "sounds"));
    EXPECT_EQ(resources->total_count(), 0);
    resources->fill();
    // Fonts: main, its glyph picture and the language folder's only_here;
    // gui: logo, main, menu/back; sounds: click.
    EXPECT_EQ(resources->fonts().entry_count(), 3);
    EXPECT_EQ(resources->gui().entry_count(), 3);
    EXPECT_EQ(resources->sounds().entry_count(), 1);
    EXPECT_EQ(resources->total_count(), 7);
    EXPECT_EQ(resources->loaded_count(), 0);
    // Filling twice must not add the same names again: the total stays 7 instead of growing to 14.
    resources->fill();
    EXPECT_EQ(resources->total_count(), 7);
    resources->load_all();
    EXPECT_EQ(resources->loaded_count(), 7);

    boost::shared_ptr<Kiln::Image> image;
    // The three gui pictures are 5, 4 and 2 pixels wide, so the width alone tells which one a name
    // has found.
    resources->get_image(image, "LOGO");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 5);
    resources->get_image(image, "Menu/Back");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 4);

    boost::shared_ptr<Kiln::Font> font;
    resources->get_font(font, "MAIN");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->CharWidth(L'a'), 7);
    // "main" names both a font and a picture: each side finds only its own.
    resources->get_image(image, "main");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 2);
    // The pointer still holds the main font here, so the check also shows that a failed look-up
    // empties it.
    resources->get_font(font, "logo");
    EXPECT_FALSE(font);
    // The glyph picture counts as an entry of the fonts folder, so an image look-up, which goes to
    // gui, doesn't find it.
    resources->get_image(image, "glyphs");
    EXPECT_FALSE(image);
    resources->get_image(image, "click");
    EXPECT_FALSE(image);

    boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
    resources->get_animation(animation, "nothing");
    EXPECT_FALSE(animation);
    // Releasing a name that isn't known has to pass quietly.
    resources->release("nothing");
    resources->release("logo");

    // The markup's loader finds fonts while the resources live, then none.
    auto loader = boost::shared_ptr<TextMarkupGameResourcesFontLoader>(new TextMarkupGameResourcesFontLoader(resources));
    loader->load_font(font, "Main");
    EXPECT_TRUE(font);
    loader->load_font(font, "logo");
    EXPECT_FALSE(font);
    loader->load_font(font, "main");
    ASSERT_TRUE(font);
    // The test gives up its own pointer while the loader lives on. The loader must not keep the
    // resources alive, and from here its look-ups empty the font they are given.
    resources.reset();
    loader->load_font(font, "main");
    EXPECT_FALSE(font);
    EXPECT_FALSE(loader->load("main"));
}

TEST_F(GameResourcesTest, AFontIsReadOnceAndDrawsAsAFreshlyReadOne)
{
    // The framework's own manager keeps no cache: without the record keeping
    // the font, every look-up read the font's files again.
    app_test::ClockApp app;
    app.MakeResourceManager();
    app.RegisterResourceLoaders();
    GameResources resources("data", "data_xx", "fonts", "gui", "sounds");
    resources.fill();
    boost::shared_ptr<Kiln::Font> first;
    boost::shared_ptr<Kiln::Font> again;
    resources.get_font(first, "main");
    resources.get_font(again, "MAIN");
    ASSERT_TRUE(first);
    EXPECT_EQ(again.get(), first.get()) << "read once";
    // This goes past the GameResources record straight to the application's resources, which gives
    // a second font object to compare with the kept one.
    const boost::shared_ptr<Kiln::Font> fresh = orvel::kiln::get_font_resource("data/fonts/Main.txt");
    ASSERT_TRUE(fresh);
    ASSERT_NE(fresh.get(), first.get());
    const auto drawn = [](const boost::shared_ptr<Kiln::Font>& font) {
        Kiln::MemoryImage image;
        image.Create(32, 12);
        // Cleared pixels are 0, so any other value below was put there by the drawing.
        image.ClearBits();
        {
            Kiln::Graphics graphics(&image);
            graphics.SetFont(font);
            graphics.SetColor(Kiln::Color(200, 100, 50, 255));
            graphics.DrawString(L"aaa", 1, 10);
        }
        const uint32_t* bits = image.GetBits();
        // The pixels are copied out because the image ends with this call.
        return std::vector<uint32_t>(bits, bits + 32 * 12);
    };
    const std::vector<uint32_t> kept = drawn(first);
    // Two blank pictures would also be equal, so at least one pixel must differ from 0 before the
    // comparison means anything.
    EXPECT_NE(std::count(kept.begin(), kept.end(), 0u), static_cast<long>(kept.size())) << "something is drawn";
    EXPECT_EQ(kept, drawn(fresh)) << "the kept font draws as a freshly read one";
}

TEST_F(GameResourcesTest, EmptyFoldersCountNothing)
{
    // No application exists in this test: with no entries to load, load_all() has to finish
    // without one.
    GameResources resources("nowhere", "nowhere_xx", "fonts", "gui", "sounds");
    resources.fill();
    resources.load_all();
    EXPECT_EQ(resources.total_count(), 0);
    EXPECT_EQ(resources.loaded_count(), 0);
}

} // namespace
