// The second layer's resident memory after play: the hour tour's legs
// (tests/ash_hollow_content/tours/hour), each played as the tours are, in a
// process of its own from the profile its stored start holds, headless, by
// the runner built here (HourLeg.cpp), which reports what the process held
// resident at the leg's close. The largest of them is printed as
// "resident_kib ashhollow_hour_legs", beside the idle town's figure
// (TownIdle_bench.cpp); each leg's line says whether it showed the stored
// screens, that is whether it played as recorded.

#include "ProgramStartBench.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ash_hollow_content_bench {

namespace {

namespace fs = std::filesystem;

const char resident_label[] = "resident_at_close_kib ";
constexpr int leg_limit_seconds = 900;

std::string read_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Plays the leg's demo with its outputs in `out` and the player's files in
// `profile`; gives the resident size the runner printed, or -1.
long play_leg(const fs::path& leg, const fs::path& out, const fs::path& profile)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    std::string runner = ASH_HOLLOW_HOUR_LEG, play = "-play",
                demo = "-demofile=" + (leg / "tour.dmo").string();
    char* argv[] = {runner.data(), play.data(), demo.data(), nullptr};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", profile.c_str(), 1);
        ::setenv("ASH_HOLLOW_TOUR_OUT", out.c_str(), 1);
        ::unsetenv("ASH_HOLLOW_TOUR");
        ::dup2(channel[1], STDOUT_FILENO);
        const int log = ::open((out.string() + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0)
            ::dup2(log, STDERR_FILENO);
        ::close(channel[0]);
        ::close(channel[1]);
        ::alarm(leg_limit_seconds);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::close(channel[1]);
    std::string output;
    char chunk[4096];
    for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, std::size_t(got));
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const std::size_t at = output.rfind(resident_label);
    return at == std::string::npos ? -1 : std::strtol(output.c_str() + at + sizeof resident_label - 1, nullptr, 10);
}

} // namespace

void bench_hour_resident()
{
    const fs::path root = bench::program_start::prepare_environment("ashhollow_hour");
    std::vector<fs::path> legs;
    for (const auto& entry : fs::directory_iterator(fs::path(ASH_HOLLOW_TOURS_DIR) / "hour"))
        if (fs::exists(entry.path() / "tour.dmo"))
            legs.push_back(entry.path());
    std::sort(legs.begin(), legs.end());
    long largest = -1;
    bool all_played = !legs.empty();
    for (const fs::path& leg : legs) {
        const std::string name = leg.filename().string();
        const fs::path profile = root / ("profile_" + name);
        const fs::path out = root / name;
        fs::create_directories(profile);
        fs::create_directories(out);
        if (fs::is_directory(leg / "start"))
            fs::copy(leg / "start", profile, fs::copy_options::recursive);
        const long resident = play_leg(leg, out, profile);
        if (resident < 0) {
            std::printf("ashhollow_hour %s: the leg did not play to its close (%s.log)\n", name.c_str(),
                        out.c_str());
            all_played = false;
            continue;
        }
        const bool as_stored = read_file(out / "screens.log") == read_file(leg / "screens.log");
        std::printf("ashhollow_hour %s: resident at its close %ld KiB (%s)\n", name.c_str(), resident,
                    as_stored ? "played as stored" : "its screens differ from the stored ones");
        largest = std::max(largest, resident);
    }
    if (all_played)
        std::printf("resident_kib ashhollow_hour_legs %ld\n", largest);
    std::fflush(stdout);
    if (all_played)
        fs::remove_all(root);
}

} // namespace ash_hollow_content_bench
