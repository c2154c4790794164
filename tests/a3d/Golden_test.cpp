// A stored golden image of a small scene played through the renderer over
// the software Direct3D device: a checker quad morphing to twice its width in
// front of a larger gradient quad, both fogged, drawn at three times and laid
// side by side. The scene comes from the writer's file through the loader.
//
// To make the golden image again (after a deliberate change of the drawing),
// run from the checkout's root:
//   ORVEL_SOURCE_DIR=$PWD ORVEL_WRITE_GOLDEN=1 build/test/tests/a3d/test_a3d --gtest_filter='Golden.*'
// which writes tests/data/a3d/golden_frames.png; look at it before committing.
//
// Tolerance: the device is our own deterministic software rasteriser, so the
// frames match exactly with the same code. A compiler that rounds a float's
// last bit differently may move a colour channel by a step or flip the
// coverage of an edge pixel, so every channel may differ by 2 and at most 8
// pixels of a frame (edge pixels) by more; a real change of the drawing moves
// far more.

#include "DeviceSupport.h"
#include "TestFiles.h"
#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImagePng.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "kiln/renderer/D3dScreenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

using namespace orvel::kiln::a3d;
namespace fs = std::filesystem;

namespace {

const int frame_w = 96, frame_h = 64;
// The morph loops over one second: these show it narrow, halfway and nearly wide.
const float times[] = {0.0f, 0.45f, 0.9f};

class Textures : public AnimationLoaderBase
{
public:
    boost::shared_ptr<Kiln::Image> load_image(const std::string& path) override
    {
        const bool checker = path.size() >= 7 && path.compare(path.size() - 7, 7, "checker") == 0;
        auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage());
        std::vector<uint32_t> bits(32 * 32);
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x)
                bits[y * 32 + x] = checker ? (((x / 8 + y / 8) % 2) ? 0xFFE03020u : 0xFF2040D0u)
                                           : 0xFF000000u | (x * 8) << 16 | (y * 8) << 8 | 0x60;
        image->SetBits(bits.data(), 32, 32, true);
        image->mPurgeWanted = false;
        return image;
    }
};

std::string scene_file(const fs::path& folder)
{
    a3dwriter::Scene scene;
    a3dwriter::Object back = a3dwriter::textured_quad("back", "gradient.png", 56);
    back.placement.position = {0, 0, 0.7f};
    scene.objects.push_back(back);
    a3dwriter::Object front = a3dwriter::two_target_morph(scene, "front", "checker.png", 32);
    front.placement.position = {0, 0, 0.1f};
    scene.objects.push_back(front);
    scene.fog_enabled = true;
    scene.fog_density = 1.2f;
    scene.fog_color = 0xFF40A060;
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, scene);
    const std::string path = (folder / "golden.a3d").string();
    a3dwriter::write_file(path, bytes.str());
    return path;
}

// The three frames side by side, opaque.
std::vector<uint32_t> draw_frames()
{
    Kiln::InitTriangleRasterizers();
    a3dtest::Registry registry;
    Kiln::MemoryImageRegistry::Install(&registry);
    a3dtest::Host host(frame_w, frame_h);
    const fs::path folder = fs::temp_directory_path() / ("a3d_golden_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<uint32_t> strip(size_t(frame_w) * 3 * frame_h);
    {
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        registry.d3d = d3d.get();
        EXPECT_TRUE(d3d->Init(nullptr, true));
        Textures textures;
        auto animation = load_animation(scene_file(folder), 2, textures);
        EXPECT_TRUE(animation);
        for (int f = 0; animation && f < 3; ++f) {
            d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            {
                Kiln::Graphics g(d3d->GetScreenImage());
                animation->render_at(g, frame_w / 2, frame_h / 2, times[f], 1, 255, 255, 255, 255, -1);
            }
            const std::vector<uint32_t> frame = a3dtest::read_back(*d3d);
            for (int y = 0; y < frame_h; ++y)
                for (int x = 0; x < frame_w; ++x)
                    strip[size_t(y * frame_w * 3 + f * frame_w + x)] =
                        0xFF000000u | frame[size_t(y * frame_w + x)];
        }
        animation.reset();
        d3d.reset();
        registry.d3d = nullptr;
    }
    Kiln::MemoryImageRegistry::Install(nullptr);
    fs::remove_all(folder);
    return strip;
}

bool save_png(const std::vector<uint32_t>& pixels, const std::string& path)
{
    Kiln::MemoryImage image;
    image.SetBits(pixels.data(), frame_w * 3, frame_h, true);
    return Kiln::SaveImageAsPng(&image, path);
}

} // namespace

TEST(Golden, FramesOfAFoggedMorphingSceneMatchTheStoredImage)
{
    const std::vector<uint32_t> strip = draw_frames();
    const fs::path golden = test_files::test_data_dir() / "a3d" / "golden_frames.png";
    if (const char* write = std::getenv("ORVEL_WRITE_GOLDEN"); write && *write) {
        ASSERT_TRUE(save_png(strip, golden.string()));
    }

    const ImageLib::ImagePtr stored = ImageLib::LoadImageFile(golden.string(), false);
    ASSERT_TRUE(stored) << golden << " is missing; see the top of " << __FILE__ << " to make it";
    ASSERT_EQ(stored->mWidth, frame_w * 3);
    ASSERT_EQ(stored->mHeight, frame_h);
    int off[3] = {}, far_off[3] = {};
    for (int y = 0; y < frame_h; ++y)
        for (int x = 0; x < frame_w * 3; ++x) {
            const uint32_t a = strip[size_t(y * frame_w * 3 + x)],
                           b = stored->mBits[size_t(y * frame_w * 3 + x)];
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
            off[x / frame_w] += worst > 0;
            far_off[x / frame_w] += worst > 2;
        }
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(times[f]);
        EXPECT_LE(far_off[f], 8) << off[f] << " pixels differ at all";
    }
    if (::testing::Test::HasFailure()) {
        const fs::path drawn = fs::temp_directory_path() / "a3d_golden_drawn.png";
        save_png(strip, drawn.string());
        ADD_FAILURE() << "the frames drawn now are in " << drawn;
    }

    // The frames show what the scene holds: the back quad's fogged gradient
    // around the checker, which grows wider from frame to frame.
    auto drawn_width = [&](int f) {
        int w = 0;
        for (int x = 0; x < frame_w; ++x)
            w += strip[size_t((frame_h / 2) * frame_w * 3 + f * frame_w + x)] != 0xFF000000u;
        return w;
    };
    EXPECT_GE(drawn_width(0), 56);
    uint32_t centre[3];
    for (int f = 0; f < 3; ++f)
        centre[f] = strip[size_t((frame_h / 2 - 4) * frame_w * 3 + f * frame_w + frame_w / 2 + 20)];
    // At x + 20 the back quad shows at time 0 and the widened checker at 0.9.
    EXPECT_NE(centre[0], centre[2]);
}
