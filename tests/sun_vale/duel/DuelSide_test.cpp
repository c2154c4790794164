// Duel sides and the duel state: spells replaced by path, rounds ended,
// and both saved and read back with their spells shared and re-linked.
#include "sun_vale/duel/DuelTestSupport.h"

#include "orvel/SharedPtrIo.h"
#include "sun_vale/duel/AttackDuelSpell.h"
#include "sun_vale/duel/DuelState.h"
#include "sun_vale/duel/HealDuelSpell.h"

#include <gtest/gtest.h>

namespace {

using namespace duel_test;

// One spell with two effects is enough here: both battle children lie under the same spell but
// have different paths, so a side can hold them side by side.
const char* duel_side_town()
{
    return R"xml(<root><scenes><town><spells><duel>
  <bolt><battle spells="attack; heal"><attack type="fire" value="7" duration="2"/><heal value="3" duration="1"/></battle></bolt>
</duel></spells></town></scenes></root>)xml";
}

class DuelSideTest : public ::testing::Test
{
protected:
    DuelWorld world{duel_side_town()};
};

TEST_F(DuelSideTest, ASpellOfTheSamePathReplacesTheEarlierOne)
{
    sv::DuelSide side("hero");
    const auto first = sv::create_duel_spell("bolt", "town", "attack");
    side.add_spell(first);
    // The attack lasts 2 rounds, so it outlives this one and the second add still has an earlier
    // spell to replace. Only the set of spells added this round is emptied.
    side.end_round();
    EXPECT_TRUE(side.round_spells.empty());
    // This is a separate object with the same path. The variable first keeps the old one alive, so
    // the two addresses differ and the pointer comparisons below cannot match by chance.
    const auto again = sv::create_duel_spell("bolt", "town", "attack");
    side.add_spell(again);
    ASSERT_EQ(side.spells.size(), 1u);
    EXPECT_EQ(side.find_spell(again->path), again);
    // round_spells holds raw pointers that own nothing, so it has to name the replacement and must
    // not keep the address of the spell that was replaced.
    EXPECT_EQ(side.round_spells, std::set<sv::BaseDuelSpell*>{again.get()});
    EXPECT_EQ(again->caster, &side);
    EXPECT_EQ(side.spell_keys(), std::vector<std::string>{again->path});
    EXPECT_FALSE(side.find_spell("none"));
}

TEST_F(DuelSideTest, AStatTheSideLacksIsZeroAndMakesNoEntry)
{
    sv::DuelSide side = side_with("hero", {{"morale", 4}});
    // Reading a missing stat must not insert a zero, as operator[] on a map would. An added entry
    // would change the map that is compared and saved.
    EXPECT_FLOAT_EQ(side.stat("charm"), 0.0f);
    EXPECT_EQ(side.stats.size(), 1u);
}

TEST_F(DuelSideTest, TheStateRoundTripsWithSharedSpellsAndCasterRelinked)
{
    sv::DuelState state;
    state.duel_active = true;
    state.round = 3;
    state.hero = side_with("hero", {{"morale", 40}, {"charm", 5}, {"max_charm", 10}});
    state.opponent = side_with("Grim", {{"morale", 12.5f}});
    const auto attack = sv::create_duel_spell("bolt", "town", "attack");
    state.hero.add_spell(attack);
    state.hero.add_spell(sv::create_duel_spell("bolt", "town", "heal"));
    // The same spell on both sides is restored as one object.
    state.opponent.spells[attack->path] = attack;
    state.hero.add_item("potions", "red");
    // Scaling needs the caster's charm, so it comes after add_spell has set the caster. Charm 5 of
    // 10 gives a factor of 1.5, and the duration goes from 2 to 3 before the state is saved.
    static_cast<sv::DurationDuelSpell&>(*attack).scaled_duration();

    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { sv::write_duel_state(out, state); });
    logic_test::LoadStream load(bytes);
    sv::DuelState read;
    sv::read_duel_state(load.in, read);
    ASSERT_TRUE(load.in.good());
    EXPECT_TRUE(read.duel_active);
    EXPECT_EQ(read.round, 3);
    EXPECT_EQ(read.hero.name, "hero");
    EXPECT_EQ(read.hero.stats, state.hero.stats);
    EXPECT_EQ(read.opponent.name, "Grim");
    ASSERT_EQ(read.hero.spells.size(), 2u);
    ASSERT_EQ(read.hero.items.size(), 1u);
    EXPECT_EQ(read.hero.items[0].group, "potions");
    EXPECT_EQ(read.hero.items[0].name, "red");
    // Both of the hero's spells were in round_spells when the state was written, but that set is
    // not restored; a side read back starts with none added this round.
    EXPECT_TRUE(read.hero.round_spells.empty());
    const auto read_attack = boost::dynamic_pointer_cast<sv::AttackDuelSpell>(read.hero.find_spell(attack->path));
    ASSERT_TRUE(read_attack);
    EXPECT_EQ(read_attack->element, "fire");
    EXPECT_FLOAT_EQ(read_attack->value, 7.0f);
    // The scaled duration and its flag have to be saved together. With 3 but no flag, the next
    // call would stretch the duration a second time.
    EXPECT_EQ(read_attack->duration, 3u);
    EXPECT_TRUE(read_attack->duration_scaled);
    // The element, value and duration checked above come from the stream alone, as the spell read
    // back has no properties attached.
    EXPECT_FALSE(read_attack->properties);
    // Pointers are compared, so two separate copies with equal fields would fail. A shared spell
    // must stay one object, or a change made through one side would not be seen by the other.
    EXPECT_EQ(read.opponent.find_spell(attack->path), read_attack);
    // Read last, the opponent's side is the shared spell's caster.
    EXPECT_EQ(read_attack->caster, &read.opponent);
    // The last key is the heal's, which only the hero holds, so no later side takes over its
    // caster. The pointer must lead into the state that was read, not the one that was saved.
    EXPECT_EQ(read.hero.find_spell(read.hero.spell_keys().back())->caster, &read.hero);
}

TEST_F(DuelSideTest, AVersionZeroSideHasNoItems)
{
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
        // The fields in order are version 0, the name, one stat with its value, and a count of 0
        // for the spells. This version has no item count after that.
        out.write_raw32(std::int32_t{0});
        out.write_string("Grim");
        out.write_raw32(std::int32_t{1});
        out.write_string("morale");
        out.write_float(9.0f);
        out.write_raw32(std::int32_t{0});
        out.write_raw32(std::int32_t{7}); // what follows the side
    });
    logic_test::LoadStream load(bytes);
    sv::DuelSide side("old");
    // The side starts with a name and an item of its own, which shows that reading replaces the
    // old contents instead of adding to them.
    side.add_item("g", "n");
    sv::read_duel_side(load.in, side);
    EXPECT_EQ(side.name, "Grim");
    EXPECT_FLOAT_EQ(side.stat("morale"), 9.0f);
    EXPECT_TRUE(side.items.empty());
    // If the reader looked for items in a version 0 side, it would take this 7 as their count and
    // leave the stream out of step for whatever is read next.
    EXPECT_EQ(load.in.read_int(), 7);
}

TEST_F(DuelSideTest, ANegativeCountFailsTheStreamWithoutReadingOn)
{
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
        // Version 1 and the name are valid, so the reader gets as far as the stat count, where -5
        // is the first bad value.
        out.write_raw32(std::int32_t{1});
        out.write_string("Grim");
        out.write_raw32(std::int32_t{-5});
    });
    logic_test::LoadStream load(bytes);
    sv::DuelSide side;
    // The reader may throw or simply return. Either is accepted, as long as the stream is marked
    // as failed and no stat has been added.
    try {
        sv::read_duel_side(load.in, side);
    } catch (const std::exception&) {
    }
    EXPECT_FALSE(load.in.good());
    EXPECT_TRUE(side.stats.empty());
}

} // namespace
