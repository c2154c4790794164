#pragma once
// Making duel spells by kind, describing a spell's duel effects, resolving
// a round record into a side's stats, and the names of the duel's effect
// animations. Main thread only.
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class BaseDuelSpell;
class DuelSide;
struct DuelRoundRecord;

// The kind of a child name: the name without its trailing decimal digits
// and without one underscore right before them ("attack_1" -> "attack").
// A name without trailing digits, or made only of digits, stays as it is.
std::string duel_spell_kind(const std::string& child);

// The duel spell of a child of the spell's battle node; empty when the
// child's kind is none of "attack", "defence", "heal", "change_mana"
// (compared exactly).
boost::shared_ptr<BaseDuelSpell> create_duel_spell(const std::string& spell, const std::string& scene,
                                                   const std::string& child);
// The same for a battle node given by its path.
boost::shared_ptr<BaseDuelSpell> create_duel_spell_at(const std::string& battle_path, const std::string& scene,
                                                      const std::string& child);

// The description lines of the spell's duel effects in list order, or its
// global description alone when the battle node makes no duel spell.
std::vector<std::wstring> read_duel_spells(const std::string& scene, const std::string& spell);

// The damage of the element left after the shield of the same element; 0
// without damage and never negative.
float effective_damage(const DuelRoundRecord& record, const std::string& element);
// The sum of effective_damage over the record's damages, in key order.
float total_damage(const DuelRoundRecord& record);
// The record's changes are added to the side's stats (kept at 0 or more),
// then the total damage is taken from its morale (kept at 0 or more).
void resolve_round_record(const DuelRoundRecord& record, DuelSide& side);

// "gui/windows/duel/<side>_<element>_<kind>", kind "attack", "defence" or
// "damage".
std::string duel_effect_anim_path(const std::string& element, const std::string& kind, const std::string& side);
std::string fail_attack_anim_path(const std::string& side);
// The skin's seconds from an attack's end to the damage it causes (float
// attribute <element> of ".../damage_after_attack_delay/<attacker>_<defender>"
// in "common_property_manager_id"; 0 when missing).
float damage_after_attack_delay(const std::string& attacker, const std::string& defender,
                                const std::string& element);

// Lets the spells catalogue make its spells' duel spells through
// create_duel_spell_at.
void install_duel_spell_maker();

} // namespace orvel::kiln_game::sun_vale
