/*
 * Drives the Direct3D interface on a Direct3D 9 device whose loss and back buffer the tests can
 * switch, and judges most results by reading pixels back. A test adjusts the fake host's sizes if
 * it needs others, calls start(), draws through Graphics onto the screen image or a render target,
 * and compares the pixels with a source image, a software drawing or fixed colours. Other tests
 * follow which images hold textures when the device is lost, textures are released, or either side
 * is destroyed first. Texture limits and the installed image registry are process-wide, so the
 * fixture puts them back after each test.
 */
#include "kiln/renderer/D3DInterface.h"
#include "DeviceReadBack.h"
#include "DeviceTestHost.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "kiln/renderer/D3DTextureData.h"
#include "kiln/renderer/RTImage.h"
#include "kiln/renderer/TextureLimits.h"

#include "d3d/Device.h"
#include "d3d9/back_buffer.h"
#include "orvel/Profiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

struct FakeHost : Kiln::D3DInterfaceHost
{
    int client_width = 320, client_height = 200, draw_width = 320, draw_height = 200;
    int draws = 0;
    void GetClientSize(HWND, int& w, int& h) override
    {
        w = client_width;
        h = client_height;
    }
    int GetDrawWidth() override { return draw_width; }
    int GetDrawHeight() override { return draw_height; }
    bool IsMinimized() override { return false; }
    // Returns the count and zeroes it, so drawing is reported once and a later present sees an
    // unchanged screen until something draws again.
    int TakeDrawCount() override { return std::exchange(draws, 0); }
    bool IsWireframe() override { return false; }
};

// The render target's pixels as 0xFFRRGGBB.
std::vector<uint32_t> read_back(Kiln::D3DInterface& d3d, int& width, int& height)
{
    std::vector<uint32_t> out = device_test::read_back_rgb(d3d, &width, &height);
    for (uint32_t& p : out)
        p |= 0xFF000000u;
    return out;
}

// The largest difference among red, green and blue, with alpha left out: 0xFF30C050 against
// 0xFF32C04D differs by 2, 0 and 3 and gives 3.
int channel_difference(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

class D3DInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = Kiln::GetTextureLimits();
        Kiln::MemoryImageRegistry::Install(&registry);
    }
    void TearDown() override
    {
        // The interface goes first, while the registry is still installed; then the registry's
        // pointer is cleared so that it does not dangle. Resetting twice does no harm, so a test
        // may already have done it.
        d3d.reset();
        registry.d3d = nullptr;
        Kiln::MemoryImageRegistry::Install(nullptr);
        Kiln::GetTextureLimits() = saved;
    }
    // Called by each test rather than from SetUp, because some tests have to change the host's
    // sizes before the interface is made and initialised.
    void start()
    {
        d3d = std::make_unique<Kiln::D3DInterface>(&host);
        registry.d3d = d3d.get();
        ASSERT_TRUE(d3d->Init(nullptr, true));
    }
    // An opaque image in which red rises with x and green with y over a constant blue of 0x40, so
    // a pixel tells roughly where it came from and none is black. In a 16 x 16 sprite, pixel (5,
    // 3) has red 5 * 255 / 16 = 79 and green 3 * 255 / 16 = 47, which makes 0xFF4F2F40.
    boost::shared_ptr<Kiln::MemoryImage> sprite(int width, int height)
    {
        boost::shared_ptr<Kiln::MemoryImage> image(new Kiln::MemoryImage());
        std::vector<uint32_t> bits(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[size_t(y * width + x)] =
                    0xFF000000u | uint32_t(x * 255 / width) << 16 | uint32_t(y * 255 / height) << 8 | 0x40;
        image->SetBits(bits.data(), width, height, true);
        image->mPurgeWanted = false;
        return image;
    }

    FakeHost host;
    device_test::TextureRegistry registry;
    Kiln::TextureLimits saved;
    std::unique_ptr<Kiln::D3DInterface> d3d;
};

// Runs the same drawing twice, once into a memory image by the software path and once on the
// screen, both over black. Filtering and blending may round differently, so each case carries its
// own tolerance.
TEST_F(D3DInterfaceTest, ScreenDrawingMatchesTheSoftwarePath)
{
    start();
    auto image = sprite(40, 30);
    auto wide = sprite(300, 40);
    struct Case
    {
        const char* name;
        std::function<void(Kiln::Graphics&)> draw;
        int tolerance;      // per channel
        double share_close; // of the pixels that must be within it
    } cases[] = {
        {"fill",
         [](Kiln::Graphics& g) {
             g.SetColor(Kiln::Color(0xFF30C050));
             g.FillRect(10, 20, 50, 40);
         },
         2, 1.0},
        {"blended fill",
         [](Kiln::Graphics& g) {
             g.SetColor(Kiln::Color(0x8030C050));
             g.FillRect(5, 5, 30, 30);
         },
         3, 1.0},
        {"line",
         [](Kiln::Graphics& g) {
             g.SetColor(Kiln::Color(0xFFFFFFFF));
             g.DrawLine(5, 50, 150, 50);
         },
         2, 0.999},
        {"blit", [&](Kiln::Graphics& g) { g.DrawImage(image.get(), 100, 60); }, 2, 1.0},
        {"tinted blit",
         [&](Kiln::Graphics& g) {
             g.SetColorizeImages(true);
             g.SetColor(Kiln::Color(0xFF8080FF));
             g.DrawImage(image.get(), 10, 100);
         },
         3, 1.0},
        {"stretched", [&](Kiln::Graphics& g) { g.DrawImage_stretch(image.get(), 150, 20, 80, 60); }, 12,
         0.97},
        {"rotated",
         [&](Kiln::Graphics& g) { g.DrawImageRotated(image.get(), 200, 120, 0.5, 20, 15, nullptr); }, 40,
         0.97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiln::MemoryImage soft;
        soft.Create(320, 200);
        {
            Kiln::Graphics g(&soft);
            g.SetColor(Kiln::Color(0xFF000000));
            g.FillRect(0, 0, 320, 200);
            c.draw(g);
        }
        // Black to match the fill of the software image: undrawn pixels then agree, and any colour
        // counts as drawn.
        d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
        {
            Kiln::Graphics g(d3d->GetScreenImage());
            c.draw(g);
        }
        int w = 0, h = 0;
        std::vector<uint32_t> screen = read_back(*d3d, w, h);
        ASSERT_EQ(w, 320);
        const uint32_t* bits = soft.GetBits();
        size_t close = 0, drawn_soft = 0, drawn_screen = 0;
        for (size_t i = 0; i < screen.size(); ++i) {
            close += channel_difference(screen[i], bits[i]) <= c.tolerance;
            drawn_soft += (bits[i] & 0xFFFFFF) != 0;
            drawn_screen += (screen[i] & 0xFFFFFF) != 0;
        }
        EXPECT_GT(drawn_soft, 0u);
        // The count of drawn pixels is needed beside the share of close ones, which includes the
        // background. The rotated 40 x 30 sprite covers about 1200 of the 64000 pixels, and a
        // share of 0.97 lets 1920 differ, so it could be missing altogether and still pass the
        // second check. For the opaque fill of 50 x 40 the margin is 2000 * 0.08 + 2 = 162 pixels.
        EXPECT_NEAR(double(drawn_screen), double(drawn_soft), double(drawn_soft) * 0.08 + 2)
            << "filtered edges may cover a few more pixels";
        EXPECT_GE(double(close) / double(screen.size()), c.share_close);
        EXPECT_TRUE(d3d->Present());
    }
}

TEST_F(D3DInterfaceTest, LogicalSizesAreLetterBoxed)
{
    host.client_width = 1280;
    host.client_height = 768;
    host.draw_width = 1024;
    host.draw_height = 768;
    start();
    // The height fits exactly, so the spare width is split evenly: (1280 - 1024) / 2 = 128. The
    // picture covers columns 128 to 1151, and the columns tested for black below are the outermost
    // and innermost of each bar.
    EXPECT_EQ(d3d->GetPresentationRect(), Kiln::Rect(128, 0, 1024, 768));
    {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.SetColor(Kiln::Color(0xFFFF0000));
        g.FillRect(0, 0, 1024, 768);
    }
    EXPECT_TRUE(d3d->GetScreenImage()->GetOffscreenTexture()) << "a logical size of its own draws offscreen";
    d3d->GetScreenImage()->CopyToBackBuffer();
    int w = 0, h = 0;
    std::vector<uint32_t> screen = read_back(*d3d, w, h);
    EXPECT_EQ(screen[size_t(384 * w + 640)] & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(d3d->Present());
    screen = read_back(*d3d, w, h);
    for (int x : {0, 127, 1152, 1279})
        EXPECT_EQ(screen[size_t(100 * w + x)] & 0xFFFFFF, 0u) << "bar at " << x;

    // Near the window's shape the whole client area is used.
    Kiln::D3dScreenImage image(d3d.get());
    // 1200 / 760 is about 1.58 against 1.67 for the window, near enough to be stretched, while
    // 1024 / 768 at 1.33 was given bars.
    image.Create(1200, 760);
    EXPECT_EQ(image.GetPresentationRect().left, 0);
    EXPECT_EQ(image.GetPresentationRect().right, 1280);
}

// A 4:3 picture on a display near its shape (full screen at 1280 x 1024)
// is stretched over the whole back buffer, with no bars. What a present
// shows must be the whole picture every frame: after one in which only a
// corner changed, after the back buffer was cleared behind the copy, and
// when a present comes without any drawing (the loop's once-a-second
// present of an unchanged screen).
TEST_F(D3DInterfaceTest, APictureOverTheWholeClientIsShownWholeEveryFrame)
{
    host.client_width = 1280;
    host.client_height = 1024;
    host.draw_width = 1024;
    host.draw_height = 768;
    start();
    ASSERT_EQ(d3d->GetPresentationRect(), Kiln::Rect(0, 0, 1280, 1024));
    // Adds to host.draws itself, so the host reports drawing after a fill and the test can also
    // present with no new drawing to report.
    const auto fill = [&](int x, int y, int width, int height, uint32_t colour) {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.SetColor(Kiln::Color(colour));
        g.FillRect(x, y, width, height);
        ++host.draws;
    };
    // Reads the picture last shown, which after a present is a different question from what the
    // render target holds now.
    const auto shown = [&](int x, int y) {
        int w = 0;
        const std::vector<uint32_t> screen = device_test::read_shown_rgb(*d3d, &w);
        return screen[size_t(y * w + x)];
    };
    fill(0, 0, 1024, 768, 0xFFFF0000);
    EXPECT_TRUE(d3d->Present());
    EXPECT_EQ(shown(640, 512), 0xFF0000u) << "the picture is kept after its present";
    EXPECT_TRUE(d3d->Present());
    EXPECT_EQ(shown(640, 512), 0xFF0000u) << "a present without drawing shows the last picture";

    struct Case
    {
        const char* what;
        bool cleared_behind;
    };
    for (const Case& c :
         {Case{"a corner changed", false}, Case{"a corner changed, back buffer cleared", true}}) {
        if (c.cleared_behind)
            d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
        // The corner changes colour from one case to the next, so a stale corner would show. Its
        // 16 logical pixels become 16 * 1280 / 1024 = 20 across and about 21 down, which keeps (5,
        // 5) well inside it and the centre and far corner outside.
        fill(0, 0, 16, 16, c.cleared_behind ? 0xFF00FF00 : 0xFF0000FF);
        EXPECT_TRUE(d3d->Present());
        EXPECT_EQ(shown(640, 512), 0xFF0000u) << c.what;
        EXPECT_EQ(shown(1279, 1023), 0xFF0000u) << c.what;
        EXPECT_EQ(shown(5, 5), c.cleared_behind ? 0x00FF00u : 0x0000FFu) << c.what;
    }
}

TEST_F(D3DInterfaceTest, DrawingKnowsWhenItsDestinationIsTheScreen)
{
    start();
    {
        Kiln::Graphics g(d3d->GetScreenImage());
        EXPECT_TRUE(g.mDestIsScreen);
    }
    auto image = sprite(8, 8);
    Kiln::Graphics g(image.get());
    EXPECT_FALSE(g.mDestIsScreen);
}

TEST_F(D3DInterfaceTest, ALostDeviceDropsTheFrameAndRebuildsTextures)
{
    start();
    auto image = sprite(300, 20);
    {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.DrawImage(image.get(), 0, 0);
    }
    ASSERT_TRUE(image->mTextureData);
    EXPECT_EQ(d3d->GetImageRegistrySize(), 1u);
    EXPECT_TRUE(d3d->Present());

    IDirect3DDevice9* device = d3d->GetDevice().d3d_device();
    D3D9SetDeviceLost(device, TRUE);
    EXPECT_FALSE(d3d->Present()) << "a lost device drops the frame";
    D3D9SetDeviceLost(device, FALSE);
    EXPECT_FALSE(d3d->Present()) << "the reset frees the textures and drops this frame too";
    // The image and the interface's list must let go together: with no texture data left, the next
    // drawing uploads again from the image's own pixels.
    EXPECT_EQ(image->mTextureData, nullptr);
    EXPECT_EQ(d3d->GetImageRegistrySize(), 0u);

    {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.DrawImage(image.get(), 0, 0);
    }
    ASSERT_TRUE(image->mTextureData);
    EXPECT_EQ(d3d->GetImageRegistrySize(), 1u);
    int w = 0, h = 0;
    std::vector<uint32_t> screen = read_back(*d3d, w, h);
    // Drawn at the origin at full size, so screen and image coordinates match: pixel (290, 5) has
    // red 290 * 255 / 300 = 246 and green 5 * 255 / 20 = 63, which makes 0xFFF63F40.
    EXPECT_EQ(screen[size_t(5 * w + 290)], image->GetBits()[5 * 300 + 290]);
    EXPECT_TRUE(d3d->Present());

    d3d->ReleaseImageTexture(image.get());
    EXPECT_EQ(d3d->GetImageRegistrySize(), 0u);
}

TEST_F(D3DInterfaceTest, CursorDrawerAndStates)
{
    start();
    auto cursor = sprite(31, 31);
    EXPECT_TRUE(d3d->SetCursorImage(cursor));
    boost::shared_ptr<Kiln::BaseCursorDrawer> drawer(new Kiln::CursorImageDrawer(cursor));
    EXPECT_TRUE(d3d->SetCursorDrawer(drawer));
    // The result tells whether the drawer changed, so giving the same one again yields false.
    EXPECT_FALSE(d3d->SetCursorDrawer(drawer));
    d3d->SetCursorPos(100, 100);
    EXPECT_TRUE(d3d->Redraw());
    d3d->SetCursorImage(boost::shared_ptr<Kiln::Image>());

    // The first drawing of a frame leaves alpha testing on; the next one
    // follows its Graphics; additive mode ignores the Graphics' factors.
    Kiln::Graphics g(d3d->GetScreenImage());
    g.FillRect(0, 0, 1, 1);
    EXPECT_EQ(d3d->GetDevice().render_state(D3DRS_ALPHATESTENABLE), 1u);
    g.SetDrawMode(1);
    g.FillRect(0, 0, 1, 1);
    EXPECT_EQ(d3d->GetDevice().render_state(D3DRS_ALPHATESTENABLE), 0u);
    // Additive mode weights the source by its alpha and adds it to the destination kept at full
    // strength.
    EXPECT_EQ(d3d->GetDevice().render_state(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(d3d->GetDevice().render_state(D3DRS_DESTBLEND), DWORD(D3DBLEND_ONE));
}

} // namespace

namespace {

// The statistics overlay's counters: what reached the device since the reset.
TEST_F(D3DInterfaceTest, FrameCountersCountWhatReachesTheDevice)
{
    start();
    auto sprite_image = sprite(16, 16);
    {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.DrawImage(sprite_image.get(), 0, 0);
    }
    d3d->ResetFrameCounters();
    // Starting at -1 shows up an output that GetFrameCounters leaves unwritten, which a 0 would
    // hide.
    int triangles = -1, drawCalls = -1;
    int states[3] = {-1, -1, -1};
    d3d->GetFrameCounters(triangles, states, drawCalls);
    EXPECT_EQ(triangles, 0);
    EXPECT_EQ(drawCalls, 0);
    EXPECT_EQ(states[0] + states[1] + states[2], 0);
    {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.SetColor(Kiln::Color(0xFF2040C0));
        g.FillRect(0, 0, 10, 10);
        g.DrawImage(sprite_image.get(), 20, 8);
        g.DrawImage(sprite_image.get(), 40, 8);
    }
    d3d->GetFrameCounters(triangles, states, drawCalls);
    // Each quad is two triangles in one call (a batch may join the images).
    EXPECT_GE(drawCalls, 2);
    EXPECT_LE(drawCalls, 3);
    EXPECT_EQ(triangles, 2 * 3);
    // The fill and the textured draws need different states.
    EXPECT_GT(states[0] + states[1] + states[2], 0);
    d3d->ResetFrameCounters();
    d3d->GetFrameCounters(triangles, states, drawCalls);
    EXPECT_EQ(triangles, 0);
}

// Read-backs of a render target are costly: each step shows in the profile.
TEST_F(D3DInterfaceTest, RenderTargetStepsHaveProfilerScopes)
{
    start();
    // The profile is shared by the process, so steps recorded by earlier tests could otherwise
    // satisfy the search.
    orvel::reset_profile();
    {
        Kiln::RTImage target(d3d.get());
        target.Create(16, 16);
        {
            Kiln::Graphics g(&target);
            g.SetColor(Kiln::Color(0xFF2040C0));
            g.FillRect(0, 0, 4, 4);
        }
        EXPECT_NE(target.GetBits(), nullptr);
        d3d->FreeVideoMemory();
    }
    const std::string report = orvel::profile_report(0.0);
    // The colon and space after the name keep a step from being found through its children:
    // RTImage:do_lock:CopyRects does not count as RTImage:do_lock.
    for (const char* name :
         {"RTImage:Create", "RTImage:do_lock", "RTImage:do_lock:CopyRects", "RTImage:do_lock:LockRect",
          "RTImage:GetBits", "RTImage:begin_draw", "RTImage:end_draw", "RTImage:cleanup"})
        EXPECT_NE(report.find(std::string(name) + ": "), std::string::npos) << name << "\n" << report;
}

TEST_F(D3DInterfaceTest, RenderTargetImagesReadBackWhatWasDrawn)
{
    start();
    auto sprite_image = sprite(16, 16);
    Kiln::RTImage target(d3d.get());
    EXPECT_FALSE(target.IsAvailable());
    target.Create(64, 32);
    ASSERT_TRUE(target.IsAvailable());
    EXPECT_EQ(d3d->GetRenderTargetRegistrySize(), 1u);
    {
        Kiln::Graphics g(&target);
        g.SetColor(Kiln::Color(0xFF2040C0));
        g.FillRect(0, 0, 10, 10);
        g.DrawImage(sprite_image.get(), 20, 8);
    }
    EXPECT_EQ(target.GetPixel(5, 5).ToInt(), 0xFF2040C0u);
    EXPECT_EQ(target.GetPixel(40, 30).ToInt(), 0u) << "untouched pixels stay transparent";
    const uint32_t* bits = target.GetBits();
    // The sprite was drawn at (20, 8), so its pixel (5, 3) lies at column 25 of row 11: index 11 *
    // 64 + 25 = 729 in the target against 3 * 16 + 5 = 53 in the sprite.
    EXPECT_EQ(bits[(8 + 3) * 64 + 20 + 5], sprite_image->GetBits()[3 * 16 + 5]);

    // The target draws onto the screen as a texture of its own.
    {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.DrawImage(&target, 100, 100);
    }
    int w = 0, h = 0;
    std::vector<uint32_t> screen = read_back(*d3d, w, h);
    EXPECT_EQ(screen[size_t(105 * w + 105)] & 0xFFFFFF, 0x2040C0u);
    EXPECT_TRUE(d3d->Present());

    // A pass that draws nothing leaves it transparent.
    {
        Kiln::Graphics g(&target);
    }
    // The earlier fill is gone: opening a Graphics on the target starts a new picture rather than
    // adding to the last.
    EXPECT_EQ(target.GetPixel(5, 5).ToInt(), 0u);

    d3d->FreeVideoMemory();
    EXPECT_FALSE(target.IsAvailable());
    EXPECT_EQ(target.mTextureData, nullptr);
    {
        // Create is not called again: drawing on a freed target makes it available by itself.
        Kiln::Graphics g(&target);
        g.SetColor(Kiln::Color(0xFFFFFFFF));
        g.FillRect(0, 0, 4, 4);
    }
    EXPECT_TRUE(target.IsAvailable());
    EXPECT_EQ(target.GetPixel(1, 1).ToInt(), 0xFFFFFFFFu);

    Kiln::D3DImage orphan(nullptr);
    int points[6] = {0, 0, 4, 0, 0, 4};
    EXPECT_FALSE(orphan.PolyFill(points, 3, nullptr, Kiln::Color(0xFFFFFFFF), 0, 0, 0, 0));
}

} // namespace

namespace {

// A piece of a shared atlas as the second texture: the stage-1 coordinates
// 0..1 address the piece's rectangle of the atlas, whose texture is used.
TEST_F(D3DInterfaceTest, AnAtlasPieceAsTheSecondTexture)
{
    start();
    // The atlas: white, transparent in columns 0-3 and 5 and 7, opaque in 4
    // and 6; the piece is columns 4-7, so its alpha alternates.
    auto atlas = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage());
    std::vector<uint32_t> bits(8 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bits[size_t(y * 8 + x)] = (x == 4 || x == 6) ? 0xFFFFFFFFu : 0x00FFFFFFu;
    atlas->SetBits(bits.data(), 8, 8, true);
    atlas->mPurgeWanted = false;
    boost::shared_ptr<Kiln::MemoryImage> piece(new Kiln::MemoryImage());
    piece->SetParentRect(atlas, Kiln::Rect(4, 0, 4, 8));
    auto base = sprite(8, 8);

    d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
    Kiln::TriVertex t[2][3] = {};
    const float corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        Kiln::TriVertex& v = t[i / 3][i % 3];
        v.x = 10 + 80 * corners[i][0];
        v.y = 10 + 80 * corners[i][1];
        v.rhw = 1;
        // Both coordinate sets run over 0..1. Were the second left unmapped, it would span all
        // eight atlas columns and give opaque stripes of 10 pixels at x = 50 and 70; mapped onto
        // the piece, the opaque stripes are 20 wide and start at 10 and 50.
        v.u = v.su = corners[i][0];
        v.v = v.sv = corners[i][1];
    }
    {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.SetColor(Kiln::Color(0xFFFFFFFF));
        g.SetSecondTexture(piece.get());
        g.DrawTrianglesTex(base.get(), t, 2);
        EXPECT_EQ(g.GetSecondTexture(), piece.get()) << "the Graphics keeps the piece";
    }
    int w = 0, h = 0;
    std::vector<uint32_t> screen = read_back(*d3d, w, h);
    // Four stripes of 20 pixels: the piece's texels 0 and 2 are opaque.
    for (int y = 12; y < 88; ++y)
        for (int x = 10; x < 90; ++x) {
            // The first and last column of a stripe are skipped, since the edge between two texels
            // may fall either way there.
            const int inStripe = (x - 10) % 20;
            if (inStripe == 0 || inStripe == 19)
                continue;
            const bool opaque = ((x - 10) / 20) % 2 == 0;
            const uint32_t pixel = screen[size_t(y * w + x)] & 0xFFFFFF;
            // The base image is nowhere black, thanks to its blue of 0x40, so a pixel of 0 means
            // that the second texture's alpha kept it away.
            ASSERT_EQ(pixel != 0, opaque) << x << "," << y;
        }
    EXPECT_EQ(screen[size_t(50 * w + 95)] & 0xFFFFFF, 0u);
}

TEST_F(D3DInterfaceTest, TransformedTrianglesGoThroughTheGraphicsMatrices)
{
    start();
    auto image = sprite(300, 40);
    Kiln::Graphics g(d3d->GetScreenImage());
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(identity, identity + 16, g.mWorldMatrix);
    std::copy(identity, identity + 16, g.mViewMatrix);
    std::copy(identity, identity + 16, g.mProjectionMatrix);
    std::copy(identity, identity + 16, g.mTextureMatrix);
    Kiln::TriVertex t[1][3];
    // Each row is x, y, u, v. With all matrices at identity the positions are already clip
    // coordinates, where y points up: the top left, top right and bottom left corners of the
    // screen.
    const float corners[3][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}};
    for (int j = 0; j < 3; ++j) {
        t[0][j].x = corners[j][0];
        t[0][j].y = corners[j][1];
        t[0][j].u = corners[j][2];
        t[0][j].v = corners[j][3];
    }
    g.DrawTrianglesTexTransformed(image.get(), t, 1);
    int w = 0, h = 0;
    std::vector<uint32_t> screen = read_back(*d3d, w, h);
    EXPECT_NE(screen[size_t(20 * w + 20)] & 0xFFFFFF, 0u) << "the upper left half is covered";
    EXPECT_EQ(screen[size_t((h - 5) * w + w - 5)] & 0xFFFFFF, 0u);
    // The texture matrix must be off again, or it would alter the coordinates of later draws that
    // do not use it.
    EXPECT_EQ(d3d->GetDevice().texture_stage_state(0, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_DISABLE));
}

} // namespace

namespace {

TEST_F(D3DInterfaceTest, RenderTargetImagesOutlivingTheInterfaceAreCutLoose)
{
    start();
    auto first = std::make_unique<Kiln::RTImage>(d3d.get());
    first->Create(8, 8);
    // This one was given the interface but no surface; it too outlives the interface and is
    // destroyed at the end of the test.
    Kiln::RTImage never_created(d3d.get());
    // Cleared first, so that an image destroyed later cannot be led to the freed interface.
    registry.d3d = nullptr;
    d3d.reset();
    EXPECT_FALSE(first->IsAvailable());
    // The real check: a target that still kept its interface pointer could reach into freed memory
    // here.
    first.reset();
}

// Dropping the images' textures keeps the device, the render targets and
// every image's pixels: the next drawing uploads again and looks the same.
TEST_F(D3DInterfaceTest, ReleasedTextureDataIsRebuiltOnTheNextDrawing)
{
    start();
    auto image = sprite(16, 16);
    Kiln::RTImage target(d3d.get());
    target.Create(8, 8);
    auto draw = [&] {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.DrawImage(image.get(), 10, 10);
        g.DrawImage(&target, 40, 10);
    };
    draw();
    int w = 0, h = 0;
    const std::vector<uint32_t> before = read_back(*d3d, w, h);
    // The render target is drawn as well but not counted: it stands in a registry of its own,
    // which the release below leaves at 1.
    ASSERT_EQ(d3d->GetImageRegistrySize(), 1u);
    ASSERT_NE(image->mTextureData, nullptr);

    d3d->ReleaseTextureData();
    EXPECT_EQ(d3d->GetImageRegistrySize(), 0u);
    EXPECT_EQ(image->mTextureData, nullptr);
    EXPECT_TRUE(target.IsAvailable()) << "render targets keep their pixels on the device";
    EXPECT_EQ(d3d->GetRenderTargetRegistrySize(), 1u);

    draw();
    EXPECT_EQ(d3d->GetImageRegistrySize(), 1u);
    EXPECT_EQ(read_back(*d3d, w, h), before);
    EXPECT_TRUE(d3d->Present());
}

} // namespace

// While the back buffer is not drawn, a picture drawn onto the screen gets
// no texture (the device would drop the draw), and one drawn into a render
// target is drawn as ever; once the back buffer is drawn again the screen
// shows what a run that drew throughout shows.
TEST_F(D3DInterfaceTest, DrawsTheDeviceWouldDropMakeNoTextures)
{
    start();
    auto on_screen = sprite(16, 16);
    auto into_target = sprite(8, 8);
    Kiln::RTImage target(d3d.get());
    target.Create(16, 16);
    // This switch takes no device and would outlast the test, so it is set back below before
    // anything is checked.
    D3D9SetBackBufferDrawn(FALSE);
    {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.DrawImage(on_screen.get(), 10, 10);
    }
    {
        Kiln::Graphics g(&target);
        g.DrawImage(into_target.get(), 0, 0);
    }
    D3D9SetBackBufferDrawn(TRUE);
    EXPECT_EQ(on_screen->mTextureData, nullptr);
    EXPECT_NE(into_target->mTextureData, nullptr);
    EXPECT_EQ(target.GetPixel(3, 5).ToInt(), into_target->GetBits()[5 * 8 + 3]);

    int w = 0, h = 0;
    {
        Kiln::Graphics g(d3d->GetScreenImage());
        g.DrawImage(on_screen.get(), 10, 10);
    }
    const std::vector<uint32_t> drawn = read_back(*d3d, w, h);
    EXPECT_NE(on_screen->mTextureData, nullptr);
    EXPECT_EQ(drawn[size_t(15 * w + 12)] & 0xFFFFFF, on_screen->GetBits()[5 * 16 + 2] & 0xFFFFFF);
}

TEST_F(D3DInterfaceTest, AnImageOutsideTheRegistryLeavesTheTexturedListWhenDestroyed)
{
    start();
    {
        // Made with no registry, so its end cannot be announced through one; the interface has to
        // learn of it another way.
        Kiln::MemoryImage backdrop{nullptr};
        backdrop.Create(64, 32);
        backdrop.ClearBits();
        Kiln::Graphics g(d3d->GetScreenImage());
        g.DrawImage(&backdrop, 0, 0);
        // Asserted first: without a texture the image would not have entered the list, and the 0
        // below would mean nothing.
        ASSERT_TRUE(backdrop.mTextureData);
        EXPECT_EQ(d3d->GetImageRegistrySize(), 1u);
    }
    // Left in the list, the freed image would be reached when the device's
    // video memory is freed (at the latest when the interface goes).
    EXPECT_EQ(d3d->GetImageRegistrySize(), 0u);
}

// An image whose registry does not reach the interface that drew it (an
// application's registry over a device a test or tool drew with) was left
// in the textured list when it went: freeing the video memory, at the
// latest when the interface went, reached the freed image.
TEST_F(D3DInterfaceTest, AnImageWhoseRegistryDoesNotReachTheInterfaceLeavesTheTexturedListWhenDestroyed)
{
    start();
    device_test::TextureRegistry elsewhere; // reaches no interface
    {
        Kiln::MemoryImage picture{&elsewhere};
        picture.Create(16, 16);
        picture.ClearBits();
        Kiln::Graphics g(d3d->GetScreenImage());
        g.DrawImage(&picture, 0, 0);
        ASSERT_TRUE(picture.mTextureData);
        EXPECT_EQ(d3d->GetImageRegistrySize(), 1u);
    }
    EXPECT_EQ(d3d->GetImageRegistrySize(), 0u);
    // Taking the interface down inside the test frees its video memory when the picture is already
    // gone, which is when a leftover entry would be followed.
    registry.d3d = nullptr;
    d3d.reset();
}
