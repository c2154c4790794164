// A second start of the engine application while another process holds the
// instance lock: it exits inside Init, without its application ever being
// destroyed, so what Init made that the statics' destruction would reach
// (the group resource manager and its loader threads, the property manager
// selecter) must be gone before the exit, and the process ends cleanly.

#include "AppTestSupport.h"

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
#include <string>
#include <thread>

using namespace app_test;
using orvel::kiln::PropertyManagerSelecter;

namespace {

constexpr const char* kProduct = "AppSecondInstanceProduct";
// Where the second process writes what was left when its exit began.
constexpr const char* kReportVariable = "APP_SECOND_INSTANCE_REPORT";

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

class SecondApp : public TestApp
{
public:
    explicit SecondApp(Events& events) : TestApp(events) { mProductName = kProduct; }
    void MakeResourceManager() override
    {
        TestApp::MakeResourceManager();
        std::atexit(&ReportWhatIsLeft);
    }
};

} // namespace

TEST(AppSecondInstance, ExitsCleanlyWithItsLoadersAndSelecterGone)
{
    const std::string report = (std::filesystem::temp_directory_path() /
                                ("app_second_instance_" + std::to_string(::getpid()) + ".txt"))
                                   .string();
    std::remove(report.c_str());
    // The lock lives in the runtime folder, which both processes must share
    // (without one it is below the application-data folder, this process's).
    const std::filesystem::path runtime = std::filesystem::path(report).replace_extension("runtime");
    std::filesystem::create_directories(runtime);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // This process plays the first instance: it holds the lock.
    const std::string lock_name = std::string(kProduct) + "Mutex";
    HANDLE lock = CreateMutexW(nullptr, TRUE, std::wstring(lock_name.begin(), lock_name.end()).c_str());
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv(kReportVariable, report.c_str(), 1);
        // The application is never destroyed: no leak worth reporting.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::execl("/proc/self/exe", "test_orvel_kiln_app", "--gtest_also_run_disabled_tests",
                "--gtest_filter=AppSecondInstanceChild.DISABLED_SecondStart", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    EXPECT_EQ(WaitFor(child, 120), 0);
    EXPECT_EQ(read_file(report), "selecter gone, resource manager gone");
    std::remove(report.c_str());
    CloseHandle(lock);
    ::unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(runtime);
}

// Run by the test above as the second process.
TEST(AppSecondInstanceChild, DISABLED_SecondStart)
{
    Events events;
    SecondApp app(events);
    app.Init();
    // Init must not return: the second instance exits with code 0.
    std::_Exit(3);
}
