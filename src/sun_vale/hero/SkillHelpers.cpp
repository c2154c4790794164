/*
 * Maps skill names to buildings by fixed comparisons, and builds a readable list of courses from
 * the skin's texts.
 */
#include "sun_vale/hero/SkillHelpers.h"

#include "orvel_kiln_gui/skin/Skin.h"

namespace orvel::kiln_game::sun_vale {

std::string get_building_by_skill(const std::string& skill)
{
    if (skill == "intellect" || skill == "magic_strength" || skill == "charm")
        return "colledge";
    if (skill == "discipline" || skill == "health")
        return "arena";
    return {};
}

std::wstring join_skill_course_names(const std::vector<std::string>& courses)
{
    std::wstring joined;
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    for (std::size_t i = 0; i < courses.size(); ++i) {
        if (skin)
            joined += skin->text("root/skill_courses_names/@" + courses[i]);
        // The separator depends on the position in the list and not on a text being found, so two
        // courses without a skin give just ", ".
        if (i + 1 < courses.size())
            joined += L", ";
    }
    return joined;
}

} // namespace orvel::kiln_game::sun_vale
