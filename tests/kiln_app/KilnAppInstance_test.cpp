// A second start of the program while one runs: the second process tells
// the first through the registered "Notify" message and exits, its resource
// manager (and with it any loader thread) gone first; the first restores
// and raises its window.

#include "kiln_app/KilnAppTestSupport.h"

#include "resources/ResourceManager.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr const char* kProduct = "KilnSingleInstanceProduct";
// The file the second process's resource manager writes when it is deleted.
constexpr const char* kMarkerVariable = "KILN_INSTANCE_MANAGER_GONE";

class MarkingResourceManager : public orvel::resources::ResourceManager
{
public:
    ~MarkingResourceManager() override
    {
        if (const char* path = std::getenv(kMarkerVariable))
            std::ofstream(path) << "deleted";
    }
};

class MarkingApp : public app_test::ClockApp
{
public:
    void MakeResourceManager() override { mResourceManager = std::make_unique<MarkingResourceManager>(); }
};

int WaitFor(pid_t pid, int seconds)
{
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

TEST(KilnAppInstance, SecondStartRaisesTheFirstAndExitsWithItsResourceManagerGone)
{
    const std::string marker =
        (std::filesystem::temp_directory_path() / ("kiln_instance_" + std::to_string(::getpid()) + ".txt"))
            .string();
    std::remove(marker.c_str());
    ::setenv(kMarkerVariable, marker.c_str(), 1);
    app_test::ClockApp app;
    app.mProductName = kProduct;
    app.Init();
    ASSERT_TRUE(app.mInitialized);
    ShowWindow(app.mMainWindow, SW_SHOW);
    ShowWindow(app.mMainWindow, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(app.mMainWindow));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The second process ends inside Init, its application never
        // destroyed: that is no leak worth reporting.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::execl("/proc/self/exe", "test_kiln_app", "--gtest_also_run_disabled_tests",
                "--gtest_filter=KilnAppInstanceChild.DISABLED_SecondStart", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    EXPECT_EQ(WaitFor(child, 60), 0);
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the second process left with its resource manager";
    std::remove(marker.c_str());
    ::unsetenv(kMarkerVariable);
    for (int i = 0; i < 300 && IsIconic(app.mMainWindow); ++i) {
        app.mUpdateState = Kiln::UPDATESTATE_MESSAGES;
        app.UpdateAppStep(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(IsIconic(app.mMainWindow));
    EXPECT_EQ(GetForegroundWindow(), app.mMainWindow);
}

// Run by the test above as the second process.
TEST(KilnAppInstanceChild, DISABLED_SecondStart)
{
    MarkingApp app;
    app.mProductName = kProduct;
    app.Init();
    // Init must not return: the second instance exits with code 0.
    std::_Exit(3);
}

} // namespace
