// The game resources loader over a walked tree: one record per path shared
// by its names, on-demand loads through the application's resources,
// releases once per record, steps, and unknown names.

#include "game/gui/ResourcesLoader.h"

#include "kiln/graphics/Image.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/PictureFixtures.h"
#include "orvel_kiln_sound/Sound.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::ResourcesLoader;
using orvel::kiln_game::ResourcesWalker;

// One temporary tree with one picture and one alias is walked, and a single loader is built from
// it. Its two names lead to the same record, so each load or release below changes the state that
// later checks start from, and the order of the blocks matters.
TEST(ResourcesLoader, RecordsPerPathLoadsReleasesAndSteps)
{
    // The walker gets the relative root "data", so the process-wide working directory moves into
    // the folder and is put back at the end.
    const fs::path previous = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("game_loader_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Data" / "GUI");
    fs::current_path(folder);
    fixtures::write_png("Data/GUI/Logo.png", fixtures::pattern(4, 3, false), 6);
    test_files::write_file("Data/GUI/common.xml", R"(<root><objects Alias="data/gui/logo.png"/></root>)");
    {
        app_test::ClockApp app;
        app.MakeResourceManager();
        app.RegisterResourceLoaders();

        // A loader that was not built has nothing to step through and answers at once.
        ResourcesLoader empty;
        EXPECT_FALSE(empty.step());
        EXPECT_EQ(empty.step_count(), 0);

        ResourcesWalker walker("data");
        walker.walk("", "", "*");
        ResourcesLoader loader;
        loader.build(walker);
        EXPECT_TRUE(loader.built());
        std::vector<ResourcesWalker::Entry> entries;
        loader.list_entries(entries);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].name, "gui/alias");
        EXPECT_EQ(entries[1].name, "gui/logo");
        EXPECT_EQ(loader.find("GUI/Alias"), loader.find("gui/logo"));

        boost::shared_ptr<Kiln::Image> logo = loader.take_image("Gui/Logo");
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->GetWidth(), 4);
        // The picture was handed to the caller, so the record keeps none.
        EXPECT_FALSE(loader.find("gui/logo")->image);
        EXPECT_FALSE(loader.take_image("gui/none"));
        // An unknown sound still yields an object to dereference, with id -1, while an unknown
        // image yields null.
        EXPECT_EQ(loader.get_sound("gui/none")->id, -1);
        ResourcesWalker::Entry entry;
        EXPECT_FALSE(loader.get_entry("gui/none", entry));
        ASSERT_TRUE(loader.get_entry("GUI/ALIAS", entry));
        EXPECT_EQ(entry.path, "data/gui/logo");

        loader.load_record(*loader.find("gui/logo"));
        EXPECT_TRUE(loader.find("gui/alias")->image);
        loader.release("gui/alias");
        EXPECT_FALSE(loader.find("gui/logo")->image);
        EXPECT_TRUE(loader.find("gui/logo")->released);
        // Loading again does not undo the released mark, which is why the next release leaves the
        // picture in place.
        loader.load_record(*loader.find("gui/logo"));
        loader.release("gui/logo"); // released already: nothing happens
        EXPECT_TRUE(loader.find("gui/logo")->image);

        EXPECT_TRUE(loader.step());
        EXPECT_FALSE(loader.step());
        EXPECT_FALSE(loader.step());
        // Three calls were made, yet the count stays at 2: stepping past the end adds nothing.
        EXPECT_EQ(loader.step_count(), 2);
        app.DeleteResourceManagerObject();
    }
    fs::current_path(previous);
    fs::remove_all(folder);
}

} // namespace
