/*
 * These tests start the engine application without entering its loop and check what a start, a few
 * hand-driven frames and the destruction leave behind. Some call the publisher or configuration
 * loaders directly. Most build a TestApp from AppTestSupport.h, call init_and_show, then step it
 * with UpdateApp or feed it messages. They read the results from its members, from the shared
 * event log, or from files in the program and application-data folders. What happens at exit is
 * checked by closing an inner block around the application. The language, the group manager's
 * creator and the texture cache outlive a single application, so tests that change them must put
 * them back.
 */
#include "orvel_kiln_app/App.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <limits>

#include "AppTestSupport.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoaderBase.h"
#include "a3d/Object.h"
#include "a3d/TextureCache.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/Timer.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/CurrentLanguage.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln/XmlNodeReader.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "properties/KilnVisualHoldersManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/PropertyWnd.h"
#include "tests/properties/FakePropertyWndLibrary.h"

#include "windows.h"

namespace {

using namespace app_test;
using orvel::kiln::App;
using orvel::kiln::PathManager;

// Dispatches what is queued and returns when the queue is empty. Messages the framework defers
// stay in mDeferredMessages, because nothing here calls DeliverQueuedMessages; that is what lets
// queued() count them afterwards.
void pump()
{
    MSG msg;
    // PeekMessageW returns zero on an empty queue, where GetMessageW would block the test.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Only queues the input. The application sees it at the next pump(), so several keys can be lined
// up first and then arrive in order.
void key(HWND window, platform::InputEvent::Kind kind, UINT code)
{
    platform::InputEvent event;
    event.kind = kind;
    event.window = window;
    event.key = code;
    platform::inject_input(event);
}

// A key pressed and released, with Ctrl held around it when asked.
void press(TestApp& app, UINT code, bool ctrl)
{
    using Kind = platform::InputEvent::Kind;
    // Ctrl goes down before the key and comes up after it, so it is held for the whole press and
    // release.
    if (ctrl)
        key(app.mMainWindow, Kind::key_down, VK_CONTROL);
    key(app.mMainWindow, Kind::key_down, code);
    key(app.mMainWindow, Kind::key_up, code);
    if (ctrl)
        key(app.mMainWindow, Kind::key_up, VK_CONTROL);
    // One pump for the whole chord. The callers check the effect as soon as press() returns, so a
    // hot key has to act while its message is dispatched, not in a later loop step.
    pump();
}

// Compares whole strings, so an event logged with arguments matches only when every argument is
// spelled out, as in "grm.workers 4".
size_t count(const Events& events, const std::string& what)
{
    return size_t(std::count(events.begin(), events.end(), what));
}

// Looks at the framework's deferred list without consuming it. Tests clear the list themselves
// between steps, otherwise earlier messages would be counted again.
size_t queued(const TestApp& app, UINT message)
{
    return size_t(std::count_if(app.mDeferredMessages.begin(), app.mDeferredMessages.end(),
                                [&](const Kiln::QueuedMessage& m) { return m.mMessage == message; }));
}

// Reads one attribute of the "app" element. The "<missing>" start value survives when the
// attribute is absent, which keeps an absent attribute apart from one that is present but empty.
std::wstring attribute(const orvel::kiln::xml::XmlNodeReader& document, const char* name)
{
    std::wstring value = L"<missing>";
    orvel::kiln::xml::get_attribute_at_path(document.nodes(), "app", name, value);
    return value;
}

// The event log belongs to the fixture, so it outlives an application made in a test body and
// still receives what that application's destruction reports.
struct AppTest : ::testing::Test
{
    void SetUp() override
    {
        // Clears only the program's folder. The user's files in the application-data folder
        // survive from test to test, so a test that depends on one being absent has to remove it
        // itself.
        remove_program_files();
        // The current language is shared by the whole process; left set, it would keep a later
        // start from taking the language out of the publisher file or the default.
        orvel::kiln::set_current_language("");
    }
    void TearDown() override { orvel::kiln::set_current_language(""); }
    Events events;
};

TEST_F(AppTest, StartsToItsFirstFrameHeadless)
{
    {
        // The inner block ends the application before the checks at the bottom, which look at what
        // its destruction wrote and logged.
        TestApp app(events);
        app.init_and_show();
        ASSERT_TRUE(app.mInitialized);
        ASSERT_NE(app.mMainWindow, nullptr);
        EXPECT_EQ(app.mCompanyName, "Kestrel41");
        EXPECT_EQ(app.mRegKey, "Kestrel41\\AppTestProduct");

        // Publisher settings, written with their defaults.
        orvel::kiln::xml::XmlNodeReader publisher((program_folder() / "publisher" / "app.xml").string());
        EXPECT_EQ(attribute(publisher, "language"), L"en");
        EXPECT_EQ(attribute(publisher, "publisher"), L"kestrel41");
        EXPECT_EQ(orvel::kiln::current_language(), "en");
        EXPECT_EQ(app.publisher(), "kestrel41");

        // The product folder and the configuration files.
        const std::string product = app_data_folder().string() + "/Kestrel41/AppTestProduct/kestrel41/";
        EXPECT_EQ(PathManager::product_path(), product);
        EXPECT_EQ(PathManager::user_file("ws/ws.dat"), product + "ws/ws.dat");
        EXPECT_TRUE(std::filesystem::exists(program_folder() / "config" / "config.cfg.xml"));
        // The step is held as a float. The nearest float to 0.032 is about 0.03200000152, which
        // comes out as 0.0320000015 at nine significant digits.
        EXPECT_NE(read_file(program_folder() / "config" / "config.cfg.xml").find("dt=\"0.0320000015\""),
                  std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(product + "config/config_user.cfg.xml"));
        EXPECT_EQ(app.config_loaded_calls, 1);

        // Timing from the defaults: 0.032 s variable steps.
        EXPECT_EQ(app.update_step_ms(), 32);
        EXPECT_EQ(app.mUpdateInterval, 32);
        EXPECT_TRUE(app.mUnfixedProcessing);

        // The App's procedure sits in front of the framework's.
        EXPECT_EQ(GetWindowLongPtrW(app.mMainWindow, GWLP_WNDPROC),
                  reinterpret_cast<LONG_PTR>(&App::app_window_procedure));
        EXPECT_EQ(app.impl().previous_window_procedure, &Kiln::KilnAppBase::WindowProc);

        // Centred in the work area.
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        RECT outer{};
        GetWindowRect(app.mMainWindow, &outer);
        // The sum of two edges is twice the centre, so no halving is needed. A difference of 1 is
        // allowed for an odd remainder: an 800 wide window in a 1001 wide area may sit at 100 to
        // 900, giving 1000 against 1001.
        EXPECT_LE(std::abs((outer.left + outer.right) - (work.left + work.right)), 1);
        EXPECT_LE(std::abs((outer.top + outer.bottom) - (work.top + work.bottom)), 1);

        ASSERT_NE(app.screens, nullptr);
        EXPECT_EQ(app.screen_system(), app.screens);
        // An update and a draw need not fall in the same step, so the loop runs until both have
        // happened. The limit of 200 turns an application that never gets there into failed
        // checks, not a hang.
        for (int i = 0; i < 200 && (app.mUpdateCount == 0 || app.mDrawCount == 0); ++i)
            app.UpdateApp();
        EXPECT_GE(app.mUpdateCount, 1);
        EXPECT_GE(app.mDrawCount, 1);
        // FakeScreens counts its update() passes, so equality means that each application update
        // calculated the screens exactly once.
        EXPECT_EQ(app.screens->calculations, app.mUpdateCount);
        EXPECT_EQ(app.update_step_ms(), app.mStepLength);
        EXPECT_FLOAT_EQ(app.elapsed_seconds(), float(app.mStepLength) / 1000.0f);
        EXPECT_FALSE(app.mShutdown);

        // The user configuration is written again at exit.
        std::filesystem::remove(product + "config/config_user.cfg.xml");
    }
    // The file was deleted just before the block closed, so finding it here proves that the
    // destruction wrote it.
    EXPECT_TRUE(std::filesystem::exists(PathManager::user_file("config/config_user.cfg.xml")));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(count(events, "screens.clear"), 1u);
}

// Every value the program binds at start-up reaches its file with its
// default, in registration order within each element.
TEST_F(AppTest, AFreshStartWritesTheCompleteDefaultFiles)
{
    // Nothing left by an earlier start: the user file is made from scratch.
    std::string product = app_data_folder().string() + "/Kestrel41/AppTestProduct/kestrel41/";
    std::filesystem::remove(product + "config/config_user.cfg.xml");
    {
        TestApp app(events);
        app.init_and_show();
        ASSERT_TRUE(app.mInitialized);
        // The comparison below reads the user file through this path, so the test stops here if
        // the application works with another folder.
        ASSERT_EQ(PathManager::product_path(), product);
    }
    // The comparison is byte for byte, including the CRLF line ends and the order of the
    // attributes. Adding a value that is bound at start-up, changing a default or moving a
    // registration means changing this text as well.
    EXPECT_EQ(read_file(program_folder() / "config" / "config.cfg.xml"),
              "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
              "<root>\r\n"
              "  <app\r\n"
              "    grm_create=\"false\"\r\n"
              "    dt=\"0.0320000015\"\r\n"
              "    dt_fixed=\"false\"\r\n"
              "    allow_sleep=\"true\"\r\n"
              "    use_visual_property_holders=\"false\"\r\n"
              "    mouse_hover_time=\"-1\"\r\n"
              "    save_window_pos=\"false\"\r\n"
              "    survey_mode=\"false\"/>\r\n"
              "  <debug\r\n"
              "    create_path_in_language_xml=\"false\"\r\n"
              "    can_edit_text=\"false\"\r\n"
              "    cheat_enabled=\"false\"\r\n"
              "    design_mode=\"false\"\r\n"
              "    pause_on_lost_focus=\"true\"\r\n"
              "    resource_delay_load=\"false\"\r\n"
              "    show_logo=\"true\"\r\n"
              "    fast_start=\"false\"\r\n"
              "    cheat_money_increment=\"10000\"\r\n"
              "    auto_open_property_window=\"false\"/>\r\n"
              "  <game\r\n"
              "    default_hero_speed=\"100\"/>\r\n"
              "  <intro\r\n"
              "    enabled=\"false\"/>\r\n"
              "  <tutorial\r\n"
              "    enabled=\"true\"/>\r\n"
              "</root>\r\n");
    // Read after the application is gone, so this is the state its exit left. The user file
    // carries only the player's options, apart from the program's own settings above.
    EXPECT_EQ(read_file(product + "config/config_user.cfg.xml"),
              "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
              "<root>\r\n"
              "  <options\r\n"
              "    acceleration_3d=\"true\"\r\n"
              "    full_screen=\"true\"\r\n"
              "    custom_cursor=\"true\"\r\n"
              "    wide_screen=\"true\"\r\n"
              "    sfx_volume=\"75\"\r\n"
              "    music_volume=\"50\"/>\r\n"
              "</root>\r\n");
}

// The step is dt in seconds times 1000, kept between 1 and the largest int. So 0.032 gives 32,
// while 0.0004 would be 0.4 ms and becomes 1. Attributes a case leaves out take their defaults,
// which is why most cases expect an unfixed loop that may sleep.
TEST_F(AppTest, TimingSettings)
{
    struct Case
    {
        std::string attributes;
        int step;
        bool unfixed;
        bool allow_sleep;
    };
    const Case cases[] = {
        {"dt=\"0.032\"", 32, true, true},
        {"dt=\"0.0004\"", 1, true, true},
        {"dt=\"0\"", 1, true, true},
        {"dt=\"0.01\" dt_fixed=\"true\" allow_sleep=\"false\"", 10, false, false},
        // Out of range in the file: brought into range, never below 1 ms.
        {"dt=\"-0.5\"", 1, true, true},
        {"dt=\"nan\"", 1, true, true},
        {"dt=\"inf\"", std::numeric_limits<int>::max(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Replaces the whole file, so nothing the previous case's application wrote there carries
        // over into this one.
        write_application_config(c.attributes);
        TestApp app(events);
        app.init_and_show();
        EXPECT_EQ(app.update_step_ms(), c.step);
        EXPECT_EQ(app.mUpdateInterval, c.step);
        EXPECT_EQ(app.mUnfixedProcessing, c.unfixed);
        EXPECT_EQ(app.mAllowSleep, c.allow_sleep);
    }
}

TEST_F(AppTest, UserConfigurationFallsBackToTheShippedDefaults)
{
    const std::string user_file = PathManager::user_file("config/config_user.cfg.xml");
    // An earlier test's application may have left this file, and a user file that exists would be
    // used in place of the shipped one.
    std::filesystem::remove(user_file);
    std::filesystem::create_directories(program_folder() / "config");
    // The program itself binds no value called shipped_choice, so finding it in the user file
    // later can only mean that the shipped file was taken as the source.
    std::ofstream(program_folder() / "config" / "config_user.cfg.xml")
        << "<root><options shipped_choice=\"7\"/></root>";
    TestApp app(events);
    app.init_and_show();
    // Checked while the application is still running: the shipped values reach the user's file
    // during the start, not only at exit.
    EXPECT_NE(read_file(user_file).find("shipped_choice=\"7\""), std::string::npos);
    // Loaded once per application.
    app.load_configuration();
    EXPECT_EQ(app.config_loaded_calls, 1);
    std::filesystem::remove(user_file);
}

// The player's options file found damaged at a start is kept before the
// start writes the options back; damaged again at a later start, it is
// kept beside the first copy, which stays as it was.
TEST_F(AppTest, EachDamagedOptionsFileIsKeptUnderItsOwnName)
{
    const std::string user_file = PathManager::user_file("config/config_user.cfg.xml");
    // Both texts break off in mid-element, so neither parses as a whole document. Their contents
    // differ so that the checks below can tell which copy was kept under which name.
    const std::string damaged[] = {
        "<root>\r\n  <options\r\n    sfx_volume=\"12\"\r\n    music_vol",
        "<root>\r\n  <options\r\n    sfx_volume=\"30\"/>\r\n  <opt",
    };
    for (const std::string& bytes : damaged) {
        std::filesystem::create_directories(std::filesystem::path(user_file).parent_path());
        // Overwrites the sound file that the previous round's application left, so the second
        // start meets damage of its own while the first ".bad" copy is already there.
        test_files::write_file(user_file, bytes);
        TestApp app(events);
        app.init_and_show();
        ASSERT_TRUE(app.mInitialized);
        EXPECT_NE(read_file(user_file).find("</root>"), std::string::npos) << "the options are written back whole";
    }
    // The first copy gets ".bad" and the next one ".2.bad". The absent ".3.bad" shows that two
    // damaged starts make two copies and that writing the options back adds none.
    EXPECT_EQ(read_file(user_file + ".bad"), damaged[0]);
    EXPECT_EQ(read_file(user_file + ".2.bad"), damaged[1]);
    EXPECT_FALSE(std::filesystem::exists(user_file + ".3.bad"));
    // The empty suffix is the options file itself, so later tests start without it and without the
    // copies.
    for (const char* name : {"", ".bad", ".2.bad"})
        std::filesystem::remove(user_file + name);
}

TEST_F(AppTest, DeveloperHotKeys)
{
    // The creator is a process-wide hook that the application consults while it starts, so it has
    // to be in place before init_and_show. It captures this fixture and is therefore emptied again
    // at the end of the test.
    orvel::resources::GroupResourceManager::set_creator(
        [this] { return std::make_unique<FakeGroupManager>(events); });
    {
        TestApp app(events);
        app.init_and_show();
        ASSERT_NE(app.group_resource_manager(), nullptr);
        const std::string state = PathManager::user_file("grm.dat");
        EXPECT_EQ(count(events, "grm.workers 4"), 1u);
        // The fake logs its arguments as state file, shipped file and flags. The state file lies
        // in the user's folder, the shipped one is relative to the program's folder.
        EXPECT_EQ(count(events, "grm.start " + state + " | data/grm.dat | 0"), 1u);
        pump();

        // Each Ctrl and plus doubles the speed and each Ctrl and minus halves it: 1 to 2 to 4,
        // then back to 2.
        EXPECT_EQ(app.mUpdateSpeed, 1.0);
        press(app, VK_ADD, true);
        press(app, VK_ADD, true);
        EXPECT_EQ(app.mUpdateSpeed, 4.0);
        press(app, VK_SUBTRACT, true);
        EXPECT_EQ(app.mUpdateSpeed, 2.0);
        // Without Ctrl the keys do nothing here.
        press(app, VK_ADD, false);
        EXPECT_EQ(app.mUpdateSpeed, 2.0);

        press(app, 'P', true);
        EXPECT_TRUE(std::filesystem::exists(program_folder() / "profile.log"));

        // Drops the start-up events so that the counts below belong to the four presses alone.
        events.clear();
        press(app, 'G', true);
        press(app, 'M', true);
        press(app, 'R', true);
        press(app, 'G', false);
        EXPECT_EQ(count(events, "grm.log_groups"), 1u);
        EXPECT_EQ(count(events, "grm.memory_totals"), 1u);
        EXPECT_EQ(count(events, "grm.check_and_reload"), 1u);
        // The screen system saw every key after the framework.
        EXPECT_EQ(count(events, "screens.message 256 " + std::to_string('G')), 2u);
        events.clear();
    }
    orvel::resources::GroupResourceManager::set_creator({});
    // Only the end of the log is compared, so whatever else the exit reports earlier does not
    // matter. The order does: the statistics and the state have to be written while the manager
    // still runs, before it is stopped.
    const Events tail(events.end() - 3, events.end());
    EXPECT_EQ(tail, (Events{"grm.log_groups", "grm.save_state", "grm.stop"}));
}

// Without a test's creator the application makes and starts the group
// resource manager itself: it serves the engine's kinds, caches, and leaves
// its state file in the user's folder at exit.
TEST_F(AppTest, TheGroupManagerServesByDefaultAndWritesItsStateFile)
{
    const std::string state = PathManager::user_file("grm.dat");
    // A state file from an earlier application would make the existence checks below meaningless.
    std::filesystem::remove(state);
    // Built from the same kind, path and parameters as the load below, so that the load times can
    // be searched for exactly that resource.
    const std::string key = orvel::resources::GroupResourceDesc::make_key("a3d::animation", "data/none.a3d", "");
    {
        TestApp app(events);
        app.init_and_show();
        orvel::resources::GroupResourceManager* manager = app.group_resource_manager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(app.mResourceManager.get(), manager);
        EXPECT_EQ(orvel::kiln::app_resource_manager(), manager);
        // The engine's loaders are registered with it; a failed load is kept.
        boost::shared_ptr<orvel::resources::Resource> missing = manager->load("a3d::animation", "data/none.a3d", "");
        ASSERT_TRUE(missing);
        EXPECT_TRUE(missing->is_empty());
        // The second request returns the very same object, so a failure is cached as an empty
        // resource and not tried again.
        EXPECT_EQ(manager->load("a3d::animation", "data/none.a3d", ""), missing);
        EXPECT_FALSE(std::filesystem::exists(state));
    }
    ASSERT_TRUE(std::filesystem::exists(state));
    // A second, independent manager reads the file back, which checks its content through the real
    // reader without fixing its format here.
    orvel::resources::GroupResourceManager reader;
    reader.load_state(state);
    EXPECT_EQ(reader.groups().count(orvel::resources::GroupResourceManager::catch_all_group), 1u);
    // What gave nothing is not remembered for the next run's preloading.
    EXPECT_EQ(reader.load_times().count(key), 0u);
    std::filesystem::remove(state);
}

// The creator stays the tests' hook: one that makes no manager leaves the
// framework's plain manager serving.
TEST_F(AppTest, ACreatorThatMakesNoGroupManagerLeavesTheFrameworksServing)
{
    // Resets the hook in a destructor, so it is emptied even when an ASSERT leaves the test early.
    // Being declared before the application, it is destroyed after it.
    struct Creator
    {
        Creator()
        {
            orvel::resources::GroupResourceManager::set_creator(
                [] { return std::unique_ptr<orvel::resources::GroupResourceManager>(); });
        }
        ~Creator() { orvel::resources::GroupResourceManager::set_creator({}); }
    } creator;
    TestApp app(events);
    app.init_and_show();
    EXPECT_EQ(app.group_resource_manager(), nullptr);
    ASSERT_NE(app.mResourceManager, nullptr);
}

TEST_F(AppTest, CloseVetoAndOneProcedureAfterRecreatingTheWindow)
{
    TestApp app(events);
    app.init_and_show();
    pump();
    // Start-up messages may already be deferred; the counts of WM_CLOSE below need an empty list.
    app.mDeferredMessages.clear();

    // can_close() is asked only for a WM_CLOSE whose wParam is 0. A refused one reaches neither
    // the framework's list nor the screens, while wParam 1 goes through in spite of the veto.
    app.closable = false;
    // SendMessageW runs the window procedure before it returns, so the effect can be checked
    // without a pump.
    SendMessageW(app.mMainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(queued(app, WM_CLOSE), 0u);
    EXPECT_EQ(count(events, "screens.message 16 0"), 0u);
    SendMessageW(app.mMainWindow, WM_CLOSE, 1, 0);
    EXPECT_EQ(queued(app, WM_CLOSE), 1u);
    app.mDeferredMessages.clear();
    app.closable = true;
    SendMessageW(app.mMainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(queued(app, WM_CLOSE), 1u);
    EXPECT_EQ(count(events, "screens.message 16 0"), 1u);
    app.mDeferredMessages.clear();

    // Each switch re-creates the window and must install the App's procedure anew. Doing it twice
    // would show a procedure stacked on itself.
    for (int i = 0; i < 2; ++i)
        app.SwitchScreenMode(true, true, true);
    pump();
    EXPECT_EQ(count(events, "screens.place"), 2u);
    EXPECT_EQ(GetWindowLongPtrW(app.mMainWindow, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(&App::app_window_procedure));
    // The saved procedure has to remain the framework's and not become the App's own. The single
    // WM_CLOSE counted below shows the same from outside: one message is handled once.
    EXPECT_EQ(app.impl().previous_window_procedure, &Kiln::KilnAppBase::WindowProc);
    app.mDeferredMessages.clear();
    events.clear();
    SendMessageW(app.mMainWindow, WM_CLOSE, 1, 0);
    EXPECT_EQ(queued(app, WM_CLOSE), 1u);
    EXPECT_EQ(count(events, "screens.message 16 1"), 1u);
    app.mDeferredMessages.clear();
}

TEST_F(AppTest, SleepsOnlyAfterFiveInactiveSeconds)
{
    TestApp app(events);
    app.init_and_show();
    // Lets the first frames pass before the activity flag is set by hand.
    for (int i = 0; i < 5; ++i)
        app.UpdateApp();
    orvel::Timer& timer = app.impl().inactive_timer;
    // Timer ticks for 5001 ms, just past the limit. With a million ticks per second that is 5001 *
    // 1000000 / 1000 = 5001000. Multiplying first keeps the integer division from losing
    // precision.
    const int64_t over_five_seconds = 5001 * orvel::timer_frequency() / 1000;

    app.mActive = true;
    app.UpdateApp();
    EXPECT_TRUE(timer.paused());
    app.mActive = false;
    app.UpdateApp();
    // The first inactive update only starts the measurement; there is no sleep yet.
    EXPECT_FALSE(timer.paused());
    EXPECT_TRUE(app.idle_sleeps.empty());

    // Restarts the timer as if that much time had already passed, so the test need not wait five
    // real seconds.
    timer.restart(over_five_seconds);
    app.UpdateApp();
    // idle_sleeps holds only sleeps made outside UpdateAppStep, so the framework's own waits do
    // not disturb this. While the application stays inactive, each further update adds another 10
    // ms sleep.
    EXPECT_EQ(app.idle_sleeps, std::vector<int>{10});
    app.UpdateApp();
    EXPECT_EQ(app.idle_sleeps.size(), 2u);

    // Active again: the measurement starts over at the next inactive period.
    app.mActive = true;
    app.UpdateApp();
    app.mActive = false;
    app.UpdateApp();
    app.UpdateApp();
    EXPECT_EQ(app.idle_sleeps.size(), 2u);
    EXPECT_LT(timer.elapsed_ms(), 5000u);
}

// should_shutdown() is asked during an update, so the request takes effect at the next UpdateApp
// and not at once.
TEST_F(AppTest, ShutsDownWhenAsked)
{
    TestApp app(events);
    app.init_and_show();
    app.UpdateApp();
    EXPECT_FALSE(app.mShutdown);
    app.shutdown_wanted = true;
    app.UpdateApp();
    EXPECT_TRUE(app.mShutdown);
}

TEST_F(AppTest, PublisherSettings)
{
    // The first two fields are the state before the load, the next two what the application must
    // then use, and the last two what the file must hold afterwards. The file may differ from the
    // values in use, for a rejected value stays written as it was.
    struct Case
    {
        std::string language_before;
        std::string file; // empty: no file
        std::string language;
        std::string publisher;
        std::wstring file_language;
        std::wstring file_publisher;
    };
    // A language that is already set wins over the file: with "de" set and "fr" in the file, "de"
    // stays and the file is not changed. The file is still read for its publisher.
    const Case cases[] = {
        {"", "", "en", "kestrel41", L"en", L"kestrel41"},
        // Set by the language reader: only the publisher is added.
        {"de", "", "de", "kestrel41", L"<missing>", L"kestrel41"},
        {"de", "<app language=\"fr\" publisher=\"acme\"/>", "de", "acme", L"fr", L"acme"},
        {"", "<app language=\"fr\"/>", "fr", "kestrel41", L"fr", L"kestrel41"},
        {"", "<settings/>", "en", "kestrel41", L"en", L"kestrel41"},
        // Values that would lead out of their folders give the defaults; the
        // file keeps what was written.
        {"", "<app language=\"../../x\" publisher=\"..\"/>", "en", "kestrel41", L"../../x", L".."},
        {"", "<app language=\"\" publisher=\"c:evil\"/>", "en", "kestrel41", L"", L"c:evil"},
        {"", "<app language=\"d\\e\" publisher=\"/tmp/evil\"/>", "en", "kestrel41", L"d\\e", L"/tmp/evil"},
        {"", "<app language=\"a\tb\" publisher=\"p\"/>", "en", "p", L"a\tb", L"p"},
    };
    const auto file = program_folder() / "publisher" / "app.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language_before + " " + c.file);
        remove_program_files();
        if (!c.file.empty()) {
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << c.file;
        }
        orvel::kiln::set_current_language(c.language_before);
        TestApp app(events);
        // Called directly, without Init, so these cases need neither a window nor the other
        // configuration files.
        app.load_publisher_settings();
        EXPECT_EQ(orvel::kiln::current_language(), c.language);
        EXPECT_EQ(app.publisher(), c.publisher);
        orvel::kiln::xml::XmlNodeReader document(file.string());
        EXPECT_EQ(attribute(document, "language"), c.file_language);
        EXPECT_EQ(attribute(document, "publisher"), c.file_publisher);
        // Both known: the file is not read again.
        std::filesystem::remove(file);
        app.load_publisher_settings();
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// A program folder where "publisher/app.xml" can be neither made nor read
// (a file stands where its folder would be, which stops root as well): the
// defaults all the same, so the profile folder the publisher names is the
// one a writable folder gives; what stands there is left alone.
TEST_F(AppTest, PublisherSettingsThatCannotBeWrittenGiveTheDefaults)
{
    const auto in_the_way = program_folder() / "publisher";
    std::filesystem::remove_all(in_the_way);
    // With a plain file of this name in place, the folder cannot be created and no file can be
    // opened below it.
    std::ofstream(in_the_way) << "not a folder";
    orvel::kiln::set_current_language("");
    {
        TestApp app(events);
        app.load_publisher_settings();
        EXPECT_EQ(orvel::kiln::current_language(), "en");
        EXPECT_EQ(app.publisher(), "kestrel41");
    }
    // Checked after the application is gone, so its destruction must have left the obstacle alone
    // too.
    EXPECT_TRUE(std::filesystem::is_regular_file(in_the_way));
    EXPECT_EQ(read_file(in_the_way), "not a folder");
    std::filesystem::remove(in_the_way);
}

TEST_F(AppTest, PropertyManagersWindowAndVisualHolders)
{
    write_application_config("use_visual_property_holders=\"true\"");
    fake_wnd::Library& library = fake_wnd::install();
    const std::filesystem::path folder = app_data_folder() / "props";
    std::filesystem::create_directories(folder);
    const std::string common = (folder / "properties.xml").string();
    const std::string language = (folder / "lang_en.xml").string();
    test_files::write_file(common, "<?xml version=\"1.0\"?>\n<screen a=\"1\" />\n");
    {
        TestApp app(events);
        // The paths are set before the start, because the property managers are expected to exist
        // as soon as init_and_show returns.
        app.set_common_properties_file(common);
        app.set_language_properties_file(language);
        app.init_and_show();
        pump();
        ASSERT_NE(orvel::kiln::common_property_manager(), nullptr);
        ASSERT_NE(orvel::kiln::lang_property_manager(), nullptr);
        EXPECT_NE(orvel::kiln::common_property_manager()->find_properties("screen"), nullptr);

        orvel::kiln::KilnVisualHoldersManager* holders = orvel::kiln::visual_holders_manager();
        ASSERT_NE(holders, nullptr);
        press(app, 'H', true);
        EXPECT_TRUE(holders->is_active());
        EXPECT_EQ(holders->impl().mParent, app.mWidgetManager.get());

        // Outside design mode the library is never looked for: F9 always
        // takes the showing branch and writes nothing.
        orvel::kiln::common_property_manager()->find_properties("screen")->own_property("a")->set_value("2");
        press(app, VK_F9, false);
        EXPECT_FALSE(orvel::kiln::PropertyWnd::instance()->is_shown());
        press(app, VK_F9, false);
        EXPECT_FALSE(orvel::kiln::PropertyWnd::instance()->is_shown());
        EXPECT_TRUE(library.loaded_names.empty());
        EXPECT_EQ(read_file(common), "<?xml version=\"1.0\"?>\n<screen a=\"1\" />\n");
        // The files are closed as outside design mode: nothing is written.
        orvel::kiln::PropertyManagerSelecter::instance()->close_files();
        // Destroyed while the holders are shown.
    }
    // Both are reached through global accessors, so they must be empty once the application that
    // made them is destroyed.
    EXPECT_EQ(orvel::kiln::visual_holders_manager(), nullptr);
    EXPECT_EQ(orvel::kiln::PropertyManagerSelecter::instance(), nullptr);
    EXPECT_EQ(read_file(common), "<?xml version=\"1.0\"?>\n<screen a=\"1\" />\n");
    // The language file did not exist at the start either; opening and closing the managers must
    // not create it.
    EXPECT_FALSE(std::filesystem::exists(language));
    fake_wnd::uninstall();
}

TEST_F(AppTest, DesignWindowPositionWhileThePropertyWindowIsShown)
{
    write_application_config("save_window_pos=\"true\"");
    fake_wnd::Library& library = fake_wnd::install();
    // Made before the application and destroyed after it, so the selecters exist for the
    // application's whole life.
    orvel::properties::create_value_selecters();
    {
        TestApp app(events);
        app.set_common_properties_file((app_data_folder() / "common.xml").string());
        app.init_and_show();
        pump();
        // The position the start gave the window, kept for comparison when the property window is
        // hidden again.
        RECT centred{};
        GetWindowRect(app.mMainWindow, &centred);

        press(app, VK_F9, false);
        ASSERT_TRUE(orvel::kiln::PropertyWnd::instance()->is_shown());
        EXPECT_EQ(library.calls.back(), "show");
        // SWP_NOSIZE makes the two zeros for width and height ignored; only the position changes.
        SetWindowPos(app.mMainWindow, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // Hidden: the design position is kept and the window centred again;
        // the property files are saved (the common one has changed).
        orvel::kiln::common_property_manager()->create_properties("screen");
        press(app, VK_F9, false);
        EXPECT_FALSE(orvel::kiln::PropertyWnd::instance()->is_shown());
        RECT rect{};
        GetWindowRect(app.mMainWindow, &rect);
        EXPECT_EQ(rect.left, centred.left);
        EXPECT_EQ(rect.top, centred.top);
        EXPECT_TRUE(std::filesystem::exists(app_data_folder() / "common.xml"));
        // Shown again: back at the design position.
        press(app, VK_F9, false);
        GetWindowRect(app.mMainWindow, &rect);
        EXPECT_EQ(rect.left, 30);
        EXPECT_EQ(rect.top, 40);
        // A re-created window keeps it while the property window is shown.
        app.SwitchScreenMode(true, true, true);
        GetWindowRect(app.mMainWindow, &rect);
        EXPECT_EQ(rect.left, 30);
        EXPECT_EQ(rect.top, 40);
    }
    orvel::properties::destroy_value_selecters();
    fake_wnd::uninstall();
}

// Answers one small image for every path and counts the requests.
class CountingTextures : public orvel::kiln::a3d::AnimationLoaderBase
{
public:
    boost::shared_ptr<Kiln::Image> load_image(const std::string&) override
    {
        ++loads;
        auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage());
        image->Create(4, 4);
        // 16 is the 4 by 4 pixels, each opaque white. A change to the size in Create has to be
        // followed here.
        std::fill(image->GetBits(), image->GetBits() + 16, 0xFFFFFFFFu);
        return image;
    }
    int loads = 0;
};

// A 20 x 20 square centred on the origin showing the texture.
boost::shared_ptr<orvel::kiln::a3d::Animation> square(const boost::shared_ptr<Kiln::Image>& texture)
{
    using namespace orvel::kiln::a3d;
    auto animation = boost::shared_ptr<Animation>(new Animation);
    auto object = boost::shared_ptr<Object>(new Object);
    object->set_name("square");
    object->set_kind(0);
    const std::uint32_t white = 0xFFFFFFFFu;
    // Six vertices and not four: each of the two triangles has its own, so the shared corners
    // appear twice. The texture runs from 0 to 1 across -10 to 10, so the origin lies at its
    // middle.
    object->mesh().vertices = {{{-10, -10, 0}, 0, 0, white}, {{-10, 10, 0}, 0, 1, white},
                               {{10, -10, 0}, 1, 0, white},  {{10, 10, 0}, 1, 1, white},
                               {{10, -10, 0}, 1, 0, white},  {{-10, 10, 0}, 0, 1, white}};
    // Both triangles run the same way round: the first over (-10,-10), (10,-10), (-10,10), the
    // second over (10,10), (-10,10), (10,-10).
    object->mesh().indices = {0, 2, 1, 3, 5, 4};
    object->material().set_alpha(1.0f);
    object->material().set_two_sided(true);
    object->material().set_diffuse_color(RgbaF{1.0f, 1.0f, 1.0f, 1.0f});
    object->material().map().set_image(texture);
    object->transformation().set_rotation(orvel::math::Quaternion<float>(0, 0, 0, 0));
    object->transformation().set_scale(orvel::math::Vector3<float>(1, 1, 1));
    object->transformation().set_base(orvel::math::Matrix4::identity());
    animation->objects.push_back(object);
    return animation;
}

// Both animation caches hold textures of the application's device: the
// application lets them go before the device goes with its base class
// (the group manager's shutdown, late in that, still sees the device).
TEST_F(AppTest, ExitDropsTheAnimationTextureCacheAndThePixelTestTarget)
{
    Kiln::D3DInterface* device = nullptr;
    size_t targets_while_running = 0;
    size_t targets_at_exit = 0;
    // Runs a probe at the moment the group manager is shut down. That is late in the exit but
    // before the device goes, so the probe can still ask the device for its count.
    class ExitProbe : public FakeGroupManager
    {
    public:
        ExitProbe(Events& events, std::function<void()> probe)
            : FakeGroupManager(events), probe_(std::move(probe))
        {
        }
        void shutdown() override
        {
            probe_();
            FakeGroupManager::shutdown();
        }

    private:
        std::function<void()> probe_;
    };
    orvel::resources::GroupResourceManager::set_creator([&] {
        return std::make_unique<ExitProbe>(events, [&] {
            if (device)
                targets_at_exit = device->GetRenderTargetRegistrySize();
        });
    });
    CountingTextures textures;
    // Declared outside the block so that the image outlives the application. A later cache miss
    // then cannot be explained by the image having expired.
    boost::shared_ptr<Kiln::Image> held;
    {
        TestApp app(events);
        app.init_and_show();
        ASSERT_NE(app.mD3DInterface, nullptr);
        device = app.mD3DInterface.get();
        held = orvel::kiln::a3d::texture_cache_load("wood", "textures", textures, 2);
        ASSERT_TRUE(held);
        // A missing extension and a trailing slash make no difference to the cache: both spellings
        // name one entry, so the loader runs once.
        EXPECT_EQ(orvel::kiln::a3d::texture_cache_load("wood.png", "textures/", textures, 2), held);
        EXPECT_EQ(textures.loads, 1);

        const size_t before = device->GetRenderTargetRegistrySize();
        // The point is the centre of the square. Shifting by 24 leaves the top byte of the pixel,
        // its alpha, which is 0xFF for the opaque texture.
        EXPECT_EQ(square(held)->get_pixel(0, 0, 0, false, 1) >> 24, 0xFFu);
        targets_while_running = device->GetRenderTargetRegistrySize();
        EXPECT_EQ(targets_while_running, before + 1) << "the device test made its target";
    }
    // The creator refers to local variables of this test, so it must not stay installed after they
    // are gone.
    orvel::resources::GroupResourceManager::set_creator({});
    // One target fewer than while running means that the pixel test's target was released before
    // the manager's shutdown.
    EXPECT_EQ(targets_at_exit, targets_while_running - 1);
    // The image is still held, but the cache no longer knows it.
    EXPECT_NE(orvel::kiln::a3d::texture_cache_load("wood", "textures", textures, 2), held);
    EXPECT_EQ(textures.loads, 2);
    // The reload has put an image into the cache again; clearing it keeps later tests from finding
    // "wood" there.
    orvel::kiln::a3d::texture_cache_clear();
}

} // namespace
