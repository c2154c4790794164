/*
 * Checks how a small text link can stand in for a picture: it names an atlas texture and a
 * rectangle in it, and a request for the picture's path returns a view onto that part of the
 * atlas. The first two tests work on strings alone. The fixture tests write an atlas and links
 * into a temporary folder, request views by image path and follow the texture's use count as views
 * come and go. That count lives in static cache state shared between tests, so the fixture clears
 * it around each one. The later tests cover threads, locking and late releases.
 */
#include "kiln/graphics/ImageLinkCache.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln_graphics/PictureFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Kiln::ImageLink;
using Kiln::Rect;

// Starts from a fresh link, so whatever the text does not set keeps its default; the table expects
// those as Rect() and an empty texture.
ImageLink parse(const std::string& text)
{
    ImageLink link;
    Kiln::ParseImageLink(text.data(), text.size(), link);
    return link;
}

TEST(ImageLink, LinesAndRectangles)
{
    // A rectangle counts only as a whole: with three or five integers, or one too large, it stays
    // Rect() instead of being partly filled. Blanks beside a separator are tolerated, as in "2 x
    // 3", but do not replace one, so "1 2 3 4" sets nothing. A carriage return is dropped only in
    // front of a line feed, which is why "t.png\r" at the end of the text keeps its own.
    struct Case
    {
        const char* name;
        std::string text;
        Rect rect;
        std::string texture;
    } cases[] = {
        {"crlf", "rect=1,2,30,40\r\ntexture=..\\atlas\\gui.png\r\n", Rect(1, 2, 30, 40),
         "..\\atlas\\gui.png"},
        {"bare line feeds keep every character", "rect=0,0,32,16\ntexture=a.png\n", Rect(0, 0, 32, 16),
         "a.png"},
        {"empty lines", "\n\r\nrect=5,6,7,8\n\n\ntexture=t.png", Rect(5, 6, 7, 8), "t.png"},
        {"last line keeps its carriage return", "rect=1,1,2,2\r\ntexture=t.png\r", Rect(1, 1, 2, 2),
         "t.png\r"},
        {"rect on the last line with a carriage return", "rect=1,2,3,4\r", Rect(1, 2, 3, 4), ""},
        {"any separator", "rect=-1;+2 x 3 a4", Rect(-1, 2, 3, 4), ""},
        {"blanks are separators themselves", "rect=1 2 3 4", Rect(), ""},
        {"five integers", "rect=1,2,3,4,5", Rect(), ""},
        {"three integers", "rect=1,2,3", Rect(), ""},
        {"later lines replace earlier ones", "rect=1,2,3,4\nrect=9,9\ntexture=a\nrect=5,6,7,8\ntexture=b",
         Rect(5, 6, 7, 8), "b"},
        {"case matters", "Rect=1,2,3,4\nTEXTURE=x", Rect(), ""},
        {"an overflowing integer ends the reading", "rect=1,2,3,99999999999", Rect(), ""},
    };
    for (const Case& c : cases) {
        // The checks below do not stop the loop, so a failure needs the case name to be traceable.
        SCOPED_TRACE(c.name);
        ImageLink link = parse(c.text);
        EXPECT_EQ(link.mRect, c.rect);
        EXPECT_EQ(link.mTexture, c.texture);
    }
}

TEST(ImageLink, Paths)
{
    EXPECT_EQ(Kiln::ImageLinkFilePath("gui/icons/coin.png"), "gui/icons/coin.ilnk");
    EXPECT_EQ(Kiln::ImageLinkFilePath("gui/icons/coin"), "gui/icons/coin.ilnk");
    // The extension starts at the last dot of the whole path, even one in a folder name, so
    // "/coin" is lost here.
    EXPECT_EQ(Kiln::ImageLinkFilePath("gui.d/coin"), "gui.ilnk");
    EXPECT_EQ(Kiln::ImageLinkBaseFolder("gui/icons/coin.png"), "gui/icons");
    // Only a forward slash ends a folder; with a backslash the path has no base folder.
    EXPECT_EQ(Kiln::ImageLinkBaseFolder("gui\\coin.png"), "");
    // Each leading "..\\" removes one folder from the base: "gui/icons" becomes "gui". The rest is
    // joined with a slash, its own backslashes untouched.
    EXPECT_EQ(Kiln::ImageLinkTexturePath("..\\atlas\\gui.png", "gui/icons"), "gui/atlas\\gui.png");
    // Two steps use up "a/b"; the third has nothing left to remove and stays in the result, with
    // no slash put before it.
    EXPECT_EQ(Kiln::ImageLinkTexturePath("..\\..\\..\\x.png", "a/b"), "..\\x.png");
    EXPECT_EQ(Kiln::ImageLinkTexturePath("atlas.png", ""), "atlas.png");
    EXPECT_EQ(Kiln::ImageLinkTexturePath("atlas.png", "gui"), "gui/atlas.png");
}

class ImageLinkCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kiln::ImageLinkCache::Clear();
        atlas = fixtures::pattern(64, 32, true);
        fixtures::write_png(folder.path("gui/atlas/gui.png"), atlas, 6);
    }
    void TearDown() override { Kiln::ImageLinkCache::Clear(); }

    // Takes a name relative to the temporary folder and passes the characters on one by one, so
    // each test picks its own line endings.
    void write_link(const std::string& name, const std::string& text)
    {
        fixtures::write_bytes(folder.path(name), std::vector<uint8_t>(text.begin(), text.end()));
    }

    fixtures::TempFolder folder{"kiln_imagelink"};
    fixtures::Pixels atlas;
};

TEST_F(ImageLinkCacheTest, LinksResolveIntoTheirAtlas)
{
    // The step up leads from gui/icons to gui. What follows is kept as written, so it needs the
    // forward slash to match the texture path used for the count below.
    write_link("gui/icons/coin.ilnk", "rect=8,4,16,10\r\ntexture=..\\atlas/gui.png\r\n");
    // The image file exists too, but the link wins.
    fixtures::write_png(folder.path("gui/icons/coin.png"), fixtures::pattern(3, 3, false), 6);

    auto view = Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/coin.png"), true);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->mLinkView);
    EXPECT_EQ(view->GetWidth(), 16);
    EXPECT_EQ(view->GetHeight(), 10);
    EXPECT_EQ(view->GetParentRect(), Rect(8, 4, 16, 10));
    // The view's origin is the rectangle's corner: its pixel (0, 0) is atlas index 4 * 64 + 8 =
    // 264.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(view->GetPixel(x, y).ToInt(), atlas.argb[size_t((y + 4) * 64 + x + 8)]);

    // The same link file serves another extension.
    const std::string texture = folder.path("gui/atlas/gui.png");
    // No coin.jpg is written; the name only has to lead to the same coin.ilnk.
    auto other = Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/coin.jpg"), true);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetParent(), view->GetParent()) << "one texture for both views";
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(texture), 2);
    view.reset();
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(texture), 1);
    other.reset();
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(texture), 0);

    ImageLink record;
    // GetLink is given the path of the link file itself, unlike GetLinkedImage, which takes the
    // image path.
    EXPECT_TRUE(Kiln::ImageLinkCache::GetLink(folder.path("gui/icons/coin.ilnk"), record));
}

TEST_F(ImageLinkCacheTest, BadLinksGiveNothingOrAClippedView)
{
    EXPECT_FALSE(Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/none.png"), true));

    // The link itself is well formed, but without its texture there is no view at all.
    write_link("gui/icons/broken.ilnk", "rect=0,0,4,4\ntexture=..\\atlas\\missing.png\n");
    EXPECT_FALSE(Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/broken.png"), true));

    // A rectangle past the atlas is cut to it.
    write_link("gui/icons/wide.ilnk", "rect=60,30,100,100\ntexture=..\\atlas/gui.png\n");
    auto view = Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/wide.png"), true);
    ASSERT_TRUE(view);
    // The atlas is 64 by 32, so from (60, 30) only 64 - 60 = 4 columns and 32 - 30 = 2 rows
    // remain.
    EXPECT_EQ(view->GetParentRect(), Rect(60, 30, 4, 2));

    // Nothing of this rectangle lies in the atlas. The result is still a view, only an empty one,
    // so callers cannot take a non-null result to mean there are pixels.
    write_link("gui/icons/negative.ilnk", "rect=-50,-50,-5,10\ntexture=..\\atlas/gui.png\n");
    view = Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/negative.png"), true);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetWidth(), 0);

    // A link longer than 1024 bytes is cut there.
    std::string text = "texture=..\\atlas/gui.png\n" + std::string(1100, 'x') + "\nrect=1,1,1,1\n";
    // The texture line takes 25 bytes and the filler reaches byte 1125, so the rect line lies
    // wholly past the cut. The texture is found, but the rectangle keeps its default and the width
    // is 0.
    write_link("gui/icons/long.ilnk", text);
    view = Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/long.png"), true);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetWidth(), 0);
}

TEST_F(ImageLinkCacheTest, ViewsMadeAndDestroyedOnTwoThreads)
{
    write_link("gui/icons/a.ilnk", "rect=0,0,8,8\ntexture=..\\atlas/gui.png\n");
    write_link("gui/icons/b.ilnk", "rect=8,0,8,8\ntexture=..\\atlas/gui.png\n");
    std::atomic<bool> failed{false};
    // Both workers share one atlas and drop their view at the end of each round, so its use count
    // can reach zero on one thread while the other is asking for it. The final count of 0 shows
    // that uses and releases balanced.
    auto worker = [&](const char* name) {
        for (int i = 0; i < 200; ++i) {
            auto view = Kiln::ImageLinkCache::GetLinkedImage(folder.path(name), true);
            if (!view || view->GetWidth() != 8)
                failed = true;
        }
    };
    std::thread first(worker, "gui/icons/a.png");
    std::thread second(worker, "gui/icons/b.png");
    first.join();
    second.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(folder.path("gui/atlas/gui.png")), 0);
}

// Whenever an image registers, takes the cache's lock on another thread, as
// the renderer may when a view dies under its own lock while the loader
// makes another view. The wait only guards against a hang.
class ProbingRegistry : public Kiln::MemoryImageRegistry
{
public:
    ~ProbingRegistry() override
    {
        // A std::thread destroyed while still joinable ends the program, so even a probe that was
        // late is waited for here.
        for (std::thread& probe : probes)
            probe.join();
    }
    void AddMemoryImage(Kiln::MemoryImage*) override
    {
        ++made;
        // Shared with the probe, because after a timeout this function returns while the probe may
        // still have to set the value.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> reached = done->get_future();
        probes.emplace_back([done] {
            Kiln::ImageLinkCache::GetTextureUseCount("probe");
            done->set_value();
        });
        // If the thread making the image held the cache's lock, the probe could not finish until
        // this call returned; the wait would run out and count as blocked.
        if (reached.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            ++blocked;
    }
    void RemoveMemoryImage(Kiln::MemoryImage*) override {}
    void RemoveImageTextures(Kiln::MemoryImage*) override {}

    std::vector<std::thread> probes;
    int made = 0;
    int blocked = 0;
};

TEST_F(ImageLinkCacheTest, ImagesAreMadeOutsideTheCacheLock)
{
    write_link("gui/icons/a.ilnk", "rect=0,0,8,8\ntexture=..\\atlas/gui.png\n");
    ProbingRegistry registry;
    Kiln::MemoryImageRegistry* saved = Kiln::MemoryImageRegistry::Get();
    Kiln::MemoryImageRegistry::Install(&registry);
    auto first = Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/a.png"), true);
    auto second = Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/a.png"), true);
    // Restored before the first ASSERT, which leaves the test on failure and would otherwise keep
    // a pointer to the local registry installed.
    Kiln::MemoryImageRegistry::Install(saved);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetParent(), second->GetParent());
    // The first request makes the texture and a view, the second only a view: 2 + 1 = 3.
    EXPECT_EQ(registry.made, 3) << "one texture and two views";
    EXPECT_EQ(registry.blocked, 0);
    first.reset();
    second.reset();
    Kiln::ImageLinkCache::Clear();
}

} // namespace

// Releasing uses: a texture gone with its last view is read anew by the next
// request; releases the cache does not know, and those that arrive after a
// Clear, change nothing.
TEST_F(ImageLinkCacheTest, ReleasesAfterTheLastViewAndAfterClear)
{
    write_link("gui/icons/coin.ilnk", "rect=8,4,16,10\r\ntexture=..\\atlas/gui.png\r\n");
    const std::string texture = folder.path("gui/atlas/gui.png");
    auto view = Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/coin.png"), true);
    ASSERT_TRUE(view);
    view.reset();
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(texture), 0);
    auto again = Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/coin.png"), true);
    ASSERT_TRUE(again);
    // The new entry counts from one again, with nothing carried over from the view that died.
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(texture), 1);

    // An image the cache never handed out; releasing it must not lower another texture's count.
    Kiln::MemoryImage stranger;
    Kiln::ImageLinkCache::ReleaseTexture(&stranger);
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(texture), 1);

    auto second = Kiln::ImageLinkCache::GetLinkedImage(folder.path("gui/icons/coin.png"), true);
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(texture), 2);
    // Clear forgets the texture while two views still use it, so the count drops from 2 to 0
    // without either being destroyed.
    Kiln::ImageLinkCache::Clear();
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(texture), 0);
    // The views keep their own texture; their releases find nothing.
    EXPECT_EQ(again->GetPixel(0, 0).ToInt(), atlas.argb[size_t(4 * 64 + 8)]);
    again.reset();
    second.reset();
    EXPECT_EQ(Kiln::ImageLinkCache::GetTextureUseCount(texture), 0);
}
