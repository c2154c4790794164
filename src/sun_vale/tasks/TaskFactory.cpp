/*
 * Makes task objects from their listed names through one table that pairs each kind word with a
 * function building that kind's class. create_task reduces a name to its kind word, looks the word
 * up and calls the paired function. The word vector and the joined list are derived from the same
 * table, each on first use, so the words offered for editing and the words that can be created
 * can't drift apart. A new kind needs its header and one row here, and nothing else in these
 * functions.
 */
#include "sun_vale/tasks/TaskFactory.h"

#include "game/logic/ActionLanguage.h"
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
#include "sun_vale/tasks/kinds/SkillValueTaskSceneObject.h"
#include "sun_vale/tasks/kinds/SleepTaskSceneObject.h"
#include "sun_vale/tasks/kinds/OpponentDuelWinTaskSceneObject.h"
#include "sun_vale/tasks/purchases/SpendMoneyTaskSceneObject.h"
#include "sun_vale/tasks/kinds/SubscribeNewsTaskSceneObject.h"
#include "sun_vale/tasks/kinds/TalkToSubjectTaskSceneObject.h"
#include "sun_vale/tasks/kinds/VisitBuildingTaskSceneObject.h"
#include "sun_vale/tasks/kinds/WaitForMarkTaskSceneObject.h"
#include "sun_vale/tasks/kinds/WatchPerformanceTaskSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

using Maker = boost::shared_ptr<BaseTaskSceneObject> (*)(const std::string& set, const std::string& name);

// Instantiated once per task class. All instances share one signature, returning the base pointer,
// so their addresses fit in a single Maker column whatever class they build. The task class must
// derive from BaseTaskSceneObject and have a constructor taking the set name first and the task
// name second.
template <class Task>
boost::shared_ptr<BaseTaskSceneObject> make(const std::string& set, const std::string& name)
{
    return boost::make_shared<Task>(set, name);
}

// One row of the table. It holds only a literal and a function address, so the table is constant
// data, ready before any code runs, and can be used from the start-up code of other files too.
struct Kind
{
    const char* word;
    Maker maker;
};

// In the order of the editor's list.
const Kind kinds[] = {
    {"get_job", &make<GetJobTaskSceneObject>},
    {"learn_skill_course", &make<LearnSkillCourseTaskSceneObject>},
    {"learn_spell", &make<LearnSpellTaskSceneObject>},
    {"apply_spell", &make<ApplySpellTaskSceneObject>},
    {"eat_food", &make<EatFoodTaskSceneObject>},
    {"talk_to_subject", &make<TalkToSubjectTaskSceneObject>},
    {"buy_super_market_item", &make<BuySuperMarketItemTaskSceneObject>},
    {"duel_win", &make<DuelWinTaskSceneObject>},
    {"special_duel_win", &make<SpecialDuelWinTaskSceneObject>},
    {"buy_goods", &make<BuyGoodsTaskSceneObject>},
    {"buy_furniture", &make<BuyFurnitureTaskSceneObject>},
    {"buy_clothing", &make<BuyClothingTaskSceneObject>},
    {"buy_pet", &make<BuyPetTaskSceneObject>},
    {"buy_vehicle", &make<BuyVehicleTaskSceneObject>},
    {"watch_performance", &make<WatchPerformanceTaskSceneObject>},
    {"visit_building", &make<VisitBuildingTaskSceneObject>},
    {"skill_value", &make<SkillValueTaskSceneObject>},
    {"job_expert", &make<JobExpertTaskSceneObject>},
    {"money", &make<MoneyTaskSceneObject>},
    {"spend_money", &make<SpendMoneyTaskSceneObject>},
    {"modify_character", &make<ModifyCharacterTaskSceneObject>},
    {"home_upgrade", &make<HomeUpgradeTaskSceneObject>},
    {"relax", &make<RelaxTaskSceneObject>},
    {"sleep", &make<SleepTaskSceneObject>},
    {"repair_home", &make<RepairHomeTaskSceneObject>},
    {"subscribe_news", &make<SubscribeNewsTaskSceneObject>},
    {"remove_clouds", &make<RemoveCloudsTaskSceneObject>},
    {"heal_river", &make<HealRiverTaskSceneObject>},
    {"map_character", &make<MapCharacterTaskSceneObject>},
    {"map_items", &make<MapItemsTaskSceneObject>},
    {"hos", &make<HOSTaskSceneObject>},
    {"wait_for_mark", &make<WaitForMarkTaskSceneObject>},
    {"complete", &make<CompleteTaskSceneObject>},
    {"have_fun", &make<HaveFunTaskSceneObject>},
    {"peasants", &make<PeasantsTaskSceneObject>},
    {"altar", &make<AltarTaskSceneObject>},
    {"gather_items", &make<GatherItemsTaskSceneObject>},
    {"inquisitors", &make<InquisitorsTaskSceneObject>},
    {"demon", &make<DemonTaskSceneObject>},
    {"paladins", &make<PaladinsTaskSceneObject>},
    {"lake_and_octopus", &make<LakeAndOctopusTaskSceneObject>},
    {"wolf", &make<WolfTaskSceneObject>},
    {"blood_altar", &make<BloodAltarTaskSceneObject>},
};

} // namespace

// Keeps the row order of the table. The vector is built on the first call and lives until the
// program ends, so callers may hold on to the reference.
const std::vector<std::string>& task_kind_words()
{
    static const std::vector<std::string> words = [] {
        std::vector<std::string> made;
        for (const Kind& kind : kinds)
            made.emplace_back(kind.word);
        return made;
    }();
    return words;
}

// Gives a text such as "get_job; learn_skill_course; learn_spell", with no separator at either
// end. TasksSceneObject hands it to the selecter it registers for a set's "tasks" property.
const std::string& task_kind_list()
{
    static const std::string list = [] {
        std::string made;
        // The separator goes before a word, and an empty result marks the first one. This works
        // because no kind word is empty; an empty first word would leave out the separator after
        // it.
        for (const std::string& word : task_kind_words())
            made += (made.empty() ? "" : "; ") + word;
        return made;
    }();
    return list;
}

// The name comes first here but second in the maker call below. Both are plain strings, so
// swapping them would still compile and would give the task its set's name.
boost::shared_ptr<BaseTaskSceneObject> create_task(const std::string& task_name,
                                                   const std::string& task_set_name)
{
    // Only the kind word is looked up: "buy_clothing3" and "money_2" are searched as
    // "buy_clothing" and "money". The full name goes on to the task, which keeps two tasks of one
    // kind in a set apart.
    const std::string word = action_kind(task_name);
    // Whole words are compared, so "duel_win" doesn't match the "special_duel_win" row and the row
    // order has no effect on the result.
    const auto found =
        std::find_if(std::begin(kinds), std::end(kinds), [&](const Kind& kind) { return word == kind.word; });
    // An unknown word is no error: the caller gets an empty pointer and must test it, as
    // TasksSceneObject does when it skips such names in a set's list.
    if (found == std::end(kinds))
        return {};
    return found->maker(task_set_name, task_name);
}

} // namespace orvel::kiln_game::sun_vale
