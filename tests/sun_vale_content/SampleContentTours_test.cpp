// The recorded tours through the first layer's program (tours/README.md):
// each tour's demo is played twice, headless, in fresh profiles; both runs
// must give the same screen log, saved game, summary and high scores, and a
// last frame within a small tolerance, and all must equal what is stored
// beside the demo. A coverage table names every screen, panel and window of
// the first layer with the tour that reaches it, or the tests that cover
// one the program never opens.

#include "sun_vale_content/TourRunner.h"

#include "kiln/graphics/ImageLib.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path tours_dir = SUN_VALE_TOURS_DIR;

// Where each screen, panel and window of the first layer is shown: "tour
// <name>" for those a tour reaches, "covered <tests>" for those the program
// never opens (or only as the base of another entry), "pending" for those no
// tour reaches yet.
const std::map<std::string, std::string> coverage_table = {
    // Program and menus.
    {"SVMainMenuScreen", "tour town"},
    {"NewOrContinueGameScreen", "tour game_menu"},
    {"GameScreen", "tour town"},
    {"IntroControl", "tour town"},
    {"GameMenuScreenControl", "tour game_menu"},
    {"SVOptionsScreenControl", "tour menus"},
    {"OptionsScreenControl", "covered as the base of SVOptionsScreenControl"},
    {"HighScoresScreenControl", "tour menus"},
    {"HighScoresRecordsControl", "tour menus"},
    // The town's interface.
    {"SVInterfaceControl", "tour town"},
    {"MenuAndButtonsControl", "tour town"},
    {"HeroCornerControl", "tour town"},
    {"StatMiniWindowControl", "tour town"},
    {"TasksMiniWindowControl", "tour town"},
    {"TaskProgressMiniWindowControl", "tour town"},
    {"DialogControl", "tour town"},
    {"LoadingControl", "tour town"},
    {"MessageBoxControl", "tour town"},
    // Building panels.
    {"MainBuildingScreenControl", "tour town"},
    {"BaseMainBuildingScreenControl", "covered as the base of MainBuildingScreenControl"},
    {"ButtonsBuildingScreenControl", "covered as the base of every building panel"},
    {"HomeScreenControl", "tour first_day"},
    {"HomeKitchenControl", "tour home"},
    {"HomeRepairControl", "tour home"},
    {"HomeUpgradeControl", "tour home"},
    {"JobButtonsControl", "tour town"},
    {"SkillCoursesButtonsControl", "tour shops2"},
    {"SpellButtonsControl", "tour duel"},
    {"FoodButtonsControl", "tour first_day"},
    {"PetButtonsControl", "tour shops2"},
    {"FurnitureButtonsControl", "tour shops2"},
    {"GoodsButtonsControl", "tour shops2"},
    {"VehicleButtonsControl", "tour shops2"},
    {"PerformanceButtonsControl", "tour shops"},
    {"CharacterModificationsButtonsControl", "tour shops"},
    {"ColorCustomizerControl", "tour shops2"},
    {"ClothingButtonsControl", "tour shops"},
    {"ChangeClothingControl", "tour first_day"},
    {"SuperMarketButtonsControl", "tour shops"},
    {"NewsPaperScreenControl", "tour shops"},
    {"DuelButtonsControl", "tour duel"},
    // Duel and spells.
    {"PrepareDuelScreenControl", "tour duel"},
    {"DuelScreenControl2", "tour duel"},
    {"SpellsBookControl", "tour duel"},
    {"UseSpellScreenControl", "tour spells"},
    // Information windows and the end of the game.
    {"TasksScreenControl", "tour first_day"},
    {"TaskProgressScreenControl", "tour first_day"},
    {"SVTaskWinnerScreenControl", "tour first_day"},
    {"TaskWinnerScreenControl", "covered as the base of SVTaskWinnerScreenControl"},
    {"SVSleepScreenControl", "tour first_day"},
    {"SleepScreenControl", "covered as the base of SVSleepScreenControl"},
    {"StatScreenControl", "tour first_day"},
    {"SVTrophyRoomScreenControl", "tour first_day"},
    {"TrophyRoomScreenControl", "covered as the base of SVTrophyRoomScreenControl"},
    {"SVFinalScreenControl", "tour final"},
    {"FinalScreenControl", "covered as the base of SVFinalScreenControl"},
    // Never opened by the first layer's program.
    {"SVInventoryScreenControl", "covered by tests/sun_vale/home (the layer has no inventory button)"},
    {"InventoryScreenControl", "covered by tests/sun_vale/home (the layer has no inventory button)"},
};

std::string read_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> tour_names()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(tours_dir, error))
        if (fs::exists(entry.path() / "tour.txt") && fs::exists(entry.path() / "tour.dmo"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Starts one playback of a tour in `folder` (its profile and outputs).
pid_t start_playback(const std::string& tour, const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder / "profile");
    const std::string demo = "-demofile=" + (tours_dir / tour / "tour.dmo").string();
    const std::string program = sun_vale_test::tour_runner_in(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", (folder / "profile").c_str(), 1);
        ::setenv("SUN_VALE_TOUR_OUT", (folder / "out").c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("SUN_VALE_TOUR");
        const std::string log = (folder / "run.log").string();
        if (FILE* out = std::freopen(log.c_str(), "w", stderr))
            (void)out;
        ::execl(program.c_str(), program.c_str(), "-play", demo.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

bool finished_cleanly(pid_t child)
{
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The share of pixels (0 to 1) of which a channel differs by more than
// `slack` between two pictures of one size, or -1 when either is missing
// or the sizes differ.
double picture_difference(const fs::path& a, const fs::path& b, int slack = 8)
{
    const ImageLib::ImagePtr first = ImageLib::ReadPngFile(a.string());
    const ImageLib::ImagePtr second = ImageLib::ReadPngFile(b.string());
    if (!first || !second || first->mWidth != second->mWidth || first->mHeight != second->mHeight)
        return -1;
    const size_t count = size_t(first->mWidth) * size_t(first->mHeight);
    size_t differing = 0;
    for (size_t i = 0; i < count; ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int x = int((first->mBits[i] >> shift) & 0xFF);
            const int y = int((second->mBits[i] >> shift) & 0xFF);
            if (std::abs(x - y) > slack) {
                ++differing;
                break;
            }
        }
    return count ? double(differing) / double(count) : 0.0;
}

std::set<std::string> lines_of(const fs::path& path)
{
    std::set<std::string> lines;
    std::istringstream text(read_file(path));
    for (std::string line; std::getline(text, line);)
        if (!line.empty())
            lines.insert(line);
    return lines;
}

struct SampleContentTours : ::testing::Test
{
    static void SetUpTestSuite()
    {
        work = fs::temp_directory_path() / ("sun_vale_tours_" + std::to_string(::getpid()));
        // Both playbacks of every tour run at once: each is one process.
        std::vector<std::pair<std::string, pid_t>> runs;
        for (const std::string& tour : tour_names())
            for (const char* run : {"first", "second"})
                runs.emplace_back(tour + "/" + run, start_playback(tour, work / tour / run));
        for (const auto& [name, child] : runs)
            if (!finished_cleanly(child))
                failed.insert(name);
    }
    static void TearDownTestSuite()
    {
        std::error_code error;
        fs::remove_all(work, error);
    }
    static fs::path work;
    static std::set<std::string> failed;
};

fs::path SampleContentTours::work;
std::set<std::string> SampleContentTours::failed;

TEST_F(SampleContentTours, EveryTourPlaysTwiceWithTheStoredResults)
{
    const std::vector<std::string> tours = tour_names();
    ASSERT_FALSE(tours.empty()) << "no tour below " << tours_dir;
    for (const std::string& tour : tours) {
        SCOPED_TRACE(tour);
        const fs::path stored = tours_dir / tour;
        const fs::path first = work / tour / "first";
        const fs::path second = work / tour / "second";
        for (const fs::path& run : {first, second})
            EXPECT_FALSE(failed.count(tour + "/" + run.filename().string()))
                << run << " did not end cleanly:\n" << read_file(run / "run.log");
        for (const char* file : {"screens.log", "results.txt"}) {
            const std::string expected = read_file(stored / file);
            EXPECT_FALSE(expected.empty()) << file;
            EXPECT_EQ(read_file(first / "out" / file), read_file(second / "out" / file)) << file;
            EXPECT_EQ(read_file(first / "out" / file), expected) << file;
        }
        // Everything a player meets replays update for update, but a
        // marker's looping animation over the town can stand at another
        // phase from run to run. The slack per channel keeps a compressor's
        // or a font library's update from failing a tour; the share of
        // pixels allows such a marker and no changed screen.
        constexpr double largest_share = 0.01;
        const double between = picture_difference(first / "out" / "last_frame.png", second / "out" / "last_frame.png");
        EXPECT_GE(between, 0.0);
        EXPECT_LE(between, largest_share);
        const double from_stored = picture_difference(first / "out" / "last_frame.png", stored / "last_frame.png");
        EXPECT_GE(from_stored, 0.0);
        EXPECT_LE(from_stored, largest_share);
    }
}

TEST_F(SampleContentTours, TheToursReachEveryScreenTheCoverageTableGivesThem)
{
    std::set<std::string> shown;
    for (const std::string& tour : tour_names()) {
        const std::set<std::string> lines = lines_of(work / tour / "first" / "out" / "screens.log");
        shown.insert(lines.begin(), lines.end());
        for (const auto& [name, where] : coverage_table)
            if (where == "tour " + tour) {
                EXPECT_TRUE(lines.count(name)) << "tour " << tour << " does not reach " << name;
            }
    }
    std::vector<std::string> pending;
    for (const auto& [name, where] : coverage_table) {
        if (where == "pending")
            pending.push_back(name);
        if (where.rfind("tour ", 0) == 0) {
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

// Every screen, panel and window class the first layer declares is in the
// table, so that a new one cannot go unreached unnoticed.
TEST(SampleContentTourCoverage, TheTableNamesEveryScreenPanelAndWindowOfTheLayer)
{
    const char* source = std::getenv("ORVEL_SOURCE_DIR");
    ASSERT_TRUE(source) << "ORVEL_SOURCE_DIR names the source tree";
    const std::regex declaration(R"(^class (\w+(ScreenControl2?|ButtonsControl|Screen|BookControl))\s*(final\s*)?:)");
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(source) / "src" / "sun_vale")) {
        if (entry.path().extension() != ".h")
            continue;
        std::istringstream text(read_file(entry.path()));
        for (std::string line; std::getline(text, line);) {
            std::smatch match;
            if (std::regex_search(line, match, declaration)) {
                ++found;
                EXPECT_TRUE(coverage_table.count(match[1].str()))
                    << match[1].str() << " (" << entry.path().filename().string() << ") is not in the coverage table";
            }
        }
    }
    EXPECT_GT(found, 30);
}

} // namespace
