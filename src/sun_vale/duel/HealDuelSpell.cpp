/*
 * Raises the caster's morale change in the round record by a configured value, while the duration
 * base class counts the rounds and decides when the effect has expired.
 */
#include "sun_vale/duel/HealDuelSpell.h"

#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/duel/DuelSpellFields.h"

namespace orvel::kiln_game::sun_vale {

namespace {

// A namespace-scope constant, so the class is registered during static initialisation without
// anyone calling for it.
const logic::GameClassRegistration<HealDuelSpell, 2>
    heal_duel_spell_registration("class orvel::kiln_game::sun_vale::HealDuelSpell");

} // namespace

HealDuelSpell::HealDuelSpell(const std::string& path_, const std::string& scene) : DurationDuelSpell(path_, scene)
{
    bind_float(*properties, "value", value);
}

void HealDuelSpell::write(orvel::io::OStream& stream) const
{
    write_value_fields(stream, *this, value);
}

void HealDuelSpell::read(orvel::io::IStream& stream)
{
    read_value_fields(stream, *this, value);
}

void HealDuelSpell::description(std::wstring& out) const
{
    out = duel_spell_text("heal", "desc" + duration_suffix(), value, duration);
}

void HealDuelSpell::apply_to_caster(DuelRoundRecord& record)
{
    // Added and not assigned, so effects sharing a record build up: values of 5 and 3 raise the
    // change by 8.
    record.changes["morale"] += value;
}

} // namespace orvel::kiln_game::sun_vale
