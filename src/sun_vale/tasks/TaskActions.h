#pragma once
// The action records that tasks announce and hear. "task_complete" carries
// the completed task's name, "relaxed" the place, "map_item_taked" the item
// and "map_character_complete" the character (NameAction); the purchase
// actions ("clothing_buyed", "furniture_buyed", "goods_buyed", "pet_buyed",
// "super_market_item_buyed", "vehicle_buyed"), "food_eaten",
// "spell_applied", "spell_learned" and "skill_course_learned" carry a group
// and a name, in that order (NamePairAction). Records live on the sender's
// stack for the dispatch only.
#include "game/core/BaseAction.h"

#include <cstdint>
#include <string>

namespace orvel::kiln_game::sun_vale {

struct NameAction : logic::BaseAction
{
    NameAction(logic::ActionId action, const std::string& text) : BaseAction(action), name(text) {}
    std::string name;
};

struct NamePairAction : logic::BaseAction
{
    NamePairAction(logic::ActionId action, const std::string& group_text, const std::string& name_text)
        : BaseAction(action), group(group_text), name(name_text)
    {
    }
    std::string group;
    std::string name;
};

// "skill_course_enrolled": the group, the course and the screen rectangle
// of its button (left, top, right, bottom).
struct NamePairRectAction : NamePairAction
{
    NamePairRectAction(logic::ActionId action, const std::string& group_text, const std::string& name_text,
                       std::int32_t left_edge, std::int32_t top_edge, std::int32_t right_edge,
                       std::int32_t bottom_edge)
        : NamePairAction(action, group_text, name_text), left(left_edge), top(top_edge), right(right_edge),
          bottom(bottom_edge)
    {
    }
    std::int32_t left, top, right, bottom;
};

} // namespace orvel::kiln_game::sun_vale
