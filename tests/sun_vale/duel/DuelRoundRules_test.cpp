// The round rules over a town with the real spells and goods catalogues,
// the hero and the duel opponents object, shown through a recording
// display.
#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "game/core/ActionDispatcher.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/duel/DuelRoundRules.h"
#include "sun_vale/duel/DuelSpells.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// bolt carries two attacks of different elements, so that a shield against fire alone stops part
// of it. costly is far beyond the hero's 100 units, and the ring is a good that gives a fire
// shield of 4.
const char* rules_town()
{
    return R"xml(<root><scenes><town>
  <spells groups="duel">
    <duel spells="bolt; heal; costly">
      <bolt use_units="20"><battle spells="attack; attack_2">
        <attack type="fire" value="10" duration="0"/><attack_2 type="water" value="5" duration="0"/></battle></bolt>
      <heal use_units="10"><battle spells="heal"><heal value="50" duration="0"/></battle></heal>
      <costly use_units="1000"><battle spells="attack"><attack type="fire" value="1"/></battle></costly>
    </duel>
  </spells>
  <goods groups="shop"><shop goods="ring"><ring defence="fire"><defence><fire value="4"/></defence></ring></shop></goods>
</town></scenes></root>)xml";
}

class RecordingDisplay : public sv::DuelRoundDisplay
{
public:
    void round_started() override { log.push_back("started"); }
    void show_round(const sv::DuelRoundRecord& hero, const sv::DuelRoundRecord& opponent, bool hero_skipped,
                    bool opponent_skipped) override
    {
        // One line per round, so the log shows both the order of calls and who was skipped, such
        // as "show opponent_skipped".
        log.push_back(std::string("show") + (hero_skipped ? " hero_skipped" : "") +
                      (opponent_skipped ? " opponent_skipped" : ""));
        // Stored as copies, so a test can look at a round's record after the call has returned.
        hero_records.push_back(hero);
        opponent_records.push_back(opponent);
    }
    void duel_ended(bool won) override { log.push_back(won ? "won" : "lost"); }
    std::vector<std::string> log;
    std::vector<sv::DuelRoundRecord> hero_records, opponent_records;
};

class DuelRoundRulesTest : public ::testing::Test
{
protected:
    DuelRoundRulesTest()
    {
        hero->params.magic_units = 100;
        hero->params.max_magic_units = 100;
        hero->params.morale = 100;
        hero->params.max_morale = 100;
        // Discipline 40 of 40 is full, which halves the hero's costs in the tests below.
        hero->set_skill_max("discipline", 40);
        hero->set_skill_value("discipline", 40);
        // The town has no duel_opponents block, so the list and the record are filled in by hand
        // before the duel starts.
        duel->opponent_names = {"grim"};
        record->magic_units = 80;
        record->morale = 60;
        record->discipline = 50;
        record->strategy = {"s1", "s2", "s3"};
        duel->opponents["grim"] = record;
        // The action is what the rest of the game hears of a win, so it is counted apart from the
        // display's "won".
        town.session->dispatcher().register_handler(orvel::kiln_game::logic::ActionId("duel_win"),
                                                    [this](const orvel::kiln_game::logic::BaseAction&) { ++wins; });
        // Every test therefore begins in an active duel at round 0, with both sides already taken
        // from the values above.
        rules.start_or_resume_duel();
    }

    catalogue_test::Town town{rules_town()};
    boost::shared_ptr<catalogue_test::RecordingHero> hero = town.add_hero();
    boost::shared_ptr<sv::SpellsSceneObject> spells = town.add<sv::SpellsSceneObject>();
    boost::shared_ptr<sv::GoodsSceneObject> goods = town.add<sv::GoodsSceneObject>();
    boost::shared_ptr<sv::DuelOpponentsSceneObject> duel = town.add<sv::DuelOpponentsSceneObject>();
    boost::shared_ptr<sv::DuelOpponentsSceneObject::OpponentDataProp> record =
        boost::make_shared<sv::DuelOpponentsSceneObject::OpponentDataProp>();
    RecordingDisplay display;
    // Keeps a pointer to the display and works on the town's scene, so both are declared before it
    // and outlive it.
    sv::DuelRoundRules rules{*town.scene, &display};
    int wins = 0;
    sv::DuelState& state() { return duel->duel_state; }
};

TEST_F(DuelRoundRulesTest, ANewDuelTakesBothSidesAndAResumedOneKeepsThem)
{
    EXPECT_TRUE(state().duel_active);
    EXPECT_EQ(state().round, 0);
    EXPECT_EQ(state().hero.name, "hero");
    EXPECT_FLOAT_EQ(state().hero.stat("max_discipline"), 40.0f);
    EXPECT_EQ(state().opponent.name, "grim");
    EXPECT_FLOAT_EQ(state().opponent.stat("morale"), 60.0f);
    // Both values differ from those of a new duel, round 0 and morale 60, so starting over by
    // mistake would show.
    state().round = 5;
    state().opponent.stats["morale"] = 1;
    rules.start_or_resume_duel();
    EXPECT_EQ(state().round, 5);
    EXPECT_FLOAT_EQ(state().opponent.stat("morale"), 1.0f);
}

TEST_F(DuelRoundRulesTest, FullDisciplineHalvesTheCostAndTheHintAddsFifteenPercent)
{
    // Full discipline takes off half: 20 x (1 - 0.5 x 40 / 40) = 10. The hint then adds 15
    // percent, 10 x 1.15 = 11.5. The opponent, with 50 of 100, pays 20 x (1 - 0.25) = 15.
    EXPECT_FLOAT_EQ(rules.hero_spell_cost("bolt", false), 10.0f);
    EXPECT_FLOAT_EQ(rules.hero_spell_cost("bolt", true), 11.5f);
    EXPECT_FLOAT_EQ(rules.opponent_spell_cost("bolt"), 15.0f); // discipline 50 of 100
    // A hero without a discipline maximum pays in full rather than NaN.
    hero->set_skill_max("discipline", 0);
    EXPECT_FLOAT_EQ(rules.hero_spell_cost("bolt", false), 20.0f);
    // An unknown spell costs nothing, yet it cannot be cast: play_round counts it as a skip.
    EXPECT_FLOAT_EQ(rules.hero_spell_cost("nothing", false), 0.0f);
}

TEST_F(DuelRoundRulesTest, TheOpponentCyclesThroughItsStrategyByRound)
{
    std::vector<std::string> cast;
    for (int round = 0; round < 5; ++round) {
        state().round = round;
        // The round number picks the spell, modulo the length of the strategy: round 3 of three
        // spells is s1 again.
        cast.push_back(rules.next_opponent_spell());
    }
    EXPECT_EQ(cast, (std::vector<std::string>{"s1", "s2", "s3", "s1", "s2"}));
    record->strategy.clear();
    // An empty strategy must give an empty name instead of dividing by its length.
    EXPECT_EQ(rules.next_opponent_spell(), "");
}

TEST_F(DuelRoundRulesTest, ARoundPaysCastsShieldsResolvesAndCounts)
{
    state().opponent.add_item("shop", "ring");
    // The empty name makes the opponent skip, so it regains mana while the hero pays and casts.
    rules.play_round("bolt", "", false);
    EXPECT_EQ(display.log, (std::vector<std::string>{"started", "show opponent_skipped"}));
    // The hero paid 10 of 100; the opponent regained 8 (0.1 x 80) over its limit of 80.
    EXPECT_FLOAT_EQ(state().hero.stat("magic_units"), 90.0f);
    // The payment is carried over to the hero's own parameters, not just kept in the duel's copy.
    EXPECT_FLOAT_EQ(hero->params.magic_units, 90.0f);
    EXPECT_FLOAT_EQ(state().opponent.stat("magic_units"), 80.0f);
    // Fire 10 against the ring's 4, water 5 unshielded: 11 of 60.
    EXPECT_FLOAT_EQ(display.opponent_records[0].shields.at("fire"), 4.0f);
    // The shield takes 4 off the fire only: (10 - 4) + 5 = 11, and 60 - 11 = 49.
    EXPECT_FLOAT_EQ(state().opponent.stat("morale"), 49.0f);
    EXPECT_EQ(state().round, 1);
    EXPECT_TRUE(state().hero.spells.empty()); // duration 0 acts once
    EXPECT_TRUE(state().duel_active);
}

TEST_F(DuelRoundRulesTest, AnExactPaymentCastsAndALittleLessSkipsWithManaBack)
{
    // Exactly the cost of bolt at full discipline, so having just enough still casts and leaves 0.
    state().hero.stats["magic_units"] = 10.0f;
    rules.play_round("bolt", "", false);
    EXPECT_FALSE(rules.hero_skipped);
    EXPECT_FLOAT_EQ(state().hero.stat("magic_units"), 0.0f);
    state().hero.stats["magic_units"] = 9.99f;
    // The mana given back for a skipped turn is a tenth of the hero's maximum as it is now, 0.1 x
    // 50 = 5, and not of the 100 the duel began with.
    hero->params.max_magic_units = 50;
    rules.play_round("bolt", "", false);
    EXPECT_TRUE(rules.hero_skipped);
    EXPECT_FLOAT_EQ(display.hero_records.back().changes.at("magic_units"), 5.0f);
    // Nothing is paid for a spell that was not cast: 9.99 + 5 = 14.99.
    EXPECT_FLOAT_EQ(state().hero.stat("magic_units"), 14.99f);
    rules.play_round("nothing", "", false);
    EXPECT_TRUE(rules.hero_skipped);
}

TEST_F(DuelRoundRulesTest, TheHerosMoraleNeverPassesItsMaximum)
{
    state().hero.stats["morale"] = 90;
    rules.play_round("heal", "", false);
    // The two copies part here: the duel's own morale goes to 90 + 50 = 140, while the hero's
    // parameter stops at its maximum of 100.
    EXPECT_FLOAT_EQ(state().hero.stat("morale"), 140.0f);
    EXPECT_FLOAT_EQ(hero->params.morale, 100.0f);
}

TEST_F(DuelRoundRulesTest, BothSidesAtZeroIsTheHerosWin)
{
    // With 1 morale on each side, any hit brings that side down. The opponent takes 10 + 5 = 15
    // and has to end at 0, not at -14.
    state().opponent.stats["morale"] = 1;
    state().hero.stats["morale"] = 1;
    state().opponent.add_spell(sv::create_duel_spell("bolt", "town", "attack"));
    state().opponent.end_round(); // an older attack still acting on the hero
    state().opponent.add_spell(sv::create_duel_spell("bolt", "town", "attack"));
    rules.play_round("bolt", "", false);
    EXPECT_FLOAT_EQ(state().opponent.stat("morale"), 0.0f);
    EXPECT_FLOAT_EQ(state().hero.stat("morale"), 0.0f);
    // When both are at 0 the opponent's defeat decides, so the duel counts as won and the action
    // is sent once.
    EXPECT_EQ(display.log.back(), "won");
    EXPECT_EQ(wins, 1);
    EXPECT_FALSE(state().duel_active);
    EXPECT_EQ(state().round, 0);
    EXPECT_EQ(duel->regular_index, 0); // one opponent: back to cycle_to 0
}

TEST_F(DuelRoundRulesTest, ALostDuelEndsWithoutAWin)
{
    state().hero.stats["morale"] = 3;
    // Neither side casts in this round, so this attack alone, fire 10 against a morale of 3,
    // decides the duel.
    state().opponent.add_spell(sv::create_duel_spell("bolt", "town", "attack"));
    rules.play_round("", "", false);
    EXPECT_EQ(display.log.back(), "lost");
    EXPECT_EQ(wins, 0);
    EXPECT_FALSE(state().duel_active);
}

TEST_F(DuelRoundRulesTest, TheSkipButtonIsOfferedWhenASpellCostsMoreThanTheHerosMana)
{
    // The check compares the hero's own mana with the hinted cost, 11.5 for bolt. 11.4 falls short
    // of it although casting without the hint costs only 10.
    hero->params.magic_units = 11.4f;
    EXPECT_FALSE(rules.any_spell_not_enough_mana({}));
    EXPECT_TRUE(rules.any_spell_not_enough_mana({"heal", "bolt"}));
    hero->params.magic_units = 11.5f;
    // An exact amount is enough, and an unknown spell costs 0, so it cannot make the button
    // appear.
    EXPECT_FALSE(rules.any_spell_not_enough_mana({"heal", "bolt", "unknown"}));
    // Even at half price with the hint, 1000 units come to 575.
    EXPECT_TRUE(rules.any_spell_not_enough_mana({"costly"}));
}

} // namespace
