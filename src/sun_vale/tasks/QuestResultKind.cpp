/*
 * Turns a quest grade into its name through a table indexed by the enum's value, so table and enum
 * must keep one order.
 */
#include "sun_vale/tasks/QuestResultKind.h"

#include "orvel/ExceptionHook.h"

namespace orvel::kiln_game::sun_vale {

std::string name_of(QuestResultKind kind)
{
    static const char* const names[quest_result_kind_count] = {"gold", "silver", "bronze"};
    // Unsigned, so a negative value turns huge and the single upper check refuses it too.
    const auto value = static_cast<unsigned>(kind);
    if (value >= static_cast<unsigned>(quest_result_kind_count)) {
        const std::string message =
            "Attempt to take non-existent quest kind name by quest kind: '" + std::to_string(value) + "'";
        orvel::throw_runtime_error(ORVEL_HERE, message.c_str());
    }
    return names[value];
}

} // namespace orvel::kiln_game::sun_vale
