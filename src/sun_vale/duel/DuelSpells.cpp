/*
 * Turns child names of a spell's battle node into duel spells, and a round's record into changes
 * of a side's stats. A name is reduced to its kind, which selects the class; the catalogue's maker
 * and the description reader both go through create_duel_spell_at. For damage, effective_damage
 * works on one element, total_damage sums it and resolve_round_record takes the sum from morale.
 * Nothing is cached, so properties are looked up on each call.
 */
#include "sun_vale/duel/DuelSpells.h"

#include "game/logic/AppFileLayout.h"
#include "orvel/ListText.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/catalogues/SpellScreenServices.h"
#include "sun_vale/duel/AttackDuelSpell.h"
#include "sun_vale/duel/ChangeManaDuelSpell.h"
#include "sun_vale/duel/DefenceDuelSpell.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/duel/DuelSide.h"
#include "sun_vale/duel/HealDuelSpell.h"
#include "sun_vale/scene/ScenePaths.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

// A fixed range does not depend on the locale and accepts negative char values, for which
// std::isdigit is undefined.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A missing stat starts at 0 and 30 with a change of -50 ends at 0. There is no upper limit here:
// 90 plus 20 gives 110 whatever the side's "max_" entry says.
void add_clamped(std::map<std::string, float>& stats, const std::string& name, float change)
{
    float& stat = stats[name];
    stat += change;
    if (stat < 0.0f)
        stat = 0.0f;
}

std::wstring global_text(const std::string& spell)
{
    const std::string path = spell_global_desc_path(spell);
    if (const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance())
        return skin->text(path);
    return std::wstring(path.begin(), path.end());
}

} // namespace

// "change_mana_12" loses "12" and then one underscore, giving "change_mana"; "attack2" gives
// "attack". Only one underscore goes, so "heal__3" gives "heal_", which matches no kind.
std::string duel_spell_kind(const std::string& child)
{
    std::size_t end = child.size();
    while (end > 0 && is_digit(child[end - 1]))
        --end;
    // The test for 0 also keeps the index end - 1 below inside the string.
    if (end == child.size() || end == 0)
        return child;
    if (child[end - 1] == '_')
        --end;
    return child.substr(0, end);
}

boost::shared_ptr<BaseDuelSpell> create_duel_spell_at(const std::string& battle_path, const std::string& scene,
                                                      const std::string& child)
{
    const std::string kind = duel_spell_kind(child);
    // The path takes the full child name, not the kind, so "attack_1" and "attack_2" of one node
    // get different paths.
    const std::string path = battle_path + "/" + child;
    if (kind == "attack")
        return boost::shared_ptr<BaseDuelSpell>(new AttackDuelSpell(path, scene));
    if (kind == "defence")
        return boost::shared_ptr<BaseDuelSpell>(new DefenceDuelSpell(path, scene));
    if (kind == "heal")
        return boost::shared_ptr<BaseDuelSpell>(new HealDuelSpell(path, scene));
    if (kind == "change_mana")
        return boost::shared_ptr<BaseDuelSpell>(new ChangeManaDuelSpell(path, scene));
    return {};
}

boost::shared_ptr<BaseDuelSpell> create_duel_spell(const std::string& spell, const std::string& scene,
                                                   const std::string& child)
{
    return create_duel_spell_at(spell_battle_path(scene, spell), scene, child);
}

std::vector<std::wstring> read_duel_spells(const std::string& scene, const std::string& spell)
{
    std::vector<std::wstring> lines;
    const std::string battle = spell_battle_path(scene, spell);
    orvel::kiln::PropertyManagerSelecter* selecter = orvel::kiln::PropertyManagerSelecter::instance();
    orvel::properties::PropertyManager* manager = selecter ? selecter->property_manager(scene) : nullptr;
    // A missing selecter, manager or node skips the block and leads to the global text below.
    if (manager && manager->find_properties(battle)) {
        orvel::kiln::KilnPropertyHolder holder(battle, scene);
        std::vector<std::string> children;
        orvel::split_list(children, holder.value("spells", std::string()));
        // A child of unknown kind adds no line, while a made spell adds one even if its
        // description stays empty.
        for (const std::string& child : children)
            if (const boost::shared_ptr<BaseDuelSpell> made = create_duel_spell(spell, scene, child)) {
                std::wstring line;
                made->description(line);
                lines.push_back(line);
            }
    }
    // Testing the lines rather than the node also covers an empty list and a list of unknown
    // kinds, so callers get at least one line.
    if (lines.empty())
        lines.push_back(global_text(spell));
    return lines;
}

// Damage 30 against a shield of 12 leaves 18, and against a shield of 40 leaves 0.
float effective_damage(const DuelRoundRecord& record, const std::string& element)
{
    const auto damage = record.damages.find(element);
    if (damage == record.damages.end())
        return 0.0f;
    const auto shield = record.shields.find(element);
    if (shield == record.shields.end())
        return damage->second;
    return std::max(damage->second - shield->second, 0.0f);
}

// Shields are applied per element before summing, so a surplus does not help elsewhere: damages 30
// and 10 against shields 12 and 25 give 18 + 0 = 18, not 40 - 37 = 3.
float total_damage(const DuelRoundRecord& record)
{
    float total = 0.0f;
    for (const auto& [element, damage] : record.damages)
        total += effective_damage(record, element);
    return total;
}

void resolve_round_record(const DuelRoundRecord& record, DuelSide& side)
{
    // Changes must come before damage because each step is cut at 0. Morale 20 with a change of
    // +30 and damage 40 ends at 10; in the other order it would drop to 0 and end at 30.
    for (const auto& [stat, change] : record.changes)
        add_clamped(side.stats, stat, change);
    const float total = total_damage(record);
    // Without damage left, no "morale" entry is created in a side that lacks one.
    if (total > 0.0f)
        add_clamped(side.stats, "morale", -total);
}

// The side is passed last but comes first in the name: "fire", "attack", "hero" gives
// "gui/windows/duel/hero_fire_attack".
std::string duel_effect_anim_path(const std::string& element, const std::string& kind, const std::string& side)
{
    return "gui/windows/duel/" + side + "_" + element + "_" + kind;
}

std::string fail_attack_anim_path(const std::string& side)
{
    return "gui/windows/duel/" + side + "_fail_attack";
}

float damage_after_attack_delay(const std::string& attacker, const std::string& defender,
                                const std::string& element)
{
    // The node name holds both sides in order, so each direction of attack can have its own
    // delays.
    const std::string path = game_screen_path("duel_2") + "/effects" + "/damage_after_attack_delay/" + attacker +
                             "_" + defender;
    orvel::kiln::KilnPropertyHolder holder(path, "common_property_manager_id");
    return holder.float_value(element, 0.0f);
}

void install_duel_spell_maker()
{
    // The maker receives the battle path last, while create_duel_spell_at takes it first. All
    // three are strings, so a swapped order would still compile and build wrong paths.
    spell_screen_services().make_duel_spell = [](const std::string& child, const std::string& scene,
                                                 const std::string& battle_path) {
        return create_duel_spell_at(battle_path, scene, child);
    };
}

} // namespace orvel::kiln_game::sun_vale
