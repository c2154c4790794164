/*
 * Stores the fields that pairs of duel spell classes have in common and builds their description
 * text. Each write function has a read function that must take the same steps in the same order: a
 * version, the block of DurationDuelSpell, then the spell's own fields.
 */
#include "sun_vale/duel/DuelSpellFields.h"

#include "game/logic/AppFileLayout.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/duel/DurationDuelSpell.h"

#include <cmath>

namespace orvel::kiln_game::sun_vale {

void write_element_fields(orvel::io::OStream& stream, const DurationDuelSpell& spell, const std::string& element,
                          float value)
{
    stream.write_raw32(std::int32_t{0});
    // The qualified name calls the base class's own write. A virtual call could enter the derived
    // write that uses this helper and never end.
    spell.DurationDuelSpell::write(stream);
    stream.write_string(element);
    stream.write_float(value);
}

void read_element_fields(orvel::io::IStream& stream, DurationDuelSpell& spell, std::string& element, float& value)
{
    std::int32_t version = 0;
    // Read to move past it; the value selects nothing.
    stream.read_raw32(version);
    spell.DurationDuelSpell::read(stream);
    stream.read_string(element);
    stream.read_float(value);
}

// No element is stored between the base block and the value, so the two layouts cannot be read in
// place of each other.
void write_value_fields(orvel::io::OStream& stream, const DurationDuelSpell& spell, float value)
{
    stream.write_raw32(std::int32_t{0});
    spell.DurationDuelSpell::write(stream);
    stream.write_float(value);
}

void read_value_fields(orvel::io::IStream& stream, DurationDuelSpell& spell, float& value)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    spell.DurationDuelSpell::read(stream);
    stream.read_float(value);
}

std::wstring duel_spell_text(const std::string& kind, const std::string& key, float value, std::uint32_t duration)
{
    orvel::TextParams params;
    // Beyond the int range (or not a number) the shown value stops at the edge.
    const float rounded = std::round(value);
    // The bounds are tested before the cast because converting a float outside the int range is
    // undefined. 2147483520 is the largest float below 2^31. Not-a-number fails both bounds and
    // the comparison with itself, so it shows 0; 2.5 shows 3 and -2.5 shows -3.
    const std::int32_t shown = rounded >= 2147483520.0f ? 2147483520
                               : rounded <= -2147483520.0f ? -2147483520
                               : rounded == rounded        ? static_cast<std::int32_t>(rounded)
                                                           : 0;
    params.set_int(L"%value%", shown);
    params.set_uint(L"%duration%", duration);
    const std::string path = spell_duel_desc_path(kind, key);
    if (const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance())
        return skin->formatted_text(path, params);
    // Without a skin the path itself becomes the text, widened character by character.
    std::wstring text(path.begin(), path.end());
    params.apply(text);
    return text;
}

} // namespace orvel::kiln_game::sun_vale
