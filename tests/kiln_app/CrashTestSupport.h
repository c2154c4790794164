#pragma once
// Crashes on purpose in a child process: the test program runs itself again
// with one disabled test selected, in a folder of the parent's choosing and
// with settings passed through the environment; the child faults and the
// crash catcher handles it. The parent then reads what the crash left.

#include "tests/TestFiles.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace crash_test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path)
{
    return test_files::read_file(path);
}

struct ChildResult
{
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    bool timedOut = false;
};

// Runs the disabled test `test` (suite.name) of this program in folder with
// the extra environment, waiting at most `seconds`. The child takes a few seconds
// alone, but its symbol walk over this large debug program slows to a crawl on a
// loaded machine, so the limit only guards against a hang.
inline ChildResult RunCrashChild(const std::string& test, const fs::path& folder,
                                 const std::map<std::string, std::string>& environment, int seconds = 240)
{
    ChildResult result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child dies from its fault; what it still holds is no leak.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        for (const auto& entry : environment)
            ::setenv(entry.first.c_str(), entry.second.c_str(), 1);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        const std::string filter = "--gtest_filter=" + test;
        ::execl("/proc/self/exe", "test_kiln_app", "--gtest_also_run_disabled_tests", filter.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            result.exited = WIFEXITED(status);
            result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
            result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    result.timedOut = true;
    return result;
}

// The report as the catcher built it, from "crash.txt" (which doubles the
// carriage returns and adds a line end).
inline std::string ReportFromCrashFile(const std::string& file)
{
    std::string report;
    for (size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            continue;
        report += file[i];
    }
    if (!report.empty() && report.back() == '\n')
        report.pop_back();
    return report;
}

} // namespace crash_test
