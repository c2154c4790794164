// The words of the requirement types, and the error for a value of none.

#include "sun_vale/tasks/RequirementsStrings.h"

#include "sun_vale/tasks/RequirementData.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Checks that each requirement type number maps to its word, and that a number outside the range
// is refused with an exception. The first test goes through a table of the named constants; the
// second passes plain integers that have no constant and compares the exception's text.
TEST(RequirementsStrings, NamesEveryType)
{
    const struct
    {
        std::int32_t type;
        const char* name;
    } cases[] = {
        {sv::requirement_enough_skill, "enough_skill"},
        {sv::requirement_item_exist, "item_exist"},
        {sv::requirement_furniture_exist, "furniture_exist"},
        {sv::requirement_skill_course_learned, "skill_course_learned"},
        {sv::requirement_job_expert, "job_expert"},
        {sv::requirement_job_expert_any, "job_expert_any"},
        {sv::requirement_spell_learned, "spell_learned"},
        {sv::requirement_building_disabled, "building_disabled"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sv::name_of(c.type), c.name) << c.type;
    // Bare numbers pin the ends of the range: 0 must give the first word and 7 the last, so
    // renumbering the constants fails here even if the table above still passes.
    EXPECT_EQ(sv::name_of(0), "enough_skill");
    EXPECT_EQ(sv::name_of(7), "building_disabled");
}

TEST(RequirementsStrings, AnyOtherValueThrowsWithTheValueInTheMessage)
{
    // The values lie just past the end, just below the start and at the 32-bit maximum. Only the
    // first element spells out the pair type; the list type is deduced from it and the other
    // braces follow.
    for (const auto& [type, message] :
         {std::pair<std::int32_t, const char*>{
              8, "Attempt to take non-existent RequirementData name by type: '8'"},
          {-1, "Attempt to take non-existent RequirementData name by type: '-1'"},
          {2147483647, "Attempt to take non-existent RequirementData name by type: "
                       "'2147483647'"}}) {
        try {
            sv::name_of(type);
            // Reached only when name_of returns instead of throwing.
            ADD_FAILURE() << type;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

} // namespace
