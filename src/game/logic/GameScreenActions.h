#pragma once
// The action records the first layer's game screen reads and sends besides
// those of the game GUI: control layer switches, "hide_city" and the tasks
// cheat. Senders build them on the stack; handlers read them by id.

#include "game/core/BaseAction.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

// "show_control_layer" (flag: visible), "freeze_control_layer" (flag: frozen).
struct ControlLayerAction : logic::BaseAction
{
    ControlLayerAction(logic::ActionId action, std::int32_t layer_index, bool on)
        : BaseAction(action), index(layer_index), flag(on)
    {
    }
    std::int32_t index = 0;
    bool flag = false;
};

// "hide_city": true counts a hide up, false counts it down.
struct HideCityAction : logic::BaseAction
{
    HideCityAction(logic::ActionId action, bool hide_city) : BaseAction(action), hide(hide_city) {}
    bool hide = false;
};

// "cheat_tasks_complete": whether Ctrl was held, then 1 (F11) or 0 (F12).
struct CheatTasksCompleteAction : logic::BaseAction
{
    CheatTasksCompleteAction(logic::ActionId action, std::uint8_t ctrl_held, std::uint8_t which)
        : BaseAction(action), ctrl(ctrl_held), value(which)
    {
    }
    std::uint8_t ctrl = 0;
    std::uint8_t value = 0;
};

} // namespace orvel::kiln_game::sun_vale
