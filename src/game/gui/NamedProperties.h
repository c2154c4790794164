#pragma once
// A named record of text parameters (parameter name -> text), as scene
// files describe pictures and objects.

#include <map>
#include <string>

namespace orvel::kiln_game {

struct NamedProperties
{
    std::string name;
    std::map<std::string, std::string> params;
};

} // namespace orvel::kiln_game
