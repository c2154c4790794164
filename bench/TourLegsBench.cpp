/*
 * Starts the tour runner as a child process, reads the figures it prints for each leg and compares
 * the files the leg wrote with the stored ones. Both benches prepare a fresh environment, find a
 * tour's legs and pass them to play_in_one_process, which returns one LegRun per leg in the order
 * given. The long-play bench hands over all legs at once and reports the largest resident size;
 * the stored-tours bench uses one process per leg, with a profile shared within the tour. When a
 * leg does not reach its close, the temporary folder stays for inspection.
 */
#include "TourLegsBench.h"

#include "ProgramStartBench.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace bench::tour_legs {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> read_lines(const fs::path& path)
{
    // A file that cannot be opened gives no lines, just as an empty one does. A missing newline at
    // the very end makes no difference to the comparison.
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Where the played file differs from the stored one first; empty when it
// does not.
std::string first_difference(const fs::path& stored, const fs::path& played)
{
    const std::vector<std::string> want = read_lines(stored), got = read_lines(played);
    if (want == got)
        return {};
    size_t line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line])
        ++line;
    const auto shown = [](const std::vector<std::string>& lines, size_t at) {
        return at < lines.size() ? "\"" + lines[at] + "\"" : std::string("its end");
    };
    return stored.filename().string() + " line " + std::to_string(line + 1) + ": stored " + shown(want, line) +
           ", played " + shown(got, line);
}

// Runs the runner; gives its standard output. Its errors go to `log`.
std::string run_runner(const std::vector<std::string>& arguments, const fs::path& log)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    // argv points into these strings, so they must stay alive and unchanged until the exec.
    std::vector<std::string> held = arguments;
    std::vector<char*> argv;
    for (std::string& argument : held)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        // If the log cannot be opened, the runner's errors go to the bench's own standard error.
        const int log_file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log_file >= 0)
            ::dup2(log_file, STDERR_FILENO);
        ::close(channel[0]);
        ::close(channel[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    std::string output;
    char chunk[4096];
    // Reads to the end before waiting, so that a runner printing more than the pipe holds does not
    // block forever. The end is seen only because the parent closed its own writing side first.
    for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, std::size_t(got));
    ::close(channel[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return output;
}

std::string leg_label(const fs::path& tours, const fs::path& leg)
{
    // For tours "/t", the leg "/t/a/2" is labelled "a/2", and a tour that is its own single leg
    // just "a".
    return fs::relative(leg, tours).string();
}

} // namespace

std::vector<fs::path> legs_of(const fs::path& tour)
{
    // A tour with a recording directly in its folder is its own only leg; its subfolders are not
    // looked at.
    if (fs::exists(tour / "tour.dmo"))
        return {tour};
    std::vector<fs::path> legs;
    for (const auto& entry : fs::directory_iterator(tour))
        if (fs::exists(entry.path() / "tour.dmo"))
            legs.push_back(entry.path());
    // Folder iteration has no set order, while a later leg may go on from the profile the earlier
    // one left. The order is by text, so "leg10" comes before "leg2".
    std::sort(legs.begin(), legs.end());
    return legs;
}

std::vector<LegRun> play_in_one_process(const std::string& runner, const std::vector<fs::path>& legs,
                                        const fs::path& root)
{
    // An existing profile is kept, so calls with the same root continue on it; bench_stored_tours
    // relies on this between the legs of a tour.
    fs::create_directories(root / "profile");
    std::vector<std::string> arguments = {runner, (root / "profile").string(), (root / "out").string()};
    for (const fs::path& leg : legs)
        arguments.push_back(leg.string());
    const std::string output = run_runner(arguments, root / "run.log");
    std::vector<LegRun> runs;
    // Each leg gets its entry before any output is read, so the result has as many entries as
    // there are legs even if the runner stopped early.
    for (const fs::path& leg : legs) {
        LegRun run;
        run.name = leg.filename().string();
        runs.push_back(run);
    }
    std::istringstream lines(output);
    // The first leg whose line has not come yet. Lines are taken in leg order and other output is
    // skipped. Names are read as single words, so a leg folder's name must hold no spaces.
    size_t next = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string tag, name, key;
        if (!(words >> tag >> name) || tag != "tour_leg" || next >= runs.size() || name != runs[next].name)
            continue;
        LegRun& run = runs[next];
        const fs::path out = root / "out" / run.name;
        long result = -1;
        // Reads pairs such as "result 0 resident_at_close_kib 81920" until a word or number is
        // missing. The keys must match those run_legs prints; an unknown key is passed over with
        // its value.
        for (long value = 0; words >> key >> value;) {
            if (key == "result")
                result = value;
            else if (key == "resident_at_close_kib")
                run.resident_at_close_kib = value;
            else if (key == "heap_in_use_at_close_kib")
                run.heap_in_use_at_close_kib = value;
            else if (key == "heap_free_at_close_kib")
                run.heap_free_at_close_kib = value;
            else if (key == "cached_at_close_kib")
                run.cached_at_close_kib = value;
            else if (key == "cache_held_at_close_kib")
                run.cache_held_at_close_kib = value;
            else if (key == "resident_after_kib")
                run.resident_after_kib = value;
            else if (key == "heap_in_use_kib")
                run.heap_in_use_kib = value;
            else if (key == "heap_free_kib")
                run.heap_free_kib = value;
        }
        // A line without a result leaves -1 here and so counts as not ended.
        run.ended = result == 0;
        // The first file that differs is the one told; results.txt is compared only when
        // screens.log matched.
        for (const char* file : {"screens.log", "results.txt"})
            if (run.difference.empty())
                run.difference = first_difference(legs[next] / file, out / file);
        ++next;
    }
    return runs;
}

void bench_long_play(const std::string& runner, const fs::path& tour, const std::string& row)
{
    // The settings go into the bench's own environment, which the runner inherits.
    const fs::path root = bench::program_start::prepare_environment(row.c_str());
    const std::vector<fs::path> legs = legs_of(tour);
    const std::vector<LegRun> runs = play_in_one_process(runner, legs, root);
    long largest = -1;
    // A tour without legs prints no resident_kib row.
    bool all_ended = !runs.empty();
    for (const LegRun& run : runs) {
        if (!run.ended) {
            std::printf("%s %s: the leg did not play to its close (%s)\n", row.c_str(), run.name.c_str(),
                        (root / "run.log").c_str());
            all_ended = false;
            continue;
        }
        std::printf("%s %s: resident at its close %ld KiB (heap in use %ld KiB, free %ld KiB; resource cache "
                    "%ld KiB, %ld KiB of it held besides the cache), after it %ld KiB; heap in use %ld KiB, free "
                    "%ld KiB (%s)\n",
                    row.c_str(), run.name.c_str(), run.resident_at_close_kib, run.heap_in_use_at_close_kib,
                    run.heap_free_at_close_kib, run.cached_at_close_kib, run.cache_held_at_close_kib,
                    run.resident_after_kib, run.heap_in_use_kib, run.heap_free_kib,
                    run.difference.empty() ? "played as stored" : ("differs: " + run.difference).c_str());
        // The row gives the peak over the closes, not the last: 81920, 90112 and 86016 KiB give
        // 90112. A leg that differs from the stored one still counts.
        largest = std::max(largest, run.resident_at_close_kib);
    }
    // With a leg missing the largest size could come out too low, so no row is printed then.
    if (all_ended)
        std::printf("resident_kib %s %ld\n", row.c_str(), largest);
    std::fflush(stdout);
    if (all_ended)
        fs::remove_all(root);
}

bool bench_stored_tours(const std::string& runner, const fs::path& tours, const std::string& layer)
{
    const fs::path root = bench::program_start::prepare_environment((layer + "_tours").c_str());
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(tours))
        if (entry.is_directory())
            names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    int played = 0, as_stored = 0;
    for (const fs::path& tour : names) {
        // A tour's legs play each in a process of its own on one profile,
        // as the tests play them.
        const fs::path tour_root = root / tour.filename();
        for (const fs::path& leg : legs_of(tour)) {
            const std::vector<LegRun> runs = play_in_one_process(runner, {leg}, tour_root);
            const fs::path leg_root = tour_root / "out" / leg.filename();
            ++played;
            // One leg was passed, so there is exactly one entry, even when the runner printed
            // nothing.
            const LegRun& run = runs.front();
            if (!run.ended) {
                std::printf("%s tour %s: did not play to its close (%s)\n", layer.c_str(),
                            leg_label(tours, leg).c_str(), (tour_root / "run.log").c_str());
            } else if (!run.difference.empty()) {
                std::printf("%s tour %s: differs from the stored one: %s\n", layer.c_str(),
                            leg_label(tours, leg).c_str(), run.difference.c_str());
            } else {
                std::printf("%s tour %s: played as stored\n", layer.c_str(), leg_label(tours, leg).c_str());
                ++as_stored;
            }
            std::fflush(stdout);
        }
    }
    // With three legs of which one differs this prints "2 of 3", the function returns false and
    // the folder stays. With no legs it prints "0 of 0" and returns true.
    std::printf("tours_played_as_stored %s %d of %d\n", layer.c_str(), as_stored, played);
    std::fflush(stdout);
    if (as_stored == played)
        fs::remove_all(root);
    return as_stored == played;
}

} // namespace bench::tour_legs
