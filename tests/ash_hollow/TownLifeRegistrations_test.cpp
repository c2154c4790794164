// The hero's, the town life's and the scroll items panel's classes are
// registered under their stored names with the class table's capabilities:
// the hero and the bonuses create-only, the others also copy.
#include "ash_hollow/characters/AHPopulationSceneObject.h"
#include "ash_hollow/hero/AHHeroSceneObject.h"
#include "ash_hollow/hero/BonusesSceneObject.h"
#include "ash_hollow/hero/HeroVehicleSoundSceneObject.h"
#include "ash_hollow/map/BloodDuskSceneObject.h"
#include "ash_hollow/map/BloodRainSceneObject.h"
#include "ash_hollow/map/RainSceneObject.h"
#include "ash_hollow/scene/ScrollItemsSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/AbstractFactory.h"
#include "orvel/FactoryExc.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace orvel::kiln_game::ash_hollow;

// Each row goes through three lookups by the same name (the list of registered names, the class
// table, the factory registry), then through the factory's life cycle: create, allocate, copy or
// refuse to copy, release.
TEST(TownLifeRegistrations, EachClassHasItsRowAndItsFactory)
{
    struct Case
    {
        // Used unchanged as the key in all three lookups, so the "class " prefix and the full
        // namespace are part of it.
        const char* name;
        // Both the value expected in the class table and the switch for the copy check below: 3
        // must copy, 2 must throw.
        int capability;
        // A dynamic_cast to the row's class, so a null pointer or an unrelated object gives false,
        // while a class derived from it would pass too.
        std::function<bool(orvel::io::Object*)> is_it;
    };
    const Case cases[] = {
        {"class orvel::kiln_game::ash_hollow::AHHeroSceneObject", 2,
         [](orvel::io::Object* o) { return dynamic_cast<AHHeroSceneObject*>(o) != nullptr; }},
        {"class orvel::kiln_game::ash_hollow::BonusesSceneObject", 2,
         [](orvel::io::Object* o) { return dynamic_cast<BonusesSceneObject*>(o) != nullptr; }},
        {"class orvel::kiln_game::ash_hollow::HeroVehicleSoundSceneObject", 3,
         [](orvel::io::Object* o) { return dynamic_cast<HeroVehicleSoundSceneObject*>(o) != nullptr; }},
        {"class orvel::kiln_game::ash_hollow::RainSceneObject", 3,
         [](orvel::io::Object* o) { return dynamic_cast<RainSceneObject*>(o) != nullptr; }},
        {"class orvel::kiln_game::ash_hollow::BloodRainSceneObject", 3,
         [](orvel::io::Object* o) { return dynamic_cast<BloodRainSceneObject*>(o) != nullptr; }},
        {"class orvel::kiln_game::ash_hollow::BloodDuskSceneObject", 3,
         [](orvel::io::Object* o) { return dynamic_cast<BloodDuskSceneObject*>(o) != nullptr; }},
        {"class orvel::kiln_game::ash_hollow::AHPopulationSceneObject", 3,
         [](orvel::io::Object* o) { return dynamic_cast<AHPopulationSceneObject*>(o) != nullptr; }},
        {"class orvel::kiln_game::ash_hollow::ScrollItemsSceneObject", 3,
         [](orvel::io::Object* o) { return dynamic_cast<ScrollItemsSceneObject*>(o) != nullptr; }},
    };
    const auto& registered = orvel::kiln_game::logic::registered_game_classes();
    for (const Case& c : cases) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), c.name), registered.end()) << c.name;
        const orvel::kiln_game::logic::GameClass* row = orvel::kiln_game::logic::find_game_class(c.name);
        // ASSERT rather than EXPECT, because the row is dereferenced next; a failure here ends the
        // whole test, and the rows after it go unchecked.
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->capability, c.capability) << c.name;
        orvel::AbstractFactory* factory = orvel::AbstractFactory::find(c.name);
        ASSERT_NE(factory, nullptr) << c.name;
        void* made = factory->create();
        // The factory hands out void*, which dynamic_cast can't take, so object_of first turns it
        // into an io::Object*.
        EXPECT_TRUE(c.is_it(factory->object_of(made))) << c.name;
        // Raw memory with no object in it yet; how it must be released depends on whether the copy
        // below succeeds.
        void* storage = factory->allocate();
        if (c.capability == 3) {
            // The copy is built from the live object in `made`, so that one is destroyed only
            // after both branches.
            factory->uninitialized_copy(storage, made);
            EXPECT_TRUE(c.is_it(factory->object_of(storage))) << c.name;
            factory->destroy(storage);
        } else {
            EXPECT_THROW(factory->uninitialized_copy(storage, made), orvel::FactoryExc) << c.name;
            // The refused copy left no object in the storage, so the memory is only given back;
            // destroy would act on an object that was never built.
            factory->deallocate(storage);
        }
        factory->destroy(made);
    }
}

} // namespace
