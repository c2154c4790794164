// The transformed path through the renderer over the software Direct3D
// device: frames of a textured, morphing scene match the software drawing of
// the same frames, and the animation's fog reaches the device.

#include "DeviceSupport.h"
#include "a3d/Animation.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

using namespace orvel::kiln::a3d;
using a3dtest::Host;
using a3dtest::read_back;
using a3dtest::Registry;

namespace {

boost::shared_ptr<Kiln::MemoryImage> checker()
{
    auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage());
    std::vector<uint32_t> bits(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            bits[size_t(y * 64 + x)] = ((x / 16 + y / 16) % 2) ? 0xFFE02020u : 0xFF2020E0u;
    image->SetBits(bits.data(), 64, 64, true);
    image->mPurgeWanted = false;
    return image;
}

// A quad morphing to twice its width over one second.
boost::shared_ptr<Animation> morphing(const boost::shared_ptr<Kiln::Image>& texture)
{
    auto a = boost::shared_ptr<Animation>(new Animation);
    auto o = boost::shared_ptr<Object>(new Object);
    o->set_kind(1);
    const float h = 20;
    std::vector<Mesh::Vertex> narrow = {
        {{-h, -h, 0}, 0, 1, 0}, {{h, -h, 0}, 1, 1, 0}, {{h, h, 0}, 1, 0, 0}, {{-h, h, 0}, 0, 0, 0}};
    std::vector<Mesh::Vertex> wide = narrow;
    for (auto& v : wide)
        v.position.x *= 2;
    o->morph().targets = {narrow, wide};
    o->morph().indices = {0, 2, 1, 0, 3, 2};
    o->morph().keys.add_key({0, 0.0f});
    o->morph().keys.add_key({1, 1.0f});
    o->material().set_diffuse_color({1, 1, 1, 1});
    o->material().set_two_sided(true);
    o->material().map().set_image(texture);
    a->objects.push_back(o);
    return a;
}

} // namespace

TEST(DeviceRender, MorphingFramesMatchTheSoftwareDrawingAndFogReachesTheDevice)
{
    Kiln::InitTriangleRasterizers();
    Registry registry;
    Kiln::MemoryImageRegistry::Install(&registry);
    Host host;
    {
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        registry.d3d = d3d.get();
        ASSERT_TRUE(d3d->Init(nullptr, true));
        auto texture = checker();
        auto a = morphing(texture);
        for (float t : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(t);
            a->objects[0]->morph().set_morph_time(t);
            a->reset_render_caches();
            a->last_time = t; // the morph time was set by hand
            d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
            {
                Kiln::Graphics g(d3d->GetScreenImage());
                a->render_at(g, 80, 60, t, 1, 255, 255, 255, 255, -1);
            }
            const std::vector<uint32_t> screen = read_back(*d3d);
            Kiln::MemoryImage soft;
            soft.Create(160, 120);
            {
                Kiln::Graphics g(&soft);
                a->reset_render_caches();
                a->last_time = t;
                a->render_at(g, 80, 60, t, 1, 255, 255, 255, 255, -1);
            }
            int differing = 0, drawn = 0;
            for (int i = 0; i < 160 * 120; ++i) {
                const uint32_t s = soft.GetBits()[i] & 0xFFFFFF, d = screen[size_t(i)];
                drawn += d != 0;
                int worst = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst, std::abs(int((s >> shift) & 255) - int((d >> shift) & 255)));
                differing += worst > 24;
            }
            const int width = static_cast<int>(40 * (1 + t));
            EXPECT_NEAR(drawn, width * 40, width * 4);
            // Edges may fall on either side of a pixel.
            EXPECT_LT(differing, 4 * (width + 40));
        }
        // Fog grows with depth: the quad moves back to z 0.9.
        a->objects[0]->transformation().set_position({0, 0, 0.9f});
        a->fog.set_enabled(true);
        a->fog.set_density(5.0f);
        a->fog.set_color(Kiln::Color(0, 255, 0, 255));
        a->reset_render_caches();
        d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
        {
            Kiln::Graphics g(d3d->GetScreenImage());
            a->render_at(g, 80, 60, 0.25f, 1, 255, 255, 255, 255, -1);
        }
        const std::vector<uint32_t> fogged = read_back(*d3d);
        EXPECT_GT((fogged[60 * 160 + 80] >> 8) & 255, 0x80u);
        d3d.reset();
        registry.d3d = nullptr;
    }
    Kiln::MemoryImageRegistry::Install(nullptr);
}

namespace {

// The checker with its upper left quarter fully transparent.
boost::shared_ptr<Kiln::MemoryImage> holed_checker()
{
    auto image = checker();
    std::vector<uint32_t> bits(image->GetBits(), image->GetBits() + 64 * 64);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            bits[size_t(y * 64 + x)] = 0;
    image->SetBits(bits.data(), 64, 64, true);
    image->mPurgeWanted = false;
    return image;
}

// The software drawing modulates by the material colour with a shift that
// may darken a channel by a few steps; the device keeps the texel.
void expect_near_colour(uint32_t device, uint32_t software)
{
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int((device >> shift) & 255), int((software >> shift) & 255), 6)
            << std::hex << device << " " << software;
}

} // namespace

TEST(DeviceRender, PixelTestOnTheDeviceAnswersWhatTheSoftwareDrawingDoes)
{
    Kiln::InitTriangleRasterizers();
    Registry registry;
    Kiln::MemoryImageRegistry::Install(&registry);
    Host host;
    Kiln::D3DInterfaceHost::InstallApplicationHost(&host);
    auto texture = holed_checker();
    auto a = morphing(texture);
    // The narrow quad spans -20 .. 20 (less the half-pixel shift) at time 0;
    // the texture's upper left quarter, transparent, shows at its upper left.
    const std::pair<float, float> points[] = {{-10, -10}, {10, 10}, {-10, 10}, {10, -10}, {5, 5}};
    // Without an application device the software drawing answers.
    for (auto [x, y] : points)
        EXPECT_EQ(a->get_pixel(x, y, 0, false, 1), a->get_pixel(x, y, 0, true, 1));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // A second interface (a restarted renderer) gets a target of its own.
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        registry.d3d = d3d.get();
        host.current = d3d.get();
        ASSERT_TRUE(d3d->Init(nullptr, true));
        int opaque = 0, transparent = 0;
        for (auto [x, y] : points) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const uint32_t device = a->get_pixel(x, y, 0, false, 1);
            const uint32_t soft = a->get_pixel(x, y, 0, true, 1);
            expect_near_colour(device, soft);
            (device >> 24 ? opaque : transparent) += 1;
        }
        EXPECT_EQ(opaque, 4);
        EXPECT_EQ(transparent, 1);
        // Outside the rectangle nothing is drawn; the right edge is outside.
        const Animation::Rect r = a->dimensions(0);
        EXPECT_EQ(a->get_pixel(r.right, 0, 0, false, 1), 0u);
        EXPECT_EQ(a->get_pixel(r.left - 1, 0, 0, false, 1), 0u);
        EXPECT_NE(a->get_pixel(r.left, 5, 0, false, 1) >> 24, 0u);
        // The rectangle is measured unscaled: at scale 2 the point (30, 10)
        // would lie on the quad but is outside it, so it answers 0.
        EXPECT_EQ(a->get_pixel(30, 10, 0, false, 2), 0u);
        EXPECT_NE(a->get_pixel(15, 15, 0, false, 2) >> 24, 0u);
        host.current = nullptr;
        if (round == 1)
            release_pixel_target();
        d3d.reset();
        registry.d3d = nullptr;
    }
    Kiln::D3DInterfaceHost::InstallApplicationHost(nullptr);
    Kiln::MemoryImageRegistry::Install(nullptr);
}
