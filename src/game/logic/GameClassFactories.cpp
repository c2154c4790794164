/*
 * Holds a fixed list of stored class names with their factory capabilities, and beside it a
 * growing list of the names that have really been registered. The two are independent: a row in
 * the table creates no factory, and find_game_class reads the table alone, so finding a name there
 * does not prove that its class can be created in this program. The second list starts empty and
 * is filled through registered_game_classes_slot by each GameClassRegistration while globals are
 * constructed. Both lists are function-local statics, so they work however early they are first
 * asked for. Four string constants stand apart at the end and take no part in this.
 */
#include "game/logic/GameClassFactories.h"

#include "game/logic/BonusSkillNames.h"

#include <algorithm>
#include <cstring>

namespace orvel::kiln_game::logic {

namespace {

// Every game class that saved games and profiles hold, in registration
// order: the first layer's classes (create only), then the second layer's
// (create and copy, but for those whose first-layer base cannot be copied:
// the game, the scene, the duel opponents, tasks, spells and inventory;
// and for the bonuses and the teleport handler).
const GameClass table[] = {
    {"class orvel::kiln_game::sun_vale::Game", 2},
    {"class orvel::kiln_game::sun_vale::Scene", 2},
    {"class orvel::kiln_game::sun_vale::InputHandler", 2},
    {"class orvel::kiln_game::sun_vale::QuestsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::TasksSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SceneResourcesObject", 2},
    {"class orvel::kiln_game::sun_vale::SVInterfaceSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::JobsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SkillCoursesSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SpellsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::FoodsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SuperMarketSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::ClothingsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::PetsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::FurnituresSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::GoodsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::VehiclesSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SVPerformancesSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SceneObject", 2},
    {"class orvel::kiln_game::sun_vale::RenderableSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::MaterialSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::MapCharacterSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::MapItemSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::InventorySceneObject", 2},
    {"class orvel::kiln_game::sun_vale::InventoryItemSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::HeroSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::BuildingSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::HomeSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SVHomeUpgradeSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::OpponentsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::DuelOpponentsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::OpponentActionsVisualizerSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::DiscountsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::GetJobTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::JobExpertTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::LearnSkillCourseTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::LearnSpellTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::ApplySpellTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::EatFoodTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::TalkToSubjectTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::BuySuperMarketItemTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::DuelWinTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SpecialDuelWinTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::BuyGoodsTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::BuyFurnitureTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::BuyClothingTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::BuyPetTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::BuyVehicleTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::WatchPerformanceTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::VisitBuildingTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SkillValueTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::MoneyTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::RelaxTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SleepTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SpendMoneyTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::ModifyCharacterTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::HomeUpgradeTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::RepairHomeTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::SubscribeNewsTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::RemoveCloudsTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::HealRiverTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::MapCharacterTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::MapItemsTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::HOSTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::WaitForMarkTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::CompleteTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::HaveFunTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::AttackDuelSpell", 2},
    {"class orvel::kiln_game::sun_vale::DefenceDuelSpell", 2},
    {"class orvel::kiln_game::sun_vale::HealDuelSpell", 2},
    {"class orvel::kiln_game::sun_vale::ChangeManaDuelSpell", 2},
    {"class orvel::kiln_game::sun_vale::GatherGoldInputHandler", 2},
    {"class orvel::kiln_game::sun_vale::TutorialSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::DialogPageSceneActionDispatcher", 2},
    {"class orvel::kiln_game::sun_vale::DialogResources", 2},
    {"class orvel::kiln_game::sun_vale::PeasantsRemoverSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::PeasantsTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::AltarSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::AltarTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::EyesSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::GatherItemsTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::PeasantsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::RequirementsHelperSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::InquisitorsTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::InquisitorsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::DemonTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::DemonSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::PaladinsTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::PaladinsSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::LakeAndOctopusTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::LakeFreezeSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::OctopusSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::WolfTaskSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::WolfSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::BloodAltarSceneObject", 2},
    {"class orvel::kiln_game::sun_vale::BloodAltarTaskSceneObject", 2},
    {"class orvel::kiln_game::ash_hollow::AHGame", 2},
    {"class orvel::kiln_game::ash_hollow::AHScene", 2},
    {"class orvel::kiln_game::ash_hollow::AHHeroSceneObject", 2},
    {"class orvel::kiln_game::ash_hollow::AHDuelOpponentsSceneObject", 2},
    {"class orvel::kiln_game::ash_hollow::AHTasksSceneObject", 2},
    {"class orvel::kiln_game::ash_hollow::AHSpellsSceneObject", 2},
    {"class orvel::kiln_game::ash_hollow::SuperMarketInventoryItemSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::AHInterfaceSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::AHPerformancesSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::AHBuildingSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::AHHomeUpgradeSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::AHMessagesSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::HeroParamsStatistics", 3},
    {"class orvel::kiln_game::ash_hollow::AHTutorialSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::AHTasksMarkersSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::HeroVehicleSoundSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::AwardsSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::TutorialProfileObject", 3},
    {"class orvel::kiln_game::ash_hollow::PlayerProfileObject", 3},
    {"class orvel::kiln_game::ash_hollow::DuskSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::WebStatisticsSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::AHInventorySceneObject", 2},
    {"class orvel::kiln_game::ash_hollow::AHHomeSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::ScrollItemsSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::BonusesSceneObject", 2},
    {"class orvel::kiln_game::ash_hollow::TeleportInputHandler", 2},
    {"class orvel::kiln_game::ash_hollow::RainSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::BloodRainSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::AHPopulationSceneObject", 3},
    {"class orvel::kiln_game::ash_hollow::BloodDuskSceneObject", 3},
};

} // namespace

// The returned reference stays good for the rest of the program, because the vector is a static
// that nothing changes after it is built.
const std::vector<GameClass>& game_class_table()
{
    // Copies the array once, on the first call; later calls return the same vector. The array
    // holds just literals and integers, so it is ready before any global constructor runs, and a
    // call made from such a constructor still sees every row. Copying a row copies the name's
    // pointer and not its text, which is enough because string literals live as long as the
    // program.
    static const std::vector<GameClass> classes(std::begin(table), std::end(table));
    return classes;
}

// The match is on the whole stored name, with the leading "class " and the namespaces. "class
// orvel::kiln_game::sun_vale::Scene" gives the row with capability 2, while the same text without
// "class " gives null. Longer names that begin alike, such as the one ending in SceneObject, do
// not match it either.
const GameClass* find_game_class(const std::string& type_name)
{
    // Searching the static vector and not a local copy is what allows a pointer into it to be
    // returned.
    const std::vector<GameClass>& classes = game_class_table();
    // A plain scan from the first row, so the cost grows with the table. The left side is a
    // std::string, so the characters are compared and not the addresses of the two texts.
    const auto found = std::find_if(classes.begin(), classes.end(),
                                    [&](const GameClass& c) { return type_name == c.type_name; });
    // The end iterator must not be dereferenced, so an unknown name, the empty one included,
    // becomes null here; callers have to test for it. The pointer belongs to the table and must
    // not be deleted.
    return found == classes.end() ? nullptr : &*found;
}

// The writable side of the list, meant for GameClassRegistration; readers go through
// registered_game_classes. Appending can move the elements, so keep the reference to the vector
// itself and not iterators or pointers to its strings while registrations may still follow.
std::vector<std::string>& registered_game_classes_slot()
{
    // Must stay a function-local static. Registrations are globals in many source files, and the
    // language fixes no order of construction between files; a plain global vector here could be
    // appended to before it was constructed. This way the first registration to call in builds it.
    static std::vector<std::string> names;
    // Names are appended as they come, without a look for an equal one already present, and
    // destroying a registration does not take its name out again.
    return names;
}

// Gives the same vector as the slot, but const. What it holds depends on when it is asked: during
// the construction of globals it may be still incomplete. Its order follows the construction of
// the registrations, so compare it with game_class_table by name and not by position.
const std::vector<std::string>& registered_game_classes()
{
    // Going through the slot also builds the list if nothing has registered yet, so the result is
    // then an empty vector.
    return registered_game_classes_slot();
}

} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game {

// Each of these four values repeats its identifier letter for letter, the spelling "cources"
// included, so changing one spelling means changing whatever compares with it. They are
// constructed with this file's globals; code in another file that runs during its own global
// construction cannot count on finding them filled.
const std::string work_morale_k = "work_morale_k";
const std::string work_mana_k = "work_mana_k";
const std::string hero_speed_k = "hero_speed_k";
const std::string cources_speed_k = "cources_speed_k";

} // namespace orvel::kiln_game
