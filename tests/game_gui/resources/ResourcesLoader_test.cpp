// The game resources loader over a walked tree: one record per path shared
// by its names, on-demand loads through the application's resources,
// releases once per record, steps, and unknown names.

#include "game/gui/resources/ResourcesLoader.h"

#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/ResourceA3d.h"
#include "kiln/graphics/Image.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/PictureFixtures.h"
#include "orvel_kiln_sound/Sound.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::ResourcesLoader;
using orvel::kiln_game::ResourcesWalker;

TEST(ResourcesLoader, RecordsPerPathLoadsReleasesAndSteps)
{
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
        EXPECT_FALSE(loader.find("gui/logo")->image);
        EXPECT_FALSE(loader.take_image("gui/none"));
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
        loader.load_record(*loader.find("gui/logo"));
        loader.release("gui/logo"); // released already: nothing happens
        EXPECT_TRUE(loader.find("gui/logo")->image);

        EXPECT_TRUE(loader.step());
        EXPECT_FALSE(loader.step());
        EXPECT_FALSE(loader.step());
        EXPECT_EQ(loader.step_count(), 2);
        app.DeleteResourceManagerObject();
    }
    fs::current_path(previous);
    fs::remove_all(folder);
}

TEST(ResourcesLoader, AnimationsLoadThroughTheAnimationResources)
{
    const fs::path previous = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("game_loader_a3d_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Data" / "Hero");
    fs::current_path(folder);
    {
        a3dwriter::Scene scene;
        scene.objects.push_back(a3dwriter::textured_quad("body", "t.png", 8));
        std::ostringstream bytes;
        a3dwriter::write_a3d(bytes, scene);
        a3dwriter::write_file("Data/Hero/Walk.a3d", bytes.str());
        fixtures::write_png("Data/Hero/t.png", fixtures::pattern(8, 8, false), 6);
    }
    {
        app_test::ClockApp app;
        app.MakeResourceManager();
        app.RegisterResourceLoaders();
        app.mResourceManager->register_loader(
            orvel::kiln::a3d_animation_type(),
            boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceA3dLoader));

        ResourcesWalker walker("data");
        walker.walk("", "", "*");
        ResourcesLoader loader;
        loader.build(walker);
        ResourcesWalker::Entry entry;
        ASSERT_TRUE(loader.get_entry("hero/walk", entry));
        EXPECT_EQ(entry.kind, 2);

        boost::shared_ptr<orvel::kiln::a3d::Animation> walk = loader.get_animation("Hero/Walk");
        ASSERT_TRUE(walk);
        EXPECT_EQ(walk->objects.size(), 1u);
        EXPECT_FALSE(loader.find("hero/walk")->animation); // handed out, not kept
        EXPECT_FALSE(loader.get_animation("hero/none"));

        loader.load_record(*loader.find("hero/walk"));
        ASSERT_TRUE(loader.find("hero/walk")->animation);
        EXPECT_EQ(loader.find("hero/walk")->animation->objects.size(), 1u);
        loader.release("hero/walk");
        EXPECT_FALSE(loader.find("hero/walk")->animation);
        app.DeleteResourceManagerObject();
    }
    fs::current_path(previous);
    fs::remove_all(folder);
}

} // namespace
