/*
 * Pins the exact text of the property paths that the builders put together, so that a changed
 * segment or order of segments shows up as a failure. Each table row calls a builder while the
 * table is being made and keeps the result beside the expected text; one loop then compares them.
 * The cases need no scene, game or property file, since the builders work on their arguments
 * alone. A second test checks identity instead of text: the argument-free paths it calls must give
 * back the same object on each call.
 */
#include "sun_vale/scene/ScenePaths.h"

#include <gtest/gtest.h>

namespace sv = orvel::kiln_game::sun_vale;

namespace {

// One row of the table. The label is printed on failure, because a wrong path alone may not tell
// which builder made it.
struct PathCase
{
    const char* label;
    // Held by value, so the row owns its text however the builder returns it.
    std::string path;
    const char* expected;
};

TEST(ScenePaths, EveryBuilderSpellsItsPath)
{
    // Most rows put distinct arguments into their segments, so swapped arguments would show. Three
    // edge cases matter: a negative level is written with its sign ("level_-2"), an empty job name
    // leaves the trailing slash in place, and the battle path takes no group argument but always
    // has "duel" in that segment.
    const PathCase cases[] = {
        {"object", sv::scene_object_path("main", "taverna"), "root/scenes/main/objects/taverna"},
        {"dialogs", sv::scene_dialogs_path("main"), "root/scenes/main/dialogs"},
        {"points", sv::subject_points_path("main"), "root/scenes/main/subject_points"},
        {"dusk points", sv::subject_dusk_points_path("main"), "root/scenes/main/subject_dusk_points"},
        {"params", sv::scene_params_path("main"), "root/scenes/main/params"},
        {"mini games", sv::mini_games_path("main"), "root/scenes/main/mini_games"},
        {"quests", sv::quests_path("main"), "root/scenes/main/quests"},
        {"task complete", sv::task_on_complete_path("main", "t1"), "root/scenes/main/tasks/t1/on_complete"},
        {"task start", sv::task_on_start_path("main", "t1"), "root/scenes/main/tasks/t1/on_start"},
        {"task set item", sv::task_set_task_path("main", "t1", "a"), "root/scenes/main/tasks/t1/tasks/a"},
        {"upgrade", sv::home_upgrade_level_path("main", 3), "root/scenes/main/home/upgrades/level_3"},
        {"negative upgrade", sv::home_upgrade_level_path("main", -2), "root/scenes/main/home/upgrades/level_-2"},
        {"repair", sv::home_repair_path("main"), "root/scenes/main/home/repair"},
        {"spell requirements", sv::spell_requirements_path("main", "global", "rain_fire"),
         "root/scenes/main/spells/global/rain_fire/requirements"},
        {"spell battle", sv::spell_battle_path("main", "rain_fire"), "root/scenes/main/spells/duel/rain_fire/battle"},
        {"spell points", sv::spell_points_path("main", "g", "s"), "root/scenes/main/spells/g/s/points"},
        {"course requirements", sv::skill_course_requirements_path("main", "g", "c"),
         "root/scenes/main/skill_courses/g/c/requirements"},
        {"clothing group first", sv::clothing_path("main", "hats", "red"), "root/scenes/main/clothings/hats/red"},
        {"empty job", sv::job_properties_path("main", ""), "root/scenes/main/jobs/"},
        {"opponents", sv::opponents_path("s"), "root/scenes/s/opponents"},
        {"duel opponents", sv::duel_opponents_path("s"), "root/scenes/s/duel_opponents"},
        {"food group", sv::food_group_path("s", "g"), "root/scenes/s/foods/g"},
        {"bonus", sv::bonus_path("s", "b"), "root/scenes/s/bonuses/b"},
        {"super market", sv::super_market_item_path("s", "i"), "root/scenes/s/super_market/i"},
        {"pet", sv::pet_path("s", "p"), "root/scenes/s/pets/p"},
        {"furniture", sv::furniture_path("s", "f"), "root/scenes/s/furnitures/f"},
        {"goods", sv::goods_item_path("s", "g"), "root/scenes/s/goods/g"},
        {"vehicle", sv::vehicle_path("s", "v"), "root/scenes/s/vehicles/v"},
        {"performance", sv::performance_path("s", "p"), "root/scenes/s/performances/p"},
        {"discount", sv::discount_path("s", "d"), "root/scenes/s/discounts/d"},
        {"skills influence", sv::skills_influence_item_path("s", "i"), "root/scenes/s/skills_influence/i"},
        {"game screen", sv::game_screen_path("altar"), "root/gui/game_screens/altar"},
        {"interface", sv::interface_path(), "root/gui/interface"},
        {"menu style", sv::menu_button_style(), "root/gui/button_styles/menu"},
        {"title style", sv::title_text_style(), "root/common/text_styles/title"},
    };
    // The check does not stop at the first mismatch, so one run reports all the wrong rows.
    for (const auto& c : cases)
        EXPECT_EQ(c.path, c.expected) << c.label;
}

TEST(ScenePaths, FixedPathsAreMadeOnce)
{
    // Addresses are compared, not text: the function must return a reference to one lasting
    // object. Callers may then keep the reference, and no string is built again on later calls.
    EXPECT_EQ(&sv::game_screens_path(), &sv::game_screens_path());
    EXPECT_EQ(&sv::interface_path(), &sv::interface_path());
}

} // namespace
