#pragma once
// The words of the requirement types: the suffixes of the requirement texts
// ("root/requirements/@" + word, "root/requirements/@not_" + word) and the
// condition names of the action language.
#include <cstdint>
#include <string>

namespace orvel::kiln_game::sun_vale {

// "enough_skill" .. "building_disabled" for the types 0 to 7; any other
// value throws std::runtime_error "Attempt to take non-existent
// RequirementData name by type: '<value>'".
std::string name_of(std::int32_t type);

} // namespace orvel::kiln_game::sun_vale
