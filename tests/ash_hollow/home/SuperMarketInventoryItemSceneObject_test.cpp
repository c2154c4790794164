// A super-market item used as a potion: morale and magic units raised up
// to their maxima with an announcement each, time units spent down to 0,
// the day's meal counted, the stock and the inventory emptied by one; a
// second potion the same day refused whole; an item of no group runs only
// the first layer's use.

#include "ash_hollow/home/SuperMarketInventoryItemSceneObject.h"

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/scene/LayerActions.h"

#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using orvel::kiln_game::ash_hollow::SuperMarketInventoryItemSceneObject;
using Names = std::vector<std::string>;

// Uses potions from the inventory and follows the result through the hero's parameters, the
// market's stock, the inventory and the dispatched actions. The market's groups decide whether an
// item counts as a potion and what it gives and costs. Each item also carries one first-layer
// action, which arrives as "custom_action", so the customs list tells whether the first layer's
// use ran, while effects lists the announced parameters in order.
const char* const potion_town_xml = R"(<root><scenes><town>
    <super_market groups="food; alchim">
        <food items="bread"/>
        <alchim items="potion_red; potion_blue">
            <potion_red morale="30" magic_units="10" time_units="20"/>
            <potion_blue morale="0" magic_units="50" time_units="5"/>
        </alchim>
    </super_market>
</town></scenes></root>)";

class SuperMarketPotion : public ::testing::Test
{
protected:
    SuperMarketPotion()
    {
        town.session->dispatcher().register_handler(
            logic::ActionId("get_stat_param_effect"), [this](const logic::BaseAction& a) {
                effects.push_back(static_cast<const sun_vale::GetStatParamEffectEvent&>(a).name);
            });
        town.session->dispatcher().register_handler(logic::ActionId("custom_action"), [this](const logic::BaseAction& a) {
            customs.push_back(static_cast<const sun_vale::CustomAction&>(a).properties.name);
        });
        // Chosen against potion_red: morale 90 + 30 passes the maximum of 100, magic units 0 + 10
        // stay below theirs, and time units 80 - 20 leave 60.
        hero->params.morale = 90.0f;
        hero->params.magic_units = 0.0f;
        hero->params.time_units = 80.0f;
    }
    boost::shared_ptr<SuperMarketInventoryItemSceneObject> item(const std::string& name)
    {
        auto made = boost::make_shared<SuperMarketInventoryItemSceneObject>(name, "potions");
        // The name of this action is what the custom_action handler records when the use runs.
        made->assign_use_actions({boost::make_shared<NamedProperties>("first_layer_use")});
        inventory->add_item(made, false);
        return made;
    }

    Town town{potion_town_xml};
    // Members are initialised in the order they are declared, so the town must stay above the
    // objects added to it.
    boost::shared_ptr<RecordingHero> hero = town.add_hero();
    boost::shared_ptr<sun_vale::SuperMarketSceneObject> market = town.add<sun_vale::SuperMarketSceneObject>();
    boost::shared_ptr<sun_vale::InventorySceneObject> inventory = town.add<sun_vale::InventorySceneObject>();
    Names effects;
    Names customs;
};

TEST_F(SuperMarketPotion, RaisesUpToTheMaximaAndIsUsedUp)
{
    // Two in stock, so that using one leaves a count that differs from both the start and zero.
    market->stock["alchim"]["potion_red"] = 2;
    const auto potion = item("potion_red");
    // The capped morale expected below holds only while the hero's maximum is 100.
    ASSERT_FLOAT_EQ(hero->effective_max_morale(), 100.0f);
    potion->use();
    EXPECT_EQ(customs, Names{"first_layer_use"});
    EXPECT_FLOAT_EQ(hero->params.morale, 100.0f);
    EXPECT_FLOAT_EQ(hero->params.magic_units, 10.0f);
    // Morale is announced before magic units, and a value cut at its maximum is still announced
    // because it rose.
    EXPECT_EQ(effects, (Names{"morale", "magic_units"}));
    EXPECT_FLOAT_EQ(hero->params.time_units, 60.0f);
    EXPECT_TRUE(hero->params.ate_today);
    EXPECT_EQ(market->stock_count("alchim", "potion_red"), 1);
    EXPECT_FALSE(inventory->contains_item("potion_red"));
    // The used potion has left the scene too; only the test's pointer keeps it alive for this
    // check.
    EXPECT_EQ(potion->scene(), nullptr);
}

TEST_F(SuperMarketPotion, AFullValueIsNotAnnouncedAndTimeStopsAtZero)
{
    hero->params.morale = 100.0f;
    // Less than the potion's cost of 20 but above zero, so the use is allowed and 10 - 20 ends at
    // 0 instead of -10.
    hero->params.time_units = 10.0f;
    item("potion_red")->use();
    EXPECT_EQ(effects, Names{"magic_units"});
    EXPECT_FLOAT_EQ(hero->params.morale, 100.0f);
    EXPECT_FLOAT_EQ(hero->params.time_units, 0.0f);
}

TEST_F(SuperMarketPotion, ASecondPotionTheSameDayIsRefusedWhole)
{
    item("potion_red")->use();
    // The first potion filled both lists; emptied here, they show only what the second one does.
    effects.clear();
    customs.clear();
    const auto second = item("potion_blue");
    second->use();
    // Used twice, so a refusal that changed some state and let the next try through would be
    // caught.
    second->use();
    EXPECT_TRUE(customs.empty());
    EXPECT_TRUE(effects.empty());
    // Still the red potion's 10; the blue one would have made it 60.
    EXPECT_FLOAT_EQ(hero->params.magic_units, 10.0f);
    EXPECT_TRUE(inventory->contains_item("potion_blue"));

    // Without time units left it is refused too.
    hero->params.ate_today = false;
    // With the meal flag cleared, the lack of time units is the only reason left to refuse.
    hero->params.time_units = 0.0f;
    second->use();
    EXPECT_TRUE(customs.empty());
    EXPECT_TRUE(inventory->contains_item("potion_blue"));
}

TEST_F(SuperMarketPotion, AnItemOfNoGroupRunsOnlyTheFirstLayersUse)
{
    // "lamp" is listed in neither market group, so it has no gains or costs to apply.
    const auto other = item("lamp");
    other->use();
    EXPECT_EQ(customs, Names{"first_layer_use"});
    EXPECT_FLOAT_EQ(hero->params.morale, 90.0f);
    EXPECT_FALSE(hero->params.ate_today);
    // The first layer's use does not consume the item; the removal belongs to the potion's part.
    EXPECT_TRUE(inventory->contains_item("lamp"));
}

} // namespace
