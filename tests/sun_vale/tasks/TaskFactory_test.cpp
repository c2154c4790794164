// The task factory: every kind word, with and without a number, and the
// names that match no kind.

#include "sun_vale/tasks/TaskFactory.h"
#include "sun_vale/creatures/DemonTaskSceneObject.h"
#include "sun_vale/creatures/InquisitorsTaskSceneObject.h"
#include "sun_vale/creatures/LakeAndOctopusTaskSceneObject.h"
#include "sun_vale/creatures/PaladinsTaskSceneObject.h"
#include "sun_vale/creatures/PeasantsTaskSceneObject.h"
#include "sun_vale/creatures/WolfTaskSceneObject.h"

#include "sun_vale/tasks/kinds/ApplySpellTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuyClothingTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuyFurnitureTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuyGoodsTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuyPetTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuySuperMarketItemTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuyVehicleTaskSceneObject.h"
#include "sun_vale/tasks/kinds/CompleteTaskSceneObject.h"
#include "sun_vale/tasks/kinds/DuelWinTaskSceneObject.h"
#include "sun_vale/tasks/kinds/EatFoodTaskSceneObject.h"
#include "sun_vale/tasks/kinds/GetJobTaskSceneObject.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"
#include "sun_vale/tasks/kinds/HaveFunTaskSceneObject.h"
#include "sun_vale/home/AltarTaskSceneObject.h"
#include "sun_vale/home/BloodAltarTaskSceneObject.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/map/HealRiverTaskSceneObject.h"
#include "sun_vale/map/MapCharacterTaskSceneObject.h"
#include "sun_vale/map/MapItemsTaskSceneObject.h"
#include "sun_vale/map/RemoveCloudsTaskSceneObject.h"
#include "sun_vale/tasks/kinds/HomeUpgradeTaskSceneObject.h"
#include "sun_vale/tasks/kinds/JobExpertTaskSceneObject.h"
#include "sun_vale/tasks/kinds/LearnSkillCourseTaskSceneObject.h"
#include "sun_vale/tasks/kinds/LearnSpellTaskSceneObject.h"
#include "sun_vale/tasks/kinds/ModifyCharacterTaskSceneObject.h"
#include "sun_vale/tasks/kinds/MoneyTaskSceneObject.h"
#include "sun_vale/tasks/kinds/RelaxTaskSceneObject.h"
#include "sun_vale/tasks/kinds/RepairHomeTaskSceneObject.h"
#include "sun_vale/tasks/kinds/TalkToSubjectTaskSceneObject.h"
#include "sun_vale/tasks/kinds/OpponentDuelWinTaskSceneObject.h"
#include "sun_vale/tasks/kinds/WatchPerformanceTaskSceneObject.h"
#include "sun_vale/tasks/kinds/VisitBuildingTaskSceneObject.h"
#include "sun_vale/tasks/kinds/SkillValueTaskSceneObject.h"
#include "sun_vale/tasks/purchases/SpendMoneyTaskSceneObject.h"
#include "sun_vale/tasks/kinds/SleepTaskSceneObject.h"
#include "sun_vale/tasks/kinds/SubscribeNewsTaskSceneObject.h"
#include "sun_vale/tasks/kinds/WaitForMarkTaskSceneObject.h"

#include "game/logic/GameClassFactories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

using FactoryIsKind = std::function<bool(const sv::BaseTaskSceneObject&)>;

// Wraps the class check in a std::function so that one table can hold checks for unrelated task
// classes under a single type. The cast succeeds for T and also for a class derived from T, so a
// passing check means "is a T", not "is exactly T". T has to be a complete type here, which is why
// the header of every listed class is included.
template <class T> FactoryIsKind factory_is_a()
{
    // The pointer form of dynamic_cast gives null on a mismatch, so a wrong kind becomes a plain
    // false and a failed expectation. The reference form would throw std::bad_cast instead.
    return [](const sv::BaseTaskSceneObject& task) { return dynamic_cast<const T*>(&task) != nullptr; };
}

// The kinds whose classes are built, with their stored names; the others
// make no task yet.
const std::map<std::string, std::pair<FactoryIsKind, const char*>>& factory_built_kinds()
{
    // Built once on the first call and then shared by the tests that walk or search it. The map
    // sorts by word, so iteration is alphabetical (altar, apply_spell, blood_altar and so on) and
    // says nothing about the editor's order. A word entered twice would be dropped silently,
    // keeping one entry; the size check in the mapping test reveals that. The class names are
    // written out as text rather than derived from the types, so renaming a class in code does not
    // change the stored name expected here.
    static const std::map<std::string, std::pair<FactoryIsKind, const char*>> kinds = {
        {"get_job", {factory_is_a<sv::GetJobTaskSceneObject>(), "GetJobTaskSceneObject"}},
        {"learn_skill_course",
         {factory_is_a<sv::LearnSkillCourseTaskSceneObject>(), "LearnSkillCourseTaskSceneObject"}},
        {"learn_spell", {factory_is_a<sv::LearnSpellTaskSceneObject>(), "LearnSpellTaskSceneObject"}},
        {"apply_spell", {factory_is_a<sv::ApplySpellTaskSceneObject>(), "ApplySpellTaskSceneObject"}},
        {"eat_food", {factory_is_a<sv::EatFoodTaskSceneObject>(), "EatFoodTaskSceneObject"}},
        {"buy_super_market_item",
         {factory_is_a<sv::BuySuperMarketItemTaskSceneObject>(), "BuySuperMarketItemTaskSceneObject"}},
        {"duel_win", {factory_is_a<sv::DuelWinTaskSceneObject>(), "DuelWinTaskSceneObject"}},
        {"buy_goods", {factory_is_a<sv::BuyGoodsTaskSceneObject>(), "BuyGoodsTaskSceneObject"}},
        {"buy_furniture", {factory_is_a<sv::BuyFurnitureTaskSceneObject>(), "BuyFurnitureTaskSceneObject"}},
        {"buy_clothing", {factory_is_a<sv::BuyClothingTaskSceneObject>(), "BuyClothingTaskSceneObject"}},
        {"buy_pet", {factory_is_a<sv::BuyPetTaskSceneObject>(), "BuyPetTaskSceneObject"}},
        {"buy_vehicle", {factory_is_a<sv::BuyVehicleTaskSceneObject>(), "BuyVehicleTaskSceneObject"}},
        {"job_expert", {factory_is_a<sv::JobExpertTaskSceneObject>(), "JobExpertTaskSceneObject"}},
        {"money", {factory_is_a<sv::MoneyTaskSceneObject>(), "MoneyTaskSceneObject"}},
        {"modify_character",
         {factory_is_a<sv::ModifyCharacterTaskSceneObject>(), "ModifyCharacterTaskSceneObject"}},
        {"home_upgrade", {factory_is_a<sv::HomeUpgradeTaskSceneObject>(), "HomeUpgradeTaskSceneObject"}},
        {"relax", {factory_is_a<sv::RelaxTaskSceneObject>(), "RelaxTaskSceneObject"}},
        {"repair_home", {factory_is_a<sv::RepairHomeTaskSceneObject>(), "RepairHomeTaskSceneObject"}},
        {"hos", {factory_is_a<sv::HOSTaskSceneObject>(), "HOSTaskSceneObject"}},
        {"complete", {factory_is_a<sv::CompleteTaskSceneObject>(), "CompleteTaskSceneObject"}},
        {"have_fun", {factory_is_a<sv::HaveFunTaskSceneObject>(), "HaveFunTaskSceneObject"}},
        {"peasants", {factory_is_a<sv::PeasantsTaskSceneObject>(), "PeasantsTaskSceneObject"}},
        {"inquisitors", {factory_is_a<sv::InquisitorsTaskSceneObject>(), "InquisitorsTaskSceneObject"}},
        {"demon", {factory_is_a<sv::DemonTaskSceneObject>(), "DemonTaskSceneObject"}},
        {"paladins", {factory_is_a<sv::PaladinsTaskSceneObject>(), "PaladinsTaskSceneObject"}},
        {"lake_and_octopus",
         {factory_is_a<sv::LakeAndOctopusTaskSceneObject>(), "LakeAndOctopusTaskSceneObject"}},
        {"wolf", {factory_is_a<sv::WolfTaskSceneObject>(), "WolfTaskSceneObject"}},
        {"altar", {factory_is_a<sv::AltarTaskSceneObject>(), "AltarTaskSceneObject"}},
        {"blood_altar", {factory_is_a<sv::BloodAltarTaskSceneObject>(), "BloodAltarTaskSceneObject"}},
        {"map_character", {factory_is_a<sv::MapCharacterTaskSceneObject>(), "MapCharacterTaskSceneObject"}},
        {"map_items", {factory_is_a<sv::MapItemsTaskSceneObject>(), "MapItemsTaskSceneObject"}},
        {"gather_items", {factory_is_a<sv::GatherItemsTaskSceneObject>(), "GatherItemsTaskSceneObject"}},
        {"remove_clouds", {factory_is_a<sv::RemoveCloudsTaskSceneObject>(), "RemoveCloudsTaskSceneObject"}},
        {"heal_river", {factory_is_a<sv::HealRiverTaskSceneObject>(), "HealRiverTaskSceneObject"}},
        {"talk_to_subject",
         {factory_is_a<sv::TalkToSubjectTaskSceneObject>(), "TalkToSubjectTaskSceneObject"}},
        {"special_duel_win",
         {factory_is_a<sv::SpecialDuelWinTaskSceneObject>(), "SpecialDuelWinTaskSceneObject"}},
        {"watch_performance",
         {factory_is_a<sv::WatchPerformanceTaskSceneObject>(), "WatchPerformanceTaskSceneObject"}},
        {"visit_building",
         {factory_is_a<sv::VisitBuildingTaskSceneObject>(), "VisitBuildingTaskSceneObject"}},
        {"skill_value", {factory_is_a<sv::SkillValueTaskSceneObject>(), "SkillValueTaskSceneObject"}},
        {"spend_money", {factory_is_a<sv::SpendMoneyTaskSceneObject>(), "SpendMoneyTaskSceneObject"}},
        {"sleep", {factory_is_a<sv::SleepTaskSceneObject>(), "SleepTaskSceneObject"}},
        {"subscribe_news",
         {factory_is_a<sv::SubscribeNewsTaskSceneObject>(), "SubscribeNewsTaskSceneObject"}},
        {"wait_for_mark", {factory_is_a<sv::WaitForMarkTaskSceneObject>(), "WaitForMarkTaskSceneObject"}},
    };
    return kinds;
}

// Pins both the number of words and their exact sequence, so adding, removing or moving a kind has
// to be reflected here as well as in the table above.
TEST(TaskFactory, KnowsTheFortyThreeKindWordsInTheEditorsOrder)
{
    const auto& words = sv::task_kind_words();
    ASSERT_EQ(words.size(), 43u);
    // The adjacent literals join into one string, so where the lines break does not matter. The
    // separator is a semicolon and one space, with none after the last word.
    EXPECT_EQ(
        sv::task_kind_list(),
        "get_job; learn_skill_course; learn_spell; apply_spell; eat_food; talk_to_subject; "
        "buy_super_market_item; duel_win; special_duel_win; buy_goods; buy_furniture; buy_clothing; buy_pet; "
        "buy_vehicle; watch_performance; visit_building; skill_value; job_expert; money; spend_money; "
        "modify_character; home_upgrade; relax; sleep; repair_home; subscribe_news; remove_clouds; "
        "heal_river; "
        "map_character; map_items; hos; wait_for_mark; complete; have_fun; peasants; altar; gather_items; "
        "inquisitors; demon; paladins; lake_and_octopus; wolf; blood_altar");
}

// Takes its words from the factory's own list and its expectations from the table, so a kind added
// to one and not the other fails here. Each word is tried in four spellings that must work and
// four that must not.
TEST(TaskFactory, MapsEveryKindWordWithAndWithoutItsNumber)
{
    const auto& built = factory_built_kinds();
    for (const std::string& word : sv::task_kind_words()) {
        const auto kind = built.find(word);
        // For "relax" the names are relax, relax_3, relax3 and relax_12, and all four must give
        // the same kind. The number may have more than one digit and its underscore is optional.
        // Underscores inside a word, as in lake_and_octopus, have to survive the removal of the
        // number.
        for (const std::string& name : {word, word + "_3", word + "3", word + "_12"}) {
            const auto task = sv::create_task(name, "chapter");
            // A word absent from the table must make no task at all, so a factory that starts
            // building a kind fails here until its row is added.
            if (kind == built.end()) {
                EXPECT_FALSE(task) << name << " belongs to a kind made later";
                continue;
            }
            // This has to be an ASSERT, because the lines below dereference the task.
            ASSERT_TRUE(task) << name;
            EXPECT_TRUE(kind->second.first(*task)) << name;
            // The number serves only to choose the kind and stays in the name: relax_3 is not
            // shortened to relax, so several tasks of one kind can be told apart.
            EXPECT_EQ(task->task_name(), name);
            EXPECT_EQ(task->task_set_name(), "chapter");
            // Creation alone ties the task to no scene; the task harness, for instance, adds it to
            // one in a separate step.
            EXPECT_FALSE(task->scene());
            EXPECT_FALSE(task->is_complete());
        }
        std::string capital = word;
        // The cast to unsigned char is needed because std::toupper has undefined behaviour for
        // negative values, which a plain char can hold.
        capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
        // For "relax" these are relax_, Relax, relax_x and _relax. An underscore is dropped only
        // together with digits after it, case matters, and nothing may stand before the word.
        for (const std::string& name : {word + "_", capital, word + "_x", "_" + word})
            EXPECT_FALSE(sv::create_task(name, "chapter")) << name;
    }
    // The loop above goes by the factory's words and would not notice a surplus row in the table,
    // nor a row lost to a repeated key; comparing the size covers both.
    EXPECT_EQ(built.size(), 43u);
    // Edge cases of removing the number: "123" and "_7" have no kind word left, the empty name has
    // nothing to look at, and in "7money" the digit leads, where it does not count as a number.
    for (const char* name : {"123", "", "_7", "7money"})
        EXPECT_FALSE(sv::create_task(name, "chapter")) << name;
}

// Covers the second way a task comes into being: by its class name through the class registry, not
// by a kind word through create_task. A class can pass the mapping test and still be missing here,
// since the two lookups use different keys.
TEST(TaskFactory, EveryBuiltKindIsCreatableByItsStoredName)
{
    const auto& registered = orvel::kiln_game::logic::registered_game_classes();
    for (const auto& [word, kind] : factory_built_kinds()) {
        // The key includes the word "class", a space and the full namespace, for example "class
        // orvel::kiln_game::sun_vale::RelaxTaskSceneObject". The lookups below all use this
        // complete text, so the bare class name is not enough.
        const std::string stored = std::string("class orvel::kiln_game::sun_vale::") + kind.second;
        // The name has to be found in three places: the list of registered names, the row
        // describing the class, and the factory that makes it.
        EXPECT_NE(std::find(registered.begin(), registered.end(), stored), registered.end()) << stored;
        const orvel::kiln_game::logic::GameClass* row = orvel::kiln_game::logic::find_game_class(stored);
        ASSERT_TRUE(row) << stored;
        EXPECT_EQ(row->capability, 2);
        orvel::AbstractFactory* factory = orvel::AbstractFactory::find(stored);
        ASSERT_TRUE(factory) << stored;
        void* made = factory->create();
        // The factory returns a void pointer, on which dynamic_cast cannot work. object_of first
        // turns it into a typed object, and the cast then finds the task base wherever it lies
        // within that object.
        auto* task = dynamic_cast<sv::BaseTaskSceneObject*>(factory->object_of(made));
        ASSERT_TRUE(task) << stored;
        EXPECT_TRUE(kind.first(*task)) << stored;
        // The factory's create takes no name, so a task made this way starts out unnamed, unlike
        // one from create_task, which has its name and set from the start.
        EXPECT_TRUE(task->task_name().empty());
        // The object goes back to the factory that made it, using the original pointer and not the
        // cast one. Deleting through a void pointer would be undefined, as the real type is
        // unknown there.
        factory->destroy(made);
    }
    // This class has no kind word and therefore no row in the table, so the loop does not reach it
    // and it needs its own check.
    EXPECT_TRUE(
        orvel::AbstractFactory::find("class orvel::kiln_game::sun_vale::RequirementsHelperSceneObject"));
}

} // namespace
