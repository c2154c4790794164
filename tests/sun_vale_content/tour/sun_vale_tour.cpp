// The tour runner: the first layer's program (run_sun_vale_program) with an
// application that carries out a tour while it records a demo, and logs what
// a played demo showed. Started like the program, with the framework's own
// parameters:
//   SUN_VALE_TOUR=<tour file> SUN_VALE_TOUR_OUT=<folder> sun_vale_tour -record -demofile=<file>
//   SUN_VALE_TOUR_OUT=<folder> sun_vale_tour -play -demofile=<file>
// It runs in a program folder of its own below the out folder, beside the
// build's archives, with the profile below $XDG_DATA_HOME, and writes into
// the out folder: "screens.log" (the game's
// screens, panels and windows by the update they appeared), "shown.txt"
// (every one shown), "last_frame.png" (the frame when the window was asked
// to close), "results.txt" (the saved game, its summary and the high
// scores, field by field) and "loads.txt" (the resources the game asked
// for and the loads loading screens reported failed, TourLoads.h),
// "drawn_text.txt" (every text drawn) and "review.txt" (the faults the
// recorder refuses a run for, TourReview.h). Exit code 0 when the run ended
// through its own close with every step done.

#include "TourApp.h"
#include "TourResults.h"
#include "TourReview.h"
#include "TourScript.h"

#include "sun_vale/app/SunValeProgram.h"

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

int main(int argc, char** argv)
{
    platform::set_command_line(argc, argv);
    bool recording = false;
    for (int i = 1; i < argc; ++i)
        recording = recording || std::string(argv[i]) == "-record";
    ::alarm(recording ? record_limit_seconds : run_limit_seconds);
    const char* out_variable = std::getenv("SUN_VALE_TOUR_OUT");
    if (!out_variable || !*out_variable) {
        std::fprintf(stderr, "sun_vale_tour: SUN_VALE_TOUR_OUT names no folder\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(out_variable);
    std::filesystem::create_directories(out);
    // The profile must be the run's own: without the folder the program
    // would keep its players beside the runner, where every run sees them.
    const char* profile = std::getenv("XDG_DATA_HOME");
    if (!profile || *profile != '/') {
        std::fprintf(stderr, "sun_vale_tour: XDG_DATA_HOME names no absolute profile folder\n");
        return 2;
    }
    std::filesystem::create_directories(profile);

    std::vector<sun_vale_tour::TourStep> steps;
    if (const char* tour = std::getenv("SUN_VALE_TOUR"); tour && *tour) {
        std::string text;
        std::string error;
        if (!read_text(tour, text) || !sun_vale_tour::parse_tour(text, steps, error)) {
            std::fprintf(stderr, "sun_vale_tour: %s: %s\n", tour, error.empty() ? "cannot be read" : error.c_str());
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
    // SUN_VALE_TOUR_PACKAGES names other archives (content packed from
    // another tree with data/scripts/pack) for a runner built elsewhere.
    const char* packages = std::getenv("SUN_VALE_TOUR_PACKAGES");
    std::filesystem::create_directory_symlink(packages && *packages ? std::filesystem::absolute(packages)
                                                                    : std::filesystem::path(SUN_VALE_PACKAGES_DIR),
                                              folder / "packages", error);
    if (error || ::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "sun_vale_tour: cannot make the program folder %s\n", folder.c_str());
        return 2;
    }
    sun_vale_tour::TourRecord record;
    sun_vale_tour::install_tour_resource_manager(record.loads);
    const int result = orvel::kiln_game::sun_vale::run_sun_vale_program([&] {
        return std::make_unique<sun_vale_tour::TourApp>(steps, record);
    });
    write_lines(out / "screens.log", record.screen_log);
    write_lines(out / "shown.txt", std::vector<std::string>(record.shown.begin(), record.shown.end()));
    std::filesystem::remove(out / "last_frame.png", error);
    std::string screenshot = record.screenshot;
    std::replace(screenshot.begin(), screenshot.end(), '\\', '/');
    if (!screenshot.empty())
        std::filesystem::copy_file(screenshot, out / "last_frame.png", error);
    write_lines(out / "results.txt", sun_vale_tour::read_tour_results(profile));
    write_lines(out / "loads.txt", record.loads.lines());
    // What the recorder reviews before it stores the run (TourReview.h).
    write_lines(out / "drawn_text.txt", std::vector<std::string>(record.drawn_text.begin(), record.drawn_text.end()));
    std::set<std::string> failed_loads = record.loads.failures();
    failed_loads.insert(record.loads.reported.begin(), record.loads.reported.end());
    write_lines(out / "review.txt", sun_vale_tour::review_tour(failed_loads, record.drawn_text));
    if (!record.failure.empty())
        return 1;
    return result;
}
