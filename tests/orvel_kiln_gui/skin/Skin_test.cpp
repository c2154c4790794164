// The skin's answers by path: images, fonts, animations and frame tables
// through the application's resource manager (counted, so that caching and
// remembered failures show), manifest resources and groups, and the texts.

#include "orvel_kiln_gui/skin/Skin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "TestFiles.h"
#include "a3d/AnimationData.h"
#include "a3d/ResourceA3d.h"
#include "a3d/A3dWriter.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Image.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "resources/ResourceManager.h"
#include "orvel_kiln_gui/SkinTestSupport.h"

namespace orvel::kiln {
namespace {

namespace fs = std::filesystem;

// Counts every request by kind, so that a cached answer is seen to ask nothing.
class CountingManager : public resources::ResourceManager
{
public:
    boost::shared_ptr<resources::Resource> load(const std::string& kind, const std::string& path,
                                                const std::string& options) override
    {
        // Counted before the request is passed on, so failed loads count as well. The map starts a
        // kind at 0 when it is first looked up.
        ++requests[kind];
        return resources::ResourceManager::load(kind, path, options);
    }
    std::map<std::string, int> requests;
};

// Fixture with a small data folder, an application whose resource manager counts requests, and a
// common skin created on top. The tests compare counts before and after a call to tell a cached
// answer from a new load.
class SkinFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        skin_test::reset_skin_configuration();
        folder_ = skin_test::temp_folder("skin_files");
        data_ = folder_ / "data" / "gui";
        fs::create_directories(data_);
        const fs::path pictures = test_files::test_data_dir() / "orvel_kiln_gui";
        fs::copy_file(pictures / "red6x4.png", data_ / "red.png");
        fs::copy_file(pictures / "glyphs.png", data_ / "glyphs.png");
        // The glyph's cell is 6 wide but its character width is set to 7, so a test can tell that
        // the width comes from this description and not from the picture.
        test_files::write_file(data_ / "font.txt", "CreateLayer Main; LayerSetImage Main 'glyphs.png';"
                                                   "LayerSetImageMap Main ('a') ((0 0 6 10));"
                                                   "LayerSetCharWidths Main ('a') (7);");
        // The application takes ownership through the reset below; manager_ is a plain pointer for
        // reading the counts and must not be deleted. The swap comes before the loaders are
        // registered, so that they end up in this manager.
        manager_ = new CountingManager();
        app_.mResourceManager.reset(manager_);
        app_.RegisterResourceLoaders();
        manager_->register_loader(a3d_animation_type(),
                                  boost::shared_ptr<resources::ResourceLoader>(new ResourceA3dLoader()));
        manifests_.reset(new Kiln::ResourceManager(nullptr));
        // Comes last, since the skin is handed a raw pointer to the manifests, which this fixture
        // owns.
        Skin::create_common(manifests_.get());
    }
    void TearDown() override
    {
        // The skins are reset while app_ and manifests_ still live: members are destroyed after
        // TearDown, so the skin does not outlast what it points to.
        skin_test::reset_skin_configuration();
        fs::remove_all(folder_);
    }
    std::string file(const std::string& name) const { return (data_ / name).string(); }
    Skin& skin() { return *Skin::common_instance(); }

    app_test::ClockApp app_;
    CountingManager* manager_ = nullptr;
    std::unique_ptr<Kiln::ResourceManager> manifests_;
    fs::path folder_;
    fs::path data_;
};

TEST_F(SkinFilesTest, ImagesAreCachedByPathAsPassedAndFailuresRemembered)
{
    const std::string red = file("red.png");
    Skin::ImagePtr first = skin().get_image(red);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWidth(), 6);
    EXPECT_EQ(first->GetHeight(), 4);
    // One lookup may make more than one request, so the tests compare with a measured count and do
    // not expect a fixed number.
    const int after_first = manager_->requests["kiln::image"];
    EXPECT_EQ(skin().get_image(red), first);
    EXPECT_EQ(manager_->requests["kiln::image"], after_first);

    // Spelt differently, the same file is another cache entry.
    std::string other = red;
    // Just the separator before the file name changes. The file is still found, but the cache key
    // is the text as passed, so the image is requested again.
    other.replace(other.rfind("/red.png"), 8, "\\red.png");
    EXPECT_TRUE(skin().get_image(other));
    EXPECT_GT(manager_->requests["kiln::image"], after_first);

    const int before_missing = manager_->requests["kiln::image"];
    EXPECT_FALSE(skin().get_image(file("missing.png")));
    // The requests made by one failed lookup, used as the unit for the sums below.
    const int one_miss = manager_->requests["kiln::image"] - before_missing;
    EXPECT_GT(one_miss, 0);
    EXPECT_FALSE(skin().get_image(file("missing.png")));
    EXPECT_EQ(manager_->requests["kiln::image"], before_missing + one_miss) << "the failure is remembered";

    // no_cache asks every time and leaves the cache alone.
    EXPECT_FALSE(skin().get_image(file("other_missing.png"), true));
    EXPECT_FALSE(skin().get_image(file("other_missing.png"), true));
    // One remembered miss plus two uncached ones make three units. If no_cache stored its failure,
    // the second uncached call would cost nothing and the sum would fall short.
    EXPECT_EQ(manager_->requests["kiln::image"], before_missing + 3 * one_miss);

    // Clearing drops remembered failures too, so the missing file is asked for again and adds a
    // fourth unit.
    skin().clear_image_cache();
    EXPECT_FALSE(skin().get_image(file("missing.png")));
    EXPECT_EQ(manager_->requests["kiln::image"], before_missing + 4 * one_miss);
}

TEST_F(SkinFilesTest, ConcurrentRequestsForOnePathLoadItOnce)
{
    const std::string red = file("red.png");
    Skin::ImagePtr seen[4];
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on while the threads run, and each
    // thread writes its own slot of seen. The slots are read after the joins.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { seen[i] = skin().get_image(red); });
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(seen[0]);
    for (const Skin::ImagePtr& image : seen)
        EXPECT_EQ(image, seen[0]);
    // One lookup's requests (the localised path, then the path itself).
    const int loads = manager_->requests["kiln::image"];
    // Four separate loads would need at least four requests, so a count of at most two shows that
    // the threads shared one lookup.
    EXPECT_LE(loads, 2);
    EXPECT_EQ(skin().get_image(red), seen[0]);
    EXPECT_EQ(manager_->requests["kiln::image"], loads);
}

TEST_F(SkinFilesTest, FontsShareOneEntryPerNormalisedPathAndFailuresAreNotRemembered)
{
    std::string spelt = file("font.txt");
    // Changes both the separator and the case. Unlike images, fonts are kept under a normalised
    // path, so this spelling must return the same font without a new request.
    spelt.replace(spelt.rfind("/font.txt"), 9, "\\FONT.txt");
    Skin::FontPtr font = skin().get_font(file("font.txt"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->CharWidth(L'a'), 7);
    const int loads = manager_->requests["kiln::font"];
    EXPECT_EQ(skin().get_font(spelt), font);
    EXPECT_EQ(manager_->requests["kiln::font"], loads);
    EXPECT_FALSE(skin().get_font(""));

    EXPECT_FALSE(skin().get_font(file("none.txt")));
    const int after_miss = manager_->requests["kiln::font"];
    EXPECT_FALSE(skin().get_font(file("none.txt")));
    // A missing font is looked up again on the next call, so one that appears later can be found
    // without clearing the cache.
    EXPECT_GT(manager_->requests["kiln::font"], after_miss);

    skin().clear_font_cache();
    // The old font is still held by the variable, so a different pointer proves a new load and not
    // a reused address.
    EXPECT_NE(skin().get_font(file("font.txt")), font);
}

TEST_F(SkinFilesTest, AnimationsAreCachedAndFailuresRemembered)
{
    a3dwriter::Scene scene;
    scene.objects.push_back(a3dwriter::textured_quad("quad", "red.png", 2.0f));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, scene);
    test_files::write_file(data_ / "quad.a3d", bytes.str());

    Skin::AnimationPtr quad = skin().get_a3d_animation(file("quad.a3d"));
    ASSERT_TRUE(quad);
    const int loads = manager_->requests["a3d::animation"];
    EXPECT_EQ(skin().get_a3d_animation(file("quad.a3d")), quad);
    EXPECT_EQ(manager_->requests["a3d::animation"], loads);

    EXPECT_FALSE(skin().get_a3d_animation(file("none.a3d")));
    const int after_miss = manager_->requests["a3d::animation"];
    EXPECT_FALSE(skin().get_a3d_animation(file("none.a3d")));
    EXPECT_EQ(manager_->requests["a3d::animation"], after_miss);
    // no_cache still answers from the cache, but stores nothing.
    EXPECT_FALSE(skin().get_a3d_animation(file("none.a3d"), true));
    EXPECT_EQ(manager_->requests["a3d::animation"], after_miss);
    // A path not asked for before, so there is no remembered failure to answer from and the
    // request really goes out.
    EXPECT_FALSE(skin().get_a3d_animation(file("other.a3d"), true));
    const int uncached = manager_->requests["a3d::animation"];
    EXPECT_GT(uncached, after_miss);
    EXPECT_FALSE(skin().get_a3d_animation(file("other.a3d"), true));
    // One miss costs uncached - after_miss, and the second call must cost the same again. With 3
    // requests before and 4 after the first call, 2 * 4 - 3 = 5 are expected after the second.
    EXPECT_EQ(manager_->requests["a3d::animation"], 2 * uncached - after_miss);
}

TEST_F(SkinFilesTest, FrameTablesComeFromAnimDatOrTheImagesGrid)
{
    std::ostringstream table;
    // Two frames in an image of two 3 by 4 cells; the last two numbers of a frame are its offsets,
    // so frame 0 has offset_x 1.
    a3dwriter::write_anim_dat(table, {{0, 0, 3, 4, 1, 2}, {3, 0, 6, 4, 0, 0}}, 3, 4);
    test_files::write_file(data_ / "coin_anim.dat", table.str());
    test_files::write_file(data_ / "bare_anim.dat", table.str());

    // The frame table beside the image wins; an image without extension
    // still finds "<name>_anim.dat".
    Skin::AnimationDataPtr coin = skin().animation_data(file("coin.png"));
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->frame_count(), 2);
    EXPECT_EQ(coin->frame(0).offset_x, 1);
    EXPECT_EQ(skin().animation_data(file("coin.png")), coin);
    EXPECT_TRUE(Skin::load_optimized_animation_data(file("bare")));
    EXPECT_FALSE(Skin::load_optimized_animation_data(file("red.png")));

    // Otherwise the image is cut as its grid (one cell here), cached by path.
    Skin::AnimationDataPtr red = skin().animation_data(file("red.png"));
    ASSERT_TRUE(red);
    EXPECT_EQ(red->frame_count(), 1);
    EXPECT_EQ(red->frame_size(), std::make_pair(6, 4));
    EXPECT_EQ(skin().animation_data(file("red.png")), red);
    EXPECT_FALSE(skin().animation_data(file("missing.png")));

    // The last pair counts columns and rows and is not a cell size: 3 by 2 cells over the 6 by 4
    // image give 6 frames. For coin.png the table wins over the same grid and gives 2.
    Skin::AnimationDataPtr grid = Skin::make_animation_data(file("red.png"), {6, 4}, {3, 2});
    EXPECT_EQ(grid->frame_count(), 6);
    EXPECT_EQ(Skin::make_animation_data(file("coin.png"), {6, 4}, {3, 2})->frame_count(), 2);

    // A damaged table is treated as none.
    test_files::write_file(data_ / "broken_anim.dat", table.str().substr(0, 9));
    EXPECT_FALSE(Skin::load_optimized_animation_data(file("broken.png")));
}

TEST_F(SkinFilesTest, ManifestResourcesAndGroups)
{
    test_files::write_file(folder_ / "resources.xml",
                           "<ResourceManifest><Resources id=\"menu\">"
                           "<Image id=\"IMAGE_RED\" path=\"" + file("red.png") + "\"/>"
                           "</Resources><Resources id=\"broken\">"
                           "<Image id=\"IMAGE_GONE\" path=\"" + file("gone.png") + "\"/>"
                           "</Resources></ResourceManifest>");
    Skin::set_resources_file((folder_ / "resources.xml").string());
    Skin::create(manifests_.get());
    Skin& language = *Skin::instance();
    // find_image answers null for an image that is not loaded, while image and font below throw
    // and name the id.
    EXPECT_FALSE(language.find_image("IMAGE_RED")) << "not loaded and not delayed";
    try {
        language.image("IMAGE_NONE");
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Image resource not found: IMAGE_NONE");
    }
    try {
        language.font("FONT_NONE");
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Font resource not found: FONT_NONE");
    }
    language.load_resources("menu");
    ASSERT_TRUE(language.image("IMAGE_RED"));
    EXPECT_EQ(language.image("IMAGE_RED")->GetWidth(), 6);
    try {
        language.load_resources("broken");
        FAIL() << "a group whose image is missing fails";
    } catch (const std::exception& error) {
        // The exception carries the manifest manager's own error text, which names the missing
        // file.
        EXPECT_EQ(error.what(), manifests_->ErrorText());
        EXPECT_NE(std::string(error.what()).find("gone.png"), std::string::npos) << error.what();
    }
    // Unloads the group so that the delayed lookup at the end has to load the image itself and
    // cannot find it left over.
    language.unload_resources("menu");

    Skin::set_delayed_loading(true);
    // With delayed loading on, this call does not fail even for a group that does not exist; the
    // loading is left to the first lookup of an image.
    language.load_resources("no_such_group");
    EXPECT_TRUE(language.find_image("IMAGE_RED")) << "delayed loading loads on first use";
}

} // namespace
} // namespace orvel::kiln
