#pragma once
// A town for the map characters', map items' and map tasks' tests: the hero's
// town (real hero, buildings "home", "mill" and "taverna" on the line of way
// points point_1 - point_2 - point_3) with the real goods and skill-course
// catalogues of `more`, a language text file, and a log of what the map
// objects announce ("map_character_complete:<name>", "map_item_taked:<name>",
// "inventory_item_added").
#include "sun_vale/hero/HeroTown.h"

#include "a3d/A3dWriter.h"
#include "game/logic/GameScreenActions.h"
#include "kiln/app/ResourceManager.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/hero/HeroLookups.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "TestFiles.h"

#include <filesystem>
#include <sstream>

namespace sun_vale_test {

// An animation of one textured quad in the level folder, under its resource
// name ("gui/common/current_task" is "<level>/gui/common/current_task.a3d").
inline void map_town_animation(const std::string& name)
{
    const std::string folder = std::filesystem::path(name).parent_path().string();
    LevelFolder::picture("main", folder.empty() ? "t" : folder + "/t", solid(8, 8));
    a3dwriter::Scene animation;
    animation.objects.push_back(a3dwriter::textured_quad("body", "t.png", 8));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    const std::string path = LevelFolder::level("main") + "/" + name + ".a3d";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    a3dwriter::write_file(path, bytes.str());
}

inline const char* map_town_texts()
{
    return R"xml(<root>
<map_character map_character_need_money_anna="Anna needs %money%" map_character_pay_money_anna="Pay Anna %money%?"
    map_character_need_item_anna="Anna needs %item_name%" map_character_have_item_anna="Give Anna %item_name%?"
    map_character_need_skill_course_anna="Anna needs %skill_course_name%"
    map_character_learned_skill_course_anna="Teach Anna %skill_course_name%?"/>
<goods_names lamp="Lamp"/>
<skill_courses_names art="Art"/>
<map_item_info apple="A red apple"/>
<tasks map_character_anna="Help Anna" map_items_apple="Find %count% apples" map_items="Items"
    gather_items="Gather" gather_items_a="Find a" gather_items_b="Find b" heal_river="Heal" remove_clouds="Clouds"/>
<messages map_items_task_help="Look around"/>
<common remove_clouds_task_tooltip_hint="Storm"/>
</root>)xml";
}

inline std::string map_town_catalogues()
{
    return R"(<goods groups="shop"><shop goods="lamp"><lamp price="12"/></shop></goods>
<skill_courses groups="academy"><academy skill_courses="art"><art price="9" learn_units="10"/></academy></skill_courses>)";
}

// The tasks object's parts the map tasks read: busy while it presents a
// result, and its list of current tasks.
class MapTownTasks : public orvel::kiln_game::sun_vale::TasksSceneObject
{
public:
    const TaskList& current_tasks() const override { return tasks; }
    TaskList tasks;
    void activate_task_set(const std::string& set) override { sets.push_back(set); }
    bool presenting_result() const override { return busy; }
    std::vector<std::string> sets;
    bool busy = false;
};

class MapTown
{
public:
    // `common`: the GUI settings, in a common property manager of their own.
    explicit MapTown(const std::string& objects = "", const std::string& more = "",
                     const std::function<void()>& prepare = {}, const std::string& common = "<root/>")
        : town("", objects, map_town_catalogues() + more, prepare)
    {
        const std::string file = std::filesystem::absolute("map_common.xml").string();
        test_files::write_file(file, common);
        orvel::kiln::PropertyManagerSelecter* selecter = orvel::kiln::PropertyManagerSelecter::instance();
        selecter->register_property_manager(orvel::kiln::kCommonPropertyManagerId, file);
        selecter->close_files();
        test_files::write_file("texts_en.xml", map_town_texts());
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("texts_en.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&manifests);
        town.scene->add_object(goods);
        town.scene->add_object(courses);
        auto& bus = town.running.session->dispatcher();
        for (const char* id : {"map_character_complete", "map_item_taked"})
            bus.register_handler(orvel::kiln_game::logic::ActionId(id),
                                 [this, id](const orvel::kiln_game::logic::BaseAction& a) {
                                     log.push_back(std::string(id) + ":" +
                                                   static_cast<const orvel::kiln_game::sun_vale::NameAction&>(a).name);
                                 });
        bus.register_handler(orvel::kiln_game::logic::ActionId("inventory_item_added"),
                             [this](const orvel::kiln_game::logic::BaseAction&) { log.push_back("inventory_item_added"); });
    }
    ~MapTown() { orvel::kiln::Skin::destroy_instances(); }
    MapTown(const MapTown&) = delete;
    MapTown& operator=(const MapTown&) = delete;

    std::size_t count(const std::string& entry) const
    {
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
    }
    void update(float seconds = 0.1f) { town.update(seconds); }
    // The game screen's F12 ("complete the current tasks"), as the game
    // screen sends it: a record with the Control key and the key's choice.
    void cheat()
    {
        town.running.session->dispatcher().dispatch(orvel::kiln_game::sun_vale::CheatTasksCompleteAction(
            orvel::kiln_game::logic::ActionId("cheat_tasks_complete"), 0, 0));
    }
    // Sends the plain action, or the cheat's record for "cheat_tasks_complete".
    void send(const std::string& id)
    {
        if (id == "cheat_tasks_complete")
            cheat();
        else
            town.send(id);
    }
    // Updates until the hero stands at the point (at most 200 frames).
    bool walk_until(const std::string& point)
    {
        town.hero->subject_walker().set_speed(100);
        for (int frame = 0; frame < 200; ++frame) {
            if (town.hero->subject_walker().current_point() == point)
                return true;
            update(0.5f);
        }
        return false;
    }

    HeroTown town;
    Kiln::ResourceManager manifests{nullptr};
    boost::shared_ptr<orvel::kiln_game::sun_vale::GoodsSceneObject> goods =
        boost::make_shared<orvel::kiln_game::sun_vale::GoodsSceneObject>();
    boost::shared_ptr<orvel::kiln_game::sun_vale::SkillCoursesSceneObject> courses =
        boost::make_shared<orvel::kiln_game::sun_vale::SkillCoursesSceneObject>();
    std::vector<std::string> log;
};

} // namespace sun_vale_test
