#pragma once
// "performance_viewed": a viewing bought at a performance shop, the group
// first, then the performance. The shops send it; the performances
// catalogue counts it and the watch-performance task hears it. The record
// lives on the sender's stack for the dispatch only.
#include "game/core/BaseAction.h"

#include <string>

namespace orvel::kiln_game::sun_vale {

struct PerformanceViewedAction : logic::BaseAction
{
    PerformanceViewedAction(const std::string& group_text, const std::string& name_text)
        : BaseAction(id()), group(group_text), name(name_text)
    {
    }
    static logic::ActionId id()
    {
        static const logic::ActionId action("performance_viewed");
        return action;
    }
    std::string group;
    std::string name;
};

} // namespace orvel::kiln_game::sun_vale
