// The recorded tours through the first layer's program (tours/README.md):
// each tour's demo is played twice, headless, in fresh profiles; both runs
// must give the same screen log, saved game, summary and high scores, and a
// last frame within a small tolerance, and all must equal what is stored
// beside the demo. A restart tour's legs play one after another on one
// profile, each later leg with and without the state file the legs before
// left, and every run must equal what is stored beside its leg, what it
// loaded included. The legs of a tour split for time start each from the
// profile the leg before left, stored with the leg: they play at once, and
// each must leave the next one's start. A coverage table names every
// screen, panel and window of the first layer with the tour that reaches
// it, or the tests that cover one the program never opens.

#include "game_tour/TourPlayback.h"

#include "game/logic/ActionLanguage.h"
#include "sun_vale/tasks/TaskFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace game_tours;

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
    {"SVFinalScreenControl", "tour errands"},
    {"FinalScreenControl", "covered as the base of SVFinalScreenControl"},
    // Never opened by the first layer's program.
    {"SVInventoryScreenControl", "covered by tests/sun_vale/home (the layer has no inventory button)"},
    {"InventoryScreenControl", "covered by tests/sun_vale/home (the layer has no inventory button)"},
};

// The reason of a creature kind: its spell is a town spell the layer's
// spell window never reports cast.
std::string spell_never_reported(const std::string& spell)
{
    return "reason: its creature waits for the town spell \"" + spell +
           "\", which the layer's spell window never reports cast (it reports \"home\", \"fanatizm\" and "
           "\"obrazec\", the gold games their own spells)";
}

// Where each task kind the first layer's factory makes is met in play: "tour
// <name>" for a tour that plays the content's task set holding the kind to
// its end (its winner window shows; for the goal-free kind of the last set,
// the final screen), "reason <why>" for a kind no tour can meet, "pending"
// for one the content does not offer yet (listed by the test, as the
// screens' table lists its own).
const std::map<std::string, std::string> task_kind_table = {
    {"money", "tour first_day"},
    {"eat_food", "tour first_day"},
    {"buy_goods", "tour errands"},
    {"learn_spell", "tour errands"},
    {"duel_win", "tour errands"},
    {"sleep", "tour errands"},
    {"complete", "reason: a \"complete\" task has no text, so the tasks window would list it as a blank ticked "
                 "row; the content pays a set's reward at its start instead"},
    {"visit_building", "tour errands"},
    {"subscribe_news", "tour errands"},
    {"talk_to_subject", "tour errands"},
    {"wait_for_mark", "tour errands"},
    {"watch_performance", "tour errands"},
    {"buy_super_market_item", "tour errands"},
    {"spend_money", "tour errands"},
    {"get_job", "tour errands"},
    {"job_expert", "tour errands"},
    {"buy_pet", "tour errands"},
    {"buy_furniture", "tour errands"},
    {"buy_clothing", "tour errands"},
    {"buy_vehicle", "tour errands"},
    {"learn_skill_course", "tour errands"},
    {"skill_value", "tour errands"},
    // The pilgrim's set: the home picture's walls, three designs.
    {"repair_home", "tour errands"},
    {"home_upgrade", "tour errands"},
    {"relax", "tour errands"},
    {"apply_spell", "tour errands"},
    {"special_duel_win", "tour errands"},
    {"have_fun", "tour errands"},
    {"hos", "reason: its hidden-object scene is played in a building screen only the second layer has"},
    {"gather_items", "reason: its items are found in an item-search screen only the second layer has"},
    // The pilgrim's set (the hands are the bodies' recolourable piece); its
    // map mark stands at the salon, the building "morf".
    {"modify_character", "tour errands"},
    {"remove_clouds", "tour errands"},
    {"heal_river", "tour errands"},
    // The pilgrim's set: the pilgrim paid, the three herbs picked up.
    {"map_character", "tour errands"},
    {"map_items", "tour errands"},
    {"altar", "reason: its visit counts only with an inventory item held, and only the second layer's town "
              "has an inventory"},
    {"blood_altar", "tour errands"},
    {"peasants", "tour errands"},
    {"inquisitors", spell_never_reported("summon_demon")},
    {"demon", spell_never_reported("dislocation")},
    {"paladins", spell_never_reported("dislocation")},
    {"lake_and_octopus", spell_never_reported("rain_fire")},
    {"wolf", spell_never_reported("stone")},
};

TourSuite sample_content_suite()
{
    TourSuite suite;
    suite.tours_dir = SUN_VALE_TOURS_DIR;
    suite.runner = SUN_VALE_TOUR_PROGRAM;
    suite.variable = "SUN_VALE_TOUR";
    suite.test_suite = "SampleContentTours";
    // Everything a player meets replays update for update, but a marker's
    // looping animation over the town can stand at another phase from run
    // to run. The slack per channel keeps a compressor's or a font
    // library's update from failing a tour; the share of pixels allows such
    // a marker and no changed screen.
    suite.picture_slack = 8;
    suite.picture_share = 0.01;
    return suite;
}

TourPlaybacks* const playbacks =
    static_cast<TourPlaybacks*>(::testing::AddGlobalTestEnvironment(new TourPlaybacks(sample_content_suite())));

struct SampleContentTours : ::testing::Test
{
    static void SetUpTestSuite()
    {
        work = playbacks->work();
        failed = playbacks->wait();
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
    expect_tours_play_twice_alike(playbacks->suite(), work, failed);
}

// A game played, saved and left, continued by a second process and by a
// third that then starts a new game, shows, saves and loads the same whether
// the group resource manager's state file that the runs before left is
// there or not; a run whose state file names what cannot be loaded costs
// only its preloading.
TEST_F(SampleContentTours, EveryRestartTourPlaysAlikeWithAndWithoutTheStateFile)
{
    expect_restart_tours_alike(playbacks->suite(), work, failed);
}

// A long tour split into legs that each start from the profile the leg
// before left: every leg plays alike from its stored start, and leaves the
// next leg's.
TEST_F(SampleContentTours, EveryLegOfASplitTourPlaysAlikeAndLeavesTheNextLegsStart)
{
    expect_seeded_tours_alike(playbacks->suite(), work, failed);
}

TEST_F(SampleContentTours, TheToursReachEveryScreenTheCoverageTableGivesThem)
{
    expect_coverage(coverage_table, playbacks->suite(), work);
}

// The content's task sets in the order the game plays them (from the
// level's start set along each set's "activate_task_set"), each with the
// kind words of its tasks.
std::vector<std::pair<std::string, std::set<std::string>>> task_set_chain()
{
    const std::string level = read_file(fs::path(SUN_VALE_CONTENT_DIR) / "xml" / "levels" / "main.xml");
    std::map<std::string, std::pair<std::set<std::string>, std::string>> sets; // kinds, next set
    const std::regex set_block(R"(<(set_\w+)>([\s\S]*?)</\1>)");
    const std::regex task_list(R"re(<tasks tasks="([^"]*)")re");
    const std::regex next(R"re(<activate_task_set name="(\w+)")re");
    for (std::sregex_iterator it(level.begin(), level.end(), set_block), end; it != end; ++it) {
        const std::string body = (*it)[2].str();
        std::smatch found;
        std::set<std::string> kinds;
        if (std::regex_search(body, found, task_list)) {
            std::istringstream names(found[1].str());
            for (std::string name; std::getline(names, name, ';');) {
                name.erase(0, name.find_first_not_of(" \n"));
                name.erase(name.find_last_not_of(" \n") + 1);
                kinds.insert(orvel::kiln_game::sun_vale::action_kind(name));
            }
        }
        // The set's own on-complete comes last in its block.
        std::string following;
        for (std::sregex_iterator step(body.begin(), body.end(), next), last; step != last; ++step)
            following = (*step)[1].str();
        sets[(*it)[1].str()] = {kinds, following};
    }
    std::smatch start;
    std::vector<std::pair<std::string, std::set<std::string>>> chain;
    if (!std::regex_search(level, start, std::regex(R"re(start_task_set="(\w+)")re")))
        return chain;
    std::set<std::string> seen;
    for (std::string name = start[1].str(); sets.count(name) && seen.insert(name).second;
         name = sets[name].second)
        chain.emplace_back(name, sets[name].first);
    return chain;
}

size_t count_of(const std::string& text, const std::string& line)
{
    size_t count = 0;
    std::istringstream lines(text);
    for (std::string read; std::getline(lines, read);)
        count += read == line;
    return count;
}

// A tour named for a kind plays the first set holding it to its end: as
// many set winner windows as the set's place in the chain (the last,
// goal-free set: the final screen).
TEST_F(SampleContentTours, TheToursMeetEveryTaskKindTheTableGivesThem)
{
    const auto chain = task_set_chain();
    ASSERT_FALSE(chain.empty()) << "no task set chain in the content";
    for (const auto& [kind, where] : task_kind_table) {
        if (where.rfind("tour ", 0) != 0)
            continue;
        SCOPED_TRACE(kind);
        const std::string tour = where.substr(5);
        size_t place = 0;
        while (place < chain.size() && !chain[place].second.count(kind))
            ++place;
        ASSERT_LT(place, chain.size()) << "no task set of the content holds the kind";
        std::string log;
        for (const fs::path& leg : first_run_logs(playbacks->suite(), work, tour))
            log += read_file(leg);
        // A tour with legs still to record meets what its recorded legs reach.
        const std::vector<std::string> unrecorded = unrecorded_tour_names(playbacks->suite().tours_dir);
        if (std::find(unrecorded.begin(), unrecorded.end(), tour) != unrecorded.end()) {
            const bool reached = place + 1 == chain.size()
                                     ? count_of(log, "SVFinalScreenControl") >= 1
                                     : count_of(log, "SVTaskWinnerScreenControl") >= place + 1;
            if (!reached)
                std::printf("Task kind %s: tour %s is not recorded to %s yet\n", kind.c_str(), tour.c_str(),
                            chain[place].first.c_str());
            continue;
        }
        if (place + 1 == chain.size()) {
            EXPECT_GE(count_of(log, "SVFinalScreenControl"), 1u) << "tour " << tour << " does not reach the last set";
        } else {
            EXPECT_GE(count_of(log, "SVTaskWinnerScreenControl"), place + 1)
                << "tour " << tour << " does not finish " << chain[place].first;
        }
    }
}

// Every task kind the factory makes has a tour, a stated reason or is
// named pending, so that none goes unmet unnoticed.
TEST(SampleContentTourCoverage, EveryTaskKindHasATourOrAReason)
{
    std::string pending;
    for (const std::string& kind : orvel::kiln_game::sun_vale::task_kind_words()) {
        const auto found = task_kind_table.find(kind);
        if (found == task_kind_table.end()) {
            ADD_FAILURE() << kind << " is not in the task kind table";
            continue;
        }
        const std::string& where = found->second;
        const bool tour = where.rfind("tour ", 0) == 0 && where.size() > 5;
        const bool reason = where.rfind("reason: ", 0) == 0 && where.size() > 8;
        if (where == "pending")
            pending += " " + kind;
        else
            EXPECT_TRUE(tour || reason) << kind << ": " << where;
    }
    if (!pending.empty())
        std::printf("Task kinds no tour meets yet:%s\n", pending.c_str());
    EXPECT_EQ(task_kind_table.size(), orvel::kiln_game::sun_vale::task_kind_words().size());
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
