#pragma once
// The action records of the first layer's hero, buildings and scene: each
// begins with its id, as every record of the session's bus does. Senders
// build them on the stack and dispatch them; readers cast by the id.
#include "game/core/BaseAction.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

// "spend_stat_param_effect"; "money_spent" as the scene sends it (empty
// name, the amount spent).
struct NameValueAction : logic::BaseAction
{
    NameValueAction(logic::ActionId action, const std::string& param, float amount)
        : BaseAction(action), name(param), value(amount)
    {
    }
    std::string name;
    float value = 0;
};

// "job_maked": the money earned.
struct FloatAction : logic::BaseAction
{
    FloatAction(logic::ActionId action, float amount) : BaseAction(action), value(amount) {}
    float value = 0;
};

// "show_interface": true shows, false hides.
struct BoolAction : logic::BaseAction
{
    BoolAction(logic::ActionId action, bool value) : BaseAction(action), flag(value) {}
    bool flag = false;
};

// "get_stat_param_effect": the parameter a bonus changes.
struct GetStatParamEffectEvent : logic::BaseAction
{
    GetStatParamEffectEvent(logic::ActionId action, const std::string& param)
        : BaseAction(action), name(param)
    {
    }
    std::string name;
};

// "building_screen_opening", "building_screen_opened" (with the screen),
// "building_screen_closing", "building_screen_closed" (without).
struct BuildingScreenAction : logic::BaseAction
{
    BuildingScreenAction(logic::ActionId action, const std::string& screen_name,
                         const std::string& screen_group,
                         const boost::shared_ptr<orvel::kiln::Control>& control = {})
        : BaseAction(action), screen(screen_name), group(screen_group), screen_control(control)
    {
    }
    std::string screen;
    std::string group;
    boost::shared_ptr<orvel::kiln::Control> screen_control;
};

} // namespace orvel::kiln_game::sun_vale
