/*
 * Turns a requirement type number into its word by indexing a fixed table, and throws for a number
 * outside the table.
 */
#include "sun_vale/tasks/RequirementsStrings.h"

#include "orvel/ExceptionHook.h"

#include <boost/lexical_cast.hpp>

#include <array>

namespace orvel::kiln_game::sun_vale {

std::string name_of(std::int32_t type)
{
    // The position in the array is the type number, so type 4 gives "job_expert"; inserting or
    // reordering words would shift the text of the types after them.
    static const std::array<const char*, 8> names = {
        "enough_skill", "item_exist",     "furniture_exist", "skill_course_learned",
        "job_expert",   "job_expert_any", "spell_learned",   "building_disabled"};
    if (type >= 0 && type < static_cast<std::int32_t>(names.size()))
        return names[static_cast<std::size_t>(type)];
    const std::string message = "Attempt to take non-existent RequirementData name by type: '" +
                                boost::lexical_cast<std::string>(type) + "'";
    orvel::throw_runtime_error(
        orvel::SourceLocation{"requirements_strings.cpp", __LINE__, "orvel::kiln_game::sun_vale::name_of"},
        message.c_str());
}

} // namespace orvel::kiln_game::sun_vale
