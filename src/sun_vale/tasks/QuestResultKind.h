#pragma once
// The grades of a finished quest, tightest first, and their names.
#include <string>

namespace orvel::kiln_game::sun_vale {

enum class QuestResultKind
{
    gold,
    silver,
    bronze,
};

constexpr int quest_result_kind_count = 3;

// "gold", "silver", "bronze"; a runtime error for any other value.
std::string name_of(QuestResultKind kind);

} // namespace orvel::kiln_game::sun_vale
