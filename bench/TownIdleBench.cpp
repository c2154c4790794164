// A layer's program idle in the town: in a fresh profile, on the packed
// content, in a window of a private Xvfb server (SDL's x11 driver, so that
// presenting a frame costs what it costs on a desktop; with no Xvfb,
// headless with the dummy driver, which the output says), a game is started
// from the first main-menu frame, and once the town's screen has loaded and
// settled, the main loop runs 10 s with no input. The case is the processor
// time the whole process used (every thread, user and system) over that
// wall time: "ratio" is the share of one core the idle town takes. The
// resident size at its end is printed beside it.
//
// It runs in a child process (the application lives once per process),
// before a town frame case fills the bench's own caches.

#include "TownIdleBench.h"

#include "BenchCommon.h"
#include "ProgramStartBench.h"
#include "XvfbChild.h"

#include "orvel/LogChannel.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace bench::town_idle {

namespace {

// A run that has not finished by then has failed.
constexpr unsigned idle_limit_seconds = 180;

Result idle_in_child(const Program& program)
{
    int channel[2];
    Result result;
    if (::pipe(channel) != 0)
        return result;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(idle_limit_seconds);
        Result measured;
        if (::chdir(program.folder.c_str()) == 0)
            program.run(measured);
        // What the start, the town's loading and the idle time logged.
        struct stat log{};
        if (const char* name = orvel::default_info_log().file_name(); name && ::stat(name, &log) == 0)
            measured.log_bytes = long(log.st_size);
        if (::write(channel[1], &measured, sizeof measured) != sizeof measured)
            ::_exit(2);
        ::_exit(0);
    }
    ::close(channel[1]);
    if (child < 0 || ::read(channel[0], &result, sizeof result) != sizeof result)
        result = Result();
    ::close(channel[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return result;
}

} // namespace

double process_seconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double wall_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long resident_kib()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void bench_town_idle(const char* self, const Program& program)
{
    const char* tag = program.name.c_str();
    const std::filesystem::path root = bench::program_start::prepare_environment(tag);
    const std::string self_path = std::filesystem::absolute(self).string();
    // A private display; the server ends with the case.
    const xvfb_child::Server server = xvfb_child::start_server("1280x1024x24");
    const std::string display_name = server.display;
    const bool windowed = !server.display.empty();
    const char* before = std::getenv("DISPLAY");
    const std::string previous_display = before ? before : "";
    if (windowed) {
        ::setenv("DISPLAY", display_name.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    // The first start writes the settings; the logos are turned off after it.
    Result result = idle_in_child(program);
    if (result.processor >= 0 && bench::program_start::set_start_logos(self_path, false)) {
        const Result second = idle_in_child(program);
        bench::program_start::set_start_logos(self_path, true);
        // Of two runs, the one less disturbed by the rest of the machine.
        if (second.processor >= 0 && second.processor / second.wall < result.processor / result.wall)
            result = second;
    }
    if (result.processor < 0) {
        std::printf("%s_town_idle: the program reached no town (is content_packages built?)\n", tag);
    } else {
        std::printf("%s_town_idle: %s, %d frames presented in %.2fs\n", tag,
                    windowed ? "a window on Xvfb" : "headless (no Xvfb)", result.frames, result.wall);
        // ours: processor seconds; reference: wall seconds.
        bench::report(program.name + "_town_idle_processor_per_wall_10s", result.processor, result.wall);
        std::printf("resident_kib %s_town_idle %ld\n", tag, result.resident_kib);
        if (result.log_bytes >= 0)
            std::printf("log_bytes %s_town_idle %ld\n", tag, result.log_bytes);
    }
    std::fflush(stdout);
    if (server.pid > 0) {
        ::kill(server.pid, SIGTERM);
        xvfb_child::wait_for(server.pid, 10);
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (before)
        ::setenv("DISPLAY", previous_display.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    std::filesystem::remove_all(root);
}

} // namespace bench::town_idle
