// The recorded tours through the second layer's program (tours/README.md):
// each tour's demo is played twice, headless, in fresh profiles; both runs
// must give the same screen log, saved game, summary, high scores and
// profiles, and a last frame within 2 per channel, and all must equal what
// is stored beside the demo. A restart tour's legs play one after another
// on one profile, each later leg with and without the state file the legs
// before left, and every run must equal what is stored beside its leg, what
// it loaded included. A coverage table names every screen, window and tab of
// the second layer with the tour that reaches it, or why none does yet; a
// second names for every task kind the tour that plays a task set holding it
// to its end, or why no content of this layer can meet it.

#include "game_tour/TourPlayback.h"

#include "game/logic/ActionLanguage.h"
#include "sun_vale/tasks/TaskFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace game_tours;

// Where each screen, window and tab of the second layer is shown: "tour
// <name>" for those a tour reaches, "covered <why>" for those no screens
// log can name (a base class, a control never attached, an input handler),
// "pending: <why>" for those no tour reaches yet. Entries that are no class name can only be pending.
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
    {"AHIntroSkipControl", "tour intro"},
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
    {"ClothingsScrollTreeControl", "tour buy_all"},
    {"ItemsScrollTreeControl", "tour buy_all"},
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
    {"TeleportInputHandler", "covered by tour teleport, which casts the spell and sends the hero to the arena "
                             "through it: it is a scene object the game screen's input control calls, no screen "
                             "or control, and a screens log names only those (the census walks the screens and "
                             "the widget tree; naming the scene's input handlers would put the map's own in "
                             "every tour's log)"},
    // The duel.
    {"AHDuelScreenControl", "tour duel"},
    // Quests and awards.
    {"AHTasksScreenControl", "tour quests"},
    {"QuestResultControl", "covered by the tasks screen, which makes it but never attaches it: the journal tells "
                           "a running timed quest's medal and days left in texts, which tour timed_quest shows"},
    {"AwardsControl", "tour quests"},
    // Cut-scenes, the outro and the game over.
    {"Animation3dControl", "tour quests"},
    // The game-over box, which only the outro's end opens.
    {"MessageBoxControl", "tour game_over"},
};

// Where each task kind the factory makes is met in this layer's play: "tour
// <name>" for a tour that plays a task set of the content holding the kind
// to its end (its saved game keeps the set's trophy), "reason: <why>" for a
// kind no content of this layer can meet. Every kind has one or the other:
// a kind left pending, or missing, fails the table's test.
const std::map<std::string, std::string> task_kind_table = {
    // The library's search and the garden's quest.
    {"visit_building", "tour quests"},
    {"hos", "tour quests"},
    {"gather_items", "tour quests"},
    {"wait_for_mark", "tour quests"},
    // The mayor's quest (set_4).
    {"money", "tour hour"},
    {"eat_food", "tour hour"},
    {"relax", "tour hour"},
    {"get_job", "tour hour"},
    {"job_expert", "tour hour"},
    // The teacher's quest (set_5). Its Book of tales is bought in hour's
    // first leg, long before the set begins, and the book the bag keeps
    // meets the buy task when the set does.
    {"learn_skill_course", "tour hour"},
    {"skill_value", "tour hour"},
    {"learn_spell", "tour hour"},
    {"apply_spell", "tour hour"},
    {"buy_goods", "tour hour"},
    {"talk_to_subject", "tour hour"},
    // The arena master's quest (set_6), whose coins are spent at the wonder
    // shop.
    {"duel_win", "tour hour"},
    {"watch_performance", "tour hour"},
    {"buy_super_market_item", "reason: the task's mark stands over the building \"alchim\", the first layer's "
                              "potion shop, which this town has not (its potions sell at the Market and the "
                              "Wonder shop): a set holding it would show that one task without its mark"},
    // The furniture maker's quest (set_7), whose end plays the outro.
    {"buy_furniture", "tour hour"},
    {"buy_pet", "tour hour"},
    {"buy_vehicle", "tour hour"},
    {"buy_clothing", "tour hour"},
    {"spend_money", "tour hour"},
    {"sleep", "tour hour"},
    // Kinds this layer's town has nothing for: its map is the fifteen
    // buildings and their roads, and its story ends with the furniture
    // maker's set.
    {"special_duel_win", "reason: this layer's duel tab begins a duel with the next of the ordinary rivals; "
                         "only the first layer's duel buttons and its duel preparation choose a special opponent, "
                         "so no play here can win the duel the task counts"},
    {"complete", "reason: the task is done the moment its set starts, the first layer's bare step between story "
                 "lines; each set of this layer is a quest a player plays, and one holding the kind would "
                 "show a task that was never there to do"},
    {"map_character", "reason: the town's map holds only its buildings and roads: no character stands on it to "
                      "be found"},
    {"map_items", "reason: the town's map holds only its buildings and roads: no item lies on it to be picked up"},
    {"altar", "reason: the town has no altar among its fifteen buildings or on its map"},
    {"blood_altar", "reason: the town has no blood altar among its fifteen buildings or on its map"},
    {"remove_clouds", "reason: no building of the town has storm clouds; the town's weather is its rain over "
                      "the whole map"},
    {"heal_river", "reason: the town's map has no river (the task switches the map objects \"a_map\" and "
                   "\"a_map_river_green\", which the first layer's map has)"},
    {"peasants", "reason: the town's level makes none of the creatures the task counts"},
    {"inquisitors", "reason: the town's level makes none of the creatures the task counts"},
    {"demon", "reason: the town's level makes none of the creatures the task counts"},
    {"paladins", "reason: the town's level makes none of the creatures the task counts"},
    {"lake_and_octopus", "reason: the town's map has no lake and no creature in it"},
    {"wolf", "reason: the town's level makes none of the creatures the task counts"},
    // What only the first layer's screens or objects make happen.
    {"subscribe_news", "reason: only the first layer's newspaper screen subscribes, and this layer's building "
                       "screens have no newspaper tab (their tab kinds: jobs, foods, performances, skill courses, "
                       "spells, goods, super market, vehicles, pets, furniture, clothing, duel and the home)"},
    {"modify_character", "reason: only the first layer's salon panel reports a changed look "
                         "(\"character_modified\"); this layer's building screens have no such tab"},
    {"repair_home", "reason: only the first layer's repair window reports a repair (\"home_repaired\"); this "
                    "layer's home has no repair window"},
    {"home_upgrade", "reason: this layer's home-upgrade object has no upgrades, so the home's level never rises "
                     "and no window offers one"},
    {"have_fun", "reason: this layer's story ends with the outro and its game-over box; a set of one have_fun "
                 "task is the first layer's free-play end, which opens the first layer's final screen"},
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

// The content's task sets: each set's name with the kind words of its tasks
// and their number.
struct ContentTaskSet
{
    std::set<std::string> kinds;
    size_t tasks = 0;
};

std::map<std::string, ContentTaskSet> content_task_sets()
{
    const std::string level = read_file(fs::path(ASH_HOLLOW_CONTENT_DIR) / "xml" / "levels" / "main.xml");
    std::map<std::string, ContentTaskSet> sets;
    const std::regex set_block(R"(<(set_\w+)>([\s\S]*?)</\1>)");
    const std::regex task_list(R"re(<tasks tasks="([^"]*)")re");
    for (std::sregex_iterator it(level.begin(), level.end(), set_block), end; it != end; ++it) {
        const std::string body = (*it)[2].str();
        std::smatch found;
        ContentTaskSet set;
        if (std::regex_search(body, found, task_list)) {
            std::istringstream names(found[1].str());
            for (std::string name; std::getline(names, name, ';');) {
                name.erase(0, name.find_first_not_of(" \n"));
                name.erase(name.find_last_not_of(" \n") + 1);
                if (name.empty())
                    continue;
                set.kinds.insert(orvel::kiln_game::sun_vale::action_kind(name));
                ++set.tasks;
            }
        }
        sets[(*it)[1].str()] = set;
    }
    return sets;
}

// The saved games a tour's first runs left: a tour of one process, its
// first run's; a tour with stored starts, each leg's first run's; a restart
// tour, those of its profile and of the runs that kept the state file.
std::vector<fs::path> first_run_saved_games(const TourSuite& suite, const fs::path& work, const std::string& tour)
{
    std::vector<fs::path> profiles{work / tour / "first" / "profile", work / tour / "profile",
                                   work / tour / "kept" / "profile"};
    for (const fs::path& leg : legs_of(suite.tours_dir / tour))
        profiles.push_back(work / tour / leg.filename() / "first" / "profile");
    std::vector<fs::path> games;
    for (const fs::path& profile : profiles) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(profile, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file() && it->path().filename() == "game.sav")
                games.push_back(it->path());
    }
    return games;
}

std::string little_endian(std::uint32_t value)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += char((value >> shift) & 0xFF);
    return bytes;
}

// Whether a saved game keeps the trophy the tasks object records when it
// finishes a set: a zero, the set's name as a counted string, the hero's
// place, then as many task texts as the set had tasks. (A task's own block
// also holds its set's name after a zero, but its name follows, as a count
// and letters.)
bool holds_trophy(const std::string& game, const std::string& set, size_t tasks)
{
    const std::string head = little_endian(0) + little_endian(std::uint32_t(set.size())) + set;
    const std::string count = little_endian(std::uint32_t(tasks));
    for (size_t at = game.find(head); at != std::string::npos; at = game.find(head, at + 1)) {
        const size_t after = at + head.size() + 4;
        if (after + 4 <= game.size() && game.compare(after, 4, count) == 0)
            return true;
    }
    return false;
}

// A tour named for a kind plays a set holding it to its end: a saved game it
// left keeps that set's trophy.
TEST_F(AshHollowContentTours, TheToursMeetEveryTaskKindTheTableGivesThem)
{
    const std::map<std::string, ContentTaskSet> sets = content_task_sets();
    ASSERT_FALSE(sets.empty()) << "no task set in the content";
    const std::vector<std::string> unrecorded = unrecorded_tour_names(playbacks->suite().tours_dir);
    for (const auto& [kind, where] : task_kind_table) {
        if (where.rfind("tour ", 0) != 0)
            continue;
        SCOPED_TRACE(kind);
        const std::string tour = where.substr(5);
        std::vector<std::string> holding;
        for (const auto& [name, set] : sets)
            if (set.kinds.count(kind))
                holding.push_back(name);
        ASSERT_FALSE(holding.empty()) << "no task set of the content holds the kind";
        if (std::find(unrecorded.begin(), unrecorded.end(), tour) != unrecorded.end()) {
            std::printf("Task kind %s: tour %s is not recorded whole yet\n", kind.c_str(), tour.c_str());
            continue;
        }
        bool met = false;
        for (const fs::path& game : first_run_saved_games(playbacks->suite(), work, tour)) {
            const std::string bytes = read_file(game);
            for (const std::string& set : holding)
                met = met || holds_trophy(bytes, set, sets.at(set).tasks);
        }
        EXPECT_TRUE(met) << "tour " << tour << " finishes no set holding the kind";
    }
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

// What is wrong with a task kind table for the factory's kinds: a kind
// neither given a tour nor a reason (a "pending" one included), a kind the
// table lacks, an entry for no kind.
std::vector<std::string> task_kind_table_faults(const std::map<std::string, std::string>& table,
                                                const std::vector<std::string>& kinds)
{
    const std::regex name(R"(\w+)");
    std::vector<std::string> faults;
    for (const std::string& kind : kinds) {
        const auto found = table.find(kind);
        if (found == table.end()) {
            faults.push_back(kind + " is not in the task kind table");
            continue;
        }
        const std::string& where = found->second;
        const bool tour = where.rfind("tour ", 0) == 0 && std::regex_match(where.substr(5), name);
        const bool reason = where.rfind("reason: ", 0) == 0 && where.size() > 8;
        if (!tour && !reason)
            faults.push_back(kind + " has neither a tour nor a reason: " + where);
    }
    for (const auto& [kind, where] : table)
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            faults.push_back(kind + " is no task kind the factory makes");
    return faults;
}

// Every task kind the factory makes has a tour or a stated reason, so that
// none goes unmet unnoticed.
TEST(AshHollowContentTourCoverage, EveryTaskKindHasATourOrAReason)
{
    for (const std::string& fault :
         task_kind_table_faults(task_kind_table, orvel::kiln_game::sun_vale::task_kind_words()))
        ADD_FAILURE() << fault;
}

// The table's check itself: only a tour or a reason passes.
TEST(AshHollowContentTourCoverage, APendingMissingOrUnknownKindIsAFault)
{
    const std::vector<std::string> kinds{"money", "sleep"};
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> table;
        std::size_t faults;
    };
    const Case cases[] = {
        {"a tour and a reason", {{"money", "tour hour"}, {"sleep", "reason: no bed"}}, 0},
        {"a pending kind", {{"money", "tour hour"}, {"sleep", "pending: no tour plays it yet"}}, 1},
        {"a kind missing", {{"money", "tour hour"}}, 1},
        {"an empty reason and a tour of no name", {{"money", "tour "}, {"sleep", "reason: "}}, 2},
        {"a kind the factory does not make",
         {{"money", "tour hour"}, {"sleep", "tour hour"}, {"nap", "tour hour"}},
         1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(task_kind_table_faults(c.table, kinds).size(), c.faults) << c.what;
}

// The names one of the level's catalogues lists in a group: every list
// attribute of the group's element and of the elements inside it (the
// atelier's clothes lie in a set per character set).
std::set<std::string> catalogue_names(const std::string& level, const std::string& catalogue,
                                      const std::string& list, const std::string& group)
{
    std::set<std::string> names;
    const std::regex block("<" + catalogue + " (groups|" + catalogue + ")=\"[^\"]*\"[^>]*>([\\s\\S]*?)</" +
                           catalogue + ">");
    std::smatch found;
    if (!std::regex_search(level, found, block))
        return names;
    const std::string body = found[2].str();
    const std::regex group_block("<" + group + "\\b[^>]*>([\\s\\S]*?)</" + group + ">|<" + group + "\\b[^>]*/>");
    std::smatch group_found;
    if (!std::regex_search(body, group_found, group_block))
        return names;
    const std::string group_text = group_found[0].str();
    const std::regex list_attribute("\\b" + list + "=\"([^\"]*)\"");
    for (std::sregex_iterator it(group_text.begin(), group_text.end(), list_attribute), end; it != end; ++it) {
        std::istringstream listed((*it)[1].str());
        for (std::string name; std::getline(listed, name, ';');) {
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            if (!name.empty())
                names.insert(name);
        }
    }
    return names;
}

// A task that names an item of a catalogue names one the catalogue holds: a
// name the shop does not sell leaves the task, and with it its set and every
// quest after it, undone however the player plays.
TEST(AshHollowContentTaskSets, EveryTaskNamesAnItemItsCatalogueHolds)
{
    struct Naming
    {
        std::string task, group_attribute, name_attribute, catalogue, list;
    };
    const std::vector<Naming> namings = {
        {"buy_furniture", "furniture_group", "furniture_name", "furnitures", "furnitures"},
        {"buy_pet", "pet_group", "pet_name", "pets", "pets"},
        {"buy_vehicle", "vehicle_group", "vehicle_name", "vehicles", "vehicles"},
        {"buy_clothing", "clothing_group", "clothing_name", "clothings", "clothings"},
        {"buy_goods", "goods_group", "goods_name", "goods", "goods"},
        {"eat_food", "food_group", "food_name", "foods", "foods"},
        {"watch_performance", "performance_group", "performance_name", "performances", "performances"},
        {"learn_spell", "spell_group", "spell_name", "spells", "spells"},
        {"apply_spell", "spell_group", "spell_name", "spells", "spells"},
        {"learn_skill_course", "course_group", "course_name", "skill_courses", "skill_courses"},
    };
    const std::string level = read_file(fs::path(ASH_HOLLOW_CONTENT_DIR) / "xml" / "levels" / "main.xml");
    const std::regex set_block(R"(<(set_\w+)>([\s\S]*?)</\1>)");
    int checked = 0;
    for (std::sregex_iterator set(level.begin(), level.end(), set_block), end; set != end; ++set) {
        const std::string body = (*set)[2].str();
        for (const Naming& naming : namings) {
            const std::regex task("<" + naming.task + "(_\\d+)?\\s([^>]*)>");
            for (std::sregex_iterator it(body.begin(), body.end(), task); it != end; ++it) {
                const std::string attributes = (*it)[2].str();
                std::smatch group, name;
                std::regex_search(attributes, group, std::regex(naming.group_attribute + "=\"([^\"]*)\""));
                std::regex_search(attributes, name, std::regex(naming.name_attribute + "=\"([^\"]*)\""));
                if (group.empty() || name.empty() || name[1].str().empty())
                    continue;
                ++checked;
                EXPECT_TRUE(catalogue_names(level, naming.catalogue, naming.list, group[1].str()).count(name[1].str()))
                    << (*set)[1].str() << ": " << naming.task << " names " << name[1].str() << ", which the "
                    << naming.catalogue << " catalogue's group " << group[1].str() << " does not hold";
            }
        }
    }
    EXPECT_GT(checked, 5);
}

} // namespace
