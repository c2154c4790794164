#pragma once
// An engine application on a clock the test drives, with fakes of the screen
// system, the group resource manager and the property window, and a process
// environment whose application-data folder is a temporary one.

#include "tests/TestFiles.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orvel_kiln_app/App.h"
#include "orvel_kiln_app/App_Impl_.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "resources/GroupResourceManager.h"

namespace app_test {

// What the fakes saw, in order; it outlives the application.
using Events = std::vector<std::string>;

class FakeScreens : public orvel::kiln::ScreenSystem
{
public:
    // With the application's widget manager the screens receive its input.
    explicit FakeScreens(Events& events, Kiln::WidgetManager* widgets = nullptr)
        : orvel::kiln::ScreenSystem(widgets), events_(events)
    {
    }
    // One pass per calculate while nothing is queued.
    void update() override { ++calculations; }
    void on_cleared() override { events_.push_back("screens.clear"); }
    void place_screens() override { events_.push_back("screens.place"); }
    void on_window_message(UINT message, WPARAM wparam, LPARAM) override
    {
        if (message == WM_CLOSE || message == WM_KEYDOWN)
            events_.push_back("screens.message " + std::to_string(message) + " " + std::to_string(wparam));
    }
    int calculations = 0;

private:
    Events& events_;
};

class FakeGroupManager : public orvel::resources::GroupResourceManager
{
public:
    explicit FakeGroupManager(Events& events) : events_(events) {}
    void set_loader_thread_count(int count) override { events_.push_back("grm.workers " + std::to_string(count)); }
    void start(const std::string& state, const std::string& shipped, int flags) override
    {
        events_.push_back("grm.start " + state + " | " + shipped + " | " + std::to_string(flags));
    }
    void shutdown() override { events_.push_back("grm.stop"); }
    void save_state() override { events_.push_back("grm.save_state"); }
    void write_statistics() override { events_.push_back("grm.log_groups"); }
    void memory_usage(std::pair<uint64_t, uint64_t>& totals) override
    {
        events_.push_back("grm.memory_totals");
        totals = {5000000000ull, 1234ull};
    }
    void check_and_reload() override { events_.push_back("grm.check_and_reload"); }

private:
    Events& events_;
};

class TestApp : public orvel::kiln::App
{
public:
    explicit TestApp(Events& events) : events(events)
    {
        // Nothing recorded, no command line, no registry.
        mDemoLink = nullptr;
        mProductName = "AppTestProduct";
        mLastDrawStart = mLastDrawEnd = now;
    }

    DWORD ClockMs() override { return now; }
    void SleepMs(DWORD milliseconds) override
    {
        (in_loop_step ? loop_sleeps : idle_sleeps).push_back(int(milliseconds));
        now += milliseconds;
    }
    // The unfixed loop's wait for its frame looks again every millisecond
    // of the test's clock.
    void WaitForFrameMs(DWORD /*milliseconds*/) override { SleepMs(1); }
    // Sleeps inside a loop step are the framework's; others are the App's.
    bool UpdateAppStep(bool* updated) override
    {
        in_loop_step = true;
        const bool result = App::UpdateAppStep(updated);
        in_loop_step = false;
        return result;
    }
    bool should_shutdown() override { return shutdown_wanted; }
    std::unique_ptr<orvel::kiln::ScreenSystem> create_root_screen() override
    {
        auto made = std::make_unique<FakeScreens>(events);
        screens = made.get();
        return made;
    }
    bool can_close() override { return closable; }
    void on_user_config_loaded() override { ++config_loaded_calls; }

    using App::impl;

    // Init, then the window shown and focused as Start leaves it, without
    // entering the loop.
    void init_and_show()
    {
        Init();
        if (mMainWindow) {
            ShowWindow(mMainWindow, SW_SHOW);
            SetFocus(mMainWindow);
        }
    }

    Events& events;
    DWORD now = 200000;
    bool in_loop_step = false;
    std::vector<int> loop_sleeps;
    std::vector<int> idle_sleeps;
    bool shutdown_wanted = false;
    bool closable = true;
    int config_loaded_calls = 0;
    FakeScreens* screens = nullptr;
};

// The program's folder (the App makes it the current one) and the
// temporary application-data folder of this test process.
std::filesystem::path program_folder();
std::filesystem::path app_data_folder();

// Removes what the App writes into the program's folder.
void remove_program_files();
// Writes the application configuration file with these attributes of "app".
void write_application_config(const std::string& app_attributes);
using test_files::read_file;

} // namespace app_test
