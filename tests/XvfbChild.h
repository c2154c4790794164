#pragma once
// Runs one disabled test of the calling test program in a child process on a
// private Xvfb display. SDL chooses its video driver once per process and
// CTest chooses "dummy", so a test that needs a real display runs its body
// this way. The server and the child are always reaped; a child that hangs is
// killed after its time.

#include <poll.h>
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

struct Server
{
    pid_t pid = -1;
    std::string display; // ":<n>", empty when the server did not come up
};

// Starts Xvfb with the given screen on a display the server itself chooses
// (-displayfd): it takes the first number no other server holds and writes it
// back once it accepts connections. Choosing the number here and passing it
// on raced with every other test or run starting a server at the same moment:
// the loser's server refused the number while this side saw the winner's
// socket and ran on a display of another size.
inline Server start_server(const char* screen)
{
    Server server;
    int fds[2];
    if (::pipe(fds) != 0)
        return server;
    std::fflush(nullptr);
    server.pid = ::fork();
    if (server.pid == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (server.pid < 0) {
        ::close(fds[0]);
        return server;
    }
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (::poll(&wait, 1, 100) <= 0)
            continue;
        char c = 0;
        if (::read(fds[0], &c, 1) != 1)
            break; // the server ended before it chose a display
        if (c == '\n') {
            if (!number.empty())
                server.display = ":" + number;
            break;
        }
        number += c;
    }
    ::close(fds[0]);
    return server;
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

// Starts Xvfb with the given screen ("1024x768x24") on a display of its own,
// and runs this program with `--gtest_filter=<filter>` and
// the disabled tests enabled, on that display with SDL's x11 driver.
inline Result run(const std::string& filter, const char* screen, int seconds)
{
    Result result;
    const Server server = start_server(screen);
    result.display = server.display;
    result.started = !server.display.empty();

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
    if (server.pid > 0) {
        ::kill(server.pid, SIGTERM);
        wait_for(server.pid, 10);
    }
    ::unlink(suppressions.c_str());
    return result;
}

} // namespace xvfb_child
