// New games one after another in one process of the second layer's
// program (its tour runner, recording a tour written here): a first game
// from a fresh profile, then twice the game menu's "Save and leave" and
// the main menu's new game over the saved one, each time counted in the
// idle town (the tour's counts step, TourApp.h). A new game must give back
// what the last one held: only the running game is alive, the second new
// game holds no more interface pictures than the first new game did, and
// no more memory (the heap in use) beyond a small slack. The scene's own
// pictures are counted but not compared, since the town's passers-by follow
// the clock.

#include "game_tour/TourPlaybackSlots.h"
#include "game_tour/TourRunner.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// From the idle town through the game menu back to the main menu, and a
// new game over the saved one (the boy chosen), to its idle town.
const char* const new_game_over_the_last = R"(
click 884 735          # Menu: the game menu
wait 100
click 640 505          # Save and leave
wait_gone AHGameScreen
wait_for AHMainMenuScreen
wait 100
click 640 318          # Play
wait_for NewOrContinueGameScreen
wait 100
click 495 456          # New game
wait_gone NewOrContinueGameScreen
wait_for ConfirmNewGameControl
wait 100
click 530 470          # Yes
wait_gone ConfirmNewGameControl
wait_for SelectCharacterSetControl
wait 100
click 510 383          # the boy
wait 20
click 640 540          # OK
wait_gone SelectCharacterSetControl
wait_for AHInterfaceControl
wait 200
counts
)";

const char* const first_game = R"(
wait_for AHMainMenuScreen
wait 100
click 640 318          # Play: no player yet, the hero's set
wait_for SelectCharacterSetControl
wait 100
click 770 383          # the girl
wait 20
click 640 540          # OK
wait_gone SelectCharacterSetControl
wait_for AHInterfaceControl
wait 200
counts
)";

// What a new game may hold beyond the one before it (KiB).
constexpr long long held_slack_kb = 4096;

// One counts line: its names and numbers.
std::map<std::string, long long> read_counts(const std::string& line)
{
    std::map<std::string, long long> counts;
    std::istringstream words(line);
    std::string name;
    long long value = 0;
    while (words >> name >> value)
        counts[name] = value;
    return counts;
}

TEST(NewGamesInOneProcess, EachNewGameGivesBackWhatTheLastHeld)
{
    const fs::path folder =
        fs::temp_directory_path() / ("ash_hollow_new_games_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "profile");
    {
        std::ofstream tour(folder / "tour.txt");
        tour << first_game << new_game_over_the_last << new_game_over_the_last << "close\n";
    }
    const std::string runner = game_tours::tour_runner_in(folder, ASH_HOLLOW_TOUR_PROGRAM);
    const game_tours::ChildRun run =
        game_tours::run_child(runner, {"-record", "-demofile=" + (folder / "tour.dmo").string()},
                              {"XDG_DATA_HOME=" + (folder / "profile").string(),
                               "ASH_HOLLOW_TOUR=" + (folder / "tour.txt").string(),
                               "ASH_HOLLOW_TOUR_OUT=" + (folder / "out").string(), "SDL_VIDEODRIVER=dummy",
                               "SDL_AUDIODRIVER=dummy"},
                              (folder / "run.log").string());
    std::ifstream log(folder / "run.log");
    const std::string log_text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(run.clean) << log_text;

    std::vector<std::map<std::string, long long>> games;
    std::ifstream lines(folder / "out" / "counts.txt");
    for (std::string line; std::getline(lines, line);) {
        std::printf("counts: %s\n", line.c_str());
        games.push_back(read_counts(line));
    }
    ASSERT_EQ(games.size(), 3u) << log_text;

    for (size_t game = 0; game < games.size(); ++game) {
        SCOPED_TRACE("game " + std::to_string(game + 1));
        EXPECT_EQ(games[game]["games"], 1) << "a game before this one is still alive";
        EXPECT_GT(games[game]["gui_images"], 0) << "the town's interface shows no pictures";
    }
    // The first game opened none of the windows a new game passes through,
    // so the first new game is the measure.
    const auto& first_new = games[1];
    const auto& second_new = games[2];
    // The resource manager's cache is not compared: it follows what its
    // threads preloaded meanwhile, and its memory levels bound it.
    for (const char* count : {"gui_images", "gui_kb"})
        EXPECT_LE(second_new.at(count), first_new.at(count))
            << count << " grew from one new game to the next: " << first_new.at(count) << " -> "
            << second_new.at(count);
    // And the memory itself: the blocks the program allocated and has not
    // freed, less the resource manager's cache (which its memory levels
    // bound and its threads fill at their own pace). A new game that keeps
    // what the last one held (its scene, its screens' pictures, a cache
    // filled per game) grows it by about a town each time; the slack takes
    // the town's passers-by and the last game's saved state.
    const auto held_kb = [](const std::map<std::string, long long>& game) {
        return game.at("heap_kb") - game.at("cached_kb");
    };
    for (const auto* game : {&first_new, &second_new})
        ASSERT_GT(game->at("heap_kb"), 0) << "the counts tell no heap";
    EXPECT_LE(held_kb(second_new), held_kb(first_new) + held_slack_kb)
        << "the memory held grew from one new game to the next: " << held_kb(first_new) << " KiB -> "
        << held_kb(second_new) << " KiB (heap " << first_new.at("heap_kb") << " -> " << second_new.at("heap_kb")
        << ", cache " << first_new.at("cached_kb") << " -> " << second_new.at("cached_kb") << ", resident "
        << first_new.at("resident_kb") << " -> " << second_new.at("resident_kb") << ")";
    fs::remove_all(folder);
}

} // namespace
