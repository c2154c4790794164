#pragma once
// One requirement of a catalogue item as the player sees it: its text,
// whether the hero meets it now, its type and what it names. A plain value,
// copied freely; shared by the requirements helper, the shop panels of both
// layers and the learn-spell task.
#include <cstdint>
#include <string>

namespace orvel::kiln_game::sun_vale {

// The requirement types; name_of gives their words.
enum RequirementType : std::int32_t
{
    requirement_enough_skill = 0,
    requirement_item_exist = 1,
    requirement_furniture_exist = 2,
    requirement_skill_course_learned = 3,
    requirement_job_expert = 4,
    requirement_job_expert_any = 5,
    requirement_spell_learned = 6,
    requirement_building_disabled = 7,
};

struct RequirementData
{
    std::wstring text;
    bool allowed = true;
    // Every producer sets it; a default record says enough_skill.
    std::int32_t type = requirement_enough_skill;
    // The catalogue group, empty for types without one.
    std::string group;
    // The item, skill, course, job or building; a list parameter's whole text.
    std::string name;
    // The required value of enough_skill; 1 for a list read in "any" mode.
    float value = 0.0f;
};

} // namespace orvel::kiln_game::sun_vale
