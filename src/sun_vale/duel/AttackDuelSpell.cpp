/*
 * Adds elemental damage to the target's round record, strengthened by the caster's intellect. The
 * element and value come from bound properties or from a saved block, and the duration base class
 * handles the rounds.
 */
#include "sun_vale/duel/AttackDuelSpell.h"

#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/duel/DuelSpellFields.h"

#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<AttackDuelSpell, 2>
    attack_duel_spell_registration("class orvel::kiln_game::sun_vale::AttackDuelSpell");

} // namespace

AttackDuelSpell::AttackDuelSpell(const std::string& path_, const std::string& scene)
    : DurationDuelSpell(path_, scene)
{
    bind_string(*properties, "type", element);
    bind_float(*properties, "value", value);
}

AttackDuelSpell::~AttackDuelSpell()
{
    // The properties are bound to element and value, which are destroyed before the base class's
    // members, so this reference to the holder is dropped while both still exist.
    properties.reset();
}

void AttackDuelSpell::write(orvel::io::OStream& stream) const
{
    write_element_fields(stream, *this, element, value);
}

void AttackDuelSpell::read(orvel::io::IStream& stream)
{
    read_element_fields(stream, *this, element, value);
}

void AttackDuelSpell::description(std::wstring& out) const
{
    out = duel_spell_text("attack", element + duration_suffix(), value, duration);
}

void AttackDuelSpell::apply_to_target(DuelRoundRecord& record)
{
    // Adding rather than assigning lets several attacks of one element build up in a round.
    record.damages[element] += effective_value();
}

float AttackDuelSpell::effective_value() const
{
    // With value 10 and intellect 3 of 4, the bonus 7.5 is cut to 7 and the result is 17.
    return value + std::trunc(caster_share("intellect", "max_intellect") * value);
}

} // namespace orvel::kiln_game::sun_vale
