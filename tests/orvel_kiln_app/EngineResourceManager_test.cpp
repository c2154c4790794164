// The engine's manifest resource manager: in the application's place of the
// framework's, counting a group's progress for a loading screen, the delayed
// load switch, failures as runtime errors, and sounds in the player's
// language first.

#include "orvel_kiln_app/ResourceManager.h"

#include "AppTestSupport.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Font.h"
#include "kiln/sound/SoundManager.h"
#include "kiln_graphics/PictureFixtures.h"
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/CurrentLanguage.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel/LogCapture.h"
#include "resources/GroupResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <chrono>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using namespace app_test;

// Keeps sounds as a map from id to requested path and plays nothing, so a test can read which path
// the manager chose.
class SlotSound : public Kiln::SoundManager
{
public:
    void SetVolume(double) override {}
    Kiln::SoundInstance* GetSoundInstance(int) override { return nullptr; }
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void Update() override {}
    void SetWindow(HWND, bool) override {}
    void StopAllSounds() override {}
    int GetFreeSoundId() override { return int(loaded.size()); }
    // Succeeds without looking at the disk, so s.wav and none.wav load although no test writes
    // them.
    bool LoadSoundAt(int id, const std::string& name) override
    {
        loaded[id] = name;
        return true;
    }
    void ReleaseSound(int id) override { loaded.erase(id); }
    std::map<int, std::string> loaded;
};

class EngineResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<TestApp>(events);
        // The plain loader registry with the engine's loaders.
        app->Kiln::KilnAppBase::MakeResourceManager();
        // The loaders go to the resource manager in place at the time, so a test that swaps
        // mResourceManager calls this again.
        app->RegisterResourceLoaders();
        auto sounds = std::make_unique<SlotSound>();
        // The raw pointer is taken before the move, since the app owns the object from then on. It
        // is valid only until mSoundManager is reset.
        slots = sounds.get();
        app->mSoundManager = std::move(sounds);
        // The application made the program's folder the current one.
        folder = fs::current_path() / "data" / "rm_engine_test";
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // One test destroys the app itself, so it may already be null here. Otherwise the manifest
        // manager goes first, while the sound manager and the app still exist.
        if (app) {
            app->mManifestManager.reset();
            app->mSoundManager.reset();
            app.reset();
        }
        fs::remove_all(folder);
        // This folder lies beside the fixture's own, so it needs a separate removal. On a missing
        // path remove_all does nothing.
        fs::remove_all(fs::current_path() / "data" / "xq");
        orvel::kiln::set_current_language("");
    }
    orvel::kiln::ResourceManager& manager() { return *app->resource_manager(); }
    // Wraps the body in one group, Level, whose default path turns a.png into
    // data/rm_engine_test/a.png. That path is relative, so it depends on the current directory.
    // The assertion returns from this helper only, so a test runs on after a manifest that failed
    // to load.
    void manifest(const std::string& body)
    {
        test_files::write_file(folder / "resources.xml", "<ResourceManifest><Resources id=\"Level\">\n"
                                                         "<SetDefaults path=\"data/rm_engine_test\"/>\n" +
                                                             body + "\n</Resources></ResourceManifest>");
        ASSERT_TRUE(manager().LoadManifest((folder / "resources.xml").string())) << manager().ErrorText();
    }

    Events events;
    std::unique_ptr<TestApp> app;
    SlotSound* slots = nullptr;
    fs::path folder;
};

TEST_F(EngineResourceManagerTest, TakesTheFrameworksPlaceAndCountsProgress)
{
    ASSERT_NE(app->resource_manager(), nullptr);
    EXPECT_EQ(app->mManifestManager.get(), app->resource_manager());
    for (const char* name : {"a.png", "b.png", "c.png"})
        fixtures::write_png((folder / name).string(), fixtures::pattern(3, 3, false), 6);
    // Five records give a count of 4: the !program image is left out of the progress, which leaves
    // A, B, S and C.
    manifest(R"(<Image id="A" path="a.png"/><Image id="P" path="!program"/>
<Image id="B" path="b.png"/><Sound id="S" path="s.wav"/><Image id="C" path="c.png"/>)");

    EXPECT_EQ(manager().start("Level"), 4);
    EXPECT_EQ(manager().total_count(), 4);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(manager().load_next());
        EXPECT_EQ(manager().loaded_count(), i);
    }
    EXPECT_FALSE(manager().load_next());
    EXPECT_TRUE(manager().GroupIsLoaded("Level"));
    EXPECT_TRUE(manager().GetImage("C"));
    EXPECT_EQ(manager().GetSound("S"), 0);
}

TEST_F(EngineResourceManagerTest, DelayedLoadingLoadsOnDemand)
{
    fixtures::write_png((folder / "a.png").string(), fixtures::pattern(3, 3, false), 6);
    manifest(R"(<Image id="A" path="a.png"/><Image id="B" path="a.png"/>)");
    // The switch takes two steps: the configuration is changed, then load() makes the startup
    // value pick it up.
    orvel::kiln::detail::config_set(*orvel::kiln::application_config(), "debug/@resource_delay_load", true);
    orvel::kiln::startup_config::resource_delay_load.load();
    EXPECT_EQ(manager().start("Level"), 2);
    // With the switch on, a single step counts both records as done while A is still not loaded.
    // PeekImage only looks, so it finds nothing, and FindImage then does the loading.
    EXPECT_TRUE(manager().load_next());
    EXPECT_EQ(manager().loaded_count(), 2);
    EXPECT_FALSE(manager().PeekImage("A"));
    EXPECT_TRUE(manager().FindImage("A"));
    EXPECT_TRUE(manager().PeekImage("A"));
    // The switch is put back by the same two steps, or later tests in this process would start
    // with delayed loading on.
    orvel::kiln::detail::config_set(*orvel::kiln::application_config(), "debug/@resource_delay_load", false);
    orvel::kiln::startup_config::resource_delay_load.load();
}

TEST_F(EngineResourceManagerTest, AFailedLoadIsARuntimeError)
{
    manifest(R"(<Image id="A" path="none.png"/>)");
    manager().start("Level");
    try {
        manager().load_next();
        FAIL();
    } catch (const std::runtime_error& e) {
        // The path reported is the resolved one: none.png with the group's default folder in
        // front.
        EXPECT_EQ(std::string(e.what()),
                  "Can't load resourcesFailed to load image: data/rm_engine_test/none.png");
    }
    EXPECT_FALSE(manager().GroupIsLoaded("Level"));
}

TEST_F(EngineResourceManagerTest, SoundsInThePlayersLanguageFirst)
{
    orvel::kiln::set_current_language("xq");
    fs::create_directories(fs::current_path() / "data" / "xq" / "rm_engine_test");
    test_files::write_file(fs::current_path() / "data" / "xq" / "rm_engine_test" / "hello.wav", "RIFF");
    test_files::write_file(fs::current_path() / "data" / "xq" / "rm_engine_test" / "bye.ogg", "OggS");
    // Three cases: hello.wav exists under data/xq as named, bye exists there only as bye.ogg, and
    // none.wav is not there at all. The first two get the language folder in their path, the last
    // keeps data/rm_engine_test.
    manifest(R"(<Sound id="H" path="hello.wav"/><Sound id="B" path="bye"/><Sound id="N" path="none.wav"/>)");
    ASSERT_TRUE(manager().LoadResources("Level")) << manager().ErrorText();
    EXPECT_EQ(slots->loaded[manager().GetSound("H")], "data/xq/rm_engine_test/hello.wav");
    // The file with .ogg only settles that a localised sound exists; the path handed on stays
    // without an extension.
    EXPECT_EQ(slots->loaded[manager().GetSound("B")], "data/xq/rm_engine_test/bye");
    EXPECT_EQ(slots->loaded[manager().GetSound("N")], "data/rm_engine_test/none.wav");
    // The localised path stays the record's.
    EXPECT_EQ(manager().SoundMap().at("H")->mPath, "data/xq/rm_engine_test/hello.wav");
}

TEST_F(EngineResourceManagerTest, LoadsThroughTheGroupManagerAndFontsReload)
{
    // The group manager in the application's place, used on this thread.
    app->mResourceManager = std::make_unique<orvel::resources::GroupResourceManager>();
    app->RegisterResourceLoaders();
    fixtures::write_png((folder / "glyphs.png").string(), fixtures::pattern(12, 10, false), 6);
    fixtures::write_png((folder / "pic.png").string(), fixtures::pattern(3, 3, false), 6);
    // Leaves the widths out so the font can be written twice, first with 7 and later with 9.
    // Neither equals the glyph's rectangle width of 6, so CharWidth must come from
    // LayerSetCharWidths.
    const std::string descriptor = "CreateLayer Main; LayerSetImage Main 'glyphs.png';"
                                   "LayerSetImageMap Main ('a') ((0 0 6 10));";
    test_files::write_file(folder / "font.txt", descriptor + "LayerSetCharWidths Main ('a') (7);");
    manifest(R"(<Font id="F" path="font.txt"/><Image id="P" path="pic.png"/>)");
    ASSERT_TRUE(manager().LoadResources("Level")) << manager().ErrorText();
    auto* group = static_cast<orvel::resources::GroupResourceManager*>(app->mResourceManager.get());

    // A second manager's records of the same files share the cached objects.
    orvel::kiln::ResourceManager second(app.get());
    ASSERT_TRUE(second.LoadManifest((folder / "resources.xml").string()));
    // The second manager has only read the manifest, so this call loads its record on demand and
    // must come back with the object the first manager holds.
    boost::shared_ptr<Kiln::Font> font = second.FindFont("F");
    ASSERT_TRUE(font);
    EXPECT_EQ(font, manager().GetFont("F"));
    EXPECT_EQ(second.FindImage("P"), manager().GetImage("P"));
    EXPECT_EQ(font->CharWidth(L'a'), 7);

    test_files::write_file(folder / "font.txt", descriptor + "LayerSetCharWidths Main ('a') (9);");
    // Both writes can fall within one tick of the file system's clock. Moving the time on by 30
    // seconds makes the change visible in the timestamp.
    fs::last_write_time(folder / "font.txt",
                        fs::last_write_time(folder / "font.txt") + std::chrono::seconds(30));
    group->check_and_reload();
    EXPECT_EQ(manager().GetFont("F")->CharWidth(L'a'), 9);
    // The references are given up while the app and its group manager still exist: those of the
    // second manager, of the Level group, then the local pointer.
    second.ReleaseGroup("");
    manager().ReleaseGroup("Level");
    font.reset();
}

} // namespace

namespace {

// The manifest's records keep the fonts they loaded: the application lets
// them go before the group manager's exit report, which then names no font
// as still used (the menu's font did at every exit).
TEST_F(EngineResourceManagerTest, ExitReportNamesNoFontTheManifestLoaded)
{
    app->mResourceManager = std::make_unique<orvel::resources::GroupResourceManager>();
    app->RegisterResourceLoaders();
    fixtures::write_png((folder / "glyphs.png").string(), fixtures::pattern(12, 10, false), 6);
    test_files::write_file(folder / "font.txt", "CreateLayer Main; LayerSetImage Main 'glyphs.png';"
                                                "LayerSetImageMap Main ('a') ((0 0 6 10));");
    manifest(R"(<Font id="F" path="font.txt"/>)");
    ASSERT_TRUE(manager().LoadResources("Level")) << manager().ErrorText();
    // Shows that the record really holds a font; otherwise the count of 0 below would say nothing.
    ASSERT_TRUE(manager().PeekFont("F"));
    // The capture has to start before the reset, because the report is written while the app is
    // being destroyed.
    orvel::LogCapture exit_report("resources");
    app.reset();
    EXPECT_EQ(exit_report.count("still using"), 0u) << exit_report.text();
}

} // namespace
