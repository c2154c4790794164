#include "orvel_kiln_gui/logos/DefaultLogoScreen.h"
#include "orvel_kiln_gui/logos/LogoFaderScreen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <boost/make_shared.hpp>

#include "TestFiles.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceManager.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"
#include "tests/resources/GroupFakes.h"

using orvel::kiln::DefaultLogoScreen;
using orvel::kiln::LogoFaderScreen;

namespace {

class SmallApp : public gui_test::TestApp
{
public:
    explicit SmallApp(int step_ms)
    {
        mWidth = 40;
        mHeight = 20;
        mStepLength = step_ms;
    }
};

boost::shared_ptr<Kiln::MemoryImage> red_picture()
{
    auto image = boost::make_shared<Kiln::MemoryImage>(nullptr);
    image->Create(4, 4);
    image->FillRect(Kiln::Rect(0, 0, 4, 4), Kiln::Color(255, 0, 0, 255), 0);
    return image;
}

struct Frame
{
    int phase;
    int red;
    float time_left;
};

// One update and one draw per frame until the screen finishes (or a limit);
// the red of the window's centre after each draw.
std::vector<Frame> play(LogoFaderScreen& screen, int& finished, int limit = 100)
{
    std::vector<Frame> frames;
    Kiln::MemoryImage window(nullptr);
    window.Create(40, 20);
    for (int i = 0; i < limit && finished == 0; ++i) {
        screen.on_calculate();
        if (finished)
            break;
        const int phase = screen.phase();
        {
            Kiln::Graphics graphics(&window);
            screen.draw(&graphics);
        }
        frames.push_back(Frame{phase, int(window.GetBits()[10 * 40 + 20] >> 16 & 0xff), screen.time_left()});
    }
    return frames;
}

} // namespace

TEST(LogoFaderScreen, ImageLogoFadesInStaysAndFadesOutPacedByDrawnFrames)
{
    SmallApp app(500);
    LogoFaderScreen screen;
    int finished = 0;
    screen.set_finished_callback([&] { ++finished; });
    screen.add_logo(red_picture());

    // Updates without a drawn frame in between do not advance.
    screen.on_calculate();
    const float left = screen.time_left();
    screen.on_calculate();
    EXPECT_EQ(screen.time_left(), left);

    const std::vector<Frame> frames = play(screen, finished);
    EXPECT_EQ(finished, 1);
    // Defaults: 2 s fade in, 2 s shown, 2 s fade out at 0.5 s per frame.
    ASSERT_EQ(frames.size(), 12u);
    const int phases[] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].phase, phases[i]) << "frame " << i;
    // Full strength from the end of the fade-in to the start of the fade-out.
    for (std::size_t i = 3; i < 8; ++i)
        EXPECT_GE(frames[i].red, 250) << "frame " << i;
    // Fading in and out the picture is drawn at the fade's opacity over the
    // black window, rising and then falling.
    for (std::size_t i : {0, 1, 2, 8, 9, 10}) {
        const float faded = (2.0f - frames[i].time_left) / 2.0f;
        const float opacity = frames[i].phase == 1 ? faded : 1.0f - faded;
        EXPECT_GT(frames[i].red, 0) << "frame " << i;
        EXPECT_NEAR(frames[i].red, opacity * 255.0f, 4.0f) << "frame " << i;
    }
    EXPECT_LT(frames[0].red, frames[1].red);
    EXPECT_LT(frames[1].red, frames[2].red);
    EXPECT_GT(frames[8].red, frames[9].red);
    EXPECT_GT(frames[9].red, frames[10].red);
    EXPECT_EQ(frames[11].red, 0) << "faded out";
    EXPECT_EQ(screen.phase(), 0);
}

TEST(LogoFaderScreen, ShorterShowTimeStartsTheFadeInAtAQuarter)
{
    SmallApp app(500);
    LogoFaderScreen screen;
    int finished = 0;
    screen.set_finished_callback([&] { ++finished; });
    screen.set_show_time(1.5f);
    screen.add_logo(red_picture());
    const std::vector<Frame> frames = play(screen, finished);
    // 1.5 s fading in (from 0.25 + 0.25 per frame), 1.5 s shown, 2 s out.
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(frames[2].phase, 1);
    EXPECT_EQ(frames[3].phase, 2);
    EXPECT_EQ(frames[6].phase, 3);
}

TEST(LogoFaderScreen, SkipsOnlyWhenSkippable)
{
    SmallApp app(500);
    LogoFaderScreen screen;
    int finished = 0;
    screen.set_finished_callback([&] { ++finished; });
    screen.add_logo(red_picture());
    screen.add_logo(red_picture());
    screen.clear_skippable();
    screen.cancel();
    EXPECT_EQ(screen.logo_count(), 2u);
    EXPECT_EQ(finished, 0);
    screen.set_skippable(true);
    screen.cancel();
    EXPECT_EQ(screen.logo_count(), 0u);
    EXPECT_EQ(finished, 1);
    // With no logo left every update finishes again.
    screen.on_calculate();
    EXPECT_EQ(finished, 2);
}

TEST(DefaultLogoScreen, WithoutLogosFinishesAtOnceAndMakesThePublisherFolder)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("logos_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data" / "logo" / "intro");
    // Neither is a picture the resource manager could give: both skipped.
    std::ofstream(folder / "data" / "logo" / "notes.txt") << "not a picture";
    std::ofstream(folder / "data" / "logo" / "intro" / "intro.a3d") << "not an animation";
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        SmallApp app(500);
        DefaultLogoScreen screen;
        EXPECT_EQ(screen.resource_group(), "default_logo_screen");
        int finished = 0;
        screen.set_finished_callback([&] { ++finished; });
        screen.add_preload_group("main_menu");
        screen.on_open();
        EXPECT_TRUE(std::filesystem::is_directory(folder / "publisher" / "logo"));
        EXPECT_EQ(screen.pending_count(), 0u);
        screen.on_calculate();
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(screen.skippable()) << "no group manager: nothing to wait for";
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

// A click skips the logos only once the groups they preload are loaded; in a
// demo that the command line named that must not hang on how fast the loads
// run, or a recorded click would skip in one run and not in the next. The
// demo every run records unasked does not wait: the logos play while the
// loaders work.
TEST(DefaultLogoScreen, InANamedDemoTheLoadsAreDoneBeforeTheScreenTellsWhetherItIsSkippable)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("logo_demo_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    struct Case
    {
        const char* name;
        bool playing;
        bool recording;
        bool named;
        bool waits;
    };
    for (const Case& c : {Case{"no demo", false, false, false, false}, Case{"unasked recording", false, true, false, false},
                          Case{"named recording", false, true, true, true}, Case{"named playback", true, false, true, true}}) {
        SCOPED_TRACE(c.name);
        SmallApp app(500);
        app.mPlayingDemo = c.playing;
        app.mRecordingDemo = c.recording;
        app.mDemoNamed = c.named;
        orvel::resources::GroupResourceManager manager;
        manager.register_loader("fake", boost::make_shared<grm_test::FakeLoader>());
        for (const char* path : {"a", "b"})
            manager.get_group("main_menu")->add_resource("fake", path, "");
        orvel::kiln::set_app_resource_manager(&manager);
        DefaultLogoScreen screen;
        screen.add_preload_group("main_menu");
        screen.on_open();
        screen.on_calculate();
        // Without loader threads nothing loads unless someone waits.
        EXPECT_EQ(screen.skippable(), c.waits);
        EXPECT_EQ(manager.is_group_loaded("main_menu"), c.waits);
        orvel::kiln::set_app_resource_manager(nullptr);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

TEST(DefaultLogoScreen, PicturesInTheLogoFolderBecomeImageLogos)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("logo_pictures_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data" / "logo");
    std::filesystem::copy_file(test_files::test_data_dir() / "orvel_kiln_gui" / "red6x4.png",
                               folder / "data" / "logo" / "red.png");
    std::ofstream(folder / "data" / "logo" / "readme.txt") << "not a picture";
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        SmallApp app(500);
        app.mResourceManager.reset(new orvel::resources::ResourceManager());
        app.RegisterResourceLoaders();
        DefaultLogoScreen screen;
        int finished = 0;
        screen.set_finished_callback([&] { ++finished; });
        screen.on_open();
        // One picture logo; the text file yields nothing and is dropped.
        EXPECT_EQ(screen.logo_count(), 1u);
        const std::vector<Frame> frames = play(screen, finished);
        EXPECT_EQ(frames.size(), 12u);
        EXPECT_EQ(finished, 1);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
