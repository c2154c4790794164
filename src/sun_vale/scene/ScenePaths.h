/*
 * Offers free functions, without state or a class, that callers use in place of writing path
 * literals. Functions taking a scene return a fresh string on each call, while those for fixed GUI
 * paths return a reference to one lasting string. Arguments run from the outside in, scene first,
 * then group, then entry; they are all plain strings, so the compiler cannot notice two that are
 * swapped.
 */
#pragma once
// Every path into a scene's description, and the fixed paths of the game's
// GUI description, spelt in one place so that the objects, catalogues, tasks
// and screens of both layers agree on them. A path is plain concatenation:
// no component is checked, trimmed or escaped, so an empty name gives a path
// ending in "/".
#include <cstdint>
#include <string>

namespace orvel::kiln_game::sun_vale {

std::string scene_path(const std::string& scene);
// Objects sit in an "objects" folder: scene "main" and object "o1" give
// "root/scenes/main/objects/o1".
std::string scene_object_path(const std::string& scene, const std::string& object);
std::string scene_dialogs_path(const std::string& scene);
std::string subject_points_path(const std::string& scene);
// A sibling of subject_points, not a folder inside it; the caller chooses between the two sets.
std::string subject_dusk_points_path(const std::string& scene);
std::string scene_params_path(const std::string& scene);
std::string mini_games_path(const std::string& scene);
std::string quests_path(const std::string& scene);
std::string tasks_path(const std::string& scene);
// The base of one task's entries; the functions below that take a task add to this path.
std::string task_path(const std::string& scene, const std::string& task);
std::string task_on_complete_path(const std::string& scene, const std::string& task);
std::string task_on_start_path(const std::string& scene, const std::string& task);
std::string task_set_path(const std::string& scene, const std::string& task);
// `task` names the outer task and `item` the one inside its set, as in "tasks/t1/tasks/i1" below
// the scene.
std::string task_set_task_path(const std::string& scene, const std::string& task, const std::string& item);
// The level becomes part of the key, so 2 ends the path in "home/upgrades/level_2".
std::string home_upgrade_level_path(const std::string& scene, std::int32_t level);
std::string home_repair_path(const std::string& scene);
// Takes no group: the spell is looked for in the "duel" group.
std::string spell_battle_path(const std::string& scene, const std::string& spell);

// Catalogue folders and their entries (folder + "/" + name).
std::string jobs_path(const std::string& scene);
std::string job_properties_path(const std::string& scene, const std::string& job);
std::string opponents_path(const std::string& scene);
std::string duel_opponents_path(const std::string& scene);
std::string skill_courses_path(const std::string& scene);
// Gives the path of a whole group; join a course name to it to reach one course.
std::string skill_course_properties_path(const std::string& scene, const std::string& group);
std::string spells_path(const std::string& scene);
std::string spell_properties_path(const std::string& scene, const std::string& group);
std::string foods_path(const std::string& scene);
std::string food_group_path(const std::string& scene, const std::string& group);
std::string bonuses_path(const std::string& scene);
std::string bonus_path(const std::string& scene, const std::string& bonus);
std::string super_market_path(const std::string& scene);
std::string super_market_item_path(const std::string& scene, const std::string& item);
std::string clothings_path(const std::string& scene);
// Needs the group as well as the item, since clothing lies two levels below its folder.
std::string clothing_path(const std::string& scene, const std::string& group, const std::string& item);
std::string pets_path(const std::string& scene);
std::string pet_path(const std::string& scene, const std::string& pet);
std::string furnitures_path(const std::string& scene);
std::string furniture_path(const std::string& scene, const std::string& furniture);
std::string goods_path(const std::string& scene);
std::string goods_item_path(const std::string& scene, const std::string& item);
std::string vehicles_path(const std::string& scene);
std::string vehicle_path(const std::string& scene, const std::string& vehicle);
std::string performances_path(const std::string& scene);
std::string performance_path(const std::string& scene, const std::string& performance);
std::string discounts_path(const std::string& scene);
std::string discount_path(const std::string& scene, const std::string& discount);
std::string skills_influence_path(const std::string& scene);
std::string skills_influence_item_path(const std::string& scene, const std::string& item);

// Paths inside catalogue entries.
std::string skill_course_requirements_path(const std::string& scene, const std::string& group,
                                           const std::string& course);
// For group "g1" and spell "s1" the path ends in "spells/g1/s1/requirements"; spell_points_path
// differs only in its last part.
std::string spell_requirements_path(const std::string& scene, const std::string& group, const std::string& spell);
std::string spell_points_path(const std::string& scene, const std::string& group, const std::string& spell);

// Fixed GUI paths, made once and kept for the whole run.
const std::string& game_screens_path();
// Returned by value, so binding a pointer to its text beyond the full expression needs a named
// copy.
std::string game_screen_path(const std::string& screen);
const std::string& interface_path();
const std::string& menu_button_style();
const std::string& title_text_style();

} // namespace orvel::kiln_game::sun_vale
