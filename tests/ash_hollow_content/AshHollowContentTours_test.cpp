// The recorded tours through the second layer's program (tours/README.md):
// each tour's demo is played twice, headless, in fresh profiles; both runs
// must give the same screen log, saved game, summary, high scores and
// profiles, and a last frame within 2 per channel, and all must equal what
// is stored beside the demo. A restart tour's legs play one after another
// on one profile, each later leg with and without the state file the legs
// before left, and every run must equal what is stored beside its leg, what
// it loaded included. A coverage table names every screen, window and tab of
// the second layer with the tour that reaches it, or why none does yet.

#include "game_tour/TourPlayback.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace game_tours;

// Where each screen, window and tab of the second layer is shown: "tour
// <name>" for those a tour reaches, "covered <why>" for those the program
// never shows by themselves (a base class), "pending: <why>" for those no
// tour reaches yet. Entries that are no class name can only be pending.
const std::map<std::string, std::string> coverage_table = {
    // The main menu and its windows.
    {"AHMainMenuScreen", "tour main_menu"},
    {"AHProfilesScreenControl", "pending: it opens from the menu's player button, which shows once a player "
                                "exists; no tour presses it yet"},
    {"AHOptionsScreenControl", "tour menu_windows"},
    {"AHCreditsScreenControl", "tour menu_windows"},
    {"ConfirmNewGameControl", "tour restart"},
    {"NewOrContinueGameScreen", "tour restart"},
    {"SelectCharacterSetControl", "tour new_game"},
    // Character making and the intro.
    {"AHMakeCharacterScreenControl", "tour make_character"},
    {"AHIntroSkipControl", "pending: the intro is off unless \"intro/@enabled\" is set, and no tour sets it"},
    // The town and its interface.
    {"AHGameScreen", "tour new_game"},
    {"AHInterfaceControl", "tour new_game"},
    {"TutorialScreenControl", "tour new_game"},
    // Building screens and their tabs, by kind.
    {"AHMainBuildingScreenControl", "tour new_game"},
    {"ScrollTreeControl", "covered as the base of every shop's list"},
    {"ScrollTabControl", "covered as the base of the tabs below"},
    {"PushButtonTabControl", "covered as the base of the tabs below"},
    {"FoodsScrollTreeControl", "tour tavern"},
    {"ClothingsScrollTreeControl", "pending: the content has it; no tour plays there yet"},
    {"ItemsScrollTreeControl", "pending: the content has it; no tour plays there yet"},
    {"FurnituresScrollTreeControl", "tour home"},
    {"PetsScrollTreeControl", "tour home"},
    {"VehiclesScrollTreeControl", "tour shops"},
    {"PerformanceScrollTreeControl", "tour shops"},
    {"SuperMarketScrollTreeControl", "tour shops"},
    {"JobsScrollTreeControl", "tour jobs"},
    {"DoWorkTabControl", "tour jobs"},
    {"SchoolScrollTreeControl", "covered as the base of both schools' lists"},
    {"SkillCoursesScrollTreeControl", "tour schools"},
    {"SpellsScrollTreeControl", "tour schools"},
    {"DuelTabControl", "tour duel"},
    {"HomeTabControl", "tour home"},
    // The home.
    {"AHHomeScreenControl", "tour home"},
    {"AHHomeInterfaceControl", "tour home"},
    {"AHHomeInfoControl", "tour home"},
    // Hidden-object scenes and item gathering.
    {"HOSPanelControl", "tour library"},
    {"GatherItemsControl2", "tour quests"},
    // Inventory, spells and teleport.
    {"AHInventoryScreenControl", "tour quests"},
    {"AHSpellsBookControl", "tour schools"},
    {"AHUseSpellControl", "tour schools"},
    {"TeleportInputHandler", "pending: the teleport tour plays it (the hero sent to the arena), but an input "
                             "handler is no control, so no screens log can name it"},
    // The duel.
    {"AHDuelScreenControl", "tour duel"},
    // Quests and awards.
    {"AHTasksScreenControl", "tour quests"},
    {"QuestResultControl", "pending: the journal shows it only while a timed quest runs; the quests tour opens it after"},
    {"AwardsControl", "tour quests"},
    // Cut-scenes, the outro and the game over.
    {"Animation3dControl", "tour quests"},
    // The game-over box, which only the outro's end opens.
    {"MessageBoxControl", "tour game_over"},
};

TourSuite ash_hollow_suite()
{
    TourSuite suite;
    suite.tours_dir = ASH_HOLLOW_TOURS_DIR;
    suite.runner = ASH_HOLLOW_TOUR_PROGRAM;
    suite.variable = "ASH_HOLLOW_TOUR";
    suite.test_suite = "AshHollowContentTours";
    // Every frame replays update for update: a pixel may differ only by what
    // a compressor's or a font library's rounding gives. A restart leg
    // played without the state file the leg before left loads on demand what
    // the file's preloads would have brought, and its last frame shows one
    // small picture a frame behind (the same few pixels every run), so a
    // share of 0.2% of the pixels may differ beyond that.
    suite.picture_slack = 2;
    suite.picture_share = 0.002;
    return suite;
}

TourPlaybacks* const playbacks =
    static_cast<TourPlaybacks*>(::testing::AddGlobalTestEnvironment(new TourPlaybacks(ash_hollow_suite())));

struct AshHollowContentTours : ::testing::Test
{
    static void SetUpTestSuite()
    {
        work = playbacks->work();
        failed = playbacks->wait();
    }
    static fs::path work;
    static std::set<std::string> failed;
};

fs::path AshHollowContentTours::work;
std::set<std::string> AshHollowContentTours::failed;

TEST_F(AshHollowContentTours, EveryTourPlaysTwiceWithTheStoredResults)
{
    expect_tours_play_twice_alike(playbacks->suite(), work, failed);
}

// A game played, saved and left, continued by a second process and by a
// third that then starts a new one, shows, saves and loads the same whether
// the group resource manager's state file that the runs before left is
// there or not.
TEST_F(AshHollowContentTours, EveryRestartTourPlaysAlikeWithAndWithoutTheStateFile)
{
    if (restart_tour_names(playbacks->suite().tours_dir).empty())
        GTEST_SKIP() << "the restart tour is not recorded yet: its new game needs the main menu's and the "
                        "town's content";
    expect_restart_tours_alike(playbacks->suite(), work, failed);
}

TEST_F(AshHollowContentTours, TheToursReachEveryScreenTheCoverageTableGivesThem)
{
    expect_coverage(coverage_table, playbacks->suite(), work);
}

// Every entry names a tour, a base class it is covered as, or why no tour
// reaches it yet.
TEST(AshHollowContentTourCoverage, EveryEntryHasATourOrAReason)
{
    const std::regex name(R"(\w+)");
    for (const auto& [screen, where] : coverage_table) {
        SCOPED_TRACE(screen);
        const bool tour = where.rfind("tour ", 0) == 0 && std::regex_match(where.substr(5), name);
        const bool covered = where.rfind("covered ", 0) == 0 && where.size() > 8;
        const bool pending = where.rfind("pending: ", 0) == 0 && where.size() > 9;
        EXPECT_TRUE(tour || covered || pending) << where;
        if (!std::regex_match(screen, name)) {
            EXPECT_TRUE(pending) << "only a class can be reached by a tour";
        }
    }
}

// Every screen, window and tab class the second layer declares is in the
// table, so that a new one cannot go unreached unnoticed.
TEST(AshHollowContentTourCoverage, TheTableNamesEveryScreenWindowAndTabOfTheLayer)
{
    const char* source = std::getenv("ORVEL_SOURCE_DIR");
    ASSERT_TRUE(source) << "ORVEL_SOURCE_DIR names the source tree";
    const std::regex declaration(
        R"(^class (AH\w+(ScreenControl|Screen|BookControl|SpellControl|SkipControl|InterfaceControl|InfoControl)|)"
        R"(\w+(ScrollTreeControl|TabControl)|HOSPanelControl|GatherItemsControl2|AwardsControl|QuestResultControl|)"
        R"(ConfirmNewGameControl|TutorialScreenControl)\s*(final\s*)?:)");
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(source) / "src" / "ash_hollow")) {
        if (entry.path().extension() != ".h")
            continue;
        std::istringstream text(read_file(entry.path()));
        for (std::string line; std::getline(text, line);) {
            std::smatch match;
            if (std::regex_search(line, match, declaration)) {
                ++found;
                EXPECT_TRUE(coverage_table.count(match[1].str()))
                    << match[1].str() << " (" << entry.path().filename().string()
                    << ") is not in the coverage table";
            }
        }
    }
    EXPECT_GT(found, 30);
}

} // namespace
