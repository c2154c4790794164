#pragma once
// Small text functions that tie the hero's skills and the skill courses to
// the town and to the localised texts. No state; main thread only.
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

// The building a skill belongs to ("colledge" for intellect, magic strength
// and charm, "arena" for discipline and health), compared byte for byte;
// empty for any other name.
std::string get_building_by_skill(const std::string& skill);

// The courses' localised names ("root/skill_courses_names/@" + name) in
// list order, separated by ", "; empty for an empty list.
std::wstring join_skill_course_names(const std::vector<std::string>& courses);

} // namespace orvel::kiln_game::sun_vale
