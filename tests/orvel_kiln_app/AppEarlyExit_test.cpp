// The engine application ends inside Init, without its application ever
// being destroyed, when another process holds the instance lock, when the
// command line holds a parameter nobody takes (a demo named without
// "-demofile=") and when the demo to play cannot be opened. What Init made
// that the statics' destruction would reach (the group resource manager and
// its loader threads, the property manager selecter) must be gone before the
// exit, and the process ends cleanly.

#include "AppTestSupport.h"

#include "kiln/app/KilnAppDemoBridge.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "properties/PropertyManagerSelecter.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

using namespace app_test;
using orvel::kiln::PropertyManagerSelecter;

namespace {

constexpr const char* kProduct = "AppEarlyExitProduct";
// Where the child process writes what was left when its exit began.
constexpr const char* kReportVariable = "APP_EARLY_EXIT_REPORT";
// The child's command line.
constexpr const char* kCommandLineVariable = "APP_EARLY_EXIT_COMMAND_LINE";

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

// Registered once the group manager runs, so it is the first exit handler
// to run, before any static made earlier goes.
void ReportWhatIsLeft()
{
    if (const char* path = std::getenv(kReportVariable))
        std::ofstream(path) << "selecter " << (PropertyManagerSelecter::instance() ? "left" : "gone")
                            << ", resource manager "
                            << (orvel::kiln::app_resource_manager() ? "left" : "gone");
}

// With its demo bridge as its link, so that the command line is parsed.
class EarlyApp : public TestApp
{
public:
    EarlyApp(Events& events, const std::string& commandLine) : TestApp(events)
    {
        mProductName = kProduct;
        mDemoLink = mDemoBridge.get();
        static_cast<Kiln::KilnAppDemoBridge&>(*mDemoBridge).SetCommandLineText(commandLine);
    }
    void MakeResourceManager() override
    {
        TestApp::MakeResourceManager();
        std::atexit(&ReportWhatIsLeft);
    }
};

struct EarlyExit
{
    const char* name;
    const char* commandLine;
    bool otherInstanceRuns;
};

void PrintTo(const EarlyExit& exit, std::ostream* out)
{
    *out << exit.name;
}

class AppEarlyExit : public ::testing::TestWithParam<EarlyExit>
{
};

TEST_P(AppEarlyExit, EndsCleanlyWithItsLoadersAndSelecterGone)
{
    const EarlyExit& exit = GetParam();
    const std::filesystem::path report =
        std::filesystem::temp_directory_path() /
        ("app_early_exit_" + std::to_string(::getpid()) + "_" + exit.name + ".txt");
    std::filesystem::remove(report);
    // The lock lives in the runtime folder, which both processes must share
    // (without one it is below the application-data folder, this process's).
    const std::filesystem::path runtime = std::filesystem::path(report).replace_extension("runtime");
    std::filesystem::create_directories(runtime);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    HANDLE lock = nullptr;
    if (exit.otherInstanceRuns) {
        // This process plays the first instance: it holds the lock.
        const std::string lock_name = std::string(kProduct) + "Mutex";
        lock = CreateMutexW(nullptr, TRUE, std::wstring(lock_name.begin(), lock_name.end()).c_str());
        ASSERT_NE(lock, nullptr);
        ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    }

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv(kReportVariable, report.c_str(), 1);
        ::setenv(kCommandLineVariable, exit.commandLine, 1);
        // The application is never destroyed: no leak worth reporting.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::execl("/proc/self/exe", "test_orvel_kiln_app", "--gtest_also_run_disabled_tests",
                "--gtest_filter=AppEarlyExitChild.DISABLED_Start", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    EXPECT_EQ(WaitFor(child, 120), 0);
    EXPECT_EQ(read_file(report), "selecter gone, resource manager gone");
    std::filesystem::remove(report);
    if (lock)
        CloseHandle(lock);
    ::unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(runtime);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, AppEarlyExit,
    ::testing::Values(EarlyExit{"SecondInstance", "", true},
                      EarlyExit{"RejectedParameter", "-play /no/such/folder/tour.dmo", false},
                      EarlyExit{"DemoNotFound", "-play -demofile=/no/such/folder/tour.dmo", false}),
    [](const ::testing::TestParamInfo<EarlyExit>& info) { return std::string(info.param.name); });

// Run by the test above as the child process.
TEST(AppEarlyExitChild, DISABLED_Start)
{
    Events events;
    const char* commandLine = std::getenv(kCommandLineVariable);
    EarlyApp app(events, commandLine ? commandLine : "");
    app.Init();
    // Init must not return: each of these starts exits with code 0.
    std::_Exit(3);
}

} // namespace
