#include "sun_vale/hero/HeroLookups.h"

#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/scene/SceneObjectTable.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

namespace orvel::kiln_game::sun_vale {

DiscountsView* find_discounts(const logic::BaseScene* scene)
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene);
    return table && table->discounts ? dynamic_cast<DiscountsView*>(table->discounts.get()) : nullptr;
}

const PetsView* find_pets_view(const logic::BaseScene* scene)
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene);
    return table && table->pets ? dynamic_cast<const PetsView*>(table->pets.get()) : nullptr;
}

ClothingView* find_clothing_view(const logic::BaseScene* scene)
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene);
    return table && table->clothings ? dynamic_cast<ClothingView*>(table->clothings.get()) : nullptr;
}

TaskSetControl* find_task_set_control(const logic::BaseScene* scene)
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene);
    return table && table->tasks ? dynamic_cast<TaskSetControl*>(table->tasks.get()) : nullptr;
}

QuestControl* find_quest_control(const logic::BaseScene* scene)
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene);
    return table && table->quests ? dynamic_cast<QuestControl*>(table->quests.get()) : nullptr;
}

bool news_subscription_valid(const DiscountsView& discounts, std::int32_t day)
{
    return discounts.news_subscribed() && discounts.last_subscribed_day() >= day;
}

} // namespace orvel::kiln_game::sun_vale
