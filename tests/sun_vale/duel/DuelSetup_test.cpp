// The sides of a new duel, made from the opponent's record and the hero.
#include "sun_vale/duel/DuelSetup.h"

#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The record holds five plain numbers and no maxima, so any max_ entry in a side made from it has
// been added by init_opponent_duel_stats.
sv::DuelOpponentsSceneObject::OpponentPtr setup_record(float magic, float morale, float discipline, float charm,
                                                       float intellect)
{
    auto record = boost::make_shared<sv::DuelOpponentsSceneObject::OpponentDataProp>();
    record->magic_units = magic;
    record->morale = morale;
    record->discipline = discipline;
    record->charm = charm;
    record->intellect = intellect;
    return record;
}

TEST(DuelSetup, TheNextRegularOpponentsSideClampsAtZeroWithMaximaOf100)
{
    sv::DuelOpponentsSceneObject duel;
    duel.opponent_names = {"Z", "A"};
    // The position counts in opponent_names as listed, not in sorted order: 1 picks "A" here, and
    // that name is then the key into the opponents map.
    duel.regular_index = 1;
    // Charm is the one negative number, so it shows the clamp: -5 becomes 0 while the other four
    // pass unchanged.
    duel.opponents["A"] = setup_record(40, 30, 20, -5, 10);
    const sv::DuelSide side = sv::init_opponent_duel_stats(duel);
    EXPECT_EQ(side.name, "A");
    EXPECT_EQ(side.stats, (std::map<std::string, float>{{"magic_units", 40}, {"morale", 30}, {"discipline", 20},
                                                        {"charm", 0}, {"intellect", 10}, {"max_discipline", 100},
                                                        {"max_charm", 100}, {"max_intellect", 100}}));
    // An opponent without a record has its name alone.
    duel.regular_index = 0;
    // Position 0 picks "Z", which has no entry in opponents. The missing record is not an error,
    // and not even the maxima of 100 are filled in.
    const sv::DuelSide bare = sv::init_opponent_duel_stats(duel);
    EXPECT_EQ(bare.name, "Z");
    EXPECT_TRUE(bare.stats.empty());
}

TEST(DuelSetup, ASelectedSpecialOpponentWinsOverTheRegularOne)
{
    sv::DuelOpponentsSceneObject duel;
    duel.opponent_names = {"A"};
    duel.special_opponent_names = {"boss", "queen"};
    duel.special_opponents["queen"] = setup_record(1, 2, 3, 4, 5);
    // Position 1 in the special list gives "queen". The regular list still holds "A", so the name
    // shows which of the two lists was used.
    duel.special_index = 1;
    const sv::DuelSide side = sv::init_opponent_duel_stats(duel);
    EXPECT_EQ(side.name, "queen");
    EXPECT_FLOAT_EQ(side.stat("intellect"), 5.0f);
}

TEST(DuelSetup, APositionPastTheListThrowsTheSubscriptError)
{
    sv::DuelOpponentsSceneObject duel;
    duel.opponent_names = {"A"};
    // With one name in the list only position 0 is valid; 1 tests the boundary just past the end
    // and 5 a position well beyond it.
    for (const std::int32_t position : {1, 5}) {
        duel.regular_index = position;
        try {
            sv::init_opponent_duel_stats(duel);
            FAIL() << position;
        } catch (const std::out_of_range& e) {
            // The wording is compared as well as the type, so a std::out_of_range with any other
            // message fails here.
            EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
        }
    }
}

TEST(DuelSetup, TheHerosSideFromItsValuesAndSkills)
{
    sv::HeroSceneObject hero;
    hero.params.magic_units = 55;
    hero.params.morale = 70;
    hero.set_skill_max("discipline", 50);
    hero.set_skill_value("discipline", 12);
    // A skill with a maximum but a value of 0 shows that the two are carried over separately:
    // charm gives 0 and max_charm 50.
    hero.set_skill_max("charm", 50);
    hero.set_skill_value("charm", 0);
    const sv::DuelSide side = sv::init_hero_duel_stats(&hero);
    EXPECT_EQ(side.name, "hero");
    // Intellect was never set on the hero, yet both of its keys are expected with 0. The whole map
    // is compared, so a missing or additional key fails too.
    EXPECT_EQ(side.stats, (std::map<std::string, float>{{"magic_units", 55}, {"morale", 70}, {"discipline", 12},
                                                        {"charm", 0}, {"intellect", 0}, {"max_discipline", 50},
                                                        {"max_charm", 50}, {"max_intellect", 0}}));
}

} // namespace
