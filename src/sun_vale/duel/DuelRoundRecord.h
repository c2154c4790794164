#pragma once
// What one side of a duel receives in one round: shields and damages by
// element, and changes of its stats by stat name. Made empty for each side
// at the start of a round and dropped after it; a missing entry reads as 0.
#include <map>
#include <string>

namespace orvel::kiln_game::sun_vale {

struct DuelRoundRecord
{
    std::map<std::string, float> shields;
    std::map<std::string, float> damages;
    std::map<std::string, float> changes;
};

} // namespace orvel::kiln_game::sun_vale
