#pragma once
// Runs one disabled test of the calling test program in a child process on a
// private Xvfb display. SDL chooses its video driver once per process and
// CTest chooses "dummy", so a test that needs a real display runs its body
// this way. The server and the child are always reaped; a child that hangs is
// killed after its time.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace xvfb_child {

inline bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Display numbers from `first` on that no server holds.
inline int free_display(int first)
{
    for (int n = first; n < first + 300; ++n)
        if (!exists("/tmp/.X11-unix/X" + std::to_string(n)) && !exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return n;
    return -1;
}

// The child's exit code, 128 + signal when it was killed, -1 after the time.
inline int wait_for(pid_t pid, int seconds)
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

struct Result
{
    bool started = false; // the Xvfb server came up
    int exitCode = -1;    // of the child test run
    std::string display;
};

// Starts Xvfb with the given screen ("1024x768x24") on a free display from
// `firstDisplay` on, and runs this program with `--gtest_filter=<filter>` and
// the disabled tests enabled, on that display with SDL's x11 driver.
inline Result run(const std::string& filter, const char* screen, int firstDisplay, int seconds)
{
    Result result;
    const int display = free_display(firstDisplay);
    if (display < 0)
        return result;
    result.display = ":" + std::to_string(display);
    const pid_t server = ::fork();
    if (server < 0)
        return result;
    if (server == 0) {
        ::execlp("Xvfb", "Xvfb", result.display.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 1000 && !exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    result.started = exists(socket);

    // SDL's X11 driver opens the session bus, whose library keeps a buffer
    // that the leak checker cannot see freed.
    const std::string suppressions = "/tmp/orvel_xvfb_lsan_" + std::to_string(::getpid()) + ".supp";
    if (FILE* f = std::fopen(suppressions.c_str(), "w")) {
        std::fputs("leak:libdbus-1.so\n", f);
        std::fclose(f);
    }
    if (result.started) {
        const std::string filterArg = "--gtest_filter=" + filter;
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
            ::setenv("DISPLAY", result.display.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            ::execl("/proc/self/exe", "test_child", "--gtest_also_run_disabled_tests", filterArg.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        result.exitCode = child > 0 ? wait_for(child, seconds) : -1;
    }
    ::kill(server, SIGTERM);
    wait_for(server, 10);
    ::unlink(suppressions.c_str());
    return result;
}

} // namespace xvfb_child
