// The catalogues in a built town: the builder adds one of each, the table
// keeps them, their classes are registered under their stored names, and a
// saved scene brings their state back through the table.

#include "sun_vale/SunValeTestSupport.h"

#include "game/logic/GameClassFactories.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/scene/SVSceneBuilder.h"
#include "sun_vale/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace orvel::kiln_game;

const char* const catalogues_level_xml = R"(<root><scenes><main>
    <foods groups="menu"><menu foods="bread"/></foods>
    <jobs jobs="clerk"/>
    <opponents opponents="a; b"/>
</main></scenes></root>)";

class SceneCataloguesTest : public ::testing::Test
{
protected:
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

    boost::shared_ptr<sun_vale::Scene> build()
    {
        boost::shared_ptr<logic::BaseScene> made;
        sun_vale::SVSceneBuilder builder;
        builder.build_scene(made, "main",
                            [](const std::string& n) { return boost::make_shared<sun_vale::Scene>(n); });
        return boost::dynamic_pointer_cast<sun_vale::Scene>(made);
    }

    sun_vale_test::LevelFolder level{"sun_vale_scene_catalogues"};
    sun_vale_test::RunningGame running;
};

TEST_F(SceneCataloguesTest, TheBuilderAddsEachCatalogueAndTheTableKeepsIt)
{
    const auto scene = build();
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->foods && scene->jobs && scene->skill_courses && scene->spells && scene->furnitures &&
                scene->goods && scene->vehicles && scene->opponents);
    running.game->add_object(scene);
    ASSERT_EQ(scene->foods->group_item_count("menu"), 1u);
    EXPECT_TRUE(scene->jobs->find_job("clerk"));
    EXPECT_EQ(scene->opponents->opponent_count(), 2u);

    scene->jobs->add_work("clerk", 1);
    scene->foods->selected_items["menu"] = "bread";
    scene->opponents->scores["a"] = 3;
    const std::string bytes = logic_test::saved_shared(scene);
    logic_test::LoadStream load(bytes);
    boost::shared_ptr<logic::BaseScene> read;
    orvel::io::read_shared_ptr(load.in, read);
    const auto back = boost::dynamic_pointer_cast<sun_vale::Scene>(read);
    ASSERT_TRUE(back && back->jobs && back->foods && back->opponents);
    EXPECT_EQ(back->jobs->experience("clerk"), 1u);
    EXPECT_EQ(back->foods->selected_item("menu"), "bread");
    EXPECT_EQ(back->opponents->scores.at("a"), 3);
    EXPECT_EQ(std::count(back->objects().begin(), back->objects().end(), back->jobs), 1);
}

TEST(SceneCatalogueClasses, AreRegisteredUnderTheirStoredNames)
{
    const auto& registered = logic::registered_game_classes();
    for (const char* name : {"class orvel::kiln_game::sun_vale::FoodsSceneObject",
                             "class orvel::kiln_game::sun_vale::SpellsSceneObject",
                             "class orvel::kiln_game::sun_vale::SkillCoursesSceneObject",
                             "class orvel::kiln_game::sun_vale::GoodsSceneObject",
                             "class orvel::kiln_game::sun_vale::FurnituresSceneObject",
                             "class orvel::kiln_game::sun_vale::VehiclesSceneObject",
                             "class orvel::kiln_game::sun_vale::JobsSceneObject",
                             "class orvel::kiln_game::sun_vale::OpponentsSceneObject"}) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), name), registered.end()) << name;
        const logic::GameClass* row = logic::find_game_class(name);
        ASSERT_TRUE(row) << name;
        EXPECT_EQ(row->capability, 2) << name;
    }
}

} // namespace
