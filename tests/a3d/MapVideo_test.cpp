// Texture maps that name a video play it through the video module's images:
// a Theora clip beside ".ogv", a VP8 clip beside ".ivf", looping for "_loop"
// names, kept in step with the animation time by the video controller.

#include "kiln_video/VideoClips.h"
#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "a3d/controllers/TextureControllers.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "kiln/video/TheoraVideoImage.h"
#include "kiln/video/VP8VideoImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

using namespace orvel::kiln::a3d;
namespace fs = std::filesystem;
using video_test::Yuv;

namespace {

using video_test::blue;
using video_test::green;
using video_test::red;

class StillImages : public AnimationLoaderBase
{
public:
    boost::shared_ptr<Kiln::Image> load_image(const std::string& path) override
    {
        asked.push_back(path);
        auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage());
        image->Create(4, 4);
        return image;
    }
    std::vector<std::string> asked;
};

struct Folder
{
    fs::path path = fs::temp_directory_path() / ("a3d_video_" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    std::string dir() const { return path.string() + "/"; }
    void write(const std::string& name, const std::string& bytes) const
    {
        a3dwriter::write_file((path / name).string(), bytes);
    }
};

const MapVideoTextureController* video_controller(const Map& map)
{
    const MapVideoTextureController* found = nullptr;
    int count = 0;
    for (const auto& c : map.controllers)
        if (auto* v = dynamic_cast<const MapVideoTextureController*>(c.get())) {
            found = v;
            ++count;
        }
    EXPECT_LE(count, 1);
    return found;
}

// The colour a flat YUV frame shows, as 0xRRGGBB.
uint32_t rgb_of(Yuv c)
{
    int rgb[3];
    video_test::expected_rgb(c, rgb);
    return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]);
}

void expect_colour(uint32_t pixel, uint32_t rgb, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR(int((pixel >> shift) & 255), int((rgb >> shift) & 255), tolerance)
            << std::hex << pixel << " " << rgb;
}

} // namespace

TEST(MapVideo, VideosBesideTheTextureBecomeTheMapsImage)
{
    Folder folder;
    // Four frames of each colour at 25 frames a second: 0.48 seconds.
    std::vector<Yuv> twelve;
    for (Yuv c : {red, green, blue})
        twelve.insert(twelve.end(), 4, c);
    folder.write("glass.ogv", video_test::make_ogv(16, 16, twelve));
    // 30 in the header: 1/15 second a frame, 0.2 seconds.
    folder.write("Fire_Loop.ivf", video_test::make_ivf(16, 16, {red, green, blue}));
    folder.write("sheet.ivf", video_test::make_ivf(16, 16, {red}));
    folder.write("broken.ivf", "not a video at all");
    StillImages loader;

    Map theora;
    theora.set_texture_name("glass.png");
    theora.load_textures(loader, folder.dir(), 2);
    EXPECT_EQ(theora.texture_name(), "glass");
    EXPECT_EQ(theora.video_name(), "glass.ogv");
    ASSERT_TRUE(dynamic_cast<Kiln::TheoraVideoImage*>(theora.image().get()));
    EXPECT_EQ(theora.video(), theora.image().get());
    const MapVideoTextureController* c = video_controller(theora);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->end_time, 0.48f, 1e-4);
    EXPECT_EQ(c->begin_time, 0.0f);
    EXPECT_EQ(c->repeat_mode, 0);
    EXPECT_EQ(theora.video()->GetPlayMode(), Kiln::VideoImage::PlayOnce);

    Map vp8;
    vp8.set_texture_name("Fire_Loop");
    vp8.load_textures(loader, folder.dir(), 2);
    EXPECT_EQ(vp8.video_name(), "Fire_Loop.ivf");
    ASSERT_TRUE(dynamic_cast<Kiln::VP8VideoImage*>(vp8.image().get()));
    EXPECT_EQ(vp8.video()->GetPlayMode(), Kiln::VideoImage::PlayLoop);
    ASSERT_TRUE(video_controller(vp8));
    EXPECT_EQ(video_controller(vp8)->repeat_mode, 1);
    EXPECT_NEAR(video_controller(vp8)->end_time, 0.2f, 1e-5);
    // Attaching again replaces the controller instead of adding one.
    vp8.attach_video_controller(true);
    video_controller(vp8);
    // The second map of a material decodes its video as the alpha.
    vp8.set_alpha_source(true);
    EXPECT_TRUE(vp8.video()->HasAlphaStream());

    // A map with frames never opens the video; its name is found all the same.
    Map frames;
    frames.set_texture_name("sheet");
    frames.add_frame("a.png");
    frames.load_textures(loader, folder.dir(), 2);
    EXPECT_EQ(frames.video_name(), "sheet.ivf");
    EXPECT_FALSE(frames.video());
    EXPECT_FALSE(video_controller(frames));
    EXPECT_TRUE(frames.image());

    // A video file that cannot be read leaves the still texture.
    Map broken;
    broken.set_texture_name("broken.png");
    EXPECT_NO_THROW(broken.load_textures(loader, folder.dir(), 2));
    EXPECT_EQ(broken.video_name(), "broken.ivf");
    EXPECT_FALSE(broken.video());
    ASSERT_TRUE(broken.image());
    EXPECT_EQ(loader.asked.back(), folder.dir() + "broken");
}

TEST(MapVideo, AnAnimationWhoseMaterialNamesAVideoPlaysIt)
{
    Kiln::InitTriangleRasterizers();
    Folder folder;
    a3dwriter::Scene scene;
    scene.objects.push_back(a3dwriter::textured_quad("screen", "clip.png", 32));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, scene);
    folder.write("tv.a3d", bytes.str());
    folder.write("clip.ivf", video_test::make_ivf(16, 16, {red, green, blue}));

    StillImages loader;
    auto animation = load_animation(folder.dir() + "tv.a3d", 2, loader);
    ASSERT_TRUE(animation);
    EXPECT_TRUE(loader.asked.empty()) << loader.asked.front();
    Map& map = animation->objects.at(0)->material().map();
    auto* video = dynamic_cast<Kiln::VP8VideoImage*>(map.image().get());
    ASSERT_TRUE(video);
    // The animation's play time takes in the video's length.
    EXPECT_NEAR(animation->play_time(), 0.2f, 1e-5);

    // The animation time drives the video: each frame shows in its turn, and
    // the drawn quad shows the frame of its time.
    const std::pair<float, Yuv> frames[] = {{0.01f, red}, {0.1f, green}, {0.15f, blue}};
    for (auto [time, colour] : frames) {
        SCOPED_TRACE(time);
        Kiln::MemoryImage target;
        target.Create(64, 64);
        {
            Kiln::Graphics g(&target);
            animation->render_at(g, 32, 32, time, 1, 255, 255, 255, 255, -1);
        }
        EXPECT_EQ(video->GetClock(), time);
        expect_colour(video->GetBits()[8 * 16 + 8], rgb_of(colour), 6);
        expect_colour(target.GetBits()[32 * 64 + 32], rgb_of(colour), 10);
    }
}
