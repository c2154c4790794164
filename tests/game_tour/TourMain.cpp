#include "TourMain.h"

#include "TourResults.h"
#include "TourReview.h"
#include "TourScript.h"

#include "d3d9/back_buffer.h"
#include "orvel/LogCapture.h"
#include "windows.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// A tour that hangs is ended by the system after this long. A recording
// runs at the program's own pace, which a loaded machine slows well below
// real time: it has longer.
constexpr unsigned run_limit_seconds = 900;
constexpr unsigned record_limit_seconds = 3600;

bool read_text(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

bool write_lines(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        file << line << '\n';
    return static_cast<bool>(file);
}

} // namespace

namespace game_tour {

int run_tour_program(int argc, char** argv, const TourProgram& program)
{
    const char* name = program.name.c_str();
    const auto variable = [&](const char* suffix) {
        return std::getenv((program.variable + suffix).c_str());
    };
    platform::set_command_line(argc, argv);
    bool recording = false;
    bool playing = false;
    for (int i = 1; i < argc; ++i) {
        recording = recording || std::string(argv[i]) == "-record";
        playing = playing || std::string(argv[i]) == "-play";
    }
    // A playback's frames are seen by no one: its last frame is the widgets
    // drawn into memory at the shutdown (TourApp.h), and the updates go
    // the same whatever the device drew. Its draws still run, down to the
    // device's, so the game does all a drawn frame makes it do.
    if (playing)
        D3D9SetBackBufferDrawn(FALSE);
    ::alarm(recording ? record_limit_seconds : run_limit_seconds);
    const char* out_variable = variable("_OUT");
    if (!out_variable || !*out_variable) {
        std::fprintf(stderr, "%s: %s_OUT names no folder\n", name, program.variable.c_str());
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(out_variable);
    std::filesystem::create_directories(out);
    // The profile must be the run's own: without the folder the program
    // would keep its players beside the runner, where every run sees them.
    const char* profile = std::getenv("XDG_DATA_HOME");
    if (!profile || *profile != '/') {
        std::fprintf(stderr, "%s: XDG_DATA_HOME names no absolute profile folder\n", name);
        return 2;
    }
    std::filesystem::create_directories(profile);

    std::vector<TourStep> steps;
    if (const char* tour = variable(""); tour && *tour) {
        std::string text;
        std::string error;
        if (!read_text(tour, text) || !parse_tour(text, steps, error)) {
            std::fprintf(stderr, "%s: %s: %s\n", name, tour,
                         error.empty() ? "cannot be read" : error.c_str());
            return 2;
        }
    }

    // The program writes its settings beside itself; each run gets a
    // folder of its own, with the build's archives, so that no run sees
    // what an earlier one left.
    const std::filesystem::path folder = out / "program";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    // VARIABLE_PACKAGES names other archives (content packed from another
    // tree with data/scripts/pack) for a runner built elsewhere.
    const char* packages = variable("_PACKAGES");
    std::filesystem::create_directory_symlink(packages && *packages ? std::filesystem::absolute(packages)
                                                                    : program.packages,
                                              folder / "packages", error);
    if (error || ::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot make the program folder %s\n", name, folder.c_str());
        return 2;
    }
    TourRecord record;
    install_tour_resource_manager(record.loads);
    // Every design the run's screens asked for and the skin files lack.
    const orvel::LogCapture designs("design");
    set_threaded_loading(program.threaded_loading);
    const int result = program.run(steps, record);
    write_lines(out / "screens.log", record.screen_log);
    write_lines(out / "shown.txt", std::vector<std::string>(record.shown.begin(), record.shown.end()));
    std::filesystem::remove(out / "last_frame.png", error);
    std::string screenshot = record.screenshot;
    std::replace(screenshot.begin(), screenshot.end(), '\\', '/');
    if (!screenshot.empty())
        std::filesystem::copy_file(screenshot, out / "last_frame.png", error);
    std::vector<std::string> results = read_tour_results(profile);
    if (program.more_results) {
        const std::vector<std::string> more = program.more_results(profile);
        results.insert(results.end(), more.begin(), more.end());
    }
    write_lines(out / "results.txt", results);
    write_lines(out / "loads.txt", record.loads.lines());
    write_lines(out / "counts.txt", record.counts);
    // What the recorder reviews before it stores the run (TourReview.h).
    write_lines(out / "drawn_text.txt",
                std::vector<std::string>(record.drawn_text.begin(), record.drawn_text.end()));
    std::set<std::string> failed_loads = record.loads.failures();
    failed_loads.insert(record.loads.reported.begin(), record.loads.reported.end());
    write_lines(out / "review.txt", review_tour(failed_loads, missing_designs(designs.text()), record.drawn_text));
    if (!record.failure.empty())
        return 1;
    return result;
}

} // namespace game_tour
