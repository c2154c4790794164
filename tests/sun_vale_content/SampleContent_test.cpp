// The sample content below data/: every file in it comes from a script of
// data/scripts (as listed by the scripts' own run), the level "main" builds
// through the real scene builder and property files into a town with the
// hero, every building, the catalogues and the first task set, the
// manifests load and name only files that exist, and the image fonts load.

#include "sun_vale_content/SampleContentTown.h"

#include "kiln/app/FontServices.h"
#include "kiln/graphics/Font.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "kiln/graphics/Image.h"
#include "game/logic/CataloguePickers.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/PerformancesSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/characters/SubjectRenderable.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/dialogs/DialogControl.h"
#include "orvel_kiln_gui/GuiTestSupport.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/home/HomeSceneObject.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TaskFactory.h"
#include "win/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::content_folder;

// files.txt: "<path below data/> <script>" per line.
std::map<std::string, std::string> content_listed_files()
{
    std::map<std::string, std::string> listed;
    std::istringstream lines(sun_vale_test::read_content_file(content_folder() / "scripts" / "files.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        const auto space = line.rfind(' ');
        if (space == std::string::npos || space == 0)
            continue;
        listed[line.substr(0, space)] = line.substr(space + 1);
    }
    return listed;
}

// The words of the first "for <variable> in ...; do" line of a script.
std::vector<std::string> loop_words(const std::string& script, const std::string& variable)
{
    const std::string text = sun_vale_test::read_content_file(content_folder() / "scripts" / script);
    std::smatch match;
    std::vector<std::string> words;
    if (!std::regex_search(text, match, std::regex("for " + variable + " in ([^;]*);")))
        return words;
    std::istringstream names(match[1].str());
    std::string name;
    while (names >> name)
        words.push_back(name);
    return words;
}

// The generators make_all runs, from its "for script in ...; do" line, and
// the second layer's group scripts that ash_hollow.sh runs, from its "for
// group in ...; do" line.
std::set<std::string> content_generators()
{
    std::set<std::string> scripts;
    for (const std::string& name : loop_words("make_all", "script"))
        scripts.insert(name);
    if (scripts.count("ash_hollow.sh"))
        for (const std::string& group : loop_words("ash_hollow.sh", "group"))
            if (fs::is_regular_file(content_folder() / "scripts" / ("ah_" + group + ".sh")))
                scripts.insert("ah_" + group + ".sh");
    return scripts;
}

// A group script may run pieces of its own, named after it ("ah_menu.sh"
// runs "ah_menu_character.sh").
bool made_by_a_generator(const std::set<std::string>& generators, const std::string& script)
{
    if (generators.count(script))
        return true;
    for (const std::string& generator : generators)
        if (generator.rfind("ah_", 0) == 0 &&
            script.rfind(generator.substr(0, generator.size() - 3) + "_", 0) == 0)
            return true;
    return false;
}

TEST(SampleContentFiles, EveryFileBelowDataIsMadeByAListedScript)
{
    const std::map<std::string, std::string> listed = content_listed_files();
    ASSERT_FALSE(listed.empty());
    const std::set<std::string> generators = content_generators();
    ASSERT_FALSE(generators.empty());
    for (const std::string& script : generators)
        EXPECT_TRUE(fs::is_regular_file(content_folder() / "scripts" / script)) << script;

    // The tree outside the scripts' own folder is exactly the list.
    std::set<std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content_folder())) {
        const std::string relative = fs::relative(entry.path(), content_folder()).generic_string();
        if (relative == "scripts" || relative.rfind("scripts/", 0) == 0 || !entry.is_regular_file())
            continue;
        tree.insert(relative);
    }
    std::set<std::string> in_list;
    for (const auto& [path, script] : listed) {
        in_list.insert(path);
        EXPECT_TRUE(made_by_a_generator(generators, script))
            << path << " is listed as made by " << script << ", which make_all does not run";
    }
    for (const std::string& path : tree)
        EXPECT_TRUE(in_list.count(path)) << path << " is in data/ but no script made it";
    for (const std::string& path : in_list)
        EXPECT_TRUE(tree.count(path)) << path << " is listed but missing from data/";
}

TEST(SampleContentFiles, ProgramFilesLiveOnlyInTheFoldersTheArchivesServe)
{
    // The archives serve xml/, xml_en/, data/ and data_en/, the second
    // layer's the same folders of its own folder over them; anything else
    // below data/ would never reach a program.
    std::set<std::string> tops(sun_vale_test::content_top_folders().begin(),
                               sun_vale_test::content_top_folders().end());
    const std::string layer = std::string(sun_vale_test::layer_folder) + "/";
    for (const auto& [listed, script] : content_listed_files()) {
        const std::string path = listed.rfind(layer, 0) == 0 ? listed.substr(layer.size()) : listed;
        EXPECT_TRUE(tops.count(path.substr(0, path.find('/')))) << listed;
    }
}

class SampleContentTownTest : public ::testing::Test
{
protected:
    sun_vale_test::SampleContentTown town;

    // The scene's building object of the name, or null.
    sv::BuildingSceneObject* building(const std::string& name) const
    {
        for (const auto& entry : town.scene->objects())
            if (auto* found = dynamic_cast<sv::BuildingSceneObject*>(entry.get()))
                if (found->name() == name)
                    return found;
        return nullptr;
    }
    static std::string scene_value(const std::string& path, const std::string& key)
    {
        return orvel::kiln::KilnPropertyHolder(path, "main").value(key, std::string());
    }
    // The pieces of a ";" list, trimmed, empty ones left out.
    static std::vector<std::string> list_items(const std::string& text)
    {
        std::vector<std::string> items;
        std::istringstream pieces(text);
        std::string item;
        while (std::getline(pieces, item, ';')) {
            item.erase(0, item.find_first_not_of(' '));
            item.erase(item.find_last_not_of(' ') + 1);
            if (!item.empty())
                items.push_back(item);
        }
        return items;
    }
    // The task sets in the order each one's completion starts the next, from
    // the level's start set, each with its tasks' kinds.
    static std::vector<std::pair<std::string, std::vector<std::string>>> task_chain()
    {
        std::vector<std::pair<std::string, std::vector<std::string>>> chain;
        std::set<std::string> seen;
        std::string set = scene_value(sv::scene_params_path("main"), "start_task_set");
        while (!set.empty() && seen.insert(set).second) {
            chain.emplace_back(set, list_items(scene_value(sv::task_set_path("main", set), "tasks")));
            const std::string on_complete = sv::task_path("main", set) + "/on_complete";
            set = scene_value(on_complete, "actions") == "activate_task_set"
                      ? scene_value(on_complete + "/activate_task_set", "name")
                      : std::string();
        }
        return chain;
    }
    // Each task of the chain made and joined to the town for an update, so
    // that it reads its parameters from the content.
    void join_every_task()
    {
        for (const auto& [set, kinds] : task_chain())
            for (const std::string& kind : kinds) {
                boost::shared_ptr<sv::BaseTaskSceneObject> task = sv::create_task(kind, set);
                ASSERT_TRUE(task) << set << " " << kind;
                town.scene->add_object(task);
                town.update();
                town.scene->remove_object(task.get());
            }
    }
};

TEST_F(SampleContentTownTest, EveryBuildingStandsOnTheMapWithItsScreenAndDoor)
{
    ASSERT_TRUE(town.scene);
    for (const sun_vale_test::ContentBuilding& expected : sun_vale_test::content_buildings()) {
        SCOPED_TRACE(expected.name);
        sv::BuildingSceneObject* found = building(expected.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(dynamic_cast<sv::HomeSceneObject*>(found) != nullptr, expected.name == "dom");
        const std::string path = sv::scene_object_path("main", expected.name);
        EXPECT_EQ(scene_value(path, "screen_name"), expected.screen_name);
        EXPECT_EQ(scene_value(path, "screen_group"), expected.screen_group);
        // Its door is a way point of the town.
        const std::string door = scene_value(path, "subject_point");
        EXPECT_FALSE(scene_value(sv::subject_points_path("main") + "/" + door, "position").empty());
        EXPECT_TRUE(town.scene->scene_resources->animation(expected.name)) << "no animation";
        EXPECT_TRUE(town.scene->scene_resources->image("building_icons/" + expected.name)) << "no icon";
        EXPECT_TRUE(found->is_enabled());
    }
    for (const char* picture : {"home_upgrades/dom_1", "home_upgrades/dom_2", "home_upgrades/dom_3"})
        EXPECT_TRUE(town.scene->scene_resources->animation(picture)) << picture;
    // The home's first upgrade level and its repairs.
    const boost::shared_ptr<sv::SVHomeUpgradeSceneObject> home =
        sv::to_sv_home_upgrade(town.scene->home_upgrade);
    EXPECT_EQ(home->item_names, (std::vector<std::string>{"roof", "porch"}));
    EXPECT_EQ(home->repair_part_names, (std::vector<std::string>{"stena", "okno"}));
    EXPECT_TRUE(town.scene->scene_resources->animation("locked_buildings/clouds"));
    EXPECT_TRUE(town.scene->scene_resources->image("map"));
}

// The task kinds whose map mark stands at a building the game names itself
// mark the town's building of that building's screen, so that the mark shows
// where the player goes for the task.
TEST_F(SampleContentTownTest, TaskMarksTheGameNamesStandAtTheBuildingsOfTheirScreens)
{
    ASSERT_TRUE(town.scene);
    const std::pair<const char*, const char*> cases[] = {
        {"modify_character", "character_modifications"},
        {"duel_win", "duel"},
        {"special_duel_win", "duel"},
        {"subscribe_news", "news_paper"},
        {"sleep", "home"},
        {"home_upgrade", "home"},
        {"buy_super_market_item", "super_market"},
    };
    for (const auto& [kind, screen] : cases) {
        SCOPED_TRACE(kind);
        const boost::shared_ptr<sv::BaseTaskSceneObject> task = sv::create_task(kind, "set_1");
        ASSERT_TRUE(task);
        const std::string target = task->target_building();
        ASSERT_NE(building(target), nullptr) << "the mark's building " << target << " is not in the town";
        EXPECT_EQ(scene_value(sv::scene_object_path("main", target), "screen_name"), screen);
    }
}

// A building picker that remembers its kind, so that the test learns which
// parameters of a task name buildings.
class KindPicker : public orvel::properties::CustomPropertyValueSelecter
{
public:
    explicit KindPicker(sv::CataloguePicker kind) : kind(kind) {}
    sv::CataloguePicker kind;
};

// Every building a task of the level names is a building of the town: a
// task's count, its mark on the map and the walk there all look the building
// up by that name, so a name the town lacks leaves the task without its mark.
// The parameters that name buildings are those a task offers the developer's
// building picker for, and the few read as a building without one.
TEST_F(SampleContentTownTest, EveryBuildingATaskNamesStandsInTheTown)
{
    ASSERT_TRUE(town.scene);
    struct Pickers
    {
        Pickers()
        {
            orvel::properties::create_value_selecters();
            sv::catalogue_picker_maker() = [](sv::CataloguePicker kind, const std::string&, const std::string&) {
                return boost::make_shared<KindPicker>(kind);
            };
        }
        ~Pickers()
        {
            sv::catalogue_picker_maker() = {};
            orvel::properties::destroy_value_selecters();
        }
    } pickers;
    join_every_task();
    ASSERT_TRUE(orvel::properties::value_selecters());
    // (task node, parameter)
    std::set<std::pair<std::string, std::string>> named;
    for (const auto& [path, attributes] : *orvel::properties::value_selecters())
        for (const auto& [attribute, picker] : attributes)
            if (const auto* kind = dynamic_cast<const KindPicker*>(picker.get()))
                if (kind->kind == sv::CataloguePicker::buildings)
                    named.insert({path, attribute});
    const std::map<std::string, std::string> without_picker{{"remove_clouds", "building_name"}, {"relax", "place"}};
    for (const auto& [set, kinds] : task_chain())
        for (const std::string& kind : kinds)
            if (const auto found = without_picker.find(kind); found != without_picker.end())
                named.insert({sv::task_set_task_path("main", set, kind), found->second});
    std::set<std::string> kinds;
    for (const auto& [path, attribute] : named) {
        kinds.insert(path.substr(path.rfind('/') + 1));
        for (const std::string& name : list_items(scene_value(path, attribute)))
            EXPECT_NE(building(name), nullptr)
                << path << "/@" << attribute << " names \"" << name << "\", which is no building of the town";
    }
    // The level's tasks that name buildings were all met.
    for (const char* kind :
         {"spend_money", "visit_building", "talk_to_subject", "wait_for_mark", "relax", "remove_clouds"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
}

TEST_F(SampleContentTownTest, TheLevelHoldsTheHudsPicturesMarkersAndSpellFigures)
{
    ASSERT_TRUE(town.scene);
    const auto& resources = *town.scene->scene_resources;
    for (const char* image :
         {"gui/interface/hero_corner_back", "gui/interface/menu_and_buttons_back",
          "gui/interface/apples/level_0", "gui/interface/apples/level_1", "gui/interface/apples/level_2",
          "gui/interface/apples/level_3", "gui/interface/bars/time", "gui/interface/bars/magic",
          "gui/interface/bars/morale", "gui/interface/buttons/tasks", "spells/dot", "spells/global/vezun",
          "spells/global/vezun_mask", "spells/global/pir_mask", "spells/duel/stone_mask",
          "spells/duel/spark_mask"})
        EXPECT_TRUE(resources.image(image)) << image;
    for (const char* animation : {"gui/common/lost_money", "gui/common/not_eat_alarm",
                                  "gui/common/current_task", "gui/common/secondary_task",
                                  "locked_buildings/clouds_winded"})
        EXPECT_TRUE(resources.animation(animation)) << animation;
    // A button picture holds its three states side by side.
    const boost::shared_ptr<Kiln::Image> button = resources.image("gui/interface/buttons/menu");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetWidth(), 3 * 56);
}

// A tutorial balloon lets a click that misses it through to what lies
// below (a building, a button), so that no click on a control is lost to
// it; the click still puts a balloon away where its page may be turned.
TEST_F(SampleContentTownTest, TheTutorialsBalloonsPassOnTheClickThatMissesThem)
{
    ASSERT_TRUE(town.scene);
    // The dialogs take the window's size.
    gui_test::TestApp app;
    for (const char* dialog :
         {"tutorial/visit_ratusha", "tutorial/after_work_want_eat", "tutorial/go_sleep",
          "tutorial/task_button_help_desc", "global_spell_task_help", "new_global_spell_dialog",
          "tutorial/duel/spells_book_button", "tutorial/duel/draw_spell", "tutorial/duel/skip_button",
          "tutorial/task_panel", "tutorial/morale_desc"}) {
        SCOPED_TRACE(dialog);
        sv::show_dialog(dialog, *town.scene, 0.0f);
        // Past the half second no click skips a page in.
        for (int frame = 0; frame < 8; ++frame)
            town.update(0.1f);
        const boost::shared_ptr<orvel::kiln_game::gui::DialogControl>& shown =
            town.scene->dialogs().current_dialog_control();
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->base_path().substr(shown->base_path().rfind("dialogs/") + 8), dialog);
        // The lower left corner of the window, which no balloon covers.
        orvel::kiln::Input input;
        input.set_cursor_position(2, 760);
        const orvel::kiln::SelectPressEvent press(input);
        EXPECT_FALSE(bool(shown->handle(press))) << "the balloon kept a click that missed it";
        EXPECT_TRUE(shown->finished()) << "the click puts the balloon away";
        town.update(0.1f);
        EXPECT_FALSE(town.scene->dialogs().has_dialog());
    }
}

TEST_F(SampleContentTownTest, TheHeroStartsAtHomeWithTheStartValuesAndWalksToABuilding)
{
    ASSERT_TRUE(town.scene);
    auto* hero = dynamic_cast<sv::HeroSceneObject*>(town.scene->hero.get());
    ASSERT_NE(hero, nullptr);
    town.update();
    EXPECT_FLOAT_EQ(hero->money(), 50.0f);
    EXPECT_EQ(hero->subject_walker().current_point(),
              scene_value(sv::scene_object_path("main", "dom"), "subject_point"));
    // Across the town to the arena, along the roads' way points.
    hero->subject_walker().set_speed(400);
    town.custom("move_hero_to_building",
                {{"building_name", "stadion"}, {"instantly", "false"}, {"call_on_arrive", "false"}});
    // The walk starts at the next frame.
    for (int frame = 0; frame < 600; ++frame) {
        town.update(0.1f);
        if (hero->subject_walker().is_stopped())
            break;
    }
    town.update(0.1f);
    EXPECT_EQ(hero->subject_walker().current_point(),
              scene_value(sv::scene_object_path("main", "stadion"), "subject_point"));
}

// The hero's renderable drawn alone on a black window: whether anything
// shows at the hero's place.
bool content_hero_drawn(sv::HeroSceneObject& hero)
{
    const boost::shared_ptr<orvel::kiln_game::BaseRenderable>& figure = hero.subject_renderable();
    if (!figure)
        return false;
    Kiln::MemoryImage target;
    target.Create(1280, 768);
    target.FillRect(Kiln::Rect(0, 0, 1280, 768), Kiln::Color(0, 0, 0, 255), 0);
    {
        Kiln::Graphics graphics(&target);
        figure->draw(&graphics);
    }
    const orvel::math::Point2<int> at = hero.subject_walker().position();
    if (at.x < 0 || at.y < 0 || at.x >= 1280 || at.y >= 768)
        return false;
    return (target.GetBits()[static_cast<std::size_t>(at.y) * 1280 + static_cast<std::size_t>(at.x)] &
            0xffffffu) != 0;
}

TEST_F(SampleContentTownTest, TheNewGamesHeroHasAFigureThatShowsStandingAndWalking)
{
    ASSERT_TRUE(town.scene);
    auto* hero = dynamic_cast<sv::HeroSceneObject*>(town.scene->hero.get());
    ASSERT_NE(hero, nullptr);
    // The game's resources, as the program has them: the hero's picture is
    // made from their character pieces.
    auto resources = boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    resources->fill();
    resources->load_all();
    town.running.session->set_game_resources(resources);
    // The new game's start: a picture of the boy's set, walking on foot.
    town.update();
    town.update();
    ASSERT_TRUE(hero->image);
    EXPECT_EQ(hero->image_set, "boy_set");
    EXPECT_EQ(hero->current_vehicle(), "foot");
    EXPECT_TRUE(town.scene->scene_resources->image("subjects/hero/transport_icon"));
    auto* figure = dynamic_cast<sv::SubjectRenderable*>(hero->subject_renderable().get());
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->image) << "the head composed for the map";
    EXPECT_TRUE(content_hero_drawn(*hero)) << "standing at home";
    town.custom("move_hero_to_building",
                {{"building_name", "stadion"}, {"instantly", "false"}, {"call_on_arrive", "false"}});
    town.update(0.1f);
    town.update(0.1f);
    ASSERT_FALSE(hero->subject_walker().is_stopped());
    EXPECT_TRUE(content_hero_drawn(*hero)) << "on the way";
}

TEST_F(SampleContentTownTest, EverySpellsFigureIsAChainOfLinkedPoints)
{
    ASSERT_TRUE(town.scene);
    struct Figure
    {
        const char* group;
        const char* spell;
        std::size_t points;
        bool closed;
    };
    for (const Figure& figure : {Figure{"global", "vezun", 8, true}, Figure{"global", "pir", 3, true},
                                 Figure{"global", "fanatizm", 4, false},
                                 Figure{"global", "obrazec", 4, false},
                                 Figure{"duel", "stone", 4, true},
                                 Figure{"duel", "spark", 3, false}}) {
        SCOPED_TRACE(figure.spell);
        const orvel::kiln_game::gui::SubjectPointsHolder holder(
            sv::spell_points_path("main", figure.group, figure.spell), "main");
        std::vector<orvel::kiln_game::gui::SubjectPointsHolder::PointPtr> points;
        holder.all_points(points);
        ASSERT_EQ(points.size(), figure.points);
        for (std::size_t i = 1; i < figure.points; ++i)
            EXPECT_TRUE(holder.are_linked("point_" + std::to_string(i), "point_" + std::to_string(i + 1)))
                << i;
        EXPECT_EQ(holder.are_linked("point_1", "point_" + std::to_string(figure.points)), figure.closed);
        EXPECT_TRUE(town.scene->scene_resources->image(std::string("spells/") + figure.group + "/" +
                                                       figure.spell + "_mask"));
    }
}

// One catalogue group and the items the content puts in it.
struct ContentCatalogueCase
{
    const char* catalogue;
    const char* group;
    std::vector<std::string> items;
    std::function<bool(const sv::Scene&, const std::string&, const std::string&)> has;
};

template <class Member>
std::function<bool(const sv::Scene&, const std::string&, const std::string&)> content_finds(Member member)
{
    return [member](const sv::Scene& scene, const std::string& group, const std::string& item) {
        const auto& catalogue = scene.*member;
        return catalogue && catalogue->find_item(group, item) != nullptr;
    };
}

TEST_F(SampleContentTownTest, EveryCatalogueGroupHoldsItsItems)
{
    ASSERT_TRUE(town.scene);
    const std::vector<ContentCatalogueCase> cases{
        {"skill courses",
         "colledge",
         {"letters", "law", "fencing"},
         content_finds(&sv::Scene::skill_courses)},
        {"global spells", "global", {"vezun", "pir", "fanatizm", "obrazec"}, content_finds(&sv::Scene::spells)},
        {"duel spells", "duel", {"stone", "spark"}, content_finds(&sv::Scene::spells)},
        {"foods", "taverna", {"bread", "soup", "pie"}, content_finds(&sv::Scene::foods)},
        {"super market",
         "alchim",
         {"green_potion", "red_potion"},
         content_finds(&sv::Scene::super_market)},
        {"pets", "zoopark", {"small1", "bird1"}, content_finds(&sv::Scene::pets)},
        {"furnitures", "mebel", {"bed1", "table1", "lamp1", "lamp2"}, content_finds(&sv::Scene::furnitures)},
        {"wonder furnitures", "lavka_chudes", {"cauldron", "still"}, content_finds(&sv::Scene::furnitures)},
        {"goods", "lavka", {"rug", "vase", "clock"}, content_finds(&sv::Scene::goods)},
        {"vehicles", "konushnya", {"pony", "cart"}, content_finds(&sv::Scene::vehicles)},
        {"performances", "teatr", {"comedy", "drama", "concert"}, content_finds(&sv::Scene::performances)},
    };
    for (const ContentCatalogueCase& c : cases)
        for (const std::string& item : c.items)
            EXPECT_TRUE(c.has(*town.scene, c.group, item)) << c.catalogue << ": " << c.group << "/" << item;
    for (const char* job : {"clerk", "cook", "guard"})
        EXPECT_TRUE(town.scene->jobs->find_job(job)) << job;
    // The clothes are listed by the hero's picture set.
    EXPECT_EQ(scene_value(sv::clothings_path("main") + "/atelie/boy_set", "clothings"),
              "shirt_1; shirt_2; hat_1");
    EXPECT_EQ(scene_value(sv::clothings_path("main") + "/atelie/girl_set", "clothings"), "shirt_1; shirt_2; hat_1");
    ASSERT_TRUE(town.scene->opponents);
    EXPECT_EQ(town.scene->opponents->opponent_count(), 3u);
}

// A ride is bought to go about town faster: every vehicle the stable sells
// outruns the hero on foot.
TEST_F(SampleContentTownTest, EveryRideForSaleIsFasterThanWalking)
{
    ASSERT_TRUE(town.scene && town.scene->vehicles);
    const auto foot = town.scene->vehicles->find_item("walk", "foot");
    ASSERT_TRUE(foot);
    for (const char* ride : {"pony", "cart"}) {
        const auto vehicle = town.scene->vehicles->find_item("konushnya", ride);
        ASSERT_TRUE(vehicle) << ride;
        EXPECT_GT(vehicle->speed, foot->speed) << ride;
    }
}

TEST_F(SampleContentTownTest, TheTaskSetsChainFromTheStartSetAndEveryTaskIsMade)
{
    ASSERT_TRUE(town.scene);
    ASSERT_EQ(scene_value(sv::scene_params_path("main"), "start_task_set"), "set_1");
    const auto chain = task_chain();
    for (const auto& [set, kinds] : chain)
        EXPECT_FALSE(kinds.empty()) << set;
    join_every_task();
    // The chain ends in the free play after the last set.
    EXPECT_EQ(chain.size(), 10u);
    // The first set is the first day's, which the tutorial leads: work until
    // the money task is met, then a meal.
    EXPECT_EQ(scene_value(sv::task_set_path("main", "set_1"), "tasks"), "money; eat_food");
    EXPECT_EQ(scene_value(sv::task_set_path("main", "set_10"), "tasks"), "have_fun");
}

TEST(SampleContentManifests, LoadWithoutFailureAndNameOnlyExistingFiles)
{
    for (const char* manifest : {"xml/resources.xml", "xml/resources_en.xml"}) {
        SCOPED_TRACE(manifest);
        const sun_vale_test::LevelFolder level("sun_vale_content_manifests");
        for (const std::string& top : sun_vale_test::content_top_folders())
            fs::copy(content_folder() / top, top, fs::copy_options::recursive);
        Kiln::ResourceManager manager(nullptr);
        ASSERT_TRUE(manager.LoadManifest(manifest)) << manager.ErrorText();
        EXPECT_FALSE(manager.Failed()) << manager.ErrorText();
        std::size_t named = 0;
        for (const auto* map : {&manager.ImageMap(), &manager.SoundMap(), &manager.FontMap()})
            for (const auto& [id, record] : *map) {
                ++named;
                EXPECT_TRUE(fs::is_regular_file(record->mPath)) << id << ": " << record->mPath;
            }
        EXPECT_GT(named, 0u);
    }
}

TEST(SampleContentManifests, TheirGroupsLoadTheImagesAndFontsTheyName)
{
    sun_vale_test::LevelFolder level("sun_vale_content_groups");
    for (const std::string& top : sun_vale_test::content_top_folders())
        fs::copy(content_folder() / top, top, fs::copy_options::recursive);
    Kiln::ResourceManager manager(&level.app);
    ASSERT_TRUE(manager.LoadManifest("xml/resources.xml")) << manager.ErrorText();
    ASSERT_TRUE(manager.LoadManifest("xml/resources_en.xml")) << manager.ErrorText();
    for (const char* group : {"Init", "MainMenu"})
        EXPECT_TRUE(manager.LoadResources(group)) << group << ": " << manager.ErrorText();
    for (const char* image : {"IMAGE_MENU_BACK", "IMAGE_MENU_BUTTON", "IMAGE_MENU_TITLE"}) {
        boost::shared_ptr<Kiln::Image> loaded = manager.GetImage(image);
        ASSERT_TRUE(loaded) << image;
        EXPECT_GT(loaded->GetWidth(), 0) << image;
    }
    // The button picture holds its three states side by side.
    EXPECT_EQ(manager.GetImage("IMAGE_MENU_BUTTON")->GetWidth(), 3 * 240);
    for (const char* font : {"FONT_MAIN", "FONT_SMALL", "FONT_TITLE"}) {
        boost::shared_ptr<Kiln::Font> loaded = manager.GetFont(font);
        ASSERT_TRUE(loaded) << font;
        EXPECT_GT(loaded->StringWidth(L"Sun Vale"), 0) << font;
    }
    for (const char* group : {"Init", "MainMenu"})
        manager.ReleaseGroup(group);
}

TEST(SampleContentFonts, EveryImageFontLoadsWithAGlyphForEachPrintableCharacter)
{
    std::vector<std::wstring> popups;
    auto previous =
        platform::set_message_box_chooser([&](const std::wstring& body, const std::wstring&, UINT) {
            popups.push_back(body);
            return IDOK;
        });
    {
        const sun_vale_test::LevelFolder level("sun_vale_content_fonts");
        fs::copy(content_folder() / "data", "data", fs::copy_options::recursive);
        std::size_t fonts = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator("data/fonts")) {
            if (entry.path().extension() != ".txt")
                continue;
            ++fonts;
            const std::string path = entry.path().generic_string();
            SCOPED_TRACE(path);
            boost::shared_ptr<Kiln::Font> font = orvel::kiln::get_font_resource(path);
            ASSERT_TRUE(font);
            EXPECT_GT(font->GetHeight(), 0);
            EXPECT_GT(font->GetAscent(), 0);
            for (wchar_t c = L' '; c <= L'~'; ++c)
                EXPECT_GT(font->CharWidth(c), 0) << int(c);
            EXPECT_EQ(font->StringWidth(L"Sun Vale"),
                      font->StringWidth(L"Sun") + font->StringWidth(L" Vale"));
        }
        EXPECT_EQ(fonts, 3u);
    }
    platform::set_message_box_chooser(previous);
    EXPECT_TRUE(popups.empty()) << std::string(popups.front().begin(), popups.front().end());
}

} // namespace
