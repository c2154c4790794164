// The animation texture cache: paths without extension, images shared while
// held, and a missing texture reported by the texture mode (a log line, a
// message box, or nothing).

#include "TestFiles.h"
#include "a3d/AnimationLoaderBase.h"
#include "a3d/Map.h"
#include "a3d/TextureCache.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/LogCapture.h"
#include "win/dialogs.h"
#include "win/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace orvel::kiln::a3d;
namespace fs = std::filesystem;

namespace {

// Answers images for the paths it holds, null for the rest; counts requests.
class Images : public AnimationLoaderBase
{
public:
    boost::shared_ptr<Kiln::Image> load_image(const std::string& path) override
    {
        asked.push_back(path);
        if (!present.count(path))
            return {};
        auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage());
        image->Create(2, 2);
        return image;
    }
    std::set<std::string> present;
    std::vector<std::string> asked;
};

struct BoxCapture
{
    BoxCapture()
    {
        previous =
            platform::set_message_box_chooser([this](const std::wstring& t, const std::wstring& c, UINT u) {
                text = platform::wide_to_utf8(t);
                caption = platform::wide_to_utf8(c);
                type = u;
                ++shown;
                return IDOK;
            });
    }
    ~BoxCapture() { platform::set_message_box_chooser(previous); }
    platform::MessageBoxChooser previous;
    std::string text, caption;
    UINT type = 0;
    int shown = 0;
};

} // namespace

TEST(TextureCache, MissingTexturesAreReportedAsTheTextureModeAsks)
{
    BoxCapture box;
    Images images;
    orvel::LogCapture log("animationA3d");

    // Mode 0: a line on the "animationA3d" log, no box.
    EXPECT_FALSE(texture_cache_load("a.png", "anims/x", images, 0));
    ASSERT_EQ(images.asked, (std::vector<std::string>{"anims/x/a"}));
    EXPECT_EQ(box.shown, 0);
    EXPECT_EQ(log.count("File :anims/x/a not found!"), 1u) << log.text();

    // Mode 1: the box, captioned "Error" with an OK button.
    EXPECT_FALSE(texture_cache_load("b.tga", "anims/x/", images, 1));
    EXPECT_EQ(images.asked.back(), "anims/x/b");
    ASSERT_EQ(box.shown, 1);
    EXPECT_EQ(box.text, "File :anims/x/b not found!");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.type & 0xF, UINT(MB_OK));

    // Other modes: silent.
    EXPECT_FALSE(texture_cache_load("c", "anims/x", images, 2));
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(log.count("File :anims/x/c not found!"), 0u);
    // Without a folder the name alone, only its last extension dropped.
    EXPECT_FALSE(texture_cache_load("f.x.png", "", images, 2));
    EXPECT_EQ(images.asked.back(), "f.x");

    // A map loading in mode 1 reports its texture with the folder.
    Map map;
    map.set_texture_name("d.png");
    map.load_textures(images, "anims/y/", 1);
    EXPECT_FALSE(map.image());
    ASSERT_EQ(box.shown, 2);
    EXPECT_EQ(box.text, "File :anims/y/d not found!");
}

TEST(TextureCache, ImagesAreSharedWhileHeldAndLoadedAgainAfterwards)
{
    Images images;
    images.present = {"shared/e"};
    auto first = texture_cache_load("e.png", "shared", images, 0);
    ASSERT_TRUE(first);
    // Any extension, or none, names the same texture.
    EXPECT_EQ(texture_cache_load("e.jpg", "shared/", images, 0), first);
    EXPECT_EQ(texture_cache_load("e", "shared", images, 0), first);
    EXPECT_EQ(images.asked.size(), 1u);
    // The cache only observes: once the last holder lets go the next load reads again.
    first.reset();
    EXPECT_TRUE(texture_cache_load("e.png", "shared", images, 0));
    EXPECT_EQ(images.asked.size(), 2u);
    EXPECT_FALSE(texture_cache_load("", "shared", images, 0));
    EXPECT_EQ(images.asked.size(), 2u);
    texture_cache_clear();
}
