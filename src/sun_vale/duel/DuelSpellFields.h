#pragma once
// The parts of the concrete duel spells' blocks and texts that two classes
// share: the element spells (attack, defence) and the value spells (heal,
// change mana) each write and read their fields with one body.
#include <cstdint>
#include <string>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io
namespace orvel {
class TextParams;
}

namespace orvel::kiln_game::sun_vale {

class DurationDuelSpell;

void write_element_fields(orvel::io::OStream& stream, const DurationDuelSpell& spell, const std::string& element,
                          float value);
void read_element_fields(orvel::io::IStream& stream, DurationDuelSpell& spell, std::string& element, float& value);
void write_value_fields(orvel::io::OStream& stream, const DurationDuelSpell& spell, float value);
void read_value_fields(orvel::io::IStream& stream, DurationDuelSpell& spell, float& value);

// The text "root/spell_descs/duel/<kind>/@<key>" with "%value%" (the value
// rounded half away from zero) and "%duration%".
std::wstring duel_spell_text(const std::string& kind, const std::string& key, float value,
                             std::uint32_t duration);

} // namespace orvel::kiln_game::sun_vale
