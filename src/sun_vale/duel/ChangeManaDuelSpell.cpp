/*
 * Changes magic units on one of the two round records, chosen by the sign of the value. Both apply
 * methods test the same number with opposite conditions, so a single effect never touches both
 * sides.
 */
#include "sun_vale/duel/ChangeManaDuelSpell.h"

#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "sun_vale/duel/DuelSpellFields.h"

#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<ChangeManaDuelSpell, 2>
    change_mana_duel_spell_registration("class orvel::kiln_game::sun_vale::ChangeManaDuelSpell");

} // namespace

ChangeManaDuelSpell::ChangeManaDuelSpell(const std::string& path_, const std::string& scene)
    : DurationDuelSpell(path_, scene)
{
    bind_float(*properties, "value", value);
}

void ChangeManaDuelSpell::write(orvel::io::OStream& stream) const
{
    write_value_fields(stream, *this, value);
}

void ChangeManaDuelSpell::read(orvel::io::IStream& stream)
{
    read_value_fields(stream, *this, value);
}

void ChangeManaDuelSpell::description(std::wstring& out) const
{
    // The sign goes into the text key and the number is shown without it: -5 reads as a decrease
    // of 5. A value of 0 also takes the decrease text.
    const std::string key = value > 0.0f ? "increase" : "decrease";
    out = duel_spell_text("change_mana", key + duration_suffix(), std::fabs(value), duration);
}

void ChangeManaDuelSpell::apply_to_caster(DuelRoundRecord& record)
{
    if (value > 0.0f)
        record.changes["magic_units"] += value;
}

void ChangeManaDuelSpell::apply_to_target(DuelRoundRecord& record)
{
    // The value is already negative, so adding it lowers the target's change; -5 takes off 5.
    if (value < 0.0f)
        record.changes["magic_units"] += value;
}

} // namespace orvel::kiln_game::sun_vale
