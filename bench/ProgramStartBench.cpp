// A layer's program from its start to its first main-menu frame, headless
// (SDL's dummy video and audio drivers), in a fresh profile folder, on the
// content packed as the build packs it, with a warm file cache; next to
// reading the bytes of every file that start opens.
//
// The start runs the program's own code with an application that ends the
// main loop after the first frame that presented the shown main menu. The
// compared start is a new process of the bench ("--start-once"), timed from
// before its exec to that frame, so that the loading of the program and its
// libraries counts as it does for the program; the part from the program's
// first step is timed in forked children (the application lives once per
// process). Teardown stays out. The logos, shown for a set time, are turned
// off in the program's settings for the compared starts (and timed once as
// configured). The files are those a start under strace opened for reading
// from its exec to a marker call at that frame; what the start read of them
// (the archives are mapped, and only their directories and the entries
// opened are read) is counted in one more start. A second reference adds to
// those reads the start of the floor program (sun_vale_content/floor/):
// SDL2 opening and presenting one window.

#include "ProgramStartBench.h"

#include "BenchCommon.h"

#include "kiln/base/PakFile.h"
#include "kiln/base/PakInterface.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench::program_start {

namespace {

// Looked up (and missing) around the timed steps, so that the trace shows
// where they begin and end.
const char start_marker[] = "/orvel-bench-program-start-begins";
const char end_marker[] = "/orvel-bench-program-start-ends";
// How a "--start-once" process tells when it presented the menu.
const char reached_label[] = "first_main_menu_frame_ns ";
// A start that has not shown the menu by then has failed.
constexpr unsigned start_limit_seconds = 120;
constexpr int start_rounds = 5;
// The menu's loading screen waits 10 ms in each of its steps, to leave the
// processor to the loading threads; a start passes two of them (its opening
// step and the one that closes it), which no faster start can skip.
constexpr double loading_screen_waits = 2 * 0.010;

struct StartTime
{
    double seconds = -1.0;    // from the program's first step; negative: no menu shown
    std::int64_t reached = 0; // when the frame was presented, steady-clock nanoseconds
};

std::int64_t steady_nanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Asked for by the parent through the environment: what the start read
// before its first menu frame. The archives are mapped, so a read of them
// shows in no system call: their interface counts their directories and
// the entries opened. Plain files are read through read calls (the
// process's "rchar", the loader's reads of the libraries' headers
// included). The pages of the program and its libraries that the start
// brought into its memory are code, not content; they are printed beside.
const char bytes_request[] = "ORVEL_BENCH_START_BYTES";
const char archive_label[] = "start_archive_bytes ";
const char read_calls_label[] = "start_read_call_bytes ";
const char code_label[] = "start_code_resident_bytes ";

void print_bytes_read()
{
    const auto* pak = dynamic_cast<const paklib::PakInterface*>(Kiln::find_pak_interface());
    std::printf("%s%llu\n", archive_label, static_cast<unsigned long long>(pak ? pak->BytesTaken() : 0));
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind("rchar:", 0) == 0)
            std::printf("%s%s\n", read_calls_label, line.c_str() + 7);
    long code = 0;
    std::ifstream smaps("/proc/self/smaps");
    bool counted = false; // the mapping whose lines follow is a program or library file
    for (std::string line; std::getline(smaps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
            const std::size_t slash = line.find('/');
            counted = slash != std::string::npos && line.find(".pak", slash) == std::string::npos;
        } else if (counted && line.rfind("Rss:", 0) == 0) {
            code += std::strtol(line.c_str() + 4, nullptr, 10) * 1024;
        }
    }
    std::printf("%s%ld\n", code_label, code);
}

// The number after `label` in `output`, or -1.
long long labelled(const std::string& output, const char* label)
{
    const std::size_t at = output.find(label);
    return at == std::string::npos ? -1 : std::strtoll(output.c_str() + at + std::strlen(label), nullptr, 10);
}

// From the program's first step to its first main-menu frame.
StartTime timed_start(const Program& program, bool marked)
{
    StartTime time;
    if (::chdir(program.folder.c_str()) != 0)
        return time;
    const std::int64_t begin = steady_nanoseconds();
    if (marked)
        ::access(start_marker, F_OK);
    program.run([&] {
        time.reached = steady_nanoseconds();
        time.seconds = double(time.reached - begin) / 1e9;
        if (marked)
            ::access(end_marker, F_OK);
        if (marked && std::getenv(bytes_request))
            print_bytes_read();
    });
    return time;
}

// One start in a child process; its time, or negative on failure.
double start_in_child(const Program& program)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return -1.0;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(start_limit_seconds);
        const double seconds = timed_start(program, false).seconds;
        if (::write(channel[1], &seconds, sizeof seconds) != sizeof seconds)
            ::_exit(2);
        ::_exit(0);
    }
    ::close(channel[1]);
    double seconds = -1.0;
    if (child < 0 || ::read(channel[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1.0;
    ::close(channel[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return seconds;
}

// One start of a new process of `program` (this one with "--start-once",
// or the floor with no argument), from before its exec (so with the loading
// of the program and its libraries) to its first frame; negative on failure.
double start_in_new_process(const std::string& program, const char* argument = "--start-once",
                            std::string* printed = nullptr)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return -1.0;
    std::string self = program, once = argument ? argument : "";
    char* argv[] = {self.data(), argument ? once.data() : nullptr, nullptr};
    std::fflush(nullptr);
    const std::int64_t begin = steady_nanoseconds();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::close(channel[0]);
        ::close(channel[1]);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(channel[1]);
    std::string output;
    char chunk[256];
    for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, std::size_t(got));
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    if (printed)
        *printed = output;
    const long long reached = labelled(output, reached_label);
    return reached < 0 ? -1.0 : double(reached - begin) / 1e9;
}

// Runs `arguments` and waits; true when it exited with 0.
bool run_and_wait(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            ::dup2(quiet, STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

struct OpenedFiles
{
    std::vector<std::string> after_first_step; // of `read`, those first opened after the program's first step
    std::vector<std::string> read;             // distinct regular files opened for reading
    int read_opens = 0;                        // their successful opens, repeats included
    int written = 0;                           // opens for writing (not read back)
};

// The quoted path of a traced call: the first "..." of the line.
std::string traced_path(const std::string& line)
{
    const std::size_t open = line.find('"');
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

// The result of a finished call ("... = 3"), or -1.
long traced_result(const std::string& line)
{
    const std::size_t equals = line.rfind(") = ");
    return equals == std::string::npos ? -1 : std::strtol(line.c_str() + equals + 4, nullptr, 10);
}

// The files a strace log shows opened from the exec to the end marker
// (the libraries the loader maps included). Calls that one
// thread began and another interrupted come as "<unfinished ...>" and
// "<... resumed>" lines of the same process id.
OpenedFiles files_of_trace(const std::string& log, const std::filesystem::path& folder)
{
    OpenedFiles files;
    std::set<std::string> seen;
    std::map<std::string, std::string> unfinished; // process id -> call's first half
    std::ifstream in(log);
    bool inside = false; // past the program's first step
    for (std::string line; std::getline(in, line);) {
        if (line.find(start_marker) != std::string::npos) {
            inside = true;
            continue;
        }
        if (line.find(end_marker) != std::string::npos)
            break;
        const std::string pid = line.substr(0, line.find(' '));
        if (line.find("<unfinished ...>") != std::string::npos) {
            unfinished[pid] = line;
            continue;
        }
        if (line.find(" resumed>") != std::string::npos) {
            const auto found = unfinished.find(pid);
            if (found == unfinished.end())
                continue;
            line = found->second + line.substr(line.find(" resumed>") + 9);
            unfinished.erase(found);
        }
        if (line.find("open") == std::string::npos || traced_result(line) < 0)
            continue;
        // Only calls on the working folder or absolute paths name a file.
        if (line.find("openat(") != std::string::npos && line.find("openat(AT_FDCWD") == std::string::npos)
            continue;
        if (line.find("O_DIRECTORY") != std::string::npos)
            continue;
        if (line.find("O_WRONLY") != std::string::npos || line.find("O_RDWR") != std::string::npos) {
            ++files.written;
            continue;
        }
        std::filesystem::path path = traced_path(line);
        if (path.is_relative())
            path = folder / path;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        ++files.read_opens;
        const std::string name = std::filesystem::weakly_canonical(path, error).string();
        if (seen.insert(name).second) {
            files.read.push_back(name);
            if (inside)
                files.after_first_step.push_back(name);
        }
    }
    return files;
}

// Reads every byte of the files, in order; gives the bytes read.
std::uint64_t read_files(const std::vector<std::string>& names)
{
    static std::vector<char> buffer(std::size_t(1) << 20);
    std::uint64_t total = 0;
    for (const std::string& name : names) {
        const int file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        for (ssize_t got; (got = ::read(file, buffer.data(), buffer.size())) > 0;)
            total += std::uint64_t(got);
        ::close(file);
    }
    bench::keep(buffer);
    return total;
}

// The program's application settings: "config/config.cfg.xml" beside the
// running program (here, this bench), written by the first start.
std::filesystem::path application_settings(const std::string& self_path)
{
    return std::filesystem::path(self_path).parent_path() / "config" / "config.cfg.xml";
}

// Sets the stored "debug/@show_logo"; false when the settings do not hold it.
bool set_show_logo(const std::filesystem::path& settings, bool show)
{
    std::ifstream in(settings, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = show ? "show_logo=\"false\"" : "show_logo=\"true\"";
    const std::string to = show ? "show_logo=\"true\"" : "show_logo=\"false\"";
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        return text.find(to) != std::string::npos;
    text.replace(at, from.size(), to);
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    return true;
}

// The best of `rounds` starts, or negative when one failed.
double best_start(const Program& program, int rounds)
{
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        const double seconds = start_in_child(program);
        if (seconds < 0)
            return -1.0;
        best = std::min(best, seconds);
    }
    return best;
}

// A fresh profile folder for the starts, headless.
std::filesystem::path prepare_environment_in(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "_start_XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    const std::filesystem::path root = made ? made : "/tmp";
    for (const char* sub : {"data", "config", "cache", "run"})
        std::filesystem::create_directories(root / sub);
    std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    return root;
}

} // namespace

std::filesystem::path prepare_environment(const char* prefix)
{
    return prepare_environment_in(prefix);
}

bool set_start_logos(const std::string& self_path, bool show)
{
    return set_show_logo(application_settings(self_path), show);
}

int run_start_once(const Program& program)
{
    ::alarm(start_limit_seconds);
    const StartTime time = timed_start(program, true);
    if (time.seconds < 0)
        return 1;
    std::printf("%s%lld\n", reached_label, static_cast<long long>(time.reached));
    std::fflush(stdout);
    // The program's teardown is not part of its start.
    ::_exit(0);
}

void bench_program_start(const char* self, const Program& program)
{
    const std::string& name = program.name;
    const char* tag = name.c_str();
    const std::filesystem::path root = prepare_environment_in(tag);
    const std::string self_path = std::filesystem::absolute(self).string();

    // The first start makes the profile and the settings and warms the file
    // cache. The logos stay on screen for a set time, behind which the menu
    // loads; the start is timed as configured (with them) and without them,
    // which is the program's own work and the one compared.
    const std::filesystem::path settings = application_settings(self_path);
    if (start_in_child(program) < 0 || !set_show_logo(settings, true)) {
        std::printf("%s_start: the program showed no main menu (is content_packages built?)\n", tag);
        std::filesystem::remove_all(root);
        return;
    }
    const double with_logos = best_start(program, 2);
    set_show_logo(settings, false);
    const std::string log = (root / "start.trace").string();
    const bool traced = run_and_wait(
        {"strace", "-f", "-qq", "-e", "trace=open,openat,access", "-o", log, self_path, "--start-once"});
    const double in_process = traced ? best_start(program, start_rounds) : -1.0;
    double ours = in_process < 0 ? -1.0 : 1e300;
    for (int round = 0; round < start_rounds && ours >= 0; ++round) {
        const double seconds = start_in_new_process(self_path);
        ours = seconds < 0 ? -1.0 : std::min(ours, seconds);
    }
    // What the start read (ORVEL_BENCH_START_BYTES): one more start, logos off.
    std::string read_line;
    {
        ::setenv(bytes_request, "1", 1);
        std::string printed;
        const bool counted = start_in_new_process(self_path, "--start-once", &printed) >= 0;
        ::unsetenv(bytes_request);
        const long long archives = labelled(printed, archive_label);
        const long long calls = labelled(printed, read_calls_label);
        char line[400] = "";
        if (counted && archives >= 0 && calls >= 0)
            std::snprintf(line, sizeof line,
                          "%s_start: read before the menu: %lld bytes (the archives' directories and the entries "
                          "opened %lld, read calls %lld); not counted, the program's and its libraries' pages "
                          "brought in %lld bytes\n",
                          tag, archives + calls, archives, calls, labelled(printed, code_label));
        read_line = line;
    }
    set_show_logo(settings, true);
    if (!traced || ours < 0 || in_process < 0 || with_logos < 0) {
        std::printf("%s_start: a start failed (%s)\n", tag,
                    traced ? "no main menu" : "the traced one: scripts/setup installs strace");
        std::filesystem::remove_all(root);
        return;
    }
    const OpenedFiles files = files_of_trace(log, program.folder);
    std::printf("%s_start: with the logos as configured %.6fs\n", tag, with_logos);

    std::uint64_t bytes = 0;
    const double reference = bench::best_seconds([&] { bytes = read_files(files.read); });
    const double reference_after = bench::best_seconds([&] { read_files(files.after_first_step); });
    std::printf("%s_start: %zu files read (%zu of them after the program's first step; %d opens, %llu "
                "bytes), %d opened for writing\n",
                tag, files.read.size(), files.after_first_step.size(), files.read_opens,
                static_cast<unsigned long long>(bytes), files.written);
    std::fputs(read_line.c_str(), stdout);
    bench::report(name + "_start_to_main_menu", ours, reference);
    // No program on this platform starts faster than a window of its
    // libraries opens: the floor program's start, plus the reads.
    double floor = 1e300;
    for (int round = 0; round < start_rounds && floor >= 0; ++round) {
        const double seconds = start_in_new_process(program.floor, nullptr);
        floor = seconds < 0 ? -1.0 : std::min(floor, seconds);
    }
    if (floor < 0) {
        std::printf("%s_start: the floor program showed no window\n", tag);
    } else {
        std::printf("%s_start: floor (a window of SDL2 opened and presented) %.6fs, the loading screen's "
                    "waits %.3fs\n",
                    tag, floor, loading_screen_waits);
        bench::report(name + "_start_vs_floor_and_reads", ours, floor + reference + loading_screen_waits);
    }
    // Without the process start: the program's own steps next to the files
    // they open.
    bench::report(name + "_first_step_to_main_menu", in_process, reference_after);
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    std::printf("peak_rss_kib %s_start_to_main_menu %ld\n", tag, children.ru_maxrss);
    std::fflush(stdout);
    std::filesystem::remove_all(root);
}

} // namespace bench::program_start
