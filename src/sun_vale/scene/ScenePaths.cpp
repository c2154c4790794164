/*
 * Builds the text paths under which scene and GUI descriptions are looked up, from a scene name
 * and the names of entries in it. Scene paths start from scene_path, folder functions add one
 * fixed part, and entry functions add a name to their folder's path, so renaming a folder in one
 * function moves everything beneath it. The fixed GUI paths take no scene and are kept as
 * function-local statics. Nothing here reads a description or checks that a path exists.
 */
#include "sun_vale/scene/ScenePaths.h"

namespace orvel::kiln_game::sun_vale {

// The common root of the scene paths: "main" gives "root/scenes/main". A change here reaches every
// function that calls it, directly or through a folder function.
std::string scene_path(const std::string& scene)
{
    return "root/scenes/" + scene;
}

std::string scene_object_path(const std::string& scene, const std::string& object)
{
    return scene_path(scene) + "/objects/" + object;
}

// Spells out the scene root itself instead of calling scene_path, so a change to that root has to
// be made here as well.
std::string scene_dialogs_path(const std::string& scene)
{
    return "root/scenes/" + scene + "/dialogs";
}

std::string subject_points_path(const std::string& scene)
{
    return scene_path(scene) + "/subject_points";
}

std::string subject_dusk_points_path(const std::string& scene)
{
    return scene_path(scene) + "/subject_dusk_points";
}

std::string scene_params_path(const std::string& scene)
{
    return scene_path(scene) + "/params";
}

std::string mini_games_path(const std::string& scene)
{
    return scene_path(scene) + "/mini_games";
}

std::string quests_path(const std::string& scene)
{
    return scene_path(scene) + "/quests";
}

std::string tasks_path(const std::string& scene)
{
    return scene_path(scene) + "/tasks";
}

// For scene "main" and task "t1" this gives "root/scenes/main/tasks/t1". The on_complete, on_start
// and nested tasks paths all hang below it.
std::string task_path(const std::string& scene, const std::string& task)
{
    return tasks_path(scene) + "/" + task;
}

std::string task_on_complete_path(const std::string& scene, const std::string& task)
{
    return task_path(scene, task) + "/on_complete";
}

std::string task_on_start_path(const std::string& scene, const std::string& task)
{
    return task_path(scene, task) + "/on_start";
}

// A task can hold a "tasks" folder of its own, so the word occurs twice:
// "root/scenes/main/tasks/t1/tasks". This is not the scene's folder from tasks_path.
std::string task_set_path(const std::string& scene, const std::string& task)
{
    return task_path(scene, task) + "/tasks";
}

// Addresses one item in a task's own set, as in "root/scenes/main/tasks/t1/tasks/i1". The item is
// relative to that task, so the same item name under another task is a different path.
std::string task_set_task_path(const std::string& scene, const std::string& task, const std::string& item)
{
    return task_set_path(scene, task) + "/" + item;
}

// The level is written in plain decimal without padding or a range check: 3 gives "level_3" and 12
// gives "level_12", so description keys must not use forms such as "level_03".
std::string home_upgrade_level_path(const std::string& scene, std::int32_t level)
{
    return scene_path(scene) + "/home/upgrades/level_" + std::to_string(level);
}

std::string home_repair_path(const std::string& scene)
{
    return scene_path(scene) + "/home/repair";
}

// The group is fixed to "duel", so only spells of that group can be reached: spell "s1" in "main"
// gives "root/scenes/main/spells/duel/s1/battle".
std::string spell_battle_path(const std::string& scene, const std::string& spell)
{
    return spell_properties_path(scene, "duel") + "/" + spell + "/battle";
}

std::string jobs_path(const std::string& scene)
{
    return scene_path(scene) + "/jobs";
}

std::string job_properties_path(const std::string& scene, const std::string& job)
{
    return jobs_path(scene) + "/" + job;
}

std::string opponents_path(const std::string& scene)
{
    return scene_path(scene) + "/opponents";
}

std::string duel_opponents_path(const std::string& scene)
{
    return scene_path(scene) + "/duel_opponents";
}

std::string skill_courses_path(const std::string& scene)
{
    return scene_path(scene) + "/skill_courses";
}

// The last part is a group of courses, not a single course; a course's own entries lie one level
// deeper, as in skill_course_requirements_path.
std::string skill_course_properties_path(const std::string& scene, const std::string& group)
{
    return skill_courses_path(scene) + "/" + group;
}

std::string spells_path(const std::string& scene)
{
    return scene_path(scene) + "/spells";
}

// Stops at the group, like the skill course path. The battle, requirements and points paths add
// the spell's name after it.
std::string spell_properties_path(const std::string& scene, const std::string& group)
{
    return spells_path(scene) + "/" + group;
}

std::string foods_path(const std::string& scene)
{
    return scene_path(scene) + "/foods";
}

std::string food_group_path(const std::string& scene, const std::string& group)
{
    return foods_path(scene) + "/" + group;
}

std::string bonuses_path(const std::string& scene)
{
    return scene_path(scene) + "/bonuses";
}

std::string bonus_path(const std::string& scene, const std::string& bonus)
{
    return bonuses_path(scene) + "/" + bonus;
}

std::string super_market_path(const std::string& scene)
{
    return scene_path(scene) + "/super_market";
}

std::string super_market_item_path(const std::string& scene, const std::string& item)
{
    return super_market_path(scene) + "/" + item;
}

std::string clothings_path(const std::string& scene)
{
    return scene_path(scene) + "/clothings";
}

// Clothing is the catalogue here whose entry function takes both group and item at once: "g1" and
// "i1" give "root/scenes/main/clothings/g1/i1".
std::string clothing_path(const std::string& scene, const std::string& group, const std::string& item)
{
    return clothings_path(scene) + "/" + group + "/" + item;
}

std::string pets_path(const std::string& scene)
{
    return scene_path(scene) + "/pets";
}

std::string pet_path(const std::string& scene, const std::string& pet)
{
    return pets_path(scene) + "/" + pet;
}

std::string furnitures_path(const std::string& scene)
{
    return scene_path(scene) + "/furnitures";
}

std::string furniture_path(const std::string& scene, const std::string& furniture)
{
    return furnitures_path(scene) + "/" + furniture;
}

std::string goods_path(const std::string& scene)
{
    return scene_path(scene) + "/goods";
}

std::string goods_item_path(const std::string& scene, const std::string& item)
{
    return goods_path(scene) + "/" + item;
}

std::string vehicles_path(const std::string& scene)
{
    return scene_path(scene) + "/vehicles";
}

std::string vehicle_path(const std::string& scene, const std::string& vehicle)
{
    return vehicles_path(scene) + "/" + vehicle;
}

std::string performances_path(const std::string& scene)
{
    return scene_path(scene) + "/performances";
}

std::string performance_path(const std::string& scene, const std::string& performance)
{
    return performances_path(scene) + "/" + performance;
}

std::string discounts_path(const std::string& scene)
{
    return scene_path(scene) + "/discounts";
}

std::string discount_path(const std::string& scene, const std::string& discount)
{
    return discounts_path(scene) + "/" + discount;
}

std::string skills_influence_path(const std::string& scene)
{
    return scene_path(scene) + "/skills_influence";
}

std::string skills_influence_item_path(const std::string& scene, const std::string& item)
{
    return skills_influence_path(scene) + "/" + item;
}

// Goes through the group, so group and course must belong together; a wrong pair still gives a
// well-formed path that simply names another place.
std::string skill_course_requirements_path(const std::string& scene, const std::string& group, const std::string& course)
{
    return skill_course_properties_path(scene, group) + "/" + course + "/requirements";
}

std::string spell_requirements_path(const std::string& scene, const std::string& group, const std::string& spell)
{
    return spell_properties_path(scene, group) + "/" + spell + "/requirements";
}

std::string spell_points_path(const std::string& scene, const std::string& group, const std::string& spell)
{
    return spell_properties_path(scene, group) + "/" + spell + "/points";
}

// The static is built on the first call, which lets code that runs during static initialisation
// use it whatever the order of source files. The returned reference stays valid until static
// objects are destroyed at exit.
const std::string& game_screens_path()
{
    static const std::string path = "root/gui/game_screens";
    return path;
}

// Returns a new string by value, unlike the fixed paths around it, because the result depends on
// the screen name.
std::string game_screen_path(const std::string& screen)
{
    return game_screens_path() + "/" + screen;
}

const std::string& interface_path()
{
    static const std::string path = "root/gui/interface";
    return path;
}

const std::string& menu_button_style()
{
    static const std::string path = "root/gui/button_styles/menu";
    return path;
}

// Lies under "root/common" rather than "root/gui", so it does not move with the other fixed paths.
const std::string& title_text_style()
{
    static const std::string path = "root/common/text_styles/title";
    return path;
}

} // namespace orvel::kiln_game::sun_vale
