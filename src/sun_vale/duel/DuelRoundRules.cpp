/*
 * Plays a duel round by round on the DuelState held by the scene's duel opponents object.
 * start_or_resume_duel fills both sides, next_opponent_spell and the cost methods read without
 * changing anything, and play_round carries one round from payment to outcome. In a round each
 * side pays or is marked as skipped, spells, clothing and goods fill two records, and the records
 * are resolved into the sides' stats. The hero's result is then copied back to the scene's hero,
 * and a side whose morale is 0 ends the duel.
 */
#include "sun_vale/duel/DuelRoundRules.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "orvel/ListText.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/duel/DuelSetup.h"
#include "sun_vale/duel/DuelSpells.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId duel_win_id("duel_win");

constexpr float hint_cost_factor = 1.15f;

// operator[] starts a missing element at 0, so sources add up: two items giving 3 and 4 of one
// element make 7.
void add_shields(const std::map<std::string, float>& defence, DuelRoundRecord& record)
{
    for (const auto& [element, value] : defence)
        record.shields[element] += value;
}

// Pays the cost from the side's magic units when it has them; false when
// it cannot pay (or there is nothing to pay for).
bool pay(DuelSide& side, bool known, float cost)
{
    // known is tested apart from the cost, because a spell that is not found costs 0 and would
    // otherwise pass. A cost equal to the units left is accepted: 30 out of 30 leaves 0.
    if (!known || side.stat("magic_units") < cost)
        return false;
    side.stats["magic_units"] = std::max(side.stat("magic_units") - cost, 0.0f);
    return true;
}

} // namespace

DuelRoundRules::DuelRoundRules(Scene& scene, DuelRoundDisplay* display) : scene_(scene), display_(display) {}

DuelOpponentsSceneObject* DuelRoundRules::duel() const
{
    return scene_.duel_opponents.get();
}

HeroSceneObject* DuelRoundRules::hero() const
{
    return scene_.hero.get();
}

// An active duel keeps its sides and round. The flag is tested again after both init calls, so a
// duel that became active during them is not overwritten.
void DuelRoundRules::start_or_resume_duel()
{
    DuelOpponentsSceneObject* opponents = duel();
    if (!opponents || opponents->duel_state.duel_active)
        return;
    DuelSide opponent = init_opponent_duel_stats(*opponents);
    DuelSide hero_side = init_hero_duel_stats(hero());
    if (opponents->duel_state.duel_active)
        return;
    opponents->duel_state.duel_active = true;
    opponents->duel_state.round = 0;
    opponents->duel_state.opponent = opponent;
    opponents->duel_state.hero = hero_side;
}

// Searches by the name in the duel state. With a special_index other than -1 the search goes
// through find_opponent, otherwise straight to the opponents map. Null when there is no match, so
// callers must check it.
DuelOpponentsSceneObject::OpponentDataProp* DuelRoundRules::opponent_record() const
{
    DuelOpponentsSceneObject* opponents = duel();
    if (!opponents)
        return nullptr;
    const std::string& name = opponents->duel_state.opponent.name;
    if (opponents->special_index != -1)
        return opponents->find_opponent(name);
    const auto found = opponents->opponents.find(name);
    return found == opponents->opponents.end() ? nullptr : found->second.get();
}

std::string DuelRoundRules::next_opponent_spell() const
{
    const DuelOpponentsSceneObject::OpponentDataProp* record = opponent_record();
    if (!record || record->strategy.empty())
        return {};
    // The size is made signed so that the remainder below is signed too. With 3 entries, round 4
    // picks entry 1, and round -1 gives (-1 + 3) % 3, entry 2.
    const auto size = static_cast<std::int64_t>(record->strategy.size());
    const std::int64_t round = duel() ? duel()->duel_state.round : 0;
    // A negative round read from a damaged save still picks an entry.
    return record->strategy[static_cast<std::size_t>(((round % size) + size) % size)];
}

// units is written on success only, so callers that ignore the result set it to 0 first.
bool DuelRoundRules::spell_units(const std::string& spell, float& units) const
{
    if (spell.empty() || !scene_.spells)
        return false;
    const SpellsSceneObject::SpellPtr record = scene_.spells->find_item("duel", spell);
    if (!record)
        return false;
    units = record->use_units;
    return true;
}

// With use_units 40 and discipline at half its maximum the cost is 40 - 40 * 0.5 * 0.5 = 30, or
// 34.5 with the hint. A spell that is not found costs 0, so callers ask spell_units as well.
float DuelRoundRules::hero_spell_cost(const std::string& spell, bool hint_used) const
{
    float units = 0.0f;
    spell_units(spell, units);
    const HeroSceneObject* self = hero();
    const float maximum = self ? self->param_max("discipline") : 0.0f;
    // Without a maximum the discipline takes nothing off.
    const float share = maximum != 0.0f ? self->param("discipline") / maximum : 0.0f;
    float cost = units - units * share * 0.5f;
    if (hint_used)
        cost *= hint_cost_factor;
    return cost;
}

// Discipline counts out of a fixed 100 here, not out of a maximum as for the hero: 60 takes 30
// percent off, so 40 units cost 28. Without a record nothing comes off.
float DuelRoundRules::opponent_spell_cost(const std::string& spell) const
{
    float units = 0.0f;
    spell_units(spell, units);
    const DuelOpponentsSceneObject::OpponentDataProp* record = opponent_record();
    const float discipline = record ? record->discipline : 0.0f;
    return units - units * (discipline / 100.0f) * 0.5f;
}

bool DuelRoundRules::any_spell_not_enough_mana(const std::vector<std::string>& spells) const
{
    orvel::ProfileScope profile("DuelScreenControl2::any_spell_not_enough_mana");
    const HeroSceneObject* self = hero();
    const float magic = self ? self->params.magic_units : 0.0f;
    for (const std::string& spell : spells) {
        float units = 0.0f;
        // Spells that are not found are passed over, since their cost of 0 says nothing about the
        // hero's mana.
        if (spell_units(spell, units) && hero_spell_cost(spell, true) > magic)
            return true;
    }
    return false;
}

bool DuelRoundRules::hero_can_cast_any(const std::vector<std::string>& spells) const
{
    const HeroSceneObject* self = hero();
    const float most = self ? self->effective_max_magic_units() : 0.0f;
    float units = 0.0f;
    for (const std::string& spell : spells)
        if (spell_units(spell, units) && hero_spell_cost(spell, false) <= most)
            return true;
    return false;
}

// Clearing duel_active makes a second call return at the check, so the display hears of the loss
// once. Unlike a win, this neither dispatches duel_win nor advances the opponent.
void DuelRoundRules::forfeit()
{
    DuelOpponentsSceneObject* opponents = duel();
    if (!opponents || !opponents->duel_state.duel_active)
        return;
    DuelState& state = opponents->duel_state;
    state.duel_active = false;
    state.round = 0;
    if (display_)
        display_->duel_ended(false);
}

// One spell name stands for a list of child spells in its battle properties; each child that can
// be made joins the side, and a null one is left out.
void DuelRoundRules::cast(const std::string& spell, DuelSide& side) const
{
    const std::string scene_name = scene_.name();
    orvel::kiln::KilnPropertyHolder battle(spell_battle_path(scene_name, spell), scene_name);
    std::vector<std::string> children;
    orvel::split_list(children, battle.value("spells", std::string()));
    for (const std::string& child : children)
        if (const boost::shared_ptr<BaseDuelSpell> made = create_duel_spell(spell, scene_name, child))
            side.add_spell(made);
}

void DuelRoundRules::add_clothing_shields(DuelRoundRecord& record) const
{
    ClothingsSceneObject* clothings = scene_.clothings.get();
    if (!clothings)
        return;
    for (const std::string& group : clothings->group_names())
        for (unsigned i = 0; i < clothings->worn_count(group); ++i)
            if (const auto* item = clothings->find_item(group, clothings->worn_at(group, i)))
                add_shields(item->defence, record);
}

void DuelRoundRules::add_goods_shields(const DuelSide& side, DuelRoundRecord& record) const
{
    if (!scene_.goods)
        return;
    for (const DuelSide::Item& item : side.items)
        if (const GoodsSceneObject::GoodsPtr goods = scene_.goods->find_item(item.group, item.name))
            add_shields(goods->defence, record);
}

// The order matters: payment decides who casts, casting and items fill the records, and only then
// are the records resolved and the outcome read. An empty or unknown hero_spell counts as a
// skipped round.
void DuelRoundRules::play_round(const std::string& hero_spell, const std::string& opponent_spell, bool hint_used)
{
    DuelOpponentsSceneObject* opponents = duel();
    if (!opponents)
        return;
    DuelState& state = opponents->duel_state;
    DuelSide& hero_side = state.hero;
    DuelSide& opponent_side = state.opponent;
    // The sides may have been copied into place: their spells act for them.
    hero_side.relink_spells();
    opponent_side.relink_spells();
    HeroSceneObject* self = hero();
    const DuelOpponentsSceneObject::OpponentDataProp* record = opponent_record();

    if (display_)
        display_->round_started();
    DuelRoundRecord hero_record;
    DuelRoundRecord opponent_record_;
    hero_skipped = false;
    opponent_skipped = false;

    float units = 0.0f;
    if (!pay(hero_side, spell_units(hero_spell, units), hero_spell_cost(hero_spell, hint_used))) {
        hero_skipped = true;
        // The regained mana goes into the record and so arrives with the round's other changes,
        // while a payment is taken from the stats at once. With a maximum of 200 and a share of
        // 0.1 this adds 20.
        hero_record.changes["magic_units"] += (self ? self->effective_max_magic_units() : 0.0f) * skip_round_mana_prc;
    }
    if (!pay(opponent_side, spell_units(opponent_spell, units), opponent_spell_cost(opponent_spell))) {
        opponent_skipped = true;
        opponent_record_.changes["magic_units"] += skip_round_mana_prc * (record ? record->magic_units : 0.0f);
    }
    if (!hero_skipped)
        cast(hero_spell, hero_side);
    if (!opponent_skipped)
        cast(opponent_spell, opponent_side);
    add_clothing_shields(hero_record);
    add_goods_shields(hero_side, hero_record);
    add_goods_shields(opponent_side, opponent_record_);

    // Each record collects its own side's caster effects and the other side's target effects. Both
    // are complete before either is resolved.
    hero_side.apply_to_caster(hero_record);
    opponent_side.apply_to_caster(opponent_record_);
    hero_side.apply_to_target(opponent_record_);
    opponent_side.apply_to_target(hero_record);
    resolve_round_record(hero_record, hero_side);
    resolve_round_record(opponent_record_, opponent_side);

    // Shown before end_round because the round renderable reads round_spells from the sides to
    // tell spells cast now from older ones.
    if (display_)
        display_->show_round(hero_record, opponent_record_, hero_skipped, opponent_skipped);
    hero_side.end_round();
    opponent_side.end_round();
    ++state.round;

    // The maxima cap what is stored in the scene's hero: a side stat of 215 with a maximum of 200
    // is stored as 200.
    if (self) {
        self->params.morale = std::min(hero_side.stat("morale"), self->effective_max_morale());
        self->params.magic_units = std::min(hero_side.stat("magic_units"), self->effective_max_magic_units());
    }
    // The opponent has no object outside the duel to copy to, so its side is clamped in place.
    // Raising a negative morale to 0 also lets the exact comparison with 0 below catch it.
    if (record) {
        opponent_side.stats["morale"] = std::max(std::min(opponent_side.stat("morale"), record->morale), 0.0f);
        opponent_side.stats["magic_units"] =
            std::max(std::min(opponent_side.stat("magic_units"), record->magic_units), 0.0f);
    }

    // The opponent is tested first, so a round that leaves both sides at 0 morale is a win for the
    // hero.
    if (opponent_side.stat("morale") == 0.0f) {
        if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(scene_))
            dispatcher->dispatch(logic::BaseAction(duel_win_id));
        state.duel_active = false;
        state.round = 0;
        opponents->advance_regular_opponent();
        if (display_)
            display_->duel_ended(true);
    } else if (hero_side.stat("morale") == 0.0f) {
        state.duel_active = false;
        state.round = 0;
        if (display_)
            display_->duel_ended(false);
    }
}

} // namespace orvel::kiln_game::sun_vale
