#pragma once
// The event log of the clothing and performance tabs' tests: the bus's
// actions of the given names written into the shared log after the
// statistics events queued before them, and the log taken out.
#include "FoodShopTestSupport.h"

#include <functional>

namespace ash_hollow_test {

using ActionText = std::function<std::string(const std::string&, const orvel::kiln_game::logic::BaseAction&)>;

inline void log_shop_actions(orvel::kiln_game::logic::ActionDispatcher& bus,
                             const std::vector<const char*>& ids, StatisticsTap& tap,
                             std::vector<std::string>& log, const ActionText& describe)
{
    for (const char* id : ids)
        bus.register_handler(orvel::kiln_game::logic::ActionId(id),
                             [&tap, &log, describe, id](const orvel::kiln_game::logic::BaseAction& action) {
                                 tap.flush();
                                 log.push_back(std::string(id) + describe(id, action));
                             });
}

// The log up to now, with the statistics events queued since.
inline std::vector<std::string> take_shop_log(StatisticsTap& tap, std::vector<std::string>& log)
{
    tap.flush();
    std::vector<std::string> taken;
    taken.swap(log);
    return taken;
}

} // namespace ash_hollow_test
