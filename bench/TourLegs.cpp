/*
 * Plays the given legs in turn through the tour runner inside this one process, so that memory
 * held after one leg is still there in the next. For each leg the profile is seeded, the close
 * figures are reset and the runner is called. During that call the application's shutdown stores
 * the close figures in variables of this file, which are printed once the runner has returned. The
 * order of reset, run and print is what ties a figure to its leg.
 */
#include "TourLegs.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orvel_kiln_gui/common/GuiApp.h"
#include "resources/GroupResourceManager.h"

namespace bench::tour_legs {

namespace {

namespace fs = std::filesystem;

// KiB, or -1 while the current leg has not reached its close.
long resident_at_close = -1;
long heap_in_use_at_close = -1, heap_free_at_close = -1, cached_at_close = -1, cache_held_at_close = -1;

// The profile as the leg's recording began: its start alone, nothing the
// leg before left beside it.
bool seed_profile(const fs::path& leg, const fs::path& profile)
{
    std::error_code error;
    if (!fs::is_directory(leg / "start"))
        return true;
    // Only the entries go, not the folder, since XDG_DATA_HOME names it; a file that the start
    // does not hold would otherwise outlive the copy.
    for (const auto& entry : fs::directory_iterator(profile, error))
        fs::remove_all(entry.path(), error);
    fs::copy(leg / "start", profile, fs::copy_options::recursive, error);
    return !error;
}

} // namespace

long resident_kib()
{
    long pages = 0, resident = 0;
    // The second number of statm is the resident size in pages: with pages of 4096 bytes, 2560 of
    // them give 2560 * 4 = 10240 KiB.
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void note_resident_at_close()
{
    // The first close of a leg counts; a later call must not overwrite its figures.
    if (resident_at_close >= 0)
        return;
    resident_at_close = resident_kib();
    const struct mallinfo2 heap = ::mallinfo2();
    // uordblks leaves out the blocks the allocator mapped one by one, so hblkhd is added.
    heap_in_use_at_close = long((heap.uordblks + heap.hblkhd) / 1024);
    heap_free_at_close = long(heap.fordblks / 1024);
    // Without a resource manager both figures are 0, which is distinct from the -1 of a close that
    // never came.
    std::pair<uint64_t, uint64_t> cached{0, 0};
    if (orvel::resources::GroupResourceManager* manager = orvel::kiln::app_resource_manager())
        manager->memory_usage(cached);
    cached_at_close = long(cached.first / 1024);
    cache_held_at_close = long(cached.second / 1024);
}

int run_legs(int argc, char** argv, const game_tour::TourProgram& program)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <profile> <out> <leg folder>...\n", argv[0]);
        return 2;
    }
    const fs::path profile = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    const fs::path started_in = fs::current_path();
    fs::create_directories(profile);
    ::setenv("XDG_DATA_HOME", profile.c_str(), 1);
    // The legs are played, never recorded: no steps.
    ::unsetenv(program.variable.c_str());
    int status = 0;
    for (int i = 3; i < argc; ++i) {
        const fs::path leg = fs::absolute(argv[i]);
        const std::string name = leg.filename().string();
        if (!seed_profile(leg, profile)) {
            std::fprintf(stderr, "%s: cannot seed the profile from %s/start\n", argv[0], leg.c_str());
            return 2;
        }
        ::setenv((program.variable + "_OUT").c_str(), (out / name).c_str(), 1);
        std::string self = argv[0], play = "-play", demo = "-demofile=" + (leg / "tour.dmo").string();
        char* leg_argv[] = {self.data(), play.data(), demo.data(), nullptr};
        resident_at_close = heap_in_use_at_close = heap_free_at_close = cached_at_close = cache_held_at_close = -1;
        const int result = game_tour::run_tour_program(3, leg_argv, program);
        // The runner made the leg's program folder current.
        std::error_code error;
        // Relative leg arguments are resolved at the top of each pass, so the starting folder has
        // to be current again.
        fs::current_path(started_in, error);
        const struct mallinfo2 heap = ::mallinfo2();
        std::printf("tour_leg %s result %d resident_at_close_kib %ld heap_in_use_at_close_kib %ld "
                    "heap_free_at_close_kib %ld cached_at_close_kib %ld cache_held_at_close_kib %ld "
                    "resident_after_kib %ld heap_in_use_kib %zu heap_free_kib %zu\n",
                    name.c_str(), result, resident_at_close, heap_in_use_at_close, heap_free_at_close,
                    cached_at_close, cache_held_at_close, resident_kib(), (heap.uordblks + heap.hblkhd) / 1024,
                    heap.fordblks / 1024);
        std::fflush(stdout);
        // A failed leg does not stop the later ones; it only turns the final status to 1.
        if (result != 0)
            status = 1;
    }
    return status;
}

} // namespace bench::tour_legs
