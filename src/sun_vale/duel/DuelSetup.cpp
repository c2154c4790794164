/*
 * Builds the starting stats of both duel sides by adding source values onto an empty side. The
 * opponent's name is picked first, from one of two lists, and then serves as the key to its
 * record; the hero's values come straight from the scene object. Neither function adds spells or
 * items.
 */
#include "sun_vale/duel/DuelSetup.h"

#include "sun_vale/catalogues/CatalogueGroups.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"

namespace orvel::kiln_game::sun_vale {

namespace {

// A missing key starts at 0, so the first add stores the value itself, and -5 on a new key leaves
// 0. A second add to the same key accumulates.
void add_duel_value(DuelSide& side, const std::string& key, float value)
{
    float& entry = side.stats[key];
    entry += value;
    if (entry < 0.0f)
        entry = 0.0f;
}

constexpr const char* duel_skills[] = {"discipline", "charm", "intellect"};

} // namespace

DuelSide init_opponent_duel_stats(const DuelOpponentsSceneObject& duel)
{
    // Only -1 means that no special opponent is selected; -2 would still choose the special list
    // and then fail the range check.
    const bool special = duel.special_index != -1;
    const std::vector<std::string>& names = special ? duel.special_opponent_names : duel.opponent_names;
    const std::int32_t position = special ? duel.special_index : duel.regular_index;
    if (position < 0 || static_cast<std::size_t>(position) >= names.size())
        throw_invalid_subscript();
    DuelSide side(names[static_cast<std::size_t>(position)]);
    const DuelOpponentsSceneObject::OpponentDataProp* record = nullptr;
    if (special) {
        record = duel.find_opponent(side.name);
    } else {
        const auto found = duel.opponents.find(side.name);
        record = found == duel.opponents.end() ? nullptr : found->second.get();
    }
    // The side then has no stats at all, so stat() gives 0 even for the maxima.
    if (!record)
        return side;
    add_duel_value(side, "magic_units", record->magic_units);
    add_duel_value(side, "morale", record->morale);
    add_duel_value(side, "discipline", record->discipline);
    add_duel_value(side, "charm", record->charm);
    add_duel_value(side, "intellect", record->intellect);
    // The maximum does not limit the skill: a record with charm 120 keeps 120 beside a "max_charm"
    // of 100.
    for (const char* skill : duel_skills)
        add_duel_value(side, std::string("max_") + skill, 100.0f);
    return side;
}

DuelSide init_hero_duel_stats(const HeroSceneObject* hero)
{
    DuelSide side("hero");
    if (!hero)
        return side;
    add_duel_value(side, "magic_units", hero->param("magic_units"));
    add_duel_value(side, "morale", hero->param("morale"));
    for (const char* skill : duel_skills)
        add_duel_value(side, skill, hero->param(skill));
    for (const char* skill : duel_skills)
        add_duel_value(side, std::string("max_") + skill, hero->param_max(skill));
    return side;
}

} // namespace orvel::kiln_game::sun_vale
