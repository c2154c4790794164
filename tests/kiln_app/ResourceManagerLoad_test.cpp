// The resource manager loading manifest groups: images through the
// application's image resources (with alpha images and grids), sounds into
// the sound manager's numbered slots, image and system fonts; group counts,
// releases and lookups.

#include "kiln/app/KilnAppBase.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/fonts/ImageFont.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/PictureFixtures.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Kiln::ResourceManager;

// Numbered slots like the real manager's: the lowest free id, loads that
// fail for names containing "missing".
class SlotSound : public app_test::FakeSound
{
public:
    // With slots 0 and 2 taken the answer is 1. A test can lower the number of slots to make the
    // ids run out, which is answered with -1.
    int GetFreeSoundId() override
    {
        for (int id = 0; id < slots; ++id)
            if (!loaded.count(id))
                return id;
        return -1;
    }
    // A failed load records nothing, so its slot stays free for the next request.
    bool LoadSoundAt(int id, const std::string& name) override
    {
        if (name.find("missing") != std::string::npos)
            return false;
        loaded[id] = name;
        return true;
    }
    void ReleaseSound(int id) override { loaded.erase(id); }
    // Kept by id, so that a test can tell a volume that was set from one that was never passed on.
    bool SetBaseVolume(int id, double volume) override
    {
        volumes_set[id] = volume;
        return true;
    }
    bool SetBasePan(int id, int pan) override
    {
        pans_set[id] = pan;
        return true;
    }

    int slots = 8;
    std::map<int, std::string> loaded;
    std::map<int, double> volumes_set;
    std::map<int, int> pans_set;
};

class ResourceManagerLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process number keeps test programs running at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("kiln_resload_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        app.mPurgeLoadedImages = false;
        app.MakeResourceManager();
        app.RegisterResourceLoaders();
        auto sound = std::make_unique<SlotSound>();
        // Ownership moves to the application in the next line; this plain pointer is valid only
        // until TearDown resets the sound manager.
        sounds = sound.get();
        app.mSoundManager = std::move(sound);
    }
    void TearDown() override
    {
        // The managers made in a test body are gone by now, so nothing releases a sound through
        // the pointer after this. The folder is removed last.
        app.mSoundManager.reset();
        app.DeleteResourceManagerObject();
        fs::remove_all(folder);
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    // Wraps the records in one group named Init whose default path is the test folder, so that
    // a.png means the file written there. Each call overwrites resources.xml, and a later
    // LoadManifest of that path reads whatever was written last.
    std::string manifest(const std::string& body)
    {
        test_files::write_file(folder / "resources.xml",
                               "<ResourceManifest>\n<Resources id=\"Init\">\n<SetDefaults path=\"" +
                                   folder.string() + "\"/>\n" + body +
                                   "\n</Resources>\n</ResourceManifest>\n");
        return path("resources.xml");
    }

    fs::path folder;
    app_test::ClockApp app;
    SlotSound* sounds = nullptr;
};

TEST_F(ResourceManagerLoadTest, GroupsLoadStepwiseAndReleaseByCount)
{
    fixtures::write_png(path("a.png"), fixtures::pattern(4, 4, false), 6);
    fixtures::write_png(path("c.png"), fixtures::pattern(6, 2, false), 6);
    ResourceManager manager(&app);
    ASSERT_TRUE(manager.LoadManifest(manifest(R"(<Image id="A" path="a.png"/>
<Image id="B" path="!program"/>
<Image id="C" path="c.png" rows="2" cols="3" anim="loop" framedelay="20"/>)")))
        << manager.ErrorText();
    // Two of three: B is left to the program and has nothing to load, so it is not counted.
    EXPECT_EQ(manager.CountGroupResources("Init"), 2);

    // Each call then loads one record in manifest order, which is why A is present after the first
    // and C is not. The third call returns false because nothing is left, and Failed confirms that
    // it was not an error.
    manager.StartLoadResources("Init");
    EXPECT_TRUE(manager.LoadNextResource());
    EXPECT_TRUE(manager.PeekImage("A"));
    EXPECT_FALSE(manager.PeekImage("C"));
    EXPECT_TRUE(manager.LoadNextResource());
    EXPECT_FALSE(manager.LoadNextResource());
    EXPECT_FALSE(manager.Failed());
    // Loading step by step does not count the group as loaded by itself. This call adds the first
    // load, and LoadResources further down the second, so two releases are needed.
    manager.MarkGroupLoaded("Init");
    EXPECT_TRUE(manager.GroupIsLoaded("iNIT")); // loaded groups ignore case

    boost::shared_ptr<Kiln::Image> c = manager.GetImage("C");
    EXPECT_EQ(c->mNumRows, 2);
    EXPECT_EQ(c->mNumCols, 3);
    ASSERT_TRUE(c->mAnimInfo);
    // The frames are the 3 columns at 20 each, giving 60; the 2 rows do not multiply it.
    EXPECT_EQ(c->mAnimInfo->mTotalAnimTime, 60);
    // The record exists, but the program never supplied an image for it, so a lookup that must
    // succeed throws.
    EXPECT_THROW(manager.GetImage("B"), Kiln::ResourceManagerException);
    c.reset();

    // Loaded twice, released once: still there; released again: gone.
    EXPECT_TRUE(manager.LoadResources("Init"));
    manager.ReleaseGroup("Init");
    EXPECT_TRUE(manager.PeekImage("A"));
    manager.ReleaseGroup("Init");
    EXPECT_FALSE(manager.PeekImage("A"));
    EXPECT_FALSE(manager.GroupIsLoaded("Init"));
    // Records stay and load again.
    EXPECT_TRUE(manager.LoadResources("Init"));
    EXPECT_TRUE(manager.PeekImage("C"));
    // A release of a group never started unloads what of it is loaded.
    ResourceManager other(&app);
    ASSERT_TRUE(other.LoadManifest(path("resources.xml")));
    EXPECT_TRUE(other.FindImage("A"));
    other.ReleaseGroup("Init");
    EXPECT_FALSE(other.PeekImage("A"));
}

TEST_F(ResourceManagerLoadTest, FailuresNameTheResourceAndLookupsThrow)
{
    ResourceManager manager(&app);
    ASSERT_TRUE(manager.LoadManifest(manifest(R"(<Image id="A" path="none.png"/>)")));
    EXPECT_FALSE(manager.LoadResources("Init"));
    // The message holds the full path after the default folder was put in front, not the text of
    // the manifest.
    EXPECT_EQ(manager.ErrorText(), "Failed to load image: " + path("none.png"));
    EXPECT_FALSE(manager.GroupIsLoaded("Init"));

    // Unknown identifiers: Find answers empty and keeps no failure.
    ResourceManager fresh(&app);
    EXPECT_FALSE(fresh.FindImage("Nope"));
    EXPECT_FALSE(fresh.FindFont("Nope"));
    EXPECT_FALSE(fresh.Failed());
    try {
        fresh.GetImage("Nope");
        FAIL();
    } catch (const Kiln::ResourceManagerException& e) {
        EXPECT_STREQ(e.what(), "Image resource not found: Nope");
    }
    // Each lookup gets its own manager, so the text checked is that of this lookup and not of an
    // earlier failure.
    ResourceManager again(&app);
    EXPECT_THROW(again.GetSound("S"), Kiln::ResourceManagerException);
    EXPECT_EQ(again.ErrorText(), "Sound resource not found: S");
    ResourceManager font(&app);
    EXPECT_THROW(font.GetFont("F"), Kiln::ResourceManagerException);
    EXPECT_EQ(font.ErrorText(), "Font resource not found: F");
}

TEST_F(ResourceManagerLoadTest, AlphaImagesAndGrids)
{
    fixtures::write_png(path("pic.png"), fixtures::pattern(4, 2, false), 6);
    // Same size as pic.png, one grey for each pixel. Pixel 1 alone differs, so alpha 0x40 at 0,0
    // and 0x80 at 1,0 show that the greys are taken place by place.
    fixtures::Pixels grey{4, 2, std::vector<uint32_t>(8, 0xFF404040)};
    grey.argb[1] = 0xFF808080;
    fixtures::write_png(path("pic_a.png"), grey, 0);
    // One cell of 2 by 1. Repeated over 2 columns and 2 rows it covers exactly 4 by 2, the size of
    // pic.png. As an alpha image for the whole picture it is too small, which is the case of Bad.
    fixtures::Pixels cell{2, 1, {0xFF101010, 0xFF202020}};
    fixtures::write_png(path("grid.png"), cell, 0);
    fixtures::write_png(path("small.png"), cell, 0);
    ResourceManager manager(&app);
    ASSERT_TRUE(manager.LoadManifest(manifest(R"(<Image id="A" path="pic.png" alphaimage="pic_a.png"/>
<Image id="G" path="pic.png" alphagrid="grid.png" rows="2" cols="2"/>
<Image id="Bad" path="pic.png" alphaimage="small.png"/>
<Image id="NoCells" path="pic.png" alphagrid="grid.png" cols="0"/>)")))
        << manager.ErrorText();
    boost::shared_ptr<Kiln::Image> a = manager.FindImage("A");
    ASSERT_TRUE(a) << manager.ErrorText();
    EXPECT_EQ(a->GetPixel(0, 0).ToInt() >> 24, 0x40u);
    EXPECT_EQ(a->GetPixel(1, 0).ToInt() >> 24, 0x80u);
    // A is let go before G is looked up, as both are made from the same pic.png.
    a.reset();
    manager.ReleaseGroup("Init");

    boost::shared_ptr<Kiln::Image> g = manager.FindImage("G");
    ASSERT_TRUE(g);
    // The cell starts afresh in each column and row: 0,1 is the second row and takes the cell's
    // first pixel, while x = 3 is 3 - 2 = 1 and takes its second.
    EXPECT_EQ(g->GetPixel(0, 1).ToInt() >> 24, 0x10u);
    EXPECT_EQ(g->GetPixel(3, 0).ToInt() >> 24, 0x20u);
    g.reset();
    manager.ReleaseGroup("Init");

    // A grid of no cells is a mismatch, not a division by zero.
    EXPECT_FALSE(manager.FindImage("NoCells"));
    EXPECT_EQ(manager.ErrorText(),
              "GridAlphaImage size mismatch between " + path("pic.png") + " and " + path("grid.png"));
    // NoCells left its failure in the first manager, so Bad is looked up in a new one reading the
    // same manifest.
    ResourceManager fresh(&app);
    ASSERT_TRUE(fresh.LoadManifest(path("resources.xml")));
    EXPECT_FALSE(fresh.FindImage("Bad"));
    EXPECT_EQ(fresh.ErrorText(),
              "AlphaImage size mismatch between " + path("pic.png") + " and " + path("small.png"));
}

TEST_F(ResourceManagerLoadTest, SoundsGoIntoNumberedSlots)
{
    ResourceManager manager(&app);
    ASSERT_TRUE(manager.LoadManifest(manifest(R"(<Sound id="A" path="a.wav"/>
<Sound id="B" path="b.ogg" volume="0.25" pan="0"/>
<Sound id="C" path="c.ogg" pan="300"/>)")));
    ASSERT_TRUE(manager.LoadResources("Init")) << manager.ErrorText();
    // Ids follow the order of the records, and 0 is a valid one.
    EXPECT_EQ(manager.GetSound("A"), 0);
    EXPECT_EQ(manager.GetSound("B"), 1);
    EXPECT_EQ(manager.GetSound("C"), 2);
    // Only what differs from the default is passed on: A causes no call, B sets its volume but not
    // its pan of 0, and C sets only its pan.
    EXPECT_EQ(sounds->volumes_set, (std::map<int, double>{{1, 0.25}}));
    EXPECT_EQ(sounds->pans_set, (std::map<int, int>{{2, 300}}));
    manager.ReleaseGroup("Init");
    EXPECT_TRUE(sounds->loaded.empty());
    EXPECT_THROW(manager.GetSound("A"), Kiln::ResourceManagerException);

    // A takes the single slot, B gets -1, and the whole load fails with it. The manifest is still
    // the one with three sounds.
    sounds->slots = 1;
    ResourceManager full(&app);
    ASSERT_TRUE(full.LoadManifest(path("resources.xml")));
    EXPECT_FALSE(full.LoadResources("Init"));
    EXPECT_EQ(full.ErrorText(), "Out of free sound ids");

    sounds->slots = 8;
    ResourceManager missing(&app);
    // The word missing in the file name is what makes SlotSound refuse the load.
    ASSERT_TRUE(missing.LoadManifest(manifest(R"(<Sound id="M" path="missing.wav"/>)")));
    EXPECT_FALSE(missing.LoadResources("Init"));
    EXPECT_EQ(missing.ErrorText(), "Failed to load sound: " + path("missing.wav"));
}

TEST_F(ResourceManagerLoadTest, FontsShareByPathFollowReferencesAndTakeTags)
{
    fixtures::write_png(path("glyphs.png"), fixtures::pattern(12, 10, false), 6);
    fs::create_directories(folder / "fonts");
    // The image path starts from the descriptor's folder, fonts, and so leads to glyphs.png one
    // level up. The letter's rectangle is 6 wide and its stated width 7, so the check of CharWidth
    // shows that the stated width is used.
    test_files::write_file(folder / "fonts" / "a.txt", "CreateLayer Main; LayerSetImage Main '../glyphs.png';"
                                                       "LayerSetImageMap Main ('a') ((0 0 6 10));"
                                                       "LayerSetCharWidths Main ('a') (7);");
    test_files::write_file(folder / "bad.txt", "CreateLayer Main; LayerSetImage Main 'none.png';");
    // Answers a message box with OK, so that none waits for a user while a font fails to load. The
    // chooser it replaces is put back at the end.
    auto previous = platform::set_message_box_chooser(
        [](const std::wstring&, const std::wstring&, UINT) { return IDOK; });
    ResourceManager manager(&app);
    ASSERT_TRUE(manager.LoadManifest(manifest(R"(<Font id="A" path="fonts/a.txt" tags="bold,  small"/>
<Font id="B" path="FONTS\A.TXT"/>
<Font id="R" path="!ref:A"/>
<Font id="S" path="!sys:DejaVu Sans" size="12" bold=""/>
<Font id="I" path="x.txt" image="x.png"/>)")))
        << manager.ErrorText();
    ASSERT_TRUE(manager.LoadResources("Init")) << manager.ErrorText();
    EXPECT_EQ(manager.GetFont("A"), manager.GetFont("B"));
    EXPECT_EQ(manager.GetFont("A"), manager.GetFont("R"));
    EXPECT_EQ(manager.GetFont("A")->CharWidth(L'a'), 7);
    EXPECT_TRUE(boost::dynamic_pointer_cast<Kiln::SysFont>(manager.GetFont("S")));
    EXPECT_FALSE(manager.PeekFont("I"));

    // The same reference, but listed before its target. Records load in order, so A is not there
    // yet when R asks for it.
    ResourceManager refs(&app);
    ASSERT_TRUE(refs.LoadManifest(manifest(R"(<Font id="R" path="!ref:A"/>
<Font id="A" path="fonts/a.txt"/>)")));
    EXPECT_FALSE(refs.LoadResources("Init"));
    EXPECT_EQ(refs.ErrorText(), "Ref font not found: A");

    ResourceManager bad(&app);
    ASSERT_TRUE(bad.LoadManifest(manifest(R"(<Font id="X" path="bad.txt"/>)")));
    EXPECT_FALSE(bad.LoadResources("Init"));
    EXPECT_EQ(bad.ErrorText(), "Failed to load font: " + path("bad.txt"));
    platform::set_message_box_chooser(previous);
}

} // namespace
