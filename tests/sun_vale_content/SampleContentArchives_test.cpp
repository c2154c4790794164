// The content's archives as data/scripts/pack makes them with the archive
// tool: mounted in the program's order they serve every content file under
// its path in the program's folder with the same bytes, and the logos come
// from their own archive only.

#include "sun_vale_content/SampleContentPackages.h"
#include "sun_vale_content/SampleContentTown.h"

#include "kiln/base/PakFile.h"
#include "kiln/base/PakInterface.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string archives_read(paklib::PakInterface& pak, const std::string& name)
{
    paklib::PakOpenFile* file = pak.Open(name.c_str(), "rb");
    if (!file)
        return "<missing>";
    std::string out;
    char chunk[4096];
    int n;
    while ((n = pak.Read(chunk, 1, sizeof chunk, file)) > 0)
        out.append(chunk, static_cast<std::size_t>(n));
    pak.Close(file);
    return out;
}

class SampleContentArchivesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sun_vale_test::pack_content(folder), "");
    }
    void TearDown() override { fs::remove_all(folder); }

    // A folder outside the checkout, so nothing is read from the disk.
    const fs::path folder =
        fs::temp_directory_path() / ("sun_vale_content_packages_" + std::to_string(::getpid()));
};

// Every content file below data/ by its path in the program's folder; the
// second layer's files by theirs once its folder is taken off.
std::map<std::string, fs::path> content_files(bool second_layer)
{
    const std::string layer = std::string(sun_vale_test::layer_folder) + "/";
    std::map<std::string, fs::path> files;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(sun_vale_test::content_folder())) {
        const std::string name = fs::relative(entry.path(), sun_vale_test::content_folder()).generic_string();
        if (!entry.is_regular_file() || name.rfind("scripts/", 0) == 0 || name.rfind(layer, 0) == 0)
            continue;
        files.emplace(name, entry.path());
    }
    if (second_layer)
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(sun_vale_test::content_folder() / sun_vale_test::layer_folder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), sun_vale_test::content_folder() / sun_vale_test::layer_folder)
                          .generic_string()] = entry.path();
    return files;
}

void expect_served(const fs::path& folder, bool second_layer)
{
    paklib::PakInterface pak;
    for (const char* archive : {"xml.pak", "xml_en.pak", "data.pak", "data_en.pak", "data_logo.pak"})
        ASSERT_TRUE(pak.MountArchive((folder / archive).string())) << archive;
    const std::map<std::string, fs::path> files = content_files(second_layer);
    for (const auto& [name, path] : files) {
        EXPECT_TRUE(pak.ExistsInArchive(name.c_str())) << name;
        EXPECT_TRUE(archives_read(pak, name) == sun_vale_test::read_content_file(path)) << name;
    }
    EXPECT_GT(files.size(), 100u);
}

TEST_F(SampleContentArchivesTest, MountedInTheProgramsOrderTheyServeEveryContentFile)
{
    expect_served(folder, false);
}

// The second layer's archives serve its own files in place of the first
// layer's of the same path, and every other file of data/ as it is.
TEST_F(SampleContentArchivesTest, TheSecondLayersFilesReplaceTheFirstLayersInItsArchives)
{
    const fs::path layered = folder.string() + "_layer";
    ASSERT_EQ(sun_vale_test::pack_content(layered, sun_vale_test::layer_folder), "");
    expect_served(layered, true);
    paklib::PakInterface pak;
    ASSERT_TRUE(pak.MountArchive((layered / "xml.pak").string()));
    EXPECT_NE(archives_read(pak, "xml/app.xml").find("AshHollow"), std::string::npos);
    fs::remove_all(layered);
}

TEST_F(SampleContentArchivesTest, TheLogosHaveAnArchiveOfTheirOwn)
{
    paklib::PakInterface data;
    ASSERT_TRUE(data.MountArchive((folder / "data.pak").string()));
    EXPECT_TRUE(data.ExistsInArchive("data/game/levels/main/map.png"));
    EXPECT_FALSE(data.ExistsInArchive("data/logo/studio.png"));
    paklib::PakInterface logo;
    ASSERT_TRUE(logo.MountArchive((folder / "data_logo.pak").string()));
    EXPECT_TRUE(logo.ExistsInArchive("data/logo/studio.png"));
    EXPECT_FALSE(logo.ExistsInArchive("data/game/levels/main/map.png"));
}

TEST_F(SampleContentArchivesTest, TheTownBuildsFromTheArchivesAlone)
{
    // The process's archive interface serves the program's file functions.
    std::unique_ptr<paklib::PakInterface> own;
    paklib::PakInterface* pak = nullptr;
    ASSERT_EQ(sun_vale_test::mount_content(folder, own, pak), "");
    ASSERT_EQ(Kiln::find_pak_interface(), pak);
    sun_vale_test::SampleContentTown town(false);
    ASSERT_FALSE(fs::exists("xml")) << "the working folder holds loose content";
    ASSERT_TRUE(town.scene);
    std::size_t buildings = 0;
    for (const auto& entry : town.scene->objects())
        if (dynamic_cast<orvel::kiln_game::sun_vale::BuildingSceneObject*>(entry.get()))
            ++buildings;
    EXPECT_EQ(buildings, sun_vale_test::content_buildings().size());
    EXPECT_TRUE(town.scene->scene_resources->image("map"));
    auto* hero = dynamic_cast<orvel::kiln_game::sun_vale::HeroSceneObject*>(town.scene->hero.get());
    ASSERT_NE(hero, nullptr);
    town.update();
    EXPECT_FLOAT_EQ(hero->money(), 50.0f);
}

} // namespace
