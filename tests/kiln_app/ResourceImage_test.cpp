/*
 * Writes small pictures and link files into a temporary folder, loads them as image resources and
 * compares sizes, pixels, notifications and use counts with what was written. The first tests poll
 * a file watcher or call the image loader directly, with no application; the later ones create one
 * and go through its resource manager and the free lookup functions. A change is noticed only when
 * a test polls for it, so the order is load, rewrite, move the file time, reload_if_changed,
 * compare. The link cache is shared by the whole program, which is why the fixture empties it
 * around its tests.
 */
#include "kiln/app/FontServices.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/app/ResourceImage.h"
#include "kiln/base/FileChangeWatcher.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImageLinkCache.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/PictureFixtures.h"

#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using Kiln::MemoryImage;
using Kiln::ResourceImage;
using orvel::resources::Resource;

// Moves a file's last-write time well away from any earlier value, so that
// a rewrite within the file system's time resolution still reads as a change.
void touch_later(const std::string& path, int seconds)
{
    std::filesystem::last_write_time(path,
                                     std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
}

// Returns a copy, so a later reload of the image cannot alter what was compared. GetBits also
// brings purged pixels back, so a check that an image is purged has to come before this call.
std::vector<uint32_t> pixels_of(MemoryImage& image)
{
    const uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + size_t(image.GetWidth()) * size_t(image.GetHeight()));
}

TEST(FileChangeWatcher, NoticesEachChangeOnceAndDeletion)
{
    fixtures::TempFolder folder("kiln_filewatch");
    const std::string path = folder.path("a.txt");
    fixtures::write_bytes(path, {1, 2, 3});

    Kiln::FileChangeWatcher idle;
    idle.CheckChanged(); // without a path nothing happens, not even the empty callback

    int calls = 0;
    Kiln::FileChangeWatcher watcher;
    // Setting the path already records the file's time, so the first poll below finds no
    // difference and stays silent.
    watcher.SetPath(path);
    watcher.SetCallback([&] { ++calls; });
    EXPECT_NE(watcher.GetLastWriteTime(), 0u);
    watcher.CheckChanged();
    EXPECT_EQ(calls, 0);

    // The two calls add up to 20 seconds. The watcher compares the time it stored with the one it
    // finds now, so steps in between are lost to it, and the second poll is silent again.
    touch_later(path, 10);
    touch_later(path, 10);
    watcher.CheckChanged();
    watcher.CheckChanged();
    EXPECT_EQ(calls, 1) << "two changes between polls run the callback once";

    // A file that is gone counts as a change too, and the stored time becomes 0.
    std::filesystem::remove(path);
    watcher.CheckChanged();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(watcher.GetLastWriteTime(), 0u);

    // The file's return is a change from 0 to a real time. Calling an empty boost::function throws
    // bad_function_call, and the time is nevertheless stored, so the same change is not left
    // pending for the next poll.
    fixtures::write_bytes(path, {4});
    watcher.SetCallback(boost::function<void()>());
    EXPECT_THROW(watcher.CheckChanged(), boost::bad_function_call);
    EXPECT_NE(watcher.GetLastWriteTime(), 0u) << "the new time is kept";
}

class ResourceImageTest : public ::testing::Test
{
protected:
    // Cleared on both sides of a test, so that the texture use counts checked below start from
    // nothing and no entry outlives the folder it names.
    void SetUp() override { Kiln::ImageLinkCache::Clear(); }
    void TearDown() override { Kiln::ImageLinkCache::Clear(); }

    void write_text(const std::string& name, const std::string& text)
    {
        fixtures::write_bytes(folder.path(name), std::vector<uint8_t>(text.begin(), text.end()));
    }

    // Calls the loader itself, without a resource manager or an application. The options text is
    // arbitrary and only has to come back from options().
    boost::shared_ptr<Resource> load(const std::string& name)
    {
        return Kiln::ResourceImageLoader().load(folder.path(name), "extra");
    }

    fixtures::TempFolder folder{"kiln_resourceimage"};
};

TEST_F(ResourceImageTest, MissingOrBrokenFilesGiveEmptyResources)
{
    // Three ways to fail: missing.png has no file at all, broken.png has bytes that do not decode,
    // and badlink.png has only a link file whose texture does not exist. Each must give a resource
    // object that is empty, not a null pointer or an exception.
    write_text("broken.png", "not a picture");
    write_text("badlink.ilnk", "rect=0,0,4,4\ntexture=nowhere.png\n");
    for (const char* name : {"missing.png", "broken.png", "badlink.png"}) {
        SCOPED_TRACE(name);
        boost::shared_ptr<Resource> resource;
        ASSERT_NO_THROW(resource = load(name));
        ASSERT_TRUE(resource);
        EXPECT_TRUE(resource->is_empty());
        EXPECT_EQ(resource->memory_size(), 0u);
        EXPECT_FALSE(resource->in_use());
        EXPECT_EQ(resource->options(), "extra");
        resource->reload_if_changed(); // nothing watched
    }
}

TEST_F(ResourceImageTest, PlainImageIsLoadedPurgedAndCounted)
{
    // Mostly one colour, so that the compressed copy pays.
    fixtures::Pixels picture{48, 20, std::vector<uint32_t>(48 * 20, 0x80336699u)};
    // Scatters 48 single pixels over the 960: i * 17 stays below 960 (47 gives 799), so no two
    // share a place. For i = 3 the index is 51, which is row 1, column 3. Each gets its own blue
    // value, so a misplaced pixel shows in the comparison.
    for (int i = 0; i < 48; ++i)
        picture.argb[size_t(i * 17 % (48 * 20))] = 0xFF000000u | uint32_t(i);
    fixtures::write_png(folder.path("gui/plain.png"), picture, 6);

    boost::shared_ptr<Resource> resource = load("gui/plain.png");
    auto& image_resource = dynamic_cast<ResourceImage&>(*resource);
    auto image = boost::dynamic_pointer_cast<MemoryImage>(image_resource.GetImage());
    ASSERT_TRUE(image);
    EXPECT_FALSE(resource->is_empty());
    EXPECT_FALSE(image->GetParent());
    EXPECT_EQ(image->mFilePath, folder.path("gui/plain.png"));
    // The purge state and the memory size are checked before pixels_of, which unpacks the image
    // and would change the answer.
    EXPECT_FALSE(image->HasBits()) << "without an application images are purged as it would";
    EXPECT_TRUE(image->HasPackedBits());
    EXPECT_EQ(resource->memory_size(), uint32_t(image->GetMemorySize()));
    EXPECT_TRUE(resource->in_use()) << "the test holds the image too";
    EXPECT_EQ(pixels_of(*image), picture.argb);
    // in_use looks at holders besides the resource, so it turns false only once this pointer is
    // gone.
    image.reset();
    EXPECT_FALSE(resource->in_use());
}

TEST_F(ResourceImageTest, LinkIntoAnAtlasWinsOverTheImageFileAndIsNotWatched)
{
    const fixtures::Pixels atlas = fixtures::pattern(32, 32, false);
    fixtures::write_png(folder.path("gui/atlas.png"), atlas, 6);
    // The plain file is 3 by 3 and the linked rectangle 10 by 6, so the size alone tells which of
    // the two was loaded.
    fixtures::write_png(folder.path("gui/icons/coin.png"), fixtures::pattern(3, 3, false), 6);
    // The rectangle is x, y, width, height. The texture path starts from the link file's own
    // folder and may use backslashes: from gui/icons it leads to gui/atlas.png.
    write_text("gui/icons/coin.ilnk", "rect=4,8,10,6\r\ntexture=..\\atlas.png\r\n");

    boost::shared_ptr<Resource> resource = load("gui/icons/coin.png");
    int notified = 0;
    resource->add_change_listener(1, [&] { ++notified; });
    auto image = boost::dynamic_pointer_cast<MemoryImage>(dynamic_cast<ResourceImage&>(*resource).GetImage());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->mLinkView);
    EXPECT_EQ(image->GetWidth(), 10);
    EXPECT_EQ(image->GetHeight(), 6);
    // Pixel 0,0 of the view is x = 4, y = 8 of the atlas, which is 32 wide: index 8 * 32 + 4 =
    // 260.
    EXPECT_EQ(image->GetPixel(0, 0).ToInt(), atlas.argb[8 * 32 + 4]);
    // The view is dropped here, so that the count of 1 further down belongs to the resource alone.
    image.reset();

    touch_later(folder.path("gui/icons/coin.png"), 10);
    touch_later(folder.path("gui/atlas.png"), 10);
    resource->reload_if_changed();
    // Called directly as well, since reload_if_changed might stay quiet merely for want of a
    // change.
    dynamic_cast<ResourceImage&>(*resource).reload();
    EXPECT_EQ(notified, 0) << "link views are neither watched nor reloaded";

    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(folder.path("gui/atlas.png")), 1);
    resource.reset();
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(folder.path("gui/atlas.png")), 0);
}

TEST_F(ResourceImageTest, ChangedFileIsReloadedInPlaceAndListenersAreNotified)
{
    const std::string path = folder.path("hero.png");
    fixtures::write_png(path, fixtures::pattern(8, 8, false), 6);
    boost::shared_ptr<Resource> resource = load("hero.png");
    // Held to the end of the test: reloading has to fill this very object, as other holders of the
    // pointer would otherwise go on showing the old picture.
    auto image = boost::dynamic_pointer_cast<MemoryImage>(dynamic_cast<ResourceImage&>(*resource).GetImage());
    ASSERT_TRUE(image);
    std::vector<int> notified;
    // Registered as 2 and then 1 but expected as 1, 2: listeners run in the order of their
    // numbers, not of their registration.
    resource->add_change_listener(2, [&] { notified.push_back(2); });
    resource->add_change_listener(1, [&] { notified.push_back(1); });

    resource->reload_if_changed();
    EXPECT_TRUE(notified.empty()) << "nothing changed yet";

    // A new picture of another size: the same memory image takes it.
    const fixtures::Pixels bigger = fixtures::pattern(16, 4, true);
    fixtures::write_png(path, bigger, 6);
    // Comes after the write, because writing sets the time anew and would undo the shift.
    touch_later(path, 10);
    resource->reload_if_changed();
    EXPECT_EQ(notified, (std::vector<int>{1, 2}));
    EXPECT_EQ(boost::dynamic_pointer_cast<MemoryImage>(dynamic_cast<ResourceImage&>(*resource).GetImage()),
              image);
    EXPECT_EQ(image->GetWidth(), 16);
    EXPECT_EQ(pixels_of(*image), bigger.argb);

    // A deleted file clears the pixels and keeps the size.
    std::filesystem::remove(path);
    resource->reload_if_changed();
    // Each noticed change adds two entries, one for each listener: 2 after the rewrite, 4 after
    // the deletion, 6 after the return.
    EXPECT_EQ(notified.size(), 4u);
    EXPECT_EQ(image->GetWidth(), 16);
    // The size stays 16 by 4, so 64 zero pixels are expected.
    EXPECT_EQ(pixels_of(*image), std::vector<uint32_t>(64, 0u));

    // Restored, it is read anew.
    fixtures::write_png(path, bigger, 6);
    // No touch_later is needed here. The last poll found no file, so its return is a change
    // whatever its time.
    resource->reload_if_changed();
    EXPECT_EQ(notified.size(), 6u);
    EXPECT_EQ(pixels_of(*image), bigger.argb);
}

TEST_F(ResourceImageTest, AlphaFileIsWatchedToo)
{
    const bool saved = ImageLib::LookForAlphaImages;
    // The switch is global to the program and must be on before the load, which is when the alpha
    // file is looked up.
    ImageLib::LookForAlphaImages = true;
    fixtures::Pixels colour = fixtures::pattern(4, 4, false);
    fixtures::write_png(folder.path("fx/glow.png"), colour, 6);
    fixtures::Pixels alpha = colour;
    // The factor 0x010101 repeats a byte in red, green and blue, so 0x80 gives the opaque grey
    // 0xFF808080. The grey level, not the file's own alpha, becomes the alpha of the loaded image.
    for (uint32_t& pixel : alpha.argb)
        pixel = 0xFF000000u | 0x80u * 0x010101u;
    // The alpha file is found by its name, which is the picture's name with an underscore in
    // front.
    fixtures::write_png(folder.path("fx/_glow.png"), alpha, 2);

    boost::shared_ptr<Resource> resource = load("fx/glow.png");
    auto image = boost::dynamic_pointer_cast<MemoryImage>(dynamic_cast<ResourceImage&>(*resource).GetImage());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixel(0, 0).ToInt() >> 24, 0x80u);
    int notified = 0;
    resource->add_change_listener(7, [&] { ++notified; });

    for (uint32_t& pixel : alpha.argb)
        pixel = 0xFF000000u | 0x40u * 0x010101u;
    // Only the alpha file is rewritten. The colour file keeps its time, so the one notification
    // can come from nothing else.
    fixtures::write_png(folder.path("fx/_glow.png"), alpha, 2);
    touch_later(folder.path("fx/_glow.png"), 10);
    resource->reload_if_changed();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(image->GetPixel(0, 0).ToInt() >> 24, 0x40u);
    ImageLib::LookForAlphaImages = saved;
}

TEST_F(ResourceImageTest, ApplicationRegistersTheLoaderAndServesImagesByName)
{
    fixtures::write_png(folder.path("logo.png"), fixtures::pattern(5, 5, false), 6);
    fixtures::write_png(folder.path("atlas.png"), fixtures::pattern(16, 16, false), 6);
    write_text("icon.ilnk", "rect=0,0,4,4\r\ntexture=atlas.png\r\n");
    {
        app_test::ClockApp app;
        EXPECT_TRUE(app.mPurgeLoadedImages);
        // Switched off before anything is loaded, since the switch is applied to images as they
        // load. The checks of HasBits and mPurgeWanted below depend on it.
        app.mPurgeLoadedImages = false;
        // The manager comes first, as the loaders are registered with it.
        app.MakeResourceManager();
        app.RegisterResourceLoaders();
        ASSERT_TRUE(app.mResourceManager);

        // The free function takes no application and finds the current one's manager itself. An
        // empty resource comes back as a null image, so callers need only one test.
        EXPECT_FALSE(orvel::kiln::get_image_resource(folder.path("nothing.png")));
        boost::shared_ptr<Kiln::Image> logo = orvel::kiln::get_image_resource(folder.path("logo.png"));
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->GetWidth(), 5);
        auto memory = boost::dynamic_pointer_cast<MemoryImage>(logo);
        EXPECT_TRUE(memory->HasBits()) << "the purge switch is off";
        EXPECT_FALSE(memory->mPurgeWanted);
        // There is no icon.png on disk, only icon.ilnk beside it; the link is found under the
        // picture's name.
        EXPECT_TRUE(orvel::kiln::get_image_resource(folder.path("icon.png")));
        EXPECT_TRUE(app.mImages.count(memory.get())) << "resource images register with the application";

        // Image fonts are registered beside the images; a missing
        // descriptor gives an empty font resource.
        auto font = app.mResourceManager->load("kiln::font", folder.path("absent.txt"), "");
        ASSERT_TRUE(font);
        EXPECT_TRUE(font->is_empty());
        EXPECT_EQ(font->memory_size(), 0u);
        EXPECT_FALSE(orvel::kiln::get_font_resource(folder.path("absent.txt")));

        // The plain manager keeps nothing: the image lives as long as its
        // holders.
        logo.reset();
        // Both pointers hold the same image, so both have to go before it can leave mImages.
        memory.reset();
        EXPECT_TRUE(app.mImages.empty());
        app.DeleteResourceManagerObject();
        EXPECT_FALSE(app.mResourceManager);
        // Without a manager the lookup answers null, although the file is still there.
        EXPECT_FALSE(orvel::kiln::get_image_resource(folder.path("logo.png")));
        // A new manager starts without loaders, so they are registered again before the next
        // lookup.
        app.MakeResourceManager();
        app.RegisterResourceLoaders();
        EXPECT_TRUE(orvel::kiln::get_image_resource(folder.path("logo.png")));
    }
}

// Keeps every resource it loaded, as the engine's caching manager does.
class KeepingManager : public orvel::resources::ResourceManager
{
public:
    boost::shared_ptr<Resource> load(const std::string& kind, const std::string& path,
                                     const std::string& options) override
    {
        // Keeps one reference itself and hands out another, so an image stays alive after its
        // caller has dropped it.
        kept.push_back(do_load(kind, path, options));
        return kept.back();
    }
    std::vector<boost::shared_ptr<Resource>> kept;
};

TEST_F(ResourceImageTest, ApplicationDestroyedWhileItsManagerHoldsImages)
{
    fixtures::write_png(folder.path("logo.png"), fixtures::pattern(5, 5, false), 6);
    // Held by pointer, so that the application can be destroyed at a chosen point inside the test.
    auto app = std::make_unique<app_test::ClockApp>();
    app->mResourceManager.reset(new KeepingManager());
    app->RegisterResourceLoaders();
    // The returned pointer is dropped at the end of this statement. The one image still counted
    // below is therefore held by the manager alone.
    ASSERT_TRUE(orvel::kiln::get_image_resource(folder.path("logo.png")));
    EXPECT_EQ(app->mImages.size(), 1u);
    app.reset(); // the kept image unregisters from a live renderer (ASan watches)
}

TEST_F(ResourceImageTest, ConcurrentLoadsFromTwoThreads)
{
    fixtures::write_png(folder.path("atlas.png"), fixtures::pattern(32, 32, false), 6);
    // The plain pictures are 9 to 12 wide and each link is 4 wide, so a width tells whether the
    // right file came back. All links cut from one atlas, which makes the threads compete for the
    // same cache entry.
    for (int i = 0; i < 4; ++i) {
        fixtures::write_png(folder.path("plain" + std::to_string(i) + ".png"),
                            fixtures::pattern(9 + i, 5, true), 6);
        write_text("link" + std::to_string(i) + ".ilnk",
                   "rect=" + std::to_string(i * 4) + ",0,4,4\r\ntexture=atlas.png\r\n");
    }
    app_test::ClockApp app;
    app.MakeResourceManager();
    app.RegisterResourceLoaders();
    orvel::resources::ResourceManager& manager = *app.mResourceManager;

    // Atomic, as three threads add to it. The workers only count, and the expectation is made once
    // on the main thread after the joins.
    std::atomic<int> failures{0};
    auto worker = [&](int seed) {
        for (int round = 0; round < 40; ++round) {
            // The seed shifts the names against each other. In round 1 worker 0 loads plain1.png
            // (10 wide), worker 1 plain2.png (11) and worker 2 plain3.png (12). Workers 0 and 2
            // use the same names two rounds apart, so the same files are also loaded side by side.
            const int i = (round + seed) % 4;
            const std::string name = (round % 2 ? "plain" : "link") + std::to_string(i) + ".png";
            boost::shared_ptr<Resource> resource = manager.load("kiln::image", folder.path(name), "");
            auto image =
                boost::dynamic_pointer_cast<MemoryImage>(dynamic_cast<ResourceImage&>(*resource).GetImage());
            if (!image || image->GetWidth() != (round % 2 ? 9 + i : 4))
                ++failures;
            else if (round % 2)
                image->GetBits(); // restores from the compressed copy on this thread
        }
    };
    std::thread one(worker, 0);
    std::thread two(worker, 1);
    worker(2); // the main thread draws from its own images meanwhile
    one.join();
    two.join();
    EXPECT_EQ(failures.load(), 0);
    // Must follow both joins. The images and resources are local to a round, so by then no view is
    // left to hold the atlas.
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(folder.path("atlas.png")), 0);
}

} // namespace
