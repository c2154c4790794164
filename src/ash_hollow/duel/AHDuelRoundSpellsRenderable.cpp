/*
 * Lays out a duel round's spell animations on one time line. add_spell_items empties the item list
 * and calls exchange until neither side has a set attack left. Each exchange adds three items that
 * share a start time, moves the time line t on by the longest of them and erases its spell from
 * the attack set; that erasure is what ends the loop.
 */
#include "ash_hollow/duel/AHDuelRoundSpellsRenderable.h"

#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/duel/DuelSpells.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const duel_animations_folder = "gui/windows/duel/";

// The word goes into the animation paths and is also the key of attacked_values, so changing it
// changes both.
const char* duel_side_name(bool hero)
{
    return hero ? "hero" : "opponent";
}

// An effect that could not be made counts as 0 seconds, so a missing animation neither crashes the
// round nor lengthens it.
float duel_effect_length(const boost::shared_ptr<sun_vale::DuelEffect>& effect)
{
    return effect ? effect->play_time() : 0.0f;
}

} // namespace

AHDuelRoundSpellsRenderable::AHDuelRoundSpellsRenderable(
    sun_vale::Scene* scene, const boost::shared_ptr<Kiln::MemoryImage>& opponent_image)
    : DuelRoundSpellsRenderable(scene, opponent_image)
{
}

AHDuelRoundSpellsRenderable::~AHDuelRoundSpellsRenderable() = default;

std::string AHDuelRoundSpellsRenderable::effect_path(const std::string& side, const std::string& spell,
                                                     const std::string& kind)
{
    return duel_animations_folder + side + "_boy_" + spell + "_" + kind;
}

std::string AHDuelRoundSpellsRenderable::decoration_path(const std::string& side, const std::string& spell)
{
    return duel_animations_folder + side + "_" + spell + "_decor";
}

bool AHDuelRoundSpellsRenderable::exchange(bool hero_casts, Flags& attack,
                                           const sun_vale::DuelRoundRecord& target_record, float& t)
{
    // Entries whose flag is false are skipped and stay in the set; when only such entries remain,
    // the side is done.
    const auto found =
        std::find_if(attack.begin(), attack.end(), [](const auto& spell) { return spell.second; });
    if (found == attack.end())
        return false;
    const std::string spell = found->first;
    const std::string caster = duel_side_name(hero_casts);
    const std::string target = duel_side_name(!hero_casts);

    // The exchange's effects hide the rival's idle figure while they play,
    // so each gets the rival's picture to draw the rival itself.
    Item attack_item;
    attack_item.animation = make_effect(effect_path(caster, spell, "attack"), true);
    attack_item.delay = t;
    attack_item.hero_side = hero_casts;

    // A damage on the hero does not hold the round's end back.
    Item damage_item;
    damage_item.animation = make_effect(effect_path(target, spell, "damage"), true);
    damage_item.delay = t;
    damage_item.keeps_enemy_idle = !hero_casts;
    damage_item.is_damage = true;
    damage_item.hero_side = !hero_casts;
    // Only a positive damage gets an entry, under the side that is hit: a hero's spell with an
    // effective damage of 12 stores 12 under "opponent", one of 0 stores nothing.
    if (const float damage = sun_vale::effective_damage(target_record, spell); damage > 0.0f)
        damage_item.attacked_values[target] = damage;

    Item decoration_item;
    decoration_item.animation = make_effect(decoration_path(caster, spell), true);
    decoration_item.delay = t;
    decoration_item.hero_side = hero_casts;

    // The items above have already taken the old t as their delay. With t at 3.0, lengths of 1.2
    // and 0.8 and no decoration, the next exchange starts at 4.2.
    t += std::max({duel_effect_length(attack_item.animation), duel_effect_length(damage_item.animation),
                   duel_effect_length(decoration_item.animation)});
    items.push_back(attack_item);
    items.push_back(damage_item);
    items.push_back(decoration_item);
    attack.erase(spell);
    return true;
}

// The attack sets come by value because exchange erases from them; the caller's sets stay whole.
void AHDuelRoundSpellsRenderable::add_spell_items(Flags /*hero_defence*/, Flags /*opponent_defence*/,
                                                  Flags hero_attack, Flags opponent_attack,
                                                  const sun_vale::DuelRoundRecord& hero,
                                                  const sun_vale::DuelRoundRecord& opponent, bool hero_failed,
                                                  bool /*opponent_skipped*/)
{
    items.clear();
    float t = 0.0f;
    // The || tries the opponent only once the hero's call returns false, so two hero attacks and
    // one of the opponent play as hero, hero, opponent.
    while (exchange(true, hero_attack, opponent, t) || exchange(false, opponent_attack, hero, t)) {
    }
    // Starts at t, the end of the last exchange, or at 0 when nobody attacked.
    if (hero_failed) {
        Item failed;
        failed.animation = make_effect(sun_vale::fail_attack_anim_path("hero"), false);
        failed.delay = t;
        failed.keeps_enemy_idle = true;
        failed.hero_side = true;
        items.push_back(failed);
    }
}

} // namespace orvel::kiln_game::ash_hollow
