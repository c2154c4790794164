// The round's timeline with stub effects: phase order, defences starting at
// half the attack, the skin's damage delay, one damage hand-over per frame
// and the end of a duel cut after the loser's last damage.
#include "sun_vale/duel/DuelTestSupport.h"

#include "sun_vale/catalogues/CatalogueTestSupport.h"
#include "sun_vale/duel/AttackDuelSpell.h"
#include "sun_vale/duel/DefenceDuelSpell.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/duel/DuelRoundSpellsRenderable.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Plays for a fixed length and draws nothing. Its clock moves just by the seconds handed to
// update, so a test decides exactly when an effect ends; the clock isn't clamped at the length.
class StubEffect : public sv::DuelEffect
{
public:
    explicit StubEffect(float length) : length_(length) {}
    float play_time() const override { return length_; }
    float time() const override { return time_; }
    void update(float seconds) override { time_ += seconds; }
    void render(Kiln::Graphics& /*graphics*/) override {}

private:
    float length_;
    float time_ = 0.0f;
};

// Every path plays `length` seconds unless listed; "missing" paths are not
// there. Which paths were made, and with the opponent's figure, is kept.
class StubRound : public sv::DuelRoundSpellsRenderable
{
public:
    explicit StubRound(sv::Scene* scene = nullptr) : DuelRoundSpellsRenderable(scene, {}) {}
    using DuelRoundSpellsRenderable::on_update;
    // Stands in for loading an animation: an empty pointer means the path isn't there, otherwise
    // the effect gets its length here. Entries in lengths and missing must therefore be set before
    // the items are built.
    boost::shared_ptr<sv::DuelEffect> make_effect(const std::string& path, bool opponent_texture) override
    {
        if (missing.count(path))
            return {};
        // Cuts the common folder off, so "gui/windows/duel/you_win" is kept as "you_win". A path
        // shorter than the folder would make substr throw.
        const std::string name = path.substr(std::string("gui/windows/duel/").size());
        const auto found = lengths.find(name);
        auto effect = boost::make_shared<StubEffect>(found == lengths.end() ? 1.0f : found->second);
        // Assigning rather than inserting matters: if a freed effect's address is used again, the
        // new name replaces the old one.
        names[effect.get()] = name;
        if (opponent_texture)
            textured.insert(names[effect.get()]);
        return effect;
    }
    // "<name>@<delay>" in list order.
    std::vector<std::string> timeline() const
    {
        std::vector<std::string> out;
        for (const Item& item : items) {
            char delay[32];
            std::snprintf(delay, sizeof delay, "%.2f", item.delay);
            // at() throws for an animation that make_effect didn't hand out, so an item without a
            // known name fails the test instead of printing as blank.
            out.push_back(names.at(item.animation.get()) + "@" + delay);
        }
        return out;
    }
    std::map<std::string, float> lengths;
    // Full paths including the folder, unlike lengths, whose keys are the names after it.
    std::set<std::string> missing;
    // Keyed by plain address without owning the effect, so entries outlive the effects they name.
    std::map<const sv::DuelEffect*, std::string> names;
    std::set<std::string> textured;
};

// Damages are given as they stand before the shields: the tests pair damage 3 with shield 5 to get
// no damage shown. Leaving out the second argument means no shields.
sv::DuelRoundRecord round_record(std::map<std::string, float> damages, std::map<std::string, float> shields = {})
{
    sv::DuelRoundRecord record;
    record.damages = std::move(damages);
    record.shields = std::move(shields);
    return record;
}

class DuelRoundTimeline : public ::testing::Test
{
protected:
    // The delay depends on who strikes whom and on the element: 0.25 s for the hero's fire, 0.5 s
    // for the opponent's water. Elements not listed here start their damage right at the attack's
    // end.
    duel_test::DuelWorld world{"<root/>", R"xml(<root><gui><game_screens><duel_2><effects>
        <damage_after_attack_delay><hero_opponent fire="0.25"/><opponent_hero water="0.5"/></damage_after_attack_delay>
      </effects></duel_2></game_screens></gui></root>)xml"};
    boost::shared_ptr<StubRound> round = boost::make_shared<StubRound>();
};

TEST_F(DuelRoundTimeline, PhasesInOrderWithHalfAttackDefencesAndTheDamageDelay)
{
    // Lengths other than the default 1 s make the sums below tell attack time and damage time
    // apart.
    round->lengths["hero_fire_attack"] = 2.0f;
    round->lengths["opponent_fire_damage"] = 1.5f;
    // Hero: a new fire attack on an older opponent fire shield, a new earth
    // attack, an old air attack and a new hero shield. Opponent: a new
    // water attack meeting the hero's water shield.
    round->add_spell_items({{"water", true}}, {{"fire", false}},
                           {{"fire", true}, {"earth", true}, {"air", false}}, {{"water", true}},
                           round_record({{"water", 3}}, {{"water", 1}}),
                           round_record({{"fire", 10}, {"earth", 2}, {"air", 1}}, {{"fire", 4}}), false, false);
    // The list isn't sorted by time: a defence stands before the attack it meets. Fire takes 2 s,
    // its damage runs from 2.25 to 3.75, and the water attack starts there; its damage ends at
    // 6.25, where earth begins.
    EXPECT_EQ(round->timeline(), (std::vector<std::string>{
                                     "opponent_fire_defence@1.00", // half of the 2 s attack
                                     "hero_fire_attack@0.00",
                                     "opponent_fire_damage@2.25", // attack end + 0.25
                                     "hero_water_defence@4.25",   // half of the opponent's 1 s attack
                                     "opponent_water_attack@3.75",
                                     "hero_water_damage@5.25", // + 0.5
                                     "hero_earth_attack@6.25",
                                     "opponent_earth_damage@7.25",
                                     "opponent_air_damage@8.25", // an older attack: damage only, no delay
                                 }));
    // The opponent's figure goes into his own attack and the damage he takes, but not into his
    // defence or anything on the hero's side.
    EXPECT_EQ(round->textured, (std::set<std::string>{"opponent_water_attack", "opponent_fire_damage",
                                                       "opponent_earth_damage", "opponent_air_damage"}));
}

TEST_F(DuelRoundTimeline, NewDefencesAloneComeLastHerosFirstThenTheSkippedRound)
{
    // The old ice shield meets no attack and so adds no item; just the two new shields and the
    // skipped turn are queued, 1 s apart.
    round->add_spell_items({{"fire", true}, {"ice", false}}, {{"earth", true}}, {}, {}, {}, {}, true, false);
    EXPECT_EQ(round->timeline(), (std::vector<std::string>{"hero_fire_defence@0.00", "opponent_earth_defence@1.00",
                                                           "hero_fail_attack@2.00"}));
    // A shield that stops the whole attack shows no damage.
    round->add_spell_items({}, {{"fire", false}}, {{"fire", true}}, {}, {}, round_record({{"fire", 3}}, {{"fire", 5}}),
                           false, false);
    // The old shield does play here because an attack meets it, at half of 1 s. Nothing from the
    // first call is left, so building the items again replaces the list.
    EXPECT_EQ(round->timeline(), (std::vector<std::string>{"opponent_fire_defence@0.50", "hero_fire_attack@0.00"}));
}

TEST_F(DuelRoundTimeline, DamagesHandOverOnePerFrameAndTheIdleFigureHides)
{
    round->lengths["hero_fire_damage"] = 1.0f;
    // Two older attacks of the opponent would start together if their
    // delays were equal; put both at 0.
    round->add_spell_items({}, {}, {}, {{"fire", false}, {"ice", false}}, round_record({{"fire", 3}, {"ice", 2}}), {},
                           false, false);
    // With both delays at 0 the two damages are due in the same frame, which is the case that
    // forces one of them to wait for the next.
    for (auto& item : round->items)
        item.delay = 0.0f;
    round->on_update(0.1f);
    EXPECT_FLOAT_EQ(round->damage_to_hero(), 3.0f);
    EXPECT_TRUE(round->show_enemy_idle); // damage on the hero keeps the figure
    round->on_update(0.1f);
    // The value is what this frame hands over, not a running total: 3, then 2, then 0 once both
    // have been given out.
    EXPECT_FLOAT_EQ(round->damage_to_hero(), 2.0f);
    round->on_update(0.1f);
    EXPECT_FLOAT_EQ(round->damage_to_hero(), 0.0f);

    auto attack = boost::make_shared<StubRound>();
    attack->add_spell_items({}, {}, {}, {{"fire", true}}, {}, {}, false, false);
    attack->on_update(0.1f);
    EXPECT_FALSE(attack->show_enemy_idle); // the opponent's own attack
    // The two frames add up to 1.1 s, past the attack's 1 s, and with no damage recorded nothing
    // follows it.
    attack->on_update(1.0f);
    EXPECT_TRUE(attack->is_dead());
}

TEST_F(DuelRoundTimeline, AWinCutsAfterTheLosersLastDamageAndTheWinFollowsTheDefeatBy2Seconds)
{
    round->add_spell_items({}, {}, {{"fire", true}}, {}, {}, round_record({{"fire", 5}}), true, false);
    // The skipped turn's animation is queued after the damage, so there is something for the end
    // of the duel to cut off.
    ASSERT_EQ(round->timeline(), (std::vector<std::string>{"hero_fire_attack@0.00", "opponent_fire_damage@1.25",
                                                           "hero_fail_attack@2.25"}));
    round->finished = true;
    round->won = true;
    round->on_update(1.0f); // the attack ends; the damage comes first now
    // A frame of zero seconds lets the round act on its new first item without moving the clock,
    // so the delays checked below still reflect just the 1 s step.
    round->on_update(0.0f);
    EXPECT_TRUE(round->end_shown);
    // The damage had 1.25 s to wait and 1 s has passed, leaving 0.25. It plays for 1 s, so the
    // defeat starts at 1.25 and the win 2 s later at 3.25; hero_fail_attack is gone.
    EXPECT_EQ(round->timeline(), (std::vector<std::string>{"opponent_fire_damage@0.25", "opponent_defeat@1.25",
                                                           "you_win@3.25"}));
    EXPECT_TRUE(round->textured.count("opponent_defeat"));
}

TEST_F(DuelRoundTimeline, ALossShowsYouLoseAndMissingEndAnimationsAreLeftOut)
{
    round->missing = {"gui/windows/duel/opponent_defeat"};
    round->add_spell_items({}, {}, {}, {}, {}, {}, false, false);
    round->on_update(0.0f);
    EXPECT_TRUE(round->is_dead()); // nothing to show

    auto lost = boost::make_shared<StubRound>();
    lost->add_spell_items({}, {}, {}, {{"ice", false}}, round_record({{"ice", 9}}), {}, false, false);
    lost->finished = true;
    lost->on_update(0.0f);
    // With won left unset the loss follows straight after the 1 s of damage; no defeat animation
    // and no 2 s gap come between.
    EXPECT_EQ(lost->timeline(), (std::vector<std::string>{"hero_ice_damage@0.00", "you_lose@1.00"}));

    auto won = boost::make_shared<StubRound>();
    won->missing = {"gui/windows/duel/opponent_defeat"};
    won->add_spell_items({}, {}, {{"ice", false}}, {}, {}, round_record({{"ice", 9}}), false, false);
    won->finished = true;
    won->won = true;
    won->on_update(0.0f);
    // Without the defeat animation its 2 s gap goes too, so the win starts when the damage ends,
    // at 1.00.
    EXPECT_EQ(won->timeline(), (std::vector<std::string>{"opponent_ice_damage@0.00", "you_win@1.00"}));
}

template <class Spell> boost::shared_ptr<Spell> round_spell(const std::string& path, const std::string& element)
{
    auto spell = boost::make_shared<Spell>();
    spell->path = path;
    spell->element = element;
    return spell;
}

TEST(DuelRoundShow, TheSidesSpellsTellNewFromOlderAttacksAndDefences)
{
    catalogue_test::Town town("<root/>");
    const auto duel = town.add<sv::DuelOpponentsSceneObject>();
    sv::DuelSide& hero = duel->duel_state.hero;
    sv::DuelSide& opponent = duel->duel_state.opponent;
    // Writing into the spells map directly makes a spell count as an older one, while add_spell
    // marks it as new this round. The timeline below depends on that difference.
    opponent.spells["old_shield"] = round_spell<sv::DefenceDuelSpell>("old_shield", "fire");
    hero.add_spell(round_spell<sv::AttackDuelSpell>("new_attack", "fire"));
    hero.spells["old_attack"] = round_spell<sv::AttackDuelSpell>("old_attack", "air");
    opponent.add_spell(round_spell<sv::DefenceDuelSpell>("new_shield", "earth"));
    // This round needs the scene, since show_round is given just the records and has to take the
    // spells from the duel object in it.
    const auto round = boost::make_shared<StubRound>(town.scene.get());
    round->show_round({}, round_record({{"fire", 5}, {"air", 2}}, {{"fire", 1}}), false, false);
    // The old air attack shows as damage alone, and the new earth shield, which meets no attack,
    // comes last. No skin delay is set up here, so the fire damage starts at 1.00 sharp.
    EXPECT_EQ(round->timeline(), (std::vector<std::string>{"opponent_fire_defence@0.50", "hero_fire_attack@0.00",
                                                           "opponent_fire_damage@1.00", "opponent_air_damage@2.00",
                                                           "opponent_earth_defence@3.00"}));
}

} // namespace
