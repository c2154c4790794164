#pragma once
// The description lines of a spell as the duel words them (one line per
// duel effect), installed by the duel at start-up. Until it is installed, or
// for a spell without duel effects, a spell has the single line
// "root/spell_descs/global/@" + its name. Main thread only.
#include "sun_vale/catalogues/SpellsSceneObject.h"

#include <boost/function.hpp>

#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

using SpellDescriber =
    boost::function<std::vector<std::wstring>(const std::string& scene, const SpellsSceneObject::SpellDataProp& spell)>;

// The installed describer of duel effects (empty until the duel installs it).
SpellDescriber& spell_describer();

std::vector<std::wstring> spell_screen_description_lines(const std::string& scene,
                                                         const SpellsSceneObject::SpellDataProp& spell);

} // namespace orvel::kiln_game::sun_vale
