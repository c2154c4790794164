#pragma once
// The records of the task-set chain: one activation per activated set and
// one trophy per finished set (shown by the trophy room).
#include <cstdint>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

struct TaskSetActivation
{
    std::string name;
    // The scene's day counter plus the spent part of that day at activation.
    float start_day = 0;
    // The hero's 0-based place once the set is finished; -1 before.
    std::int32_t place = -1;
};

namespace Trophies {

struct Trophy
{
    std::string task_set;
    // The hero's 0-based place; -1 when the hero was not ranked.
    std::int32_t place = -1;
    // The full text of every task of the set, in list order.
    std::vector<std::wstring> task_texts;
};

} // namespace Trophies

} // namespace orvel::kiln_game::sun_vale
