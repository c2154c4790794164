// The render layer control, intros and their loader, the menu background,
// the default loading bar, the main menu base, the survey and the loading
// screen.

#include "game/gui/screens/BaseMainMenuScreen.h"

#include "orvel/LogCapture.h"
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "a3d/A3dWriter.h"
#include "a3d/ResourceA3d.h"
#include "game/core/BaseGame.h"
#include "orvel/Exception.h"
#include "game/core/BaseGameSession.h"
#include "game/gui/screens/BaseIntro.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/renderables/DefaultLoadProgressRenderable.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/screens/LoadingScreen.h"
#include "game/gui/screens/LogoScreenMaker.h"
#include "game/gui/screens/MainIntroSimpleLoader.h"
#include "game/gui/screens/MenuIntroBackgoundControl.h"
#include "game/gui/renderables/RenderLayerControl.h"
#include "game/gui/screens/SimpleIntro.h"
#include "game/gui/screens/SurveyScreen.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/controls/Control_Impl_.h"
#include "orvel_kiln_gui/logos/DefaultLogoScreen.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "tests/game_gui/GameGuiTestApp.h"
#include "tests/resources/GroupFakes.h"

namespace {

using namespace orvel::kiln_game;
using namespace orvel::kiln_game::gui;
using Log = std::vector<std::string>;

// A renderable that separates how often it ran from how much time it was given: updates counts the
// calls and updated sums their seconds, so one update of 0.06 can be told from three smaller ones.
// The log is optional and only borrowed, so it has to outlive the renderable.
class MenuCountingRenderable : public BaseRenderable
{
public:
    MenuCountingRenderable(Log* log = nullptr, std::string name = "") : log_(log), name_(std::move(name)) {}
    float updated = 0;
    int updates = 0;
    int draws = 0;

protected:
    void on_update(float seconds) override
    {
        updated += seconds;
        ++updates;
    }
    void on_draw(Kiln::Graphics*) override
    {
        ++draws;
        if (log_)
            log_->push_back(name_ + ".draw");
    }

private:
    Log* log_;
    std::string name_;
};

// An intro that ends after `length` seconds and logs what it is told.
class LogIntro : public BaseIntro
{
public:
    LogIntro(Log& log, float length) : log_(log), length_(length) {}
    void update(float seconds) override { time_ += seconds; }
    void draw(Kiln::Graphics*) override { log_.push_back("intro.draw"); }
    // Until the length is reached, overshoot is left untouched. After that it receives the
    // surplus: with a length of 1.0 and updates of 0.75 and 0.5, the time is 1.25 and the
    // overshoot 0.25. A null overshoot is accepted.
    bool finished(float* overshoot) override
    {
        if (time_ < length_)
            return false;
        if (overshoot)
            *overshoot = time_ - length_;
        return true;
    }
    // The answer depends on the background alone, so a test can block or allow a skip just by
    // leaving out or setting one, whatever time has been played.
    bool skip(bool background_available) override { return background_available; }

private:
    Log& log_;
    float length_;
    float time_ = 0;
};

// add_time() only collects. The next draw hands the sum, 0.01 + 0.02 + 0.03 = 0.06, to the
// renderable in a single update and sets the pending time back to 0.
TEST(RenderLayerControl, RenderablesAdvanceByTheWholeTimeSinceTheLastDraw)
{
    Kiln::MemoryImage image;
    image.Create(8, 8);
    Kiln::Graphics graphics(&image);
    RenderLayerControl control;
    auto renderable = boost::make_shared<MenuCountingRenderable>();
    control.add_renderable(renderable, 0);
    for (float seconds : {0.01f, 0.02f, 0.03f})
        control.add_time(seconds);
    EXPECT_EQ(renderable->updates, 0);
    control.on_draw(&graphics);
    EXPECT_EQ(renderable->updates, 1);
    EXPECT_FLOAT_EQ(renderable->updated, 0.06f);
    EXPECT_FLOAT_EQ(control.pending_time(), 0.0f);
    // Hiding a layer stops its drawing but not its updates, so this second draw still raises
    // updates from 1 to 2. The frozen draw further down then has to leave it at 2, even with a
    // whole second pending.
    control.set_layer_visible(0, false);
    control.on_draw(&graphics);
    EXPECT_EQ(renderable->draws, 1) << "a hidden layer is not drawn";
    control.freeze_layer(0, true);
    control.add_time(1);
    control.on_draw(&graphics);
    EXPECT_EQ(renderable->updates, 2) << "a frozen layer is not updated";
}

TEST(SimpleIntro, EndsAtItsPlayTimeAndIsSkippedOnlyOverABackground)
{
    SimpleIntro intro{boost::shared_ptr<orvel::kiln::a3d::Animation>()};
    // Starting at -1 shows that finished() really writes the 0 and does not just leave the
    // variable alone.
    float overshoot = -1;
    EXPECT_TRUE(intro.finished(&overshoot)) << "no animation: play time 0";
    EXPECT_FLOAT_EQ(overshoot, 0.0f);
    intro.update(0.25f);
    EXPECT_TRUE(intro.finished(nullptr));
    EXPECT_FALSE(intro.skip(false));
    EXPECT_TRUE(intro.skip(true));
}

// A loader whose intro takes a while to make, counting the intros made.
class SlowLoader : public MainIntroSimpleLoader
{
public:
    explicit SlowLoader(int milliseconds) : MainIntroSimpleLoader("intro/intro.a3d"), delay_(milliseconds) {}
    // Runs on the loading thread after start(), but on the caller's thread after a plain load().
    // The sleep comes first to hold the load open, so that a stop() or reset() can arrive while it
    // is still under way.
    boost::shared_ptr<BaseIntro>
    create_intro(const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
        ++made;
        return MainIntroSimpleLoader::create_intro(animation);
    }
    // Atomic because the loading thread raises it while the test's own thread may read it.
    std::atomic<int> made{0};

private:
    int delay_;
};

TEST(MainIntroSimpleLoader, ALoadingThreadPublishesItsIntroAndIsJoined)
{
    SlowLoader loader(5);
    loader.start();
    EXPECT_TRUE(loader.has_thread());
    // The second start() must not make a second intro. The count of 1 checked below would be 2 if
    // it had launched another load.
    loader.start(); // one thread at a time
    // Polls for at least 2000 sleeps of a millisecond before giving up, so a load that never ends
    // fails at the assertion below instead of hanging the run.
    for (int wait = 0; wait < 2000 && !loader.is_loaded(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(loader.is_loaded());
    boost::shared_ptr<BaseIntro> intro;
    loader.result(intro);
    EXPECT_TRUE(intro);
    EXPECT_EQ(loader.made, 1);
    loader.reset();
    EXPECT_FALSE(loader.has_thread());
    EXPECT_FALSE(loader.is_loaded());
    EXPECT_EQ(loader.animation_name(), "");
    // The variable still holds the intro from the first result() call, so finding it empty
    // afterwards shows that result() overwrites it with nothing after a reset().
    loader.result(intro);
    EXPECT_FALSE(intro);
}

TEST(MainIntroSimpleLoader, StoppingAnUnfinishedLoadWaitsForItAndDropsItsResult)
{
    // Both ways of ending a load have to join the thread and drop its intro. With a 30 millisecond
    // delay, the load is normally still asleep when the call arrives.
    for (bool by_reset : {false, true}) {
        SlowLoader loader(30);
        loader.start();
        if (by_reset)
            loader.reset();
        else
            loader.stop();
        EXPECT_FALSE(loader.has_thread()) << "joined, never killed";
        EXPECT_FALSE(loader.is_loaded()) << "a stopped load never reports loaded";
        boost::shared_ptr<BaseIntro> intro;
        loader.result(intro);
        EXPECT_FALSE(intro);
    }
    // Destroying a loader with a running thread stops it too.
    { SlowLoader(20).start(); }
}

TEST(MainIntroSimpleLoader, ResetOfALoaderNeverStartedOnlyClears)
{
    SlowLoader loader(0);
    loader.reset();
    EXPECT_EQ(loader.made, 0);
    EXPECT_EQ(loader.animation_name(), "");
    // The reset has already emptied the animation name, and load() is still expected to end as
    // loaded. No start() is involved, so there is no thread to wait for or join.
    loader.load();
    EXPECT_TRUE(loader.is_loaded()) << "a load on the calling thread";
}

// A loader whose intro cannot be made from what it loaded, as a damaged
// intro file's reader fails.
class BrokenIntroLoader : public MainIntroSimpleLoader
{
public:
    BrokenIntroLoader() : MainIntroSimpleLoader("intro/broken.a3d") {}
    boost::shared_ptr<BaseIntro> create_intro(const boost::shared_ptr<orvel::kiln::a3d::Animation>&) override
    {
        // Set before the throw, since nothing after the throw would run. A reader who sees it true
        // therefore knows the failure is under way, not that the thread has already dealt with it.
        threw = true;
        throw orvel::io::Failure("damaged intro record");
    }
    std::atomic<bool> threw{false};
};

TEST(MainIntroSimpleLoader, ALoadThatThrowsOnTheThreadIsLoggedAndNeverReportsLoaded)
{
    // The capture has to exist before start(), because the message it looks for is written as a
    // result of the failure on the loading thread.
    orvel::LogCapture log("");
    BrokenIntroLoader loader;
    loader.start();
    // Waits for the throw and not for is_loaded(), which stays false on this path and would use up
    // the whole limit.
    for (int wait = 0; wait < 20000 && !loader.threw; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(loader.threw);
    loader.stop(); // joins the ended thread
    EXPECT_FALSE(loader.has_thread());
    EXPECT_FALSE(loader.is_loaded());
    boost::shared_ptr<BaseIntro> intro;
    loader.result(intro);
    EXPECT_FALSE(intro);
    // Checked only after stop() has joined the thread. Seeing threw set would not be enough, as
    // the message may be written a moment later.
    EXPECT_EQ(log.count("Intro intro/broken.a3d not loaded: damaged intro record"), 1u) << log.text();
}

// A damaged intro file read through the group resource manager: the thread
// ends normally with an intro that has no animation and is over at once.
TEST(MainIntroSimpleLoader, ADamagedIntroFileLoadsAsAnIntroThatEndsAtOnce)
{
    // The process id in the folder name keeps test processes running at the same time from writing
    // or deleting each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("game_intro_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    a3dwriter::Scene scene;
    scene.objects.push_back(a3dwriter::textured_quad("quad", "intro.png", 40.0f));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, scene);
    const std::string damaged = (folder / "intro.a3d").string();
    // Keeps only the first half of a well-formed file, rounded down: 1001 bytes would leave 500.
    // The damage is thus a file that breaks off early, not one that is missing or empty.
    a3dwriter::write_file(damaged, bytes.str().substr(0, bytes.str().size() / 2));
    {
        game_gui_test::WindowlessApp app;
        auto owned = std::make_unique<orvel::resources::GroupResourceManager>();
        // Taken before the pointer is moved into the app. The move changes the owner but not the
        // object's address, so the reference stays usable until the app's pointer is reset at the
        // end of the block.
        orvel::resources::GroupResourceManager& manager = *owned;
        app.mResourceManager = std::move(owned);
        app.RegisterResourceLoaders();
        manager.register_loader(orvel::kiln::a3d_animation_type(),
                                boost::shared_ptr<orvel::resources::ResourceLoader>(
                                    new orvel::kiln::ResourceA3dLoader));
        orvel::LogCapture log("");
        MainIntroSimpleLoader loader(damaged);
        loader.start();
        for (int wait = 0; wait < 20000 && !loader.is_loaded(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(loader.is_loaded());
        boost::shared_ptr<BaseIntro> intro;
        loader.result(intro);
        ASSERT_TRUE(intro);
        float overshoot = -1.0f;
        EXPECT_TRUE(intro->finished(&overshoot));
        EXPECT_EQ(overshoot, 0.0f);
        // The loader is reset before the manager shuts down, so its thread is joined while the
        // manager it reads through still exists.
        loader.reset();
        // Matches only the start of the message and accepts one or more hits, so the test does not
        // depend on the reader's exact wording or on how many times the failure is logged.
        EXPECT_GE(log.count("Animation " + damaged + " not loaded: "), 1u) << log.text();
        manager.shutdown();
        app.mResourceManager.reset();
    }
    std::filesystem::remove_all(folder);
}

TEST(MenuIntroBackgoundControl, PlaysTheIntroThenShowsTheBackground)
{
    Log log;
    int finished = 0;
    MenuIntroBackgoundControl control;
    control.set_on_finished([&] { ++finished; });
    auto background = boost::make_shared<MenuCountingRenderable>(&log, "bg");
    // The intro is set before the background. With an intro in place, setting the background must
    // not report the end, which is why the count is still 0 below.
    control.set_intro(boost::make_shared<LogIntro>(log, 1.0f));
    control.set_background(background);
    EXPECT_EQ(finished, 0) << "an intro runs";
    EXPECT_FALSE(control.is_idle());

    // A null Graphics is enough here because both the fake intro and the fake background ignore
    // the pointer and only write to the log.
    control.on_draw(nullptr);
    control.on_draw(nullptr);
    EXPECT_EQ(log, (Log{"bg.draw", "intro.draw", "intro.draw"})) << "the background once under the first frame";
    control.advance(0.75f);
    EXPECT_EQ(finished, 0);
    // Brings the intro to 0.75 + 0.5 = 1.25 seconds against a length of 1.0. It ends within this
    // step, and the remaining 0.25 goes to the background so that no time is lost in the change.
    control.advance(0.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(background->updated, 0.25f) << "the background gets the overshoot";
    EXPECT_TRUE(control.is_idle());
    log.clear();
    control.on_draw(nullptr);
    EXPECT_EQ(log, (Log{"bg.draw"}));
    // With the intro gone, the whole step goes to the background: 0.25 + 0.1 = 0.35.
    control.advance(0.1f);
    EXPECT_FLOAT_EQ(background->updated, 0.35f);
}

TEST(MenuIntroBackgoundControl, APressSkipsTheIntroOnlyOverABackgroundAndSwallowsEvents)
{
    Log log;
    int finished = 0;
    orvel::kiln::Input input;
    MenuIntroBackgoundControl control;
    control.set_on_finished([&] { ++finished; });
    control.set_intro(boost::make_shared<LogIntro>(log, 10.0f));
    EXPECT_TRUE(control.accepts(orvel::kiln::SelectPressEvent(input)));
    EXPECT_FALSE(control.accepts(orvel::kiln::KeyPressEvent(input, 13)));
    // The press counts as handled even though the skip is refused. While an intro is up, the event
    // is taken either way, and only the intro's fate depends on the background.
    EXPECT_TRUE(control.handle(orvel::kiln::SelectPressEvent(input)));
    EXPECT_TRUE(control.intro()) << "no background: the intro may not be skipped";

    control.set_background(boost::make_shared<MenuCountingRenderable>());
    orvel::kiln::SelectPressEvent taken(input);
    taken.set_handled(3);
    EXPECT_FALSE(control.handle(taken)) << "an event handled before is left alone";
    EXPECT_TRUE(control.intro());
    // The same press that was refused before now ends the intro, with none of its 10 seconds
    // played, and the end is reported through the same callback as a normal finish.
    EXPECT_TRUE(control.handle(orvel::kiln::SelectPressEvent(input)));
    EXPECT_FALSE(control.intro());
    EXPECT_EQ(finished, 1);
}

// The frame is 200 by 20 and centred in 800 by 600, so its corner is at (800 - 200) / 2 = 300 and
// (600 - 20) / 2 = 290. Half progress fills 100 pixels, from x 300 to x 400.
TEST(DefaultLoadProgressRenderable, DrawsAHalfBarInARedFrameInTheMiddle)
{
    game_gui_test::WindowlessApp app(800, 600);
    Kiln::MemoryImage image;
    image.Create(800, 600);
    Kiln::Graphics graphics(&image);
    // Blue is used by neither the frame nor the bar, so it shows both where the area was filled
    // with the current colour and whether draw() puts that colour back.
    graphics.SetColor(Kiln::Color(0, 0, 255));
    DefaultLoadProgressRenderable bar;
    bar.set_progress(0.5f);
    bar.draw(&graphics);
    graphics.EndDraw();
    EXPECT_EQ(graphics.GetColor().ToInt(), Kiln::Color(0, 0, 255).ToInt()) << "the colour is restored";
    EXPECT_EQ(image.GetPixel(10, 10).ToInt(), 0xFF0000FFu) << "the area in the current colour";
    EXPECT_EQ(image.GetPixel(300, 290).ToInt(), 0xFFFF0000u) << "the frame's corner";
    EXPECT_EQ(image.GetPixel(305, 300).ToInt(), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(399, 300).ToInt(), 0xFFFFFFFFu);
    // Just past the filled half, the inside of the frame still has the area's blue, so the
    // unfilled part gets no colour of its own.
    EXPECT_EQ(image.GetPixel(401, 300).ToInt(), 0xFF0000FFu) << "the bar ends at x 400";
    // The far edges lie at 300 + 200 = 500 and 290 + 20 = 310 and are themselves painted, so the
    // frame covers 201 columns and 21 rows of pixels.
    EXPECT_EQ(image.GetPixel(500, 300).ToInt(), 0xFFFF0000u) << "the frame is 200 wide (its far edge at x + 200)";
    EXPECT_EQ(image.GetPixel(450, 310).ToInt(), 0xFFFF0000u) << "and 20 high";
}

// Writes each hook of the menu base to a shared log, so tests can check the order as well as the
// number of calls. build_menu() adds no controls, so what is visible comes from the base class
// alone.
class TestMenu : public BaseMainMenuScreen
{
public:
    explicit TestMenu(Log& log) : log_(log) {}
    void build_menu(orvel::kiln::Control&) override { log_.push_back("build"); }
    void on_intro_started() override { log_.push_back("intro_started"); }
    void on_intro_finished() override { log_.push_back("intro_finished"); }
    void on_menu_shown() override { log_.push_back("shown"); }
    boost::shared_ptr<BaseRenderable> create_background_renderable() override
    {
        return no_background ? nullptr : BaseMainMenuScreen::create_background_renderable();
    }
    using BaseMainMenuScreen::set_intro_loader;
    // Makes create_background_renderable() return null. It is set after construction and before
    // the push, so that the menu finds it when it first runs.
    bool no_background = false;

private:
    Log& log_;
};

// A resource without content that still reports itself as not empty, so group loading can be
// tested without files.
class Loaded : public orvel::resources::Resource
{
public:
    explicit Loaded(const std::string& path) : Resource(path, "") {}
    bool is_empty() const override { return false; }
};

// Never opens the path, so names such as "a" and "b" load without touching the disk. Tests reach
// it through the type name "fake", which the fixture registers.
class Loader : public orvel::resources::ResourceLoader
{
public:
    boost::shared_ptr<orvel::resources::Resource> load(const std::string& path, const std::string&) override
    {
        return boost::make_shared<Loaded>(path);
    }
};

class MenuTest : public testing::Test
{
protected:
    MenuTest()
    {
        manager.register_loader("fake", boost::make_shared<Loader>());
        // The app-wide pointer refers to a member of this fixture, so the destructor has to clear
        // it before the manager is destroyed.
        orvel::kiln::set_app_resource_manager(&manager);
    }
    ~MenuTest() override
    {
        // Drops whatever maker a test installed. Such a maker may hold references to locals of the
        // test body, which are gone by now, and it would otherwise carry over into the next test.
        set_logo_screen_maker({});
        orvel::kiln::set_app_resource_manager(nullptr);
    }

    // Members are destroyed in reverse order, so the screen system and its hold on the screens go
    // before the manager and the app.
    game_gui_test::WindowlessApp app;
    orvel::resources::GroupResourceManager manager;
    GameScreenSystem system{nullptr};
    Log log;
};

TEST_F(MenuTest, TheMenuShowsAtTheFirstIdleFrameAfterTheBackground)
{
    auto menu = boost::make_shared<TestMenu>(log);
    EXPECT_FALSE(menu->menu_control().visible());
    EXPECT_EQ(menu->background().parent(), &menu->control());
    system.push(menu);
    system.calculate();
    // One frame is enough when there is no intro and nothing left to load. The end of the intro is
    // reported although none was started, and it comes before the menu is built and shown.
    EXPECT_EQ(log, (Log{"intro_finished", "build", "shown"}));
    EXPECT_TRUE(menu->ready());
    EXPECT_TRUE(menu->menu_control().visible());
    EXPECT_TRUE(manager.find_group("loading")) << "the group \"loading\" is asked for";
    system.calculate();
    // Activating again rebuilds the menu but does not report it as shown a second time, so work
    // done in build_menu() has to stand being repeated.
    menu->activate();
    EXPECT_EQ(log, (Log{"intro_finished", "build", "shown", "build"})) << "shown once, built per activation";
}

TEST_F(MenuTest, WhileAGroupLoadsTheMenuStaysHidden)
{
    for (const char* path : {"a", "b"})
        manager.get_group("level")->add_resource("fake", path, "");
    manager.wait_group("level");
    orvel::resources::GroupResourceManager::WaitInfo info;
    // From here the manager has a wait under way, and nothing in this test loads a resource until
    // load_step() is called. That keeps the menu hidden for the two frames below.
    manager.begin_wait(&info);
    auto menu = boost::make_shared<TestMenu>(log);
    system.push(menu);
    system.calculate();
    system.calculate();
    EXPECT_FALSE(menu->ready());
    EXPECT_FALSE(menu->menu_control().visible());
    // The test drives the loading itself. The loop ends when load_step() returns false, and the
    // limit of 100 keeps a load that never finishes from hanging the test.
    for (int step = 0; step < 100 && manager.load_step(); ++step) {
    }
    system.calculate();
    EXPECT_TRUE(menu->ready());
}

// A demo's input meets the menu at a fixed update only if the update the
// menu shows at does not hang on how fast the background loads run: a demo
// that the command line named waits for them. The one every run records
// unasked does not: the menu keeps drawing and shows when they are done.
TEST_F(MenuTest, InANamedDemoTheMenuWaitsForTheLoadsAndShowsAtItsFirstFrame)
{
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "recording");
        log.clear();
        // Each round needs groups of its own, because the manager is shared and the groups from
        // the first round are already loaded.
        const std::string awaited = playing ? "awaited_played" : "awaited_recorded";
        const std::string asked = playing ? "asked_played" : "asked_recorded";
        for (const std::string& group : {awaited, asked})
            for (const char* path : {"a", "b"})
                manager.get_group(group)->add_resource("fake", group + "/" + path, "");
        manager.wait_group(awaited);
        orvel::resources::GroupResourceManager::WaitInfo info;
        manager.begin_wait(&info);
        manager.request(asked, 3);
        (playing ? app.mPlayingDemo : app.mRecordingDemo) = true;
        app.mDemoNamed = true;
        // Makes sure there is still work left. Otherwise the menu would show at its first frame
        // anyway and the checks below would prove nothing.
        ASSERT_FALSE(manager.is_idle());
        auto menu = boost::make_shared<TestMenu>(log);
        system.push(menu);
        // No load_step() is called in this round, so this single frame has to finish both groups
        // itself, the awaited one and the one merely requested.
        system.calculate();
        EXPECT_TRUE(menu->ready());
        EXPECT_TRUE(menu->menu_control().visible());
        EXPECT_TRUE(manager.is_idle());
        EXPECT_TRUE(manager.is_group_loaded(awaited));
        EXPECT_TRUE(manager.is_group_loaded(asked)) << "the background loads are done too";
        app.mPlayingDemo = app.mRecordingDemo = app.mDemoNamed = false;
        system.pop();
    }

    log.clear();
    for (const char* path : {"a", "b"})
        manager.get_group("awaited_unasked")->add_resource("fake", std::string("awaited_unasked/") + path, "");
    manager.wait_group("awaited_unasked");
    manager.begin_wait(nullptr);
    // Only the recording flag is set and mDemoNamed stays false. That is the one difference in the
    // flags from the recording round above, and it is what lets the menu go on without waiting.
    app.mRecordingDemo = true;
    auto menu = boost::make_shared<TestMenu>(log);
    system.push(menu);
    system.calculate();
    EXPECT_FALSE(menu->ready()) << "the unasked recording waited for the loads";
    EXPECT_FALSE(manager.is_group_loaded("awaited_unasked"));
    for (int step = 0; step < 100 && manager.load_step(); ++step) {
    }
    system.calculate();
    EXPECT_TRUE(menu->ready());
    app.mRecordingDemo = false;
    system.pop();
}

TEST_F(MenuTest, WithoutABackgroundTheMenuNeverShows)
{
    auto menu = boost::make_shared<TestMenu>(log);
    menu->no_background = true;
    system.push(menu);
    // With a background and nothing to load, a single frame is enough to show the menu, so three
    // frames without one are a fair check that it stays hidden.
    for (int frame = 0; frame < 3; ++frame)
        system.calculate();
    EXPECT_FALSE(menu->ready());
}

TEST_F(MenuTest, AnInstalledIntroPlaysOnceAndReportsItsEndOnce)
{
    auto menu = boost::make_shared<TestMenu>(log);
    // The loader is handed over before the push, so the menu's first frame already has an intro to
    // play.
    menu->set_intro_loader(menu->create_intro_loader("intro/intro.a3d"));
    orvel::kiln::BasicScreen::GroupSet groups;
    menu->collect_resource_groups(groups);
    EXPECT_EQ(groups, (orvel::kiln::BasicScreen::GroupSet{"main_menu", "main_menu_intro"}));
    system.push(menu);
    system.calculate();
    EXPECT_TRUE(menu->background().intro()) << "the loaded intro plays";
    EXPECT_FALSE(menu->ready());
    // Three more frames are enough for the intro to end and the menu to show. The counts below
    // then check that the extra frames do not report the start or the end again.
    for (int frame = 0; frame < 3; ++frame)
        system.calculate();
    EXPECT_TRUE(menu->ready());
    EXPECT_EQ(std::count(log.begin(), log.end(), "intro_finished"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "intro_started"), 1);
}

TEST_F(MenuTest, TheLogoIsPushedOnlyWhenAsked)
{
    std::vector<LogoScreenRequest> requests;
    // The maker holds requests by reference and stays installed after this body ends. The
    // fixture's destructor removes it, so it must not be called in between.
    set_logo_screen_maker([&](const LogoScreenRequest& request) {
        requests.push_back(request);
        return boost::make_shared<orvel::kiln::BasicScreen>();
    });
    auto plain = boost::make_shared<TestMenu>(log);
    system.push(plain);
    system.calculate();
    EXPECT_TRUE(requests.empty());

    auto with_logo = boost::make_shared<TestMenu>(log);
    with_logo->set_show_logo(true);
    system.push(with_logo);
    system.calculate();
    ASSERT_EQ(requests.size(), 1u);
    // The request names the same two groups that collect_resource_groups() gives for a menu with
    // an intro, although this menu was given no intro loader.
    EXPECT_EQ(requests[0].groups, (std::vector<std::string>{"main_menu", "main_menu_intro"}));
    EXPECT_FLOAT_EQ(requests[0].second_time, 2.0f);
    EXPECT_FLOAT_EQ(requests[0].default_logo_time, 1.5f);
    EXPECT_NE(system.top(), with_logo) << "the logo screen lies over the menu";
}

TEST_F(MenuTest, WithoutAMakerTheEngineDefaultLogoScreenIsMade)
{
    LogoScreenRequest request;
    request.groups = {"main_menu"};
    request.second_time = 2.0f;
    request.default_logo_time = 1.5f;
    const auto logo = boost::dynamic_pointer_cast<orvel::kiln::DefaultLogoScreen>(logo_screen_maker()(request));
    ASSERT_TRUE(logo);
    // The two times in the request differ on purpose: a fade time of 2.0 shows that it comes from
    // second_time and not from the default logo time of 1.5.
    EXPECT_FLOAT_EQ(logo->fade_time(), 2.0f);
}

TEST_F(MenuTest, TheLoadingScreenShowsTheProgressOfARealGroupLoad)
{
    // Resources are added to the menu's own group before the push. In the other tests that group
    // has nothing to load, so no loading screen comes up there.
    for (const char* path : {"a", "b", "c", "d"})
        manager.get_group("main_menu")->add_resource("fake", path, "");
    auto menu = boost::make_shared<TestMenu>(log);
    system.push(menu);
    system.calculate();
    auto loading = boost::dynamic_pointer_cast<LoadingScreen>(system.top());
    ASSERT_TRUE(loading) << "the menu's group is not loaded yet";
    loading->set_step_sleep_ms(0);
    ASSERT_TRUE(boost::dynamic_pointer_cast<DefaultLoadProgressRenderable>(loading->progress_renderable()));
    float last = 0;
    bool rose = false;
    for (int step = 0; step < 2000 && !loading->completed(); ++step) {
        // Loading comes before the frame, so the screen sees the new state in the same pass and
        // progress is read right after it was brought up to date.
        manager.load_step();
        system.calculate();
        const float progress = loading->progress_renderable()->progress();
        // The bar may stand still but must not go back. The small allowance only absorbs rounding
        // in the float arithmetic.
        EXPECT_GE(progress + 1e-6f, last);
        // Stays true once any reading lies strictly between 0 and 1, so a bar that jumps straight
        // from empty to full fails the test.
        rose = rose || (progress > 0 && progress < 1);
        last = progress;
    }
    EXPECT_TRUE(rose) << "the bar passes between empty and full";
    EXPECT_FLOAT_EQ(last, 1.0f);
    // Completion alone does not remove the loading screen. It takes another frame before the menu
    // is on top again.
    system.calculate();
    EXPECT_EQ(system.top(), menu);
}

// --- the survey ---

orvel::kiln::Control* Control_of_first_child(orvel::kiln::Control& parent)
{
    // The parent needs at least one child, since front() has no element to return from an empty
    // list.
    return orvel::kiln::Control::control_of(parent.impl().Children().front());
}

class SurveyTest : public testing::Test
{
protected:
    SurveyTest() { system.start(); }
    ~SurveyTest() override
    {
        // The survey screen and its enabled setting live outside the fixture, so both are put back
        // here. The first test relies on finding the survey disabled.
        reset_survey_screen();
        set_survey_enabled(0);
    }
    game_gui_test::WindowlessApp app;
    GameScreenSystem system{nullptr};
};

TEST_F(SurveyTest, NothingIsPushedWhenDisabledOrWithoutPages)
{
    auto game = boost::make_shared<orvel::kiln_game::logic::BaseGame>();
    system.session()->start_game(game, true);
    system.calculate();
    EXPECT_FALSE(push_survey_screen(system)) << "disabled";
    set_survey_enabled(1);
    // Being enabled is not enough: without a survey resource there are no pages, and the push is
    // refused. The running game has to remain the session's game after both refusals.
    EXPECT_FALSE(push_survey_screen(system)) << "no survey resource";
    EXPECT_FALSE(make_survey_page("survey"));
    EXPECT_EQ(system.session()->game(), game) << "the game runs on";
}

TEST_F(SurveyTest, PagesAdvanceWhenTheyDieAndTheLastEndsTheSurvey)
{
    auto survey = boost::make_shared<SurveyScreen>(system);
    auto first = boost::make_shared<MenuCountingRenderable>();
    auto second = boost::make_shared<MenuCountingRenderable>();
    survey->add_page(first);
    survey->add_page(second);
    system.push(survey);
    system.calculate();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 0) << "only the front page runs";
    // A page is not removed at the moment it dies but in the next frame, which is why a
    // calculate() stands between each die() and its check.
    first->die();
    system.calculate();
    EXPECT_EQ(survey->pages().size(), 1u);
    second->die();
    system.calculate();
    EXPECT_TRUE(survey->pages().empty());
    // The survey does not leave in the frame that removes its last page. Two further frames are
    // allowed before the system has to be empty.
    system.calculate();
    system.calculate();
    EXPECT_TRUE(system.empty());
}

TEST_F(SurveyTest, AClickEndsTheWholeSurvey)
{
    auto survey = boost::make_shared<SurveyScreen>(system);
    survey->add_page(boost::make_shared<MenuCountingRenderable>());
    survey->add_page(boost::make_shared<MenuCountingRenderable>());
    system.push(survey);
    system.calculate();
    orvel::kiln::Input input;
    orvel::kiln::Control& handler = *Control_of_first_child(survey->control());
    // The click ends the survey, yet handle() returns false, so the event is not reported as
    // taken. Both pages are still alive here, so it is the click and not a dying page that closes
    // the screen.
    EXPECT_FALSE(handler.handle(orvel::kiln::SelectPressEvent(input)));
    system.calculate();
    EXPECT_TRUE(system.empty());
}

} // namespace
