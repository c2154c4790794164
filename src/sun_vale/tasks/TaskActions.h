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

// "skill_course_enrolled": the rectangle of the course's button.
struct RectAction : logic::BaseAction
{
    RectAction(logic::ActionId action, int left_edge, int top_edge, int right_edge, int bottom_edge)
        : BaseAction(action), left(left_edge), top(top_edge), right(right_edge), bottom(bottom_edge)
    {
    }
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

} // namespace orvel::kiln_game::sun_vale
