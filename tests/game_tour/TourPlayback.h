#pragma once
// Playing a layer's recorded tours (the layer's tours/README.md) in
// processes of their own and comparing what they left: shared by the
// layers' tour tests. Each test names its tours with a TourSuite, installs
// a TourPlaybacks environment (the playbacks start with the test program
// and play on while its other tests run) and checks the runs with the
// functions below.

#include "game_tour/TourPlaybackSlots.h"
#include "game_tour/TourRunner.h"
#include "kiln/graphics/ImageLib.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace game_tours {

namespace fs = std::filesystem;

// A layer's tours and how they are played.
struct TourSuite
{
    // The tours' folder (one sub-folder per tour, or per leg of one).
    fs::path tours_dir;
    // The runner, and the prefix of the variables it reads (TourMain.h).
    std::string runner;
    std::string variable;
    // The name of the test suite whose tests wait for the playbacks: they
    // play only when it runs.
    std::string test_suite;
    // A last frame may differ from the stored one by this much per channel
    // in at most this share of its pixels.
    int picture_slack = 8;
    double picture_share = 0.01;
};

inline std::string read_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Plays the demo `leg` + "/tour.dmo" once, in a slot of `slots` taken at
// `rank`, with its outputs in `folder` (emptied first) and the player's
// files in `profile`, which is kept: the legs of a tour play one after
// another on one profile. A `start` folder, when given, is copied into the
// profile first.
inline ChildRun play_tour(const TourSuite& suite, PlaybackSlots& slots, int rank, const fs::path& leg,
                          const fs::path& folder, const fs::path& profile, const fs::path& start = {})
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directories(profile);
    if (!start.empty())
        fs::copy(start, profile, fs::copy_options::recursive);
    const std::string program = tour_runner_in(folder, suite.runner);
    const int held = slots.acquire(rank);
    const ChildRun run =
        run_child(program, {"-play", "-demofile=" + (leg / "tour.dmo").string()},
                  {"XDG_DATA_HOME=" + profile.string(), suite.variable + "_OUT=" + (folder / "out").string(),
                   "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", suite.variable},
                  (folder / "run.log").string());
    slots.release(held);
    return run;
}

// The share of pixels (0 to 1) of which a channel differs by more than
// `slack` between two pictures of one size, or -1 when either is missing
// or the sizes differ.
inline double picture_difference(const fs::path& a, const fs::path& b, int slack = 8)
{
    const ImageLib::ImagePtr first = ImageLib::ReadPngFile(a.string());
    const ImageLib::ImagePtr second = ImageLib::ReadPngFile(b.string());
    if (!first || !second || first->mWidth != second->mWidth || first->mHeight != second->mHeight)
        return -1;
    const size_t count = size_t(first->mWidth) * size_t(first->mHeight);
    const uint32_t* bits_a = first->mBits.get();
    const uint32_t* bits_b = second->mBits.get();
    size_t differing = 0;
    // Most of two frames are alike: blocks of equal pixels are passed by
    // one memcmp (the test's own code is built without optimisation, and
    // a look at every channel of every pixel took a second a tour).
    constexpr size_t block = 256;
    for (size_t start = 0; start < count; start += block) {
        const size_t end = std::min(count, start + block);
        if (std::memcmp(bits_a + start, bits_b + start, (end - start) * sizeof(uint32_t)) == 0)
            continue;
        for (size_t i = start; i < end; ++i) {
            if (bits_a[i] == bits_b[i])
                continue;
            for (int shift = 0; shift < 32; shift += 8) {
                const int x = int((bits_a[i] >> shift) & 0xFF);
                const int y = int((bits_b[i] >> shift) & 0xFF);
                if (std::abs(x - y) > slack) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return count ? double(differing) / double(count) : 0.0;
}

inline std::set<std::string> lines_of(const fs::path& path)
{
    std::set<std::string> lines;
    std::istringstream text(read_file(path));
    for (std::string line; std::getline(text, line);)
        if (!line.empty())
            lines.insert(line);
    return lines;
}

// The sub-folders of `folder` with steps and a demo, in name order.
inline std::vector<fs::path> played_folders(const fs::path& folder)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (fs::exists(entry.path() / "tour.txt") && fs::exists(entry.path() / "tour.dmo"))
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// The tours of one process.
inline std::vector<std::string> tour_names(const fs::path& tours_dir)
{
    std::vector<std::string> names;
    for (const fs::path& tour : played_folders(tours_dir))
        names.push_back(tour.filename().string());
    return names;
}

// The legs of a tour that spans processes: its sub-folders with a demo, in
// name order; none for a tour of one process.
inline std::vector<fs::path> legs_of(const fs::path& tour)
{
    return fs::exists(tour / "tour.txt") ? std::vector<fs::path>() : played_folders(tour);
}

// Whether the legs of `tour` each start from the profile the leg before
// left, stored in the leg's "start" folder at recording: such legs play at
// once, each from its own start. A leg still to record counts too (as the
// recorder counts it), so that a tour whose only recorded leg is its first
// is not taken for one whose legs follow each other on one profile.
inline bool starts_stored(const fs::path& tour)
{
    if (fs::exists(tour / "tour.txt"))
        return false;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(tour, error))
        if (fs::exists(entry.path() / "tour.txt") && fs::is_directory(entry.path() / "start"))
            return true;
    return false;
}

// The tours that span processes whose legs follow each other on one
// profile (`seeded` false), or start from their stored starts (true).
inline std::vector<std::string> leg_tour_names(const fs::path& tours_dir, bool seeded)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(tours_dir, error))
        if (!legs_of(entry.path()).empty() && starts_stored(entry.path()) == seeded)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> restart_tour_names(const fs::path& tours_dir)
{
    return leg_tour_names(tours_dir, false);
}

inline std::vector<std::string> seeded_tour_names(const fs::path& tours_dir)
{
    return leg_tour_names(tours_dir, true);
}

// What of a profile a leg's start keeps, by path below it: every file but
// the group resource manager's state file (it follows how long loads took),
// the screenshots (the last frame is compared apart) and the lock files;
// as record_tours stores it.
inline std::map<std::string, std::string> start_files(const fs::path& profile)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(profile, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        const std::string relative = path.lexically_relative(profile).generic_string();
        if (it->is_regular_file() && path.filename() != "grm.dat" && path.extension() != ".lock" &&
            relative.find("_screenshots/") == std::string::npos)
            files[relative] = read_file(path);
    }
    return files;
}

// The group resource manager's state files of a profile.
inline std::vector<fs::path> state_files(const fs::path& profile)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(profile, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().filename() == "grm.dat")
            found.push_back(it->path());
    return found;
}

// How long the demos of `legs` take to play, roughly: their size.
inline std::uintmax_t demo_weight(const std::vector<fs::path>& legs)
{
    std::uintmax_t weight = 0;
    for (const fs::path& leg : legs) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(leg / "tour.dmo", error);
        weight += error ? 0 : size;
    }
    return weight;
}

// The runs of the playbacks, by "<tour>/<run>", filled from several threads.
struct PlayedRuns
{
    void add(const std::string& name, const ChildRun& run)
    {
        std::lock_guard<std::mutex> lock(mutex);
        runs[name] = run;
    }
    std::mutex mutex;
    std::map<std::string, ChildRun> runs;
};

// A restart tour's runs: the first leg once, then each later leg in two
// profiles made from what the first left, one keeping the state file the
// runs before left ("kept") and one without it ("dropped"), named
// "<tour>/<leg>" and "<tour>/<variant>/<leg>".
inline void play_restart_tour(const TourSuite& suite, const std::string& tour, const fs::path& base,
                              PlaybackSlots& slots, int rank, PlayedRuns& played)
{
    const std::vector<fs::path> legs = legs_of(suite.tours_dir / tour);
    const fs::path first = legs.front().filename();
    played.add(tour + "/" + first.string(),
               play_tour(suite, slots, rank, legs.front(), base / first, base / "profile"));
    for (const char* variant : {"kept", "dropped"}) {
        std::error_code error;
        fs::create_directories(base / variant, error);
        fs::copy(base / "profile", base / variant / "profile", fs::copy_options::recursive, error);
    }
    for (size_t i = 1; i < legs.size(); ++i) {
        const fs::path leg = legs[i].filename();
        std::vector<std::thread> variants;
        for (const char* variant : {"kept", "dropped"})
            variants.emplace_back([&, variant] {
                const fs::path profile = base / variant / "profile";
                if (std::string(variant) == "dropped")
                    for (const fs::path& file : state_files(profile)) {
                        std::error_code error;
                        fs::remove(file, error);
                    }
                played.add(tour + "/" + variant + "/" + leg.string(),
                           play_tour(suite, slots, rank, legs[i], base / variant / leg, profile));
            });
        for (std::thread& thread : variants)
            thread.join();
    }
}

// The playbacks start with the test program, before its first test, and
// play on while its other tests run; the tours' tests wait for them. Every
// tour plays twice in processes of its own, as many at once as there are
// processors (on the whole machine, both layers' tests together:
// MachineSlots), the longest first; a restart tour's legs follow each other,
// its two variants of a leg at once; the legs of a tour with stored starts
// play at once, each twice.
class TourPlaybacks : public ::testing::Environment
{
public:
    explicit TourPlaybacks(TourSuite suite) : suite_(std::move(suite)) {}

    const TourSuite& suite() const { return suite_; }
    // Where the runs leave their folders: "<tour>/first", "<tour>/second";
    // a restart tour's as play_restart_tour names them; a tour with stored
    // starts: "<tour>/<leg>/first", "<tour>/<leg>/second".
    fs::path work() const
    {
        return fs::temp_directory_path() / (suite_.variable + "S_" + std::to_string(::getpid()));
    }

    void SetUp() override
    {
        if (!tours_selected())
            return;
        const auto rank_of = [](const std::vector<fs::path>& legs) { return -int(demo_weight(legs) / 1024); };
        for (const std::string& tour : restart_tour_names(suite_.tours_dir)) {
            const int rank = rank_of(legs_of(suite_.tours_dir / tour));
            chains_.emplace_back([this, tour, rank] {
                play_restart_tour(suite_, tour, work() / tour, slots_, rank, played_);
            });
        }
        // Each leg of a tour with stored starts twice, in profiles made
        // from its start.
        for (const std::string& tour : seeded_tour_names(suite_.tours_dir))
            for (const fs::path& leg : legs_of(suite_.tours_dir / tour))
                for (const char* run : {"first", "second"}) {
                    const int rank = rank_of({leg});
                    chains_.emplace_back([this, tour, leg, run, rank] {
                        const fs::path folder = work() / tour / leg.filename() / run;
                        played_.add(tour + "/" + leg.filename().string() + "/" + run,
                                    play_tour(suite_, slots_, rank, leg, folder, folder / "profile",
                                              fs::is_directory(leg / "start") ? leg / "start" : fs::path()));
                    });
                }
        for (const std::string& tour : tour_names(suite_.tours_dir))
            for (const char* run : {"first", "second"}) {
                const int rank = rank_of({suite_.tours_dir / tour});
                chains_.emplace_back([this, tour, run, rank] {
                    const fs::path folder = work() / tour / run;
                    played_.add(tour + "/" + run, play_tour(suite_, slots_, rank, suite_.tours_dir / tour,
                                                            folder, folder / "profile"));
                });
            }
    }
    void TearDown() override
    {
        wait();
        std::error_code error;
        fs::remove_all(work(), error);
    }

    // Waits for every playback; the runs that did not end cleanly.
    std::set<std::string> wait()
    {
        for (std::thread& chain : chains_)
            chain.join();
        chains_.clear();
        std::set<std::string> failed;
        // What each playback took. Its main thread's running time over the
        // real time it did not spend queued for a processor tells whether it
        // waited for anything else.
        for (const auto& [name, run] : played_.runs) {
            if (!run.clean)
                failed.insert(name);
            const double unqueued = run.wall_seconds - run.main_queued_seconds;
            std::printf(
                "playback %s: %.1f s, %.1f s of processor time; main thread ran %.1f s, queued %.1f s "
                "(ran %.0f%% of the rest)\n",
                name.c_str(), run.wall_seconds, run.cpu_seconds, run.main_running_seconds,
                run.main_queued_seconds, unqueued > 0 ? 100 * run.main_running_seconds / unqueued : 0.0);
        }
        played_.runs.clear();
        failed_.insert(failed.begin(), failed.end());
        return failed_;
    }

private:
    // Whether the tours' tests run (the filter may leave them out).
    bool tours_selected() const
    {
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        for (int i = 0; i < unit.total_test_suite_count(); ++i)
            if (std::string(unit.GetTestSuite(i)->name()) == suite_.test_suite &&
                unit.GetTestSuite(i)->should_run())
                return true;
        return false;
    }

    TourSuite suite_;
    PlaybackSlots slots_{usable_processors(),
                         std::make_shared<const MachineSlots>(fs::temp_directory_path() / "orvel_tour_slots",
                                                              usable_processors())};
    PlayedRuns played_;
    std::vector<std::thread> chains_;
    std::set<std::string> failed_;
};

// Both runs of a stored tour or leg ended cleanly (neither `key` + "/first"
// nor `key` + "/second" is among `failed`) and drew the stored screens log
// and results, the same in both.
inline void expect_runs_ended_as_stored(const fs::path& stored, const fs::path& first, const fs::path& second,
                                        const std::string& key, const std::set<std::string>& failed)
{
    for (const fs::path& run : {first, second})
        EXPECT_FALSE(failed.count(key + "/" + run.filename().string())) << run << " did not end cleanly:\n"
                                                                      << read_file(run / "run.log");
    for (const char* file : {"screens.log", "results.txt"}) {
        const std::string expected = read_file(stored / file);
        EXPECT_FALSE(expected.empty()) << file;
        EXPECT_EQ(read_file(first / "out" / file), read_file(second / "out" / file)) << file;
        EXPECT_EQ(read_file(first / "out" / file), expected) << file;
    }
}

// Both runs of every tour of one process ended cleanly and gave the same
// screen log and results, equal to the stored ones, and last frames within
// the suite's tolerance of each other and of the stored one.
inline void expect_tours_play_twice_alike(const TourSuite& suite, const fs::path& work,
                                          const std::set<std::string>& failed)
{
    const std::vector<std::string> tours = tour_names(suite.tours_dir);
    ASSERT_FALSE(tours.empty()) << "no tour below " << suite.tours_dir;
    for (const std::string& tour : tours) {
        SCOPED_TRACE(tour);
        const fs::path stored = suite.tours_dir / tour;
        const fs::path first = work / tour / "first";
        const fs::path second = work / tour / "second";
        expect_runs_ended_as_stored(stored, first, second, tour, failed);
        const double between = picture_difference(first / "out" / "last_frame.png",
                                                  second / "out" / "last_frame.png", suite.picture_slack);
        EXPECT_GE(between, 0.0);
        EXPECT_LE(between, suite.picture_share);
        const double from_stored = picture_difference(first / "out" / "last_frame.png",
                                                      stored / "last_frame.png", suite.picture_slack);
        EXPECT_GE(from_stored, 0.0);
        EXPECT_LE(from_stored, suite.picture_share);
    }
}

// Every run of every restart tour (the first leg, each later one with and
// without the state file the legs before left) ended cleanly and equals its
// stored leg, what it loaded included.
inline void expect_restart_tours_alike(const TourSuite& suite, const fs::path& work,
                                       const std::set<std::string>& failed)
{
    const std::vector<std::string> tours = restart_tour_names(suite.tours_dir);
    ASSERT_FALSE(tours.empty()) << "no restart tour below " << suite.tours_dir;
    for (const std::string& tour : tours) {
        SCOPED_TRACE(tour);
        const std::vector<fs::path> legs = legs_of(suite.tours_dir / tour);
        ASSERT_GE(legs.size(), 2u);
        EXPECT_FALSE(state_files(work / tour / "profile").empty()) << "the first leg left no state file";
        // (run, its folder, the stored leg)
        std::vector<std::tuple<std::string, fs::path, fs::path>> runs;
        runs.emplace_back(legs.front().filename().string(), work / tour / legs.front().filename(),
                          legs.front());
        for (size_t i = 1; i < legs.size(); ++i)
            for (const char* variant : {"kept", "dropped"}) {
                const fs::path leg = legs[i].filename();
                runs.emplace_back(std::string(variant) + "/" + leg.string(), work / tour / variant / leg,
                                  legs[i]);
            }
        for (const auto& [name, folder, stored] : runs) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(failed.count(tour + "/" + name)) << folder << " did not end cleanly:\n"
                                                          << read_file(folder / "run.log");
            for (const char* file : {"screens.log", "results.txt", "loads.txt"}) {
                const std::string expected = read_file(stored / file);
                EXPECT_FALSE(expected.empty()) << file;
                EXPECT_EQ(read_file(folder / "out" / file), expected) << file;
            }
            const double from_stored = picture_difference(folder / "out" / "last_frame.png",
                                                          stored / "last_frame.png", suite.picture_slack);
            EXPECT_GE(from_stored, 0.0);
            EXPECT_LE(from_stored, suite.picture_share);
        }
    }
}

// Both runs of every leg of every tour with stored starts ended cleanly and
// equal the stored leg (as expect_tours_play_twice_alike), and each left the profile the next leg's start holds, so that
// the legs still make one game.
inline void expect_seeded_tours_alike(const TourSuite& suite, const fs::path& work,
                                      const std::set<std::string>& failed)
{
    for (const std::string& tour : seeded_tour_names(suite.tours_dir)) {
        const std::vector<fs::path> legs = legs_of(suite.tours_dir / tour);
        for (size_t i = 0; i < legs.size(); ++i) {
            const fs::path& stored = legs[i];
            SCOPED_TRACE(tour + "/" + stored.filename().string());
            const fs::path first = work / tour / stored.filename() / "first";
            const fs::path second = work / tour / stored.filename() / "second";
            expect_runs_ended_as_stored(stored, first, second, tour + "/" + stored.filename().string(), failed);
            for (const fs::path& run : {first, second}) {
                const double difference = picture_difference(run / "out" / "last_frame.png",
                                                             stored / "last_frame.png", suite.picture_slack);
                EXPECT_GE(difference, 0.0) << run;
                EXPECT_LE(difference, suite.picture_share) << run;
            }
            if (i + 1 == legs.size())
                continue;
            const std::map<std::string, std::string> start = start_files(legs[i + 1] / "start");
            EXPECT_FALSE(start.empty()) << legs[i + 1] << " has no start";
            // A playback never saves the players (their list comes from
            // the demo): the start has them from the recording.
            const std::set<std::string> players{"user.dat", "user_names.dat", "last_logged_user.dat"};
            // The sound cache is the program's to fill as sounds are met (a
            // missing sound's silent placeholder lands there too): it is no
            // part of the game a leg hands on.
            const auto cached = [](const std::string& name) { return name.find("/cached/") != std::string::npos; };
            for (const fs::path& run : {first, second}) {
                const std::map<std::string, std::string> left = start_files(run / "profile");
                for (const auto& [name, bytes] : left)
                    EXPECT_TRUE(cached(name) || (start.count(name) && start.at(name) == bytes))
                        << run << " left " << name << " other than the next leg's start holds";
                for (const auto& entry : start)
                    EXPECT_TRUE(cached(entry.first) || left.count(entry.first) ||
                                players.count(fs::path(entry.first).filename().string()))
                        << run << " left no " << entry.first;
            }
        }
    }
}

// The screen logs of a tour's first run: a tour of one process, its first
// run's; a restart tour, its first leg's and those of the later legs' runs
// that kept the state file; a tour with stored starts, its legs' first
// runs'.
inline std::vector<fs::path> first_run_logs(const TourSuite& suite, const fs::path& work, const std::string& tour)
{
    std::vector<fs::path> logs;
    if (fs::exists(work / tour / "first"))
        return {work / tour / "first" / "out" / "screens.log"};
    const bool seeded = starts_stored(suite.tours_dir / tour);
    const std::vector<fs::path> legs = legs_of(suite.tours_dir / tour);
    for (size_t i = 0; i < legs.size(); ++i)
        logs.push_back(seeded ? work / tour / legs[i].filename() / "first" / "out" / "screens.log"
                              : work / tour / (i == 0 ? fs::path() : fs::path("kept")) / legs[i].filename() /
                                    "out" / "screens.log");
    return logs;
}

// The tours whose steps are written but whose demo is not recorded yet
// (the content cannot play them yet): a tour folder with "tour.txt" and no
// "tour.dmo", or a tour of legs one of which has none.
inline std::vector<std::string> unrecorded_tour_names(const fs::path& tours_dir)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(tours_dir, error)) {
        const fs::path& tour = entry.path();
        std::vector<fs::path> legs{tour};
        if (!fs::exists(tour / "tour.txt")) {
            legs.clear();
            std::error_code not_a_folder;
            for (const auto& leg : fs::directory_iterator(tour, not_a_folder))
                if (fs::exists(leg.path() / "tour.txt"))
                    legs.push_back(leg.path());
        }
        if (std::any_of(legs.begin(), legs.end(), [](const fs::path& leg) {
                return fs::exists(leg / "tour.txt") && !fs::exists(leg / "tour.dmo");
            }))
            names.push_back(tour.filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each screen the coverage table gives a tour ("tour <name>") is in that
// tour's first run's screen logs (first_run_logs), and every one it gives any tour is
// reached by one; prints the entries still pending, and those whose tour's demo is not recorded yet
// (unrecorded_tour_names), which count as pending.
inline void expect_coverage(const std::map<std::string, std::string>& table, const TourSuite& suite,
                            const fs::path& work)
{
    std::set<std::string> shown;
    std::vector<std::string> tours = tour_names(suite.tours_dir);
    for (const bool seeded : {false, true})
        for (const std::string& tour : leg_tour_names(suite.tours_dir, seeded))
            tours.push_back(tour);
    const std::vector<std::string> unrecorded = unrecorded_tour_names(suite.tours_dir);
    for (const std::string& tour : tours) {
        std::set<std::string> lines;
        for (const fs::path& log : first_run_logs(suite, work, tour)) {
            const std::set<std::string> leg = lines_of(log);
            lines.insert(leg.begin(), leg.end());
        }
        shown.insert(lines.begin(), lines.end());
        // A tour with legs still to record counts as pending below.
        const bool waiting = std::find(unrecorded.begin(), unrecorded.end(), tour) != unrecorded.end();
        for (const auto& [name, where] : table)
            if (where == "tour " + tour && !waiting) {
                EXPECT_TRUE(lines.count(name)) << "tour " << tour << " does not reach " << name;
            }
    }
    std::vector<std::string> pending;
    for (const auto& [name, where] : table) {
        const bool waiting = where.rfind("tour ", 0) == 0 && std::find(unrecorded.begin(), unrecorded.end(),
                                                                       where.substr(5)) != unrecorded.end();
        if (where.rfind("pending", 0) == 0 || waiting)
            pending.push_back(name + (waiting ? " (" + where + ", not recorded yet)" : ""));
        else if (where.rfind("tour ", 0) == 0) {
            EXPECT_TRUE(std::find(tours.begin(), tours.end(), where.substr(5)) != tours.end())
                << name << ": there is no " << where;
            EXPECT_TRUE(shown.count(name)) << name << ": no tour reaches it";
        }
    }
    if (!pending.empty()) {
        std::string list;
        for (const std::string& name : pending)
            list += " " + name;
        std::printf("Not yet reached by a tour:%s\n", list.c_str());
    }
}

} // namespace game_tours
