// The second layer's loading picture over real ".a3d" files in the data
// folder: the progress animation at its first moment at progress 0 and its
// last at 1, the cyclic one moving with the renderable's clock, the pause
// after every picture, and the game screens' maker once installed. The
// animations are read when the picture is first drawn: until then nothing
// is loaded, and what loads then draws what a picture given the same
// animations read at once draws, recorded in the group current when the
// picture was made.
#include "sun_vale/SunValeTestSupport.h"

#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "a3d/ResourceA3d.h"
#include "ash_hollow/screens/AHLoadingProgressRenderable.h"
#include "sun_vale/screens/LoadingProgressRenderable.h"
#include "game/logic/GameScreenParts.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "resources/Group.h"
#include "resources/GroupResourceManager.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;

// A square of `size` centred on the animation's origin whose width doubles
// over one second, textured with one colour; a one-shot animation stays at
// its end, a cyclic one starts again.
void write_loading_animation(const std::string& name, float size, std::uint32_t argb, bool cyclic)
{
    const std::string folder = "data/loading/" + name;
    std::filesystem::create_directories(folder);
    fixtures::Pixels pixels;
    pixels.width = pixels.height = 4;
    pixels.argb.assign(16, argb);
    fixtures::write_png(folder + "/" + name + ".png", pixels, 6);
    a3dwriter::Scene animation;
    animation.objects.push_back(a3dwriter::two_target_morph(animation, "body", name + ".png", size));
    animation.objects.back().morph_controllers.front().repeat_mode = cyclic ? 1 : 0;
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    a3dwriter::write_file(folder + "/" + name + ".a3d", bytes.str());
}

// The number of pixels of the row whose colour has the channel (16: red,
// 8: green) above the half.
int row_width(Kiln::MemoryImage& image, int row, int shift)
{
    int count = 0;
    for (int x = 0; x < image.GetWidth(); ++x)
        count += ((image.GetBits()[row * image.GetWidth() + x] >> shift) & 0xFF) > 128;
    return count;
}

class AHLoadingProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        write_loading_animation("loading_not_cyclic", 16, 0xFFFF0000u, false);
        write_loading_animation("loading_cyclic", 4, 0xFF00FF00u, true);
        orvel::kiln_game::sun_vale::LoadingProgressRenderable::set_default_pause(
            [this](int ms) { pauses.push_back(ms); });
    }
    void TearDown() override { orvel::kiln_game::sun_vale::LoadingProgressRenderable::set_default_pause({}); }

    // (red width on row 6, green width on row 0) of a fresh drawing.
    std::pair<int, int> widths(ah::AHLoadingProgressRenderable& picture)
    {
        Kiln::MemoryImage target;
        target.Create(40, 40);
        {
            Kiln::Graphics graphics(&target);
            picture.draw(&graphics);
        }
        return {row_width(target, 6, 16), row_width(target, 0, 8)};
    }

    // The application with the resource manager the textures load through.
    sun_vale_test::LevelFolder level{"ash_hollow_loading"};
    std::vector<int> pauses;
};

} // namespace

TEST_F(AHLoadingProgressTest, ProgressShowsTheFirstAndLastMomentAndTheCycleKeepsMoving)
{
    ah::AHLoadingProgressRenderable picture;
    ASSERT_TRUE(picture.progress_animation());
    ASSERT_TRUE(picture.cyclic_animation());
    EXPECT_FLOAT_EQ(picture.progress_animation()->play_time(), 1.0f);

    const auto [red_at_start, green_at_start] = widths(picture);
    picture.set_progress(1.0f);
    EXPECT_FLOAT_EQ(picture.progress_time(), 1.0f);
    const auto [red_at_end, green_still] = widths(picture);
    EXPECT_GT(red_at_start, 4);
    EXPECT_NEAR(red_at_end, 2 * red_at_start, 1) << "the last moment: twice as wide";
    EXPECT_EQ(green_still, green_at_start) << "the cycle follows the clock, not the progress";

    picture.update(0.5f);
    EXPECT_FLOAT_EQ(picture.elapsed(), 0.5f);
    const auto [red_unchanged, green_moved] = widths(picture);
    EXPECT_EQ(red_unchanged, red_at_end);
    EXPECT_GT(green_moved, green_at_start);
    EXPECT_EQ(pauses, (std::vector<int>{50, 50, 50})) << "a pause after every picture";
}

// The whole drawing of the picture at a progress and clock.
std::vector<std::uint32_t> drawing(ah::AHLoadingProgressRenderable& picture, float progress, float clock)
{
    picture.set_progress(progress);
    picture.update(clock - picture.elapsed());
    Kiln::MemoryImage target;
    target.Create(40, 40);
    {
        Kiln::Graphics graphics(&target);
        picture.draw(&graphics);
    }
    return std::vector<std::uint32_t>(target.GetBits(), target.GetBits() + 40 * 40);
}

TEST_F(AHLoadingProgressTest, ReadWhenFirstDrawnItDrawsWhatTheAnimationsReadAtOnceDraw)
{
    // A group manager as the program has, so that the group the pictures
    // record into shows.
    auto manager = std::make_unique<orvel::resources::GroupResourceManager>();
    orvel::resources::GroupResourceManager& group_manager = *manager;
    level.app.mResourceManager = std::move(manager);
    level.app.RegisterResourceLoaders();
    group_manager.register_loader(
        orvel::kiln::a3d_animation_type(),
        boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceA3dLoader));
    orvel::kiln::set_app_resource_manager(&group_manager);

    group_manager.push_group("made_in");
    ah::AHLoadingProgressRenderable lazy;
    EXPECT_FALSE(lazy.animations_loaded());
    EXPECT_TRUE(group_manager.get_group("made_in")->descriptors().empty()) << "nothing read when made";
    group_manager.push_group("drawn_in");
    const std::pair<float, float> moments[] = {{0.0f, 0.0f}, {0.5f, 0.25f}, {1.0f, 0.75f}};
    std::vector<std::vector<std::uint32_t>> lazy_drawings;
    for (const auto& [progress, clock] : moments)
        lazy_drawings.push_back(drawing(lazy, progress, clock));
    EXPECT_TRUE(lazy.animations_loaded());
    const std::set<orvel::resources::GroupResourceDesc> made_in =
        group_manager.get_group("made_in")->descriptors();
    EXPECT_FALSE(made_in.empty()) << "the pictures record where the picture was made";
    for (const auto& desc : made_in)
        EXPECT_NE(desc.path.find("loading_"), std::string::npos) << desc.path;
    EXPECT_TRUE(group_manager.get_group("drawn_in")->descriptors().empty());

    ah::AHLoadingProgressRenderable eager(
        orvel::kiln::a3d::load_animation("data/loading/loading_not_cyclic/loading_not_cyclic.a3d"),
        orvel::kiln::a3d::load_animation("data/loading/loading_cyclic/loading_cyclic.a3d"), {});
    for (size_t i = 0; i < std::size(moments); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "progress " << moments[i].first << ", clock " << moments[i].second);
        EXPECT_EQ(lazy_drawings[i], drawing(eager, moments[i].first, moments[i].second));
    }
    EXPECT_FLOAT_EQ(lazy.progress_time(), eager.progress_time());

    group_manager.pop_group();
    group_manager.pop_group();
    orvel::kiln::set_app_resource_manager(nullptr);
}

TEST_F(AHLoadingProgressTest, WithoutAnimationsOnlyTheBlackAndThePauseRemain)
{
    std::filesystem::remove_all("data");
    ah::AHLoadingProgressRenderable picture;
    EXPECT_FALSE(picture.progress_animation());
    EXPECT_FALSE(picture.cyclic_animation());
    picture.set_progress(0.5f);
    EXPECT_FLOAT_EQ(picture.progress_time(), 0.0f);
    Kiln::MemoryImage target;
    target.Create(4, 4);
    Kiln::Graphics graphics(&target);
    graphics.SetColor(Kiln::Color(10, 20, 30));
    picture.draw(&graphics);
    EXPECT_EQ(graphics.GetColor(), Kiln::Color(10, 20, 30)) << "the colour is restored";
    EXPECT_EQ(pauses, (std::vector<int>{50}));
}

TEST_F(AHLoadingProgressTest, TheGameScreensMakeItOnceInstalled)
{
    const orvel::kiln_game::sun_vale::GameScreenMakers before =
        orvel::kiln_game::sun_vale::game_screen_makers();
    ah::install_ah_loading_progress_renderable();
    ASSERT_TRUE(orvel::kiln_game::sun_vale::game_screen_makers().loading_renderable);
    const auto made = orvel::kiln_game::sun_vale::game_screen_makers().loading_renderable();
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHLoadingProgressRenderable>(made));
    orvel::kiln_game::sun_vale::game_screen_makers() = before;
}
