// The game resources loader over a walked tree: one record per path shared
// by its names, on-demand loads through the application's resources,
// releases once per record, steps, unknown names, and the process-wide use
// counts of the music it loads.

#include "game/gui/resources/ResourcesLoader.h"

#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/ResourceA3d.h"
#include "kiln/app/ResourceImage.h"
#include "kiln/graphics/Image.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/PictureFixtures.h"
#include "orvel_kiln_sound/Sound.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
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
    // This gives the picture a second name. The file lies in the gui folder, so the name becomes
    // "gui/alias".
    test_files::write_file("Data/GUI/common.xml", R"(<root><objects Alias="data/gui/logo.png"/></root>)");
    {
        app_test::ClockApp app;
        app.MakeResourceManager();
        app.RegisterResourceLoaders();

        // Stepping a loader that was never built is allowed: it reports no more work and counts no
        // step.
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
        // Equal pointers: both names, in whatever case, lead to one record.
        EXPECT_EQ(loader.find("GUI/Alias"), loader.find("gui/logo"));

        boost::shared_ptr<Kiln::Image> logo = loader.take_image("Gui/Logo");
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->GetWidth(), 4);
        // Taking an image hands it to the caller, and the record keeps no owning pointer to it.
        EXPECT_FALSE(loader.find("gui/logo")->image);
        EXPECT_FALSE(loader.take_image("gui/none"));
        // An unknown sound still gives an object that can be read, with the id -1, whereas an
        // unknown image gives an empty pointer.
        EXPECT_EQ(loader.get_sound("gui/none")->id, -1);
        ResourcesWalker::Entry entry;
        EXPECT_FALSE(loader.get_entry("gui/none", entry));
        ASSERT_TRUE(loader.get_entry("GUI/ALIAS", entry));
        // Entry paths are in lower case and have no extension, although the file on disk is
        // "Data/GUI/Logo.png".
        EXPECT_EQ(entry.path, "data/gui/logo");

        loader.load_record(*loader.find("gui/logo"));
        // Unlike take_image(), load_record() leaves the image in the record, where the other name
        // sees it as well.
        EXPECT_TRUE(loader.find("gui/alias")->image);
        loader.release("gui/alias");
        EXPECT_FALSE(loader.find("gui/logo")->image);
        EXPECT_TRUE(loader.find("gui/logo")->released);
        // Loading again doesn't clear the released mark, so the release that follows leaves the
        // new image in place.
        loader.load_record(*loader.find("gui/logo"));
        loader.release("gui/logo"); // released already: nothing happens
        EXPECT_TRUE(loader.find("gui/logo")->image);

        EXPECT_TRUE(loader.step());
        EXPECT_FALSE(loader.step());
        // A step made when nothing is left doesn't raise the count, which stays at 2 after three
        // calls.
        EXPECT_FALSE(loader.step());
        EXPECT_EQ(loader.step_count(), 2);
        app.DeleteResourceManagerObject();
    }
    fs::current_path(previous);
    fs::remove_all(folder);
}

// Counts the loads that reach the application's resources.
class CountingLoader : public ResourcesLoader
{
public:
    // Lets a test tell an image handed out again from one that was loaded anew.
    int image_loads = 0;

protected:
    // The count goes up before the real load runs, so an attempt that fails is counted too.
    void load_image(ResourceData& record) override
    {
        ++image_loads;
        ResourcesLoader::load_image(record);
    }
};

TEST(ResourcesLoader, AnImageStillHeldIsHandedAgainWithoutALoad)
{
    const fs::path previous = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("game_loader_held_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Data" / "GUI");
    fs::current_path(folder);
    fixtures::write_png("Data/GUI/wide.png", fixtures::pattern(6, 2, false), 6);
    fixtures::write_png("Data/GUI/tall.png", fixtures::pattern(3, 5, false), 6);
    test_files::write_file("Data/GUI/common.xml", R"(<root><objects Other="data/gui/wide.png"/></root>)");
    {
        // The plain manager caches nothing: every load reads the file.
        app_test::ClockApp app;
        app.MakeResourceManager();
        app.RegisterResourceLoaders();
        ResourcesWalker walker("data");
        walker.walk("", "", "*");
        CountingLoader loader;
        loader.build(walker);

        boost::shared_ptr<Kiln::Image> wide = loader.take_image("gui/wide");
        boost::shared_ptr<Kiln::Image> tall = loader.take_image("gui/tall");
        ASSERT_TRUE(wide && tall);
        EXPECT_EQ(loader.image_loads, 2);
        // Each name of a path gets that path's image, the one still held.
        EXPECT_EQ(loader.take_image("GUI/Wide"), wide);
        EXPECT_EQ(loader.take_image("gui/other"), wide);
        EXPECT_EQ(loader.take_image("gui/tall"), tall);
        EXPECT_EQ(loader.image_loads, 2);
        // The record owns nothing even now. It is the test's own pointers that keep the images
        // alive and let the loader hand them out again.
        EXPECT_FALSE(loader.find("gui/wide")->image);

        // Once nobody holds it, the next take loads the file again, and
        // the image is the one a load gives.
        const boost::shared_ptr<Kiln::Image> direct = orvel::kiln::get_image_resource("data/gui/wide");
        ASSERT_TRUE(direct);
        // This drops the last owner of the wide image. While any other pointer to it lived, the
        // next take would return the same object.
        wide.reset();
        boost::shared_ptr<Kiln::Image> again = loader.take_image("gui/wide");
        EXPECT_EQ(loader.image_loads, 3);
        ASSERT_TRUE(again);
        EXPECT_NE(again, direct);
        EXPECT_EQ(again->GetWidth(), direct->GetWidth());
        EXPECT_EQ(again->GetHeight(), direct->GetHeight());

        // A released record forgets what it handed over.
        loader.release("gui/tall");
        // The test still holds the tall image, so without the release this take would have
        // returned it. Now the file is loaded a fourth time.
        EXPECT_NE(loader.take_image("gui/tall"), tall);
        EXPECT_EQ(loader.image_loads, 4);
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
        // The quad names "t.png" as its texture, so that picture is written next to the animation
        // below.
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
        // Adds the loader for the animation type to those registered above. It has to be in place
        // before the first animation is asked for.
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

        // Loading the record keeps the animation in it until the release, while get_animation()
        // above only passed one on.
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

// Records what the loaders ask of the music interface; loads of a path
// containing "missing" fail. Loaders on several threads call it.
class RecordingMusic : public Kiln::MusicInterface
{
public:
    // A failed load returns before anything is recorded, so "loaded" lists successes only.
    bool LoadMusic(int id, const std::string& name) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (name.find("missing") != std::string::npos)
            return false;
        loaded.push_back({id, name});
        return true;
    }
    void UnloadMusic(int id) override
    {
        std::lock_guard<std::mutex> hold(lock);
        unloaded.push_back(id);
    }

    // Guards both lists while loaders run. The tests read the lists without it, which is only
    // right when no loader thread is running.
    std::mutex lock;
    std::vector<std::pair<int, std::string>> loaded;
    std::vector<int> unloaded;
};

// Fills a walker by hand instead of walking a folder, so none of the music files has to exist.
// Several names may be given the same path.
ResourcesWalker music_walker(const std::vector<std::pair<std::string, std::string>>& names_and_paths)
{
    ResourcesWalker walker("data");
    for (const auto& [name, path] : names_and_paths) {
        ResourcesWalker::Entry entry;
        // Entries of this kind are the ones whose loading goes to the music interface.
        entry.kind = 5;
        entry.name = name;
        entry.path = path;
        walker.entries.push_back(entry);
    }
    return walker;
}

TEST(ResourcesLoader, MusicIsCountedPerLoadAndUnloadedWithItsLastUse)
{
    app_test::ClockApp app;
    app.mMusicInterface = std::make_unique<RecordingMusic>();
    // The application owns the interface, so this reference is good only while the application
    // lives and the interface isn't replaced.
    auto& music = static_cast<RecordingMusic&>(*app.mMusicInterface);

    // Two names of one path share the record: one load, and releasing
    // either name gives back the one use and unloads the music.
    ResourcesLoader first;
    first.build(music_walker({{"music/theme", "data/music/theme.ogg"},
                              {"music/alias", "data/music/theme.ogg"},
                              {"music/gone", "data/music/missing.ogg"}}));
    first.load_record(*first.find("music/alias"));
    ASSERT_EQ(music.loaded.size(), 1u);
    const int theme = music.loaded[0].first;
    EXPECT_EQ(music.loaded[0].second, "data/music/theme.ogg");
    // The load was made through the alias, and the id shows under the other name because the
    // record is shared.
    EXPECT_EQ(first.find("music/theme")->music_id, theme);

    // Another loader of the same path loads its own music under its own id.
    ResourcesLoader second;
    second.build(music_walker({{"music/theme", "data/music/theme.ogg"}}));
    // Sharing stops at the loader: the same path in a second loader is a second load, so neither
    // loader can unload the other's music.
    second.load_record(*second.find("music/theme"));
    ASSERT_EQ(music.loaded.size(), 2u);
    const int other = music.loaded[1].first;
    EXPECT_NE(other, theme);

    // The release uses the name that wasn't used for loading. It unloads the music and sets the
    // shared record's id back to -1.
    first.release("music/theme");
    EXPECT_EQ(music.unloaded, std::vector<int>{theme});
    EXPECT_EQ(first.find("music/alias")->music_id, -1);
    first.release("music/alias"); // the record is released already
    EXPECT_EQ(music.unloaded, std::vector<int>{theme});

    // A load that fails holds no id: nothing to count or give back.
    first.load_record(*first.find("music/gone"));
    EXPECT_EQ(first.find("music/gone")->music_id, -1);
    // The failed load left the id at -1, and releasing such a record must not send an unload to
    // the interface.
    first.release("music/gone");
    EXPECT_EQ(music.unloaded, std::vector<int>{theme});

    // The second loader's music stays until its own release.
    second.release("Music/Theme");
    EXPECT_EQ(music.unloaded, (std::vector<int>{theme, other}));
}

TEST(ResourcesLoader, MusicCountsHoldAcrossLoaderThreads)
{
    app_test::ClockApp app;
    app.mMusicInterface = std::make_unique<RecordingMusic>();
    auto& music = static_cast<RecordingMusic&>(*app.mMusicInterface);
    // Six threads with 40 tracks each make 240 loads and as many unloads.
    constexpr int threads = 6, tracks = 40;
    std::vector<std::thread> loaders;
    for (int t = 0; t < threads; ++t)
        loaders.emplace_back([t] {
            std::vector<std::pair<std::string, std::string>> rows;
            // Each thread uses the same names but paths of its own: track 3 of thread 2 gets 2 *
            // 40 + 3 = 83.
            for (int i = 0; i < tracks; ++i)
                rows.push_back(
                    {"music/t" + std::to_string(i), "data/music/" + std::to_string(t * tracks + i)});
            // Each thread has its own loader, so the threads meet only in what is process-wide:
            // the handing out of ids and their use counts, and the music interface.
            ResourcesLoader loader;
            loader.build(music_walker(rows));
            for (const auto& row : rows)
                loader.load_record(*loader.find(row.first));
            for (const auto& row : rows)
                loader.release(row.first);
        });
    // All threads must have ended before the recorded lists are read without the lock.
    for (std::thread& loader : loaders)
        loader.join();
    // Every load got an id of its own, and every id was unloaded once.
    ASSERT_EQ(music.loaded.size(), size_t(threads * tracks));
    // A set drops duplicates, so an id given out twice would leave fewer than 240.
    std::set<int> ids;
    for (const auto& load : music.loaded)
        ids.insert(load.first);
    EXPECT_EQ(ids.size(), size_t(threads * tracks));
    std::vector<int> unloaded = music.unloaded;
    // The order of unloading depends on how the threads ran. Sorted, the list can be compared with
    // the set's ascending ids, and an id unloaded twice or not at all makes the two differ.
    std::sort(unloaded.begin(), unloaded.end());
    EXPECT_EQ(unloaded, std::vector<int>(ids.begin(), ids.end()));
}

} // namespace
