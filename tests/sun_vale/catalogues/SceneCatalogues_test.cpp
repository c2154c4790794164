// The catalogues in a built town: the builder adds one of each, the table
// keeps them, their classes are registered under their stored names, and a
// saved scene brings their state back through the table.

#include "sun_vale/SunValeTestSupport.h"

#include "game/logic/GameClassFactories.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/scene/SVSceneBuilder.h"
#include "sun_vale/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace orvel::kiln_game;

// Builds a whole scene from a level file on disk and checks that the catalogues are in it, in
// order, and survive a save. The fixture writes the level and installs a new property manager,
// build runs the real scene builder, and each test then adds the scene to a running game. State
// set on a few catalogues is saved with the scene and read back through a base pointer, which
// needs the stored class names that the last test looks up. The level names only three catalogues,
// so the others have to come from the builder alone.
const char* const catalogues_level_xml = R"(<root><scenes><main>
    <foods groups="menu"><menu foods="bread"/></foods>
    <jobs jobs="clerk"/>
    <opponents opponents="a; b"/>
</main></scenes></root>)";

class SceneCataloguesTest : public ::testing::Test
{
protected:
    // The level file is written before the new property manager goes in. The manager is a shared
    // instance, so each test installs its own and TearDown clears it, which keeps properties from
    // one test out of the next.
    void SetUp() override
    {
        sun_vale_test::LevelFolder::level("main");
        std::filesystem::create_directories("xml/levels");
        test_files::write_file("xml/levels/main.xml", catalogues_level_xml);
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(
                new orvel::kiln::PropertyManagerSelecter));
    }
    void TearDown() override { orvel::kiln::PropertyManagerSelecter::set_instance({}); }

    // The builder hands the scene back through a base pointer, and the callback chooses the
    // concrete class. The cast gives an empty pointer if another class was made, so callers check
    // the result before using it.
    boost::shared_ptr<sun_vale::Scene> build()
    {
        boost::shared_ptr<logic::BaseScene> made;
        sun_vale::SVSceneBuilder builder;
        builder.build_scene(made, "main",
                            [](const std::string& n) { return boost::make_shared<sun_vale::Scene>(n); });
        return boost::dynamic_pointer_cast<sun_vale::Scene>(made);
    }

    // The folder is declared first, so it is set up before the game starts and goes away after the
    // game has ended.
    sun_vale_test::LevelFolder level{"sun_vale_scene_catalogues"};
    sun_vale_test::RunningGame running;
};

TEST_F(SceneCataloguesTest, TheBuilderAddsEachCatalogueAndTheTableKeepsIt)
{
    const auto scene = build();
    ASSERT_TRUE(scene);
    // Only foods, jobs and opponents have elements in the level; the others must exist all the
    // same.
    EXPECT_TRUE(scene->foods && scene->jobs && scene->skill_courses && scene->spells && scene->furnitures &&
                scene->goods && scene->vehicles && scene->opponents);
    running.game->add_object(scene);
    ASSERT_EQ(scene->foods->group_item_count("menu"), 1u);
    EXPECT_TRUE(scene->jobs->find_job("clerk"));
    EXPECT_EQ(scene->opponents->opponent_count(), 2u);

    // One value is changed in each of three catalogues, so that a scene rebuilt with fresh objects
    // could not pass the checks after loading.
    scene->jobs->add_work("clerk", 1);
    scene->foods->selected_items["menu"] = "bread";
    scene->opponents->scores["a"] = 3;
    const std::string bytes = logic_test::saved_shared(scene);
    logic_test::LoadStream load(bytes);
    // Reading through a base pointer leaves the choice of class to the stream. If the concrete
    // scene were not restored, the cast below would give an empty pointer and the assertion would
    // stop the test.
    boost::shared_ptr<logic::BaseScene> read;
    orvel::io::read_shared_ptr(load.in, read);
    const auto back = boost::dynamic_pointer_cast<sun_vale::Scene>(read);
    ASSERT_TRUE(back && back->jobs && back->foods && back->opponents);
    EXPECT_EQ(back->jobs->experience("clerk"), 1u);
    EXPECT_EQ(back->foods->selected_item("menu"), "bread");
    EXPECT_EQ(back->opponents->scores.at("a"), 3);
    // The scene holds jobs both as a member and in its object list. A count of one shows that
    // loading gives both the same object, neither a second copy nor a member missing from the
    // list.
    EXPECT_EQ(std::count(back->objects().begin(), back->objects().end(), back->jobs), 1);
}

TEST_F(SceneCataloguesTest, TheShopsAndTheDayJoinInTheBuildersOrderAndComeBackWithTheScene)
{
    const auto scene = build();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->super_market && scene->clothings && scene->pets && scene->discounts &&
                scene->performances);
    // The member is checked for its concrete class too, since being set does not prove which kind
    // of performances object it holds.
    EXPECT_TRUE(dynamic_cast<sun_vale::SVPerformancesSceneObject*>(scene->performances.get()));
    // An object that is not in the list gets the list's size as its position, one past the last
    // valid index.
    const auto at = [&](const boost::shared_ptr<logic::BaseSceneObject>& object) {
        return std::find(scene->objects().begin(), scene->objects().end(), object) - scene->objects().begin();
    };
    const std::vector<std::ptrdiff_t> order = {at(scene->foods),     at(scene->super_market), at(scene->clothings),
                                               at(scene->pets),      at(scene->furnitures),   at(scene->goods),
                                               at(scene->vehicles),  at(scene->performances), at(scene->opponents),
                                               at(scene->discounts)};
    // Rising positions are enough, so other objects may stand between these ten. A missing object
    // could still pass as sorted at the end, because its position is the list's size; the next
    // check rules that out, and with the order rising it covers all ten.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_LT(order.back(), std::ptrdiff_t(scene->objects().size()));

    running.game->add_object(scene);
    // None of these names is in the level xml, so the state must come back by name without any
    // record behind it.
    scene->super_market->stock["potions"]["green"] = 2;
    scene->clothings->set_owned("atelie", "hat_1", {});
    scene->discounts->subscribed_until = 8;
    const std::string bytes = logic_test::saved_shared(scene);
    logic_test::LoadStream load(bytes);
    boost::shared_ptr<logic::BaseScene> read;
    orvel::io::read_shared_ptr(load.in, read);
    const auto back = boost::dynamic_pointer_cast<sun_vale::Scene>(read);
    ASSERT_TRUE(back && back->super_market && back->clothings && back->discounts && back->pets &&
                back->performances);
    EXPECT_EQ(back->super_market->stock_count("potions", "green"), 2);
    EXPECT_TRUE(back->clothings->is_owned("atelie", "hat_1"));
    EXPECT_EQ(back->discounts->subscribed_until, 8);
}

TEST(SceneCatalogueClasses, AreRegisteredUnderTheirStoredNames)
{
    const auto& registered = logic::registered_game_classes();
    // The leading word class is part of each stored name, and the look-up takes the full text.
    // Changing one of these strings would cut the link to scenes saved under it.
    for (const char* name : {"class orvel::kiln_game::sun_vale::FoodsSceneObject",
                             "class orvel::kiln_game::sun_vale::SpellsSceneObject",
                             "class orvel::kiln_game::sun_vale::SkillCoursesSceneObject",
                             "class orvel::kiln_game::sun_vale::GoodsSceneObject",
                             "class orvel::kiln_game::sun_vale::FurnituresSceneObject",
                             "class orvel::kiln_game::sun_vale::VehiclesSceneObject",
                             "class orvel::kiln_game::sun_vale::JobsSceneObject",
                             "class orvel::kiln_game::sun_vale::OpponentsSceneObject",
                             "class orvel::kiln_game::sun_vale::ClothingsSceneObject",
                             "class orvel::kiln_game::sun_vale::PetsSceneObject",
                             "class orvel::kiln_game::sun_vale::SuperMarketSceneObject",
                             "class orvel::kiln_game::sun_vale::DiscountsSceneObject",
                             "class orvel::kiln_game::sun_vale::SVPerformancesSceneObject"}) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), name), registered.end()) << name;
        // The name must be in the list and also be found by the look-up. The assertion on the row
        // comes before its capability is read, as a failed look-up gives null.
        const logic::GameClass* row = logic::find_game_class(name);
        ASSERT_TRUE(row) << name;
        EXPECT_EQ(row->capability, 2) << name;
    }
}

} // namespace
