/*
 * Adds an elemental shield to the caster's round record, raised by the caster's share of
 * intellect. Loading, saving and text go through the same helpers as the attack, so the two share
 * one stored layout.
 */
#include "sun_vale/duel/DefenceDuelSpell.h"

#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/duel/DuelSpellFields.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<DefenceDuelSpell, 2>
    defence_duel_spell_registration("class orvel::kiln_game::sun_vale::DefenceDuelSpell");

} // namespace

DefenceDuelSpell::DefenceDuelSpell(const std::string& path_, const std::string& scene)
    : DurationDuelSpell(path_, scene)
{
    bind_string(*properties, "type", element);
    bind_float(*properties, "value", value);
}

DefenceDuelSpell::~DefenceDuelSpell()
{
    // The bound element and value die before the base class's holder pointer, so the reference is
    // released here, while they are still valid.
    properties.reset();
}

void DefenceDuelSpell::write(orvel::io::OStream& stream) const
{
    write_element_fields(stream, *this, element, value);
}

void DefenceDuelSpell::read(orvel::io::IStream& stream)
{
    read_element_fields(stream, *this, element, value);
}

void DefenceDuelSpell::description(std::wstring& out) const
{
    out = duel_spell_text("defence", element + duration_suffix(), value, duration);
}

void DefenceDuelSpell::apply_to_caster(DuelRoundRecord& record)
{
    // Shields of the same element add up within a round.
    record.shields[element] += effective_value();
}

float DefenceDuelSpell::effective_value() const
{
    // With value 10 and intellect 3 of 4 this gives 17.5; the fraction is kept, unlike in the
    // attack. A share of 0 leaves the plain value.
    return caster_share("intellect", "max_intellect") * value + value;
}

} // namespace orvel::kiln_game::sun_vale
