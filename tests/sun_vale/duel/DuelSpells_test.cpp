// Duel spells: made by kind from a spell's battle node, scaled by the
// caster's charm and intellect, filling round records that resolve into a
// side's morale and magic units, described through the skin's texts.
#include "sun_vale/duel/DuelTestSupport.h"

#include "sun_vale/catalogues/SpellScreenServices.h"
#include "sun_vale/duel/AttackDuelSpell.h"
#include "sun_vale/duel/ChangeManaDuelSpell.h"
#include "sun_vale/duel/DefenceDuelSpell.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/duel/HealDuelSpell.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace duel_test;

// The lists also name children that make no spell: "trick" is no known kind, and "Attack" differs
// from a known one in its capital letter. The tests use them to see such names skipped.
const char* duel_spells_town()
{
    return R"xml(<root><scenes><town><spells><duel>
  <bolt><battle spells="attack; heal_2; trick">
    <attack type="fire" value="7" duration="3"/>
    <heal_2 value="2.5" duration="2"/>
  </battle></bolt>
  <shield><battle spells="defence"><defence type="fire" value="7" duration="1"/></battle></shield>
  <drain><battle spells="change_mana"><change_mana value="-20" duration="2"/></battle></drain>
  <nothing><battle spells="trick; Attack"/></nothing>
</duel></spells></town></scenes></root>)xml";
}

class DuelSpellsTest : public ::testing::Test
{
protected:
    DuelWorld world{duel_spells_town()};
};

// The underscore goes only when digits were removed after it, so "heal_" stays whole. "attack__1"
// loses the 1 and one underscore and keeps the other. A name of digits alone, such as "123", is
// left as it is, not emptied.
TEST(DuelSpellKinds, TrailingDigitsAndOneUnderscoreGo)
{
    const std::pair<const char*, const char*> cases[] = {
        {"attack", "attack"},   {"attack1", "attack"},   {"attack_12", "attack"}, {"attack__1", "attack_"},
        {"123", "123"},         {"heal_", "heal_"},      {"change_mana3", "change_mana"},
        {"Attack", "Attack"},   {"attack-1", "attack-"},
    };
    for (const auto& [child, kind] : cases)
        EXPECT_EQ(sv::duel_spell_kind(child), kind) << child;
}

TEST_F(DuelSpellsTest, KindsMakeTheirClassesWithTheChildsOwnPath)
{
    // The kind alone decides the class. "attack1", "attack_1" and "defence" have no node under the
    // bolt, yet each still gives an object.
    const std::pair<const char*, const std::type_info*> made[] = {
        {"attack", &typeid(sv::AttackDuelSpell)},   {"attack1", &typeid(sv::AttackDuelSpell)},
        {"attack_1", &typeid(sv::AttackDuelSpell)}, {"defence", &typeid(sv::DefenceDuelSpell)},
        {"heal_2", &typeid(sv::HealDuelSpell)},     {"change_mana", &typeid(sv::ChangeManaDuelSpell)},
    };
    for (const auto& [child, type] : made) {
        const auto spell = sv::create_duel_spell("bolt", "town", child);
        ASSERT_TRUE(spell) << child;
        // typeid reports the class actually made only when it is given an object of a polymorphic
        // type; on the pointer it would report the pointer's own type.
        const sv::BaseDuelSpell& object = *spell;
        EXPECT_EQ(typeid(object), *type) << child;
        // The path keeps the child's name as given, digits included. Were it built from the kind,
        // "attack" and "attack1" would share a path and replace each other in a side.
        EXPECT_EQ(spell->path, std::string("root/scenes/town/spells/duel/bolt/battle/") + child);
        EXPECT_EQ(spell->caster, nullptr);
    }
    // Kinds are matched exactly after the digits are cut: case counts, "attack-1" is left with its
    // dash, and "12" and the empty string name no kind. All of these give a null pointer, not an
    // exception.
    for (const char* child : {"Attack", "attack-1", "trick", "", "12"})
        EXPECT_FALSE(sv::create_duel_spell("bolt", "town", child)) << child;
}

TEST_F(DuelSpellsTest, ParametersAreReadAndFollowEdits)
{
    const auto attack = boost::dynamic_pointer_cast<sv::AttackDuelSpell>(sv::create_duel_spell("bolt", "town", "attack"));
    ASSERT_TRUE(attack);
    EXPECT_EQ(attack->element, "fire");
    EXPECT_FLOAT_EQ(attack->value, 7.0f);
    EXPECT_EQ(attack->duration, 3u);
    EXPECT_FALSE(attack->duration_scaled);
    // The edit comes after the spell was made, so the value cannot be a copy taken once at
    // creation.
    catalogue_test::Town::edit("root/scenes/town/spells/duel/bolt/battle/attack", "value", "9");
    EXPECT_FLOAT_EQ(attack->value, 9.0f);
}

TEST_F(DuelSpellsTest, CharmStretchesTheDurationOnceAndTheSpellActsThatOften)
{
    // Charm 5 of 10 gives a factor of 1.5, and 3 rounds become 4.5, cut to 4.
    sv::DuelSide side = side_with("hero", {{"charm", 5}, {"max_charm", 10}});
    const auto attack = boost::dynamic_pointer_cast<sv::AttackDuelSpell>(sv::create_duel_spell("bolt", "town", "attack"));
    side.add_spell(attack);
    int acted = 0;
    // Each pass is one round: the spells fill a fresh record, then end_round counts them down and
    // drops those that are used up, which is what ends the loop.
    while (!side.spells.empty()) {
        sv::DuelRoundRecord target;
        side.apply_to_target(target);
        acted += target.damages.count("fire") ? 1 : 0;
        side.end_round();
        if (acted == 1) {
            // The flag is what lets the spell end. Without it, the 3 rounds left would be
            // stretched to 4 again in the next round, counted down to 3, and so on for good.
            EXPECT_TRUE(attack->duration_scaled);
            EXPECT_EQ(attack->duration, 3u); // 4 scaled, one round counted
        }
        // This bound turns such an endless spell into a failed test instead of a hang.
        ASSERT_LT(acted, 10);
    }
    EXPECT_EQ(acted, 4);
}

TEST_F(DuelSpellsTest, AZeroDurationStillActsOnceAndNoMaximumMeansNoBonus)
{
    auto shield = boost::dynamic_pointer_cast<sv::DefenceDuelSpell>(sv::create_duel_spell("shield", "town", "defence"));
    // Charm 0 of 10 gives a factor of 1, so the shield's single round stays 1: it acts once and is
    // gone when the round ends.
    sv::DuelSide side = side_with("hero", {{"charm", 0}, {"max_charm", 10}});
    side.add_spell(shield);
    sv::DuelRoundRecord own;
    side.apply_to_caster(own);
    EXPECT_FLOAT_EQ(own.shields["fire"], 7.0f);
    side.end_round();
    EXPECT_TRUE(side.spells.empty());

    // A side without maxima (or maxima of 0) scales nothing, never by NaN.
    sv::DuelSide bare = side_with("opponent", {{"charm", 50}, {"intellect", 50}, {"max_charm", 0}});
    shield = boost::dynamic_pointer_cast<sv::DefenceDuelSpell>(sv::create_duel_spell("shield", "town", "defence"));
    bare.add_spell(shield);
    // There is no max_intellect here and max_charm is 0, so neither share can be divided out. Both
    // count as no bonus, and the 7 and the single round stay as they are in the properties.
    EXPECT_FLOAT_EQ(shield->effective_value(), 7.0f);
    EXPECT_EQ(shield->scaled_duration(), 1u);
}

TEST_F(DuelSpellsTest, IntellectRaisesAttackTruncatedAndDefenceWhole)
{
    sv::DuelSide side = side_with("hero", {{"intellect", 5}, {"max_intellect", 10}});
    const auto attack = boost::dynamic_pointer_cast<sv::AttackDuelSpell>(sv::create_duel_spell("bolt", "town", "attack"));
    const auto shield = boost::dynamic_pointer_cast<sv::DefenceDuelSpell>(sv::create_duel_spell("shield", "town", "defence"));
    side.add_spell(attack);
    side.add_spell(shield);
    sv::DuelRoundRecord own, target;
    side.apply_to_caster(own);
    side.apply_to_target(target);
    // Intellect 5 of 10 raises both values of 7 to 10.5. The attack drops the fraction and the
    // defence below keeps it, so the two must not share one rounding step.
    EXPECT_FLOAT_EQ(target.damages["fire"], 10.0f);
    EXPECT_FLOAT_EQ(own.shields["fire"], 10.5f);
    // Each spell writes to one record only: the defence to its caster's, the attack to its
    // target's. That is why both calls are made for a side holding both.
    EXPECT_TRUE(own.damages.empty());
    EXPECT_TRUE(target.shields.empty());
}

TEST(DuelRoundResolution, ShieldsOfTheSameElementOnlyAndHealsBeforeDamage)
{
    struct Case
    {
        float morale;
        std::map<std::string, float> damages, shields, changes;
        float expected;
    };
    // In the second case the 2 points of shield left over do not heal. In the fifth the heal comes
    // first: 3 + 4 - 5 = 2, whereas damage first would stop at 0 and end at 4.
    const Case cases[] = {
        {20, {{"fire", 10}}, {{"fire", 4}}, {}, 14},
        {20, {{"fire", 10}}, {{"fire", 12}}, {}, 20},
        {20, {{"fire", 10}}, {{"water", 12}}, {}, 10},
        {3, {{"fire", 5}}, {}, {}, 0},
        {3, {{"fire", 5}}, {}, {{"morale", 4}}, 2},
        {3, {}, {}, {{"morale", -10}}, 0},
    };
    for (const Case& c : cases) {
        sv::DuelSide side = side_with("hero", {{"morale", c.morale}});
        // The record takes its shields before its damages, the reverse of the order in Case. Both
        // are maps of the same type, so a swap would compile without complaint.
        sv::DuelRoundRecord record{c.shields, c.damages, c.changes};
        sv::resolve_round_record(record, side);
        EXPECT_FLOAT_EQ(side.stat("morale"), c.expected);
    }
    sv::DuelRoundRecord record{{{"fire", 1}}, {{"fire", 3}, {"water", 2}}, {}};
    // Damage is reduced element by element and then summed: fire 3 - 1 and water 2 - 0 make 4. An
    // element found in neither map gives 0.
    EXPECT_FLOAT_EQ(sv::total_damage(record), 4.0f);
    EXPECT_FLOAT_EQ(sv::effective_damage(record, "earth"), 0.0f);
}

TEST_F(DuelSpellsTest, DrainLowersTheTargetsMagicNotBelowZero)
{
    sv::DuelSide caster = side_with("hero", {{"magic_units", 5}});
    sv::DuelSide target = side_with("opponent", {{"magic_units", 12}});
    const auto drain = sv::create_duel_spell("drain", "town", "change_mana");
    caster.add_spell(drain);
    sv::DuelRoundRecord own, other;
    caster.apply_to_caster(own);
    caster.apply_to_target(other);
    // The caster gains nothing from the drain: its own record stays empty, and the -20 is written
    // to the target's alone.
    EXPECT_TRUE(own.changes.empty());
    sv::resolve_round_record(other, target);
    // 12 - 20 would be -8, and the result is held at 0.
    EXPECT_FLOAT_EQ(target.stat("magic_units"), 0.0f);
    std::wstring text;
    drain->description(text);
    // The sign picks the text and is then dropped: -20 uses the decrease wording and is shown as
    // 20.
    EXPECT_EQ(text, L"Drain 20 for 2");
}

TEST_F(DuelSpellsTest, DescriptionsRoundTheValueAndNameTheDuration)
{
    const auto heal = boost::dynamic_pointer_cast<sv::HealDuelSpell>(sv::create_duel_spell("bolt", "town", "heal_2"));
    std::wstring text;
    heal->description(text);
    // A value of 2.5 is rounded half away from zero to 3. Only the text is rounded, not the
    // spell's own value.
    EXPECT_EQ(text, L"Heal 3 for 2");
    heal->duration = 1;
    // The same string is passed again, so the description has to replace the old text and not
    // append to it. With 1 round left, the wording without a duration is chosen.
    heal->description(text);
    EXPECT_EQ(text, L"Heal 3");
    const auto attack = boost::dynamic_pointer_cast<sv::AttackDuelSpell>(sv::create_duel_spell("bolt", "town", "attack"));
    // Half away from zero holds below zero as well: -2.5 becomes -3, not -2. A duration of 0 uses
    // the short text, just as 1 does.
    attack->value = -2.5f;
    attack->duration = 0;
    attack->description(text);
    EXPECT_EQ(text, L"Fire -3");
}

TEST_F(DuelSpellsTest, ASpellIsDescribedByItsEffectsOrElseItsGlobalText)
{
    // The bolt's list has three names, but "trick" makes no spell and so adds no line. The others
    // keep the order of the list.
    EXPECT_EQ(sv::read_duel_spells("town", "bolt"), (std::vector<std::wstring>{L"Fire 7 for 3", L"Heal 3 for 2"}));
    // Neither name in this list makes a spell, so the global text stands in. The same happens
    // below for a town that has no such spell.
    EXPECT_EQ(sv::read_duel_spells("town", "nothing"), std::vector<std::wstring>{L"Nothing at all"});
    EXPECT_EQ(sv::read_duel_spells("elsewhere", "bolt"), std::vector<std::wstring>{L"A bolt"});
}

TEST_F(DuelSpellsTest, EffectPathsAndTheSkinsDamageDelay)
{
    // The side comes last in the arguments but first in the file name.
    EXPECT_EQ(sv::duel_effect_anim_path("fire", "attack", "hero"), "gui/windows/duel/hero_fire_attack");
    EXPECT_EQ(sv::fail_attack_anim_path("hero"), "gui/windows/duel/hero_fail_attack");
    // The common property file of this fixture is an empty root, so a delay that is not given
    // counts as 0.
    EXPECT_FLOAT_EQ(sv::damage_after_attack_delay("hero", "opponent", "fire"), 0.0f);
}

TEST(DuelSpellDelay, ReadFromTheCommonManager)
{
    // The first file, the town's, is an empty root and the delay stands only in the second, so the
    // value can only have come from the common manager.
    DuelWorld world("<root/>", R"xml(<root><gui><game_screens><duel_2><effects><damage_after_attack_delay>
        <hero_opponent fire="0.25"/></damage_after_attack_delay></effects></duel_2></game_screens></gui></root>)xml");
    EXPECT_FLOAT_EQ(sv::damage_after_attack_delay("hero", "opponent", "fire"), 0.25f);
    // The node is named by attacker and then target. With the sides swapped there is no such node,
    // and the delay falls back to 0.
    EXPECT_FLOAT_EQ(sv::damage_after_attack_delay("opponent", "hero", "fire"), 0.0f);
}

TEST_F(DuelSpellsTest, TheCataloguesMakerBuildsFromTheBattlePath)
{
    // The maker is put into services shared by the whole program, so the test has to take it out
    // again at the end.
    sv::install_duel_spell_maker();
    const auto& maker = sv::spell_screen_services().make_duel_spell;
    ASSERT_TRUE(maker);
    // The maker is given the path of the battle node itself and adds the child's name to it, while
    // create_duel_spell builds that path from the spell and the town.
    const auto made = maker("heal_2", "town", "root/scenes/town/spells/duel/bolt/battle");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->path, "root/scenes/town/spells/duel/bolt/battle/heal_2");
    EXPECT_FALSE(maker("trick", "town", "root/scenes/town/spells/duel/bolt/battle"));
    // The variable maker is a reference to this very member, so clearing it must come after the
    // last call through it.
    sv::spell_screen_services().make_duel_spell = {};
}

} // namespace
