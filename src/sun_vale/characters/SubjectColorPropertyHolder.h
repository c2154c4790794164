#pragma once
// The property holder of one fill-white piece's colour presets
// ("default_color_1" .. "default_color_4"): a plain KilnPropertyHolder kept
// as a type of its own, so that colour nodes are told apart from others.
#include "properties/KilnPropertyHolder.h"

namespace orvel::kiln_game::sun_vale {

class SubjectColorPropertyHolder : public orvel::kiln::KilnPropertyHolder
{
public:
    using KilnPropertyHolder::KilnPropertyHolder;
    ~SubjectColorPropertyHolder() override = default;
};

} // namespace orvel::kiln_game::sun_vale
