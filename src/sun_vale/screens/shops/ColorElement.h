#pragma once
// One element of a colour set of the colour customiser. Sets are passed
// and stored by value as vectors of it. A plain value type.
#include "sun_vale/characters/SubjectColor.h"

#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

struct ColorElement
{
    // Not read by the customiser; owners leave it empty.
    std::string name;
    PartColor color;
};

using ColorSet = std::vector<ColorElement>;

} // namespace orvel::kiln_game::sun_vale
